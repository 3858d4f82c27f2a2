#include "EditNotice.h"

#include "EditorWidgets.h"
#include "PlainText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

EditNotice::EditNotice(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"Notice"_s);
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    m_label = wrappingLabel(QString(), this);
    m_fix = editorButton(QString(), this, u"NoticeFix"_s);
    m_close = editorButton(u"閉じる"_s, this, u"NoticeClose"_s);
    row->addWidget(m_label, 1);
    row->addWidget(m_fix);
    row->addWidget(m_close);
    connect(m_fix, &QPushButton::clicked, this, &EditNotice::NoticeFix_Click);
    connect(m_close, &QPushButton::clicked, this, &EditNotice::NoticeClose_Click);
    // The bar keeps its place and its height whether it shows or not, so
    // that nothing below it moves when it appears, whatever it says: room
    // for three lines of text or the buttons, whichever is taller.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    const QMargins margins = row->contentsMargins() + contentsMargins();
    const int text = 3 * m_label->fontMetrics().lineSpacing();
    setFixedHeight(std::max(text, m_close->sizeHint().height()) + margins.top() + margins.bottom() + 2 * frameWidth());
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
}

void EditNotice::offer(const QString &text, const QString &fixText, std::function<void()> fix)
{
    m_label->setText(text);
    // What does not fit the bar's three lines is still there to read.
    // A tooltip is rich text when it looks like it; the text may quote the
    // file's.
    m_label->setToolTip(text.size() > 120 ? Qt::convertFromPlainText(text) : QString());
    m_action = std::move(fix);
    m_fix->setVisible(bool(m_action));
    // The text may quote the player's: an "&" in it is no access key.
    m_fix->setText(literalMenuText(fixText));
    // The fix is one Tab away from the box the refused text was typed in,
    // and Shift+Tab goes back there.
    QWidget *from = QApplication::focusWidget();
    if (from && from->window() == window() && !isAncestorOf(from)) {
        QWidget::setTabOrder(from, m_fix);
        QWidget::setTabOrder(m_fix, m_close);
    }
    show();
    emit shownChanged(true);
}

void EditNotice::dismiss()
{
    const bool wasShown = !isHidden();
    hide();
    m_label->clear();
    m_action = nullptr;
    if (wasShown)
        emit shownChanged(false);
}

bool EditNotice::accept()
{
    if (!m_action)
        return false;
    const std::function<void()> action = std::move(m_action);
    dismiss();
    action();
    return true;
}

bool EditNotice::followFix(std::function<void()> after)
{
    if (!m_action)
        return false;
    m_action = [after = std::move(after), action = std::move(m_action)] {
        action();
        after();
    };
    return true;
}

QString EditNotice::text() const
{
    return m_label->text();
}

void EditNotice::NoticeFix_Click()
{
    accept();
}

void EditNotice::NoticeClose_Click()
{
    dismiss();
}

} // namespace porukano
