#pragma once

#include <QList>
#include <QString>

namespace porukano {

// One morpheme as the analyser gives it: where it lies in the text and its
// part of speech, in the IPA dictionary's terms (品詞, 品詞細分類1).
struct Morpheme
{
    qsizetype start = 0; // UTF-16 offset in the text
    qsizetype length = 0;
    QString partOfSpeech; // 名詞, 動詞, 助詞, 記号, ...
    QString subclass;     // 自立, 非自立, 接尾, 括弧開, ...
    QString reading;      // katakana; empty when the dictionary has none
};

// Where the phrases (文節) of a row of morphemes begin, as offsets after 0:
// a phrase opens at a content word, unless it leans on the word before it
// (a suffix, a dependent word, a noun in a compound, a word after a prefix
// or an opening bracket); particles, auxiliary verbs and signs end the
// phrase they follow. A gap between two morphemes (a space) is a start too,
// unless a dependent word follows it.
QList<qsizetype> phraseStarts(const QList<Morpheme> &morphemes);

} // namespace porukano
