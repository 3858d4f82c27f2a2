#include "PlainText.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString literalWindowTitle(const QString &title)
{
    QString escaped = title;
    escaped.replace(u"[*]"_s, u"[*][*]"_s);
    return escaped;
}

QString literalMenuText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', u"&&"_s);
    return escaped;
}

} // namespace porukano
