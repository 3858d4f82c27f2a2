#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace porukano {

// Every function here may be called from several threads at once.

// Where a line of Japanese may break without cutting a word: between its
// phrases (文節), 「しゃっくりが｜止まらなく｜なった」, never inside
// 「喫茶店」. Offsets into text, each after 0 and before its end, ascending.
// Without the analyser these are breaksWithoutAnalyser's.
QList<qsizetype> phraseBreaks(QStringView text);

// The text cut at those breaks; together they make the text again.
QStringList splitIntoPhrases(QStringView text);

// How the text is read, in katakana, for sorting by the Japanese order of
// sounds; the text itself where the analyser is missing or does not know a
// word.
QString readingOf(QStringView text);

// Whether MeCab and its dictionary are there, so that the breaks are
// phrases rather than Unicode's.
bool hasMorphologicalAnalyser();

// The breaks Unicode's line breaking allows: between most Japanese
// characters, at spaces and after hyphens.
QList<qsizetype> unicodeLineBreaks(QStringView text);

// The breaks Unicode's line breaking allows, save those inside a run of
// kanji or of katakana: such a run is most often one word (時間, 喫茶店,
// ゴールデンウィーク), which the analyser would keep whole too. A run wider
// than a line is cut where it must by whatever wraps it.
QList<qsizetype> breaksWithoutAnalyser(QStringView text);

// Texts longer than this are broken as without the analyser, to bound its
// cost.
inline constexpr qsizetype kLongestAnalysedText = 2000;

} // namespace porukano
