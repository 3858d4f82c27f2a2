#include "JapanesePhrases.h"

#include "PhraseRules.h"

#include <QByteArray>
#include <QMutex>
#include <QTextBoundaryFinder>

#include <cstring>
#include <optional>
#include <vector>

#ifdef PORUKANO_HAVE_MECAB
#include <mecab.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

#ifdef PORUKANO_HAVE_MECAB

// Field index (0-based) of a morpheme's comma-separated features, or an
// empty view when it has fewer. Only the fields wanted are turned into text:
// a sort reads every item of a list of thousands.
QByteArrayView featureField(const char *features, int index)
{
    const char *at = features;
    for (int i = 0; i < index; ++i) {
        at = std::strchr(at, ',');
        if (!at)
            return {};
        ++at;
    }
    const char *end = std::strchr(at, ',');
    return end ? QByteArrayView(at, end - at) : QByteArrayView(at, qsizetype(std::strlen(at)));
}

// One model and tagger for the process, made at the first use. A tagger
// parses into a lattice of the caller's on any thread at once; lattices are
// kept for the next use, so that a sort can read a long list's items on
// several threads.
class Analyser
{
public:
    static Analyser &instance()
    {
        static Analyser analyser;
        return analyser;
    }

    bool available() const { return m_tagger != nullptr; }

    // The morphemes of text, or nothing when there is no tagger or it fails.
    std::optional<QList<Morpheme>> analyse(QStringView text)
    {
        if (!m_tagger)
            return std::nullopt;
        const QByteArray utf8 = text.toUtf8();
        // Where each UTF-8 byte's character starts in UTF-16 units.
        QList<qsizetype> unitOf(utf8.size() + 1, 0);
        qsizetype unit = 0;
        for (qsizetype byte = 0; byte < utf8.size(); ++byte) {
            unitOf[byte] = unit;
            const auto lead = static_cast<unsigned char>(utf8[byte]);
            if ((lead & 0xC0) != 0x80)
                unit += lead >= 0xF0 ? 2 : 1;
        }
        unitOf[utf8.size()] = text.size();

        const Lattice lattice(*this);
        if (!lattice.get())
            return std::nullopt;
        mecab_lattice_set_sentence2(lattice.get(), utf8.constData(), size_t(utf8.size()));
        if (!mecab_parse_lattice(m_tagger, lattice.get()))
            return std::nullopt;
        QList<Morpheme> morphemes;
        for (const mecab_node_t *node = mecab_lattice_get_bos_node(lattice.get()); node; node = node->next) {
            if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
                continue;
            const qsizetype begin = node->surface - utf8.constData();
            const qsizetype end = begin + node->length;
            if (begin < 0 || end > utf8.size() || end <= begin)
                continue;
            Morpheme m;
            m.start = unitOf[begin];
            m.length = unitOf[end] - m.start;
            // 品詞,品詞細分類1,細分類2,細分類3,活用型,活用形,原形,読み,発音
            m.partOfSpeech = QString::fromUtf8(featureField(node->feature, 0));
            m.subclass = QString::fromUtf8(featureField(node->feature, 1));
            if (const QByteArrayView reading = featureField(node->feature, 7); reading != "*")
                m.reading = QString::fromUtf8(reading);
            morphemes.append(m);
        }
        return morphemes;
    }

private:
    // A lattice of the kept ones, or a new one, given back when done.
    class Lattice
    {
    public:
        explicit Lattice(Analyser &analyser) : m_analyser(analyser)
        {
            {
                const QMutexLocker lock(&analyser.m_lock);
                if (!analyser.m_lattices.empty()) {
                    m_lattice = analyser.m_lattices.back();
                    analyser.m_lattices.pop_back();
                }
            }
            if (!m_lattice)
                m_lattice = mecab_model_new_lattice(analyser.m_model);
        }
        ~Lattice()
        {
            if (!m_lattice)
                return;
            const QMutexLocker lock(&m_analyser.m_lock);
            m_analyser.m_lattices.push_back(m_lattice);
        }
        Lattice(const Lattice &) = delete;
        Lattice &operator=(const Lattice &) = delete;
        mecab_lattice_t *get() const { return m_lattice; }

    private:
        Analyser &m_analyser;
        mecab_lattice_t *m_lattice = nullptr;
    };

