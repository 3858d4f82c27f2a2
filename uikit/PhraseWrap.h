#pragma once

#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace porukano {

// Text laid into lines no wider than width, broken only between phrases
// (文節) where a phrase fits a line at all; a phrase wider than a line is cut
// where Unicode allows, and a single character wider than that stands on a
// line of its own. Line breaks in text are kept. Nothing is dropped: the
// lines joined make the text again, but for the spaces that end a line.
QStringList wrapAtPhrases(const QString &text, const QFontMetricsF &metrics, qreal width);

// The width text needs on one line, without wrapping; the widest of its
// lines where it holds line breaks.
qreal naturalWidth(const QString &text, const QFontMetricsF &metrics);

} // namespace porukano
