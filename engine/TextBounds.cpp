/*
 * Cuts text to a limit counted in UTF-16 units, giving up one more unit where the cut would split
 * a surrogate pair.
 */
#include "TextBounds.h"

#include <algorithm>

namespace porukano {

QStringView textBeginning(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // With limit 5 and a high surrogate at index 4, four units are kept.
    if (limit > 0 && text[limit - 1].isHighSurrogate())
        --limit;
    return text.first(std::max<qsizetype>(limit, 0));
}

QStringView textEnd(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    QStringView tail = text.last(std::max<qsizetype>(limit, 0));
    if (!tail.isEmpty() && tail.front().isLowSurrogate())
        tail = tail.sliced(1);
    return tail;
}

QString boundedText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // A cut result can be limit + 1 units long, as the ellipsis comes on top.
    return textBeginning(text, limit).toString() + QChar(0x2026);
}

QString boundedText(QStringView text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.toString();
    return textBeginning(text, limit).toString() + QChar(0x2026);
}

} // namespace porukano
