#include "PhraseWrap.h"

#include "JapanesePhrases.h"

#include <QFontMetricsF>

namespace porukano {

namespace {

// Pieces of one paragraph that a line may end after: its phrases, and
// within a phrase too wide for a line, the places Unicode allows, or else
// single characters.
QStringList piecesFitting(const QString &paragraph, const QFontMetricsF &metrics, qreal width)
{
    QStringList pieces;
    for (const QString &phrase : splitIntoPhrases(paragraph)) {
        if (metrics.horizontalAdvance(phrase) <= width) {
            pieces.append(phrase);
            continue;
        }
        qsizetype from = 0;
        QList<qsizetype> cuts = unicodeLineBreaks(phrase);
        cuts.append(phrase.size());
        for (qsizetype cut : cuts) {
            const QString part = phrase.sliced(from, cut - from);
            if (metrics.horizontalAdvance(part) <= width) {
                pieces.append(part);
            } else {
                // By characters, never splitting a surrogate pair.
                qsizetype at = 0;
                while (at < part.size()) {
                    const qsizetype length = part.at(at).isHighSurrogate() && at + 1 < part.size() ? 2 : 1;
                    pieces.append(part.sliced(at, length));
                    at += length;
                }
            }
            from = cut;
        }
    }
    return pieces;
}

// Whether a piece begins with a mark that may not begin a line: a closing
// bracket or a comma or full stop (direction isolates around quoted text
// looked past).
bool beginsWithClosingMark(const QString &piece)
{
    static const QString closing = QStringLiteral("」』）)]｝}〉》】、。，．,.！？!?ー…‥・：；");
    for (QChar c : piece) {
        if (c == QChar(0x2068) || c == QChar(0x2069))
            continue;
        return closing.contains(c);
    }
    return false;
}

void wrapParagraph(const QString &paragraph, const QFontMetricsF &metrics, qreal width, QStringList &lines)
{
    // A closing mark stays with what it closes, on the same line.
    QStringList pieces;
    for (const QString &piece : piecesFitting(paragraph, metrics, width)) {
        if (!pieces.isEmpty() && beginsWithClosingMark(piece))
            pieces.last() += piece;
        else
            pieces.append(piece);
    }
    QString line;
    for (const QString &piece : std::as_const(pieces)) {
        const QString longer = line + piece;
        if (line.isEmpty() || metrics.horizontalAdvance(longer.trimmed()) <= width) {
            line = longer;
            continue;
        }
        lines.append(line.trimmed());
        line = piece;
    }
    lines.append(line.trimmed());
}

} // namespace

QStringList wrapAtPhrases(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n'))
        wrapParagraph(paragraph, metrics, width, lines);
    return lines;
}

qreal naturalWidth(const QString &text, const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace porukano
