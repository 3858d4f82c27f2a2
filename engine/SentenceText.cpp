#include "SentenceText.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

bool isLatinWordCharacter(QChar c)
{
    // Full-width letters are Japanese typography and need no space.
    return c.unicode() < 0x0250 && c.isLetterOrNumber();
}

QString singleLine(const QString &part)
{
    QString line = part;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line.trimmed();
}

} // namespace

QString sentenceText(const QStringList &items)
{
    QString sentence;
    for (const QString &item : items) {
        const QString part = singleLine(item);
        if (part.isEmpty())
            continue;
        if (!sentence.isEmpty() && isLatinWordCharacter(sentence.back()) && isLatinWordCharacter(part.front()))
            sentence += u' ';
        sentence += part;
    }
    return sentence;
}

} // namespace porukano
