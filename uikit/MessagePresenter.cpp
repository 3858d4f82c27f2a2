#include "MessagePresenter.h"

#include <QMessageBox>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString Message::applicationTitle()
{
    return u"ポルカノ"_s;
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
