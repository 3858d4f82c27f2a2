#include "TextBounds.h"

#include <algorithm>

namespace porukano {

QStringView textBeginning(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    if (limit > 0 && text[limit - 1].isHighSurrogate())
        --limit;
    return text.first(std::max<qsizetype>(limit, 0));
}

QString boundedText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return textBeginning(text, limit).toString() + QChar(0x2026);
}

} // namespace porukano
