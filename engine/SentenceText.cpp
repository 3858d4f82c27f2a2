/*
 * Builds one line from many items by cutting and cleaning each on its own, then joining those with
 * anything left.
 */
#include "SentenceText.h"

#include "TextBounds.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString singleLine(const QString &part)
{
    // Cut before scanning, so the loop and the trim touch at most KeptCharacters plus the
    // ellipsis.
    QString line = boundedText(part, TextBounds::KeptCharacters);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line.trimmed();
}

} // namespace

QString sentenceText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        const QString part = singleLine(item);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u' ');
}

} // namespace porukano