    Analyser()
    {
        // The system's mecabrc names the dictionary; without one, Debian's
        // alternative for it.
        m_model = mecab_model_new2("");
        if (!m_model)
            m_model = mecab_model_new2("-r /dev/null -d /var/lib/mecab/dic/debian");
        if (m_model)
            m_tagger = mecab_model_new_tagger(m_model);
    }
    ~Analyser()
    {
        for (mecab_lattice_t *lattice : m_lattices)
            mecab_lattice_destroy(lattice);
        if (m_tagger)
            mecab_destroy(m_tagger);
        if (m_model)
            mecab_model_destroy(m_model);
    }
    Analyser(const Analyser &) = delete;
    Analyser &operator=(const Analyser &) = delete;

    mecab_model_t *m_model = nullptr;
    mecab_t *m_tagger = nullptr;
    QMutex m_lock; // guards m_lattices
    std::vector<mecab_lattice_t *> m_lattices;
};

std::optional<QList<Morpheme>> morphemesOf(QStringView text)
{
    if (text.size() > kLongestAnalysedText)
        return std::nullopt;
    return Analyser::instance().analyse(text);
}

#else

std::optional<QList<Morpheme>> morphemesOf(QStringView)
{
    return std::nullopt;
}

#endif

} // namespace

bool hasMorphologicalAnalyser()
{
#ifdef PORUKANO_HAVE_MECAB
    return Analyser::instance().available();
#else
    return false;
#endif
}

QList<qsizetype> unicodeLineBreaks(QStringView text)
{
    QList<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.data(), int(text.size()));
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        breaks.append(at);
    return breaks;
}

namespace {

enum class Run { Other, Kanji, Katakana };

Run runOf(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    if (script == QChar::Script_Han)
        return Run::Kanji;
    // The long-vowel mark, full or half width, belongs to no script, yet
    // inside katakana it is part of the word (ゴール, ｺｰﾙ).
    if (script == QChar::Script_Katakana || c == U'\u30FC' || c == U'\uFF70')
        return Run::Katakana;
    return Run::Other;
}

// The character that ends at offset at, and the one that starts there.
char32_t before(QStringView text, qsizetype at)
{
    const QChar last = text[at - 1];
    if (last.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], last);
    return last.unicode();
}

char32_t after(QStringView text, qsizetype at)
{
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[at + 1]);
    return first.unicode();
}

} // namespace

QList<qsizetype> breaksWithoutAnalyser(QStringView text)
{
    QList<qsizetype> breaks = unicodeLineBreaks(text);
    breaks.removeIf([text](qsizetype at) {
        const Run run = runOf(before(text, at));
        return run != Run::Other && run == runOf(after(text, at));
    });
    return breaks;
}

QList<qsizetype> phraseBreaks(QStringView text)
{
    if (text.isEmpty())
        return {};
    const std::optional<QList<Morpheme>> morphemes = morphemesOf(text);
    if (!morphemes)
        return breaksWithoutAnalyser(text);
    // A phrase starts after the spaces before it, so no line begins with one.
    QList<qsizetype> breaks;
    for (qsizetype start : phraseStarts(*morphemes)) {
        if (start < text.size() && (breaks.isEmpty() || breaks.constLast() < start))
            breaks.append(start);
    }
    return breaks;
}

QStringList splitIntoPhrases(QStringView text)
{
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype at : phraseBreaks(text)) {
        pieces.append(text.sliced(from, at - from).toString());
        from = at;
    }
    if (from < text.size() || pieces.isEmpty())
        pieces.append(text.sliced(from).toString());
    return pieces;
}

QString readingOf(QStringView text)
{
    const std::optional<QList<Morpheme>> morphemes = morphemesOf(text);
    if (!morphemes)
        return text.toString();
    QString reading;
    qsizetype from = 0;
    for (const Morpheme &m : *morphemes) {
        // Whatever lies between morphemes (spaces) stays as it was written.
        reading += text.sliced(from, m.start - from);
        reading += m.reading.isEmpty() ? text.sliced(m.start, m.length).toString() : m.reading;
        from = m.start + m.length;
    }
    reading += text.sliced(from);
    return reading;
}

} // namespace porukano
