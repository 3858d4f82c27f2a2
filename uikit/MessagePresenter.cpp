#include "MessagePresenter.h"

#include <QMessageBox>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString Message::applicationTitle()
{
    return u"ポルカノ"_s;
}

void MessageBoxPresenter::present(QWidget *parent, const Message &message)
{
    QMessageBox box(message.icon, message.title, message.text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The informative text is always checked for rich text, whatever the
    // box's text format says, so it is handed over already escaped.
    if (!message.detail.isEmpty())
        box.setInformativeText(Qt::convertFromPlainText(message.detail, Qt::WhiteSpaceNormal));
    box.exec();
}

} // namespace porukano
