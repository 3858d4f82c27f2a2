#include "MessagePresenter.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTextDocument>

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

QMessageBox::StandardButton showBox(QWidget *parent, const Message &message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(message.icon, message.title, message.text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // The informative text is always checked for rich text, whatever the
    // box's text format says, so it is handed over already escaped.
    if (!message.detail.isEmpty())
        box.setInformativeText(Qt::convertFromPlainText(message.detail, Qt::WhiteSpaceNormal));
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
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
