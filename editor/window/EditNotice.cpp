#include "EditNotice.h"

#include "EditorWidgets.h"
#include "PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

EditNotice::EditNotice(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"Notice"_s);
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    m_label = wrappingLabel(QString(), this);
    m_fix = editorButton(QString(), this, u"NoticeFix"_s);
    auto *close = editorButton(u"閉じる"_s, this, u"NoticeClose"_s);
    row->addWidget(m_label, 1);
    row->addWidget(m_fix);
    row->addWidget(close);
    connect(m_fix, &QPushButton::clicked, this, &EditNotice::NoticeFix_Click);
    connect(close, &QPushButton::clicked, this, &EditNotice::NoticeClose_Click);
    hide();
}

void EditNotice::offer(const QString &text, const QString &fixText, std::function<void()> fix)
{
    m_label->setText(text);
    m_action = std::move(fix);
    m_fix->setVisible(bool(m_action));
    // The text may quote the player's: an "&" in it is no access key.
    m_fix->setText(literalMenuText(fixText));
    show();
}

void EditNotice::dismiss()
{
    hide();
    m_label->clear();
    m_action = nullptr;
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
