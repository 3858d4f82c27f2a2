#include "PhraseRules.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

bool isContentWord(const Morpheme &m)
{
    static const QStringList opening{u"名詞"_s,   u"動詞"_s,   u"形容詞"_s, u"副詞"_s,    u"連体詞"_s,
                                     u"接続詞"_s, u"感動詞"_s, u"接頭詞"_s, u"フィラー"_s};
    return opening.contains(m.partOfSpeech);
}

bool isDependentWord(const Morpheme &m)
{
    return m.subclass == u"非自立"_s || m.subclass == u"接尾"_s || m.partOfSpeech == u"助詞"_s
           || m.partOfSpeech == u"助動詞"_s;
}

bool leansOnThePrevious(const Morpheme &m, const Morpheme &previous)
{
    if (m.subclass == u"非自立"_s || m.subclass == u"接尾"_s)
        return true;
    if (previous.partOfSpeech == u"接頭詞"_s)
        return true;
    if (previous.partOfSpeech == u"記号"_s && previous.subclass == u"括弧開"_s)
        return true;
    // 校長先生, 南極基地: nouns in a row make one word.
    if (m.partOfSpeech == u"名詞"_s && previous.partOfSpeech == u"名詞"_s)
        return true;
    return false;
}

bool opensAPhrase(const Morpheme &m, const Morpheme &previous)
{
    // An opening bracket goes with what follows it.
    if (m.partOfSpeech == u"記号"_s && m.subclass == u"括弧開"_s)
        return !(previous.partOfSpeech == u"記号"_s && previous.subclass == u"括弧開"_s);
    return isContentWord(m) && !leansOnThePrevious(m, previous);
}

} // namespace

QList<qsizetype> phraseStarts(const QList<Morpheme> &morphemes)
{
    QList<qsizetype> starts;
    for (qsizetype i = 1; i < morphemes.size(); ++i) {
        const Morpheme &m = morphemes[i];
        const Morpheme &previous = morphemes[i - 1];
        // A space the writer put in is a place to break, unless what follows
        // hangs on what went before (「4 個」, 「猫 が」).
        const bool spaced = m.start > previous.start + previous.length && !isDependentWord(m);
        if (m.start > 0 && (spaced || opensAPhrase(m, previous)))
            starts.append(m.start);
    }
    return starts;
}

} // namespace porukano
