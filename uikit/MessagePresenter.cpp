#include "MessagePresenter.h"

#include "PhraseWrap.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString Message::applicationTitle()
{
    return u"ポルカノ"_s;
}

namespace {

// QMessageBox takes its width from its text alone, so a short text under a
// longer title ("二重起動不許可" under "エラーメッセージ") has its title cut
// off in the title bar. A strut in the box's layout keeps it wide enough.
void makeRoomForTitle(QMessageBox &box)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    const int width = titleBarWidth(box.windowTitle(), box.font());
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

} // namespace

int titleBarWidth(const QString &title, const QFont &font)
{
    // Title bars often use a bold face. Beside the title sit the window's
    // icon and up to three buttons (minimise, maximise, close), each about
    // a line high and square, with some space between: six lines' height.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

namespace {

int messageTextWidthLimit(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // Two-thirds of the screen for the whole box; the icon and the margins
    // take about this much of it.
    constexpr int kIconAndMargins = 120;
    return std::max(200, screenWidth * 2 / 3 - kIconAndMargins);
}

QMessageBox::StandardButton showBox(QWidget *parent, const Message &message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(message.icon, message.title, QString(), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Qt wraps a message at its own narrow width and between any two
    // Japanese characters. The box is as wide as its text on one line, up
    // to a limit, and the text breaks only between phrases.
    const QFontMetricsF metrics(box.font());
    const qreal limit = messageTextWidthLimit(parent);
    const QString text = wrapAtPhrases(message.text, metrics, limit).join(u'\n');
    box.setText(text);
    qreal widest = naturalWidth(text, metrics);
    // The informative text is always checked for rich text, whatever the
    // box's text format says, so it is handed over already escaped.
    if (!message.detail.isEmpty()) {
        const QString detail = wrapAtPhrases(message.detail, metrics, limit).join(u'\n');
        widest = std::max(widest, naturalWidth(detail, metrics));
        box.setInformativeText(Qt::convertFromPlainText(detail, Qt::WhiteSpaceNormal));
    }
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto *label = box.findChild<QLabel *>(QString::fromLatin1(name)))
            label->setMinimumWidth(int(std::ceil(widest)) + 2 * label->margin() + 2);
    }
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    for (const auto &[which, caption] : message.buttonTexts)
        if (QAbstractButton *button = box.button(which))
            button->setText(caption);
    makeRoomForTitle(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void MessageBoxPresenter::present(QWidget *parent, const Message &message)
{
    showBox(parent, message, QMessageBox::Ok);
}

QMessageBox::StandardButton MessageBoxPresenter::ask(QWidget *parent, const Message &message)
{
    return showBox(parent, message, message.buttons);
}

} // namespace porukano
