#pragma once

#include "DataFileFormat.h"
#include "TextBounds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace porukano {

// What a line does in its section: the loader's kinds, with the item line
// "*****" that ends a section told apart from the other items.
enum class LineRole : quint8 { Comment, Marker, Suffix, Title, Item, Terminator };

// A line's bytes as they were read: a view into the file's bytes, which all
// of its lines share, so that keeping them costs no copy of any line.
class LineBytes
{
public:
    LineBytes() = default;
    LineBytes(QByteArray file, qsizetype from, qsizetype size) : m_file(std::move(file)), m_from(from), m_size(size) {}
    QByteArrayView view() const { return QByteArrayView(m_file).sliced(m_from, m_size); }
    qsizetype size() const { return m_size; }
    void clear() { *this = {}; }
    friend bool operator==(const LineBytes &a, const LineBytes &b) { return a.view() == b.view(); }

private:
    QByteArray m_file;
    qsizetype m_from = 0;
    qsizetype m_size = 0;
};

// One line of a data file as the editor keeps it: its text as the game reads
// it, and for a line read from a file that has not been changed since, the
// very bytes it was read from and its line end, so that writing the file
// again gives those bytes back.
struct DocumentLine
{
    LineRole role = LineRole::Comment;
    QString text;
    LineBytes raw;
    bool hasRaw = false;
    LineEnd end = LineEnd::None;

    // A line the editor writes anew.
    static DocumentLine fresh(QString text);
    friend bool operator==(const DocumentLine &, const DocumentLine &) = default;
};

// A section in file order: its lines, up to and including its terminator,
// and what the game makes of them.
class DocumentSection
{
public:
    DocumentSection() = default;
    explicit DocumentSection(QList<DocumentLine> lines);

    const QList<DocumentLine> &lines() const { return m_lines; }

    // The last title line counts, and so does the last suffix line.
    QString title() const;
    bool hasTitleLine() const { return m_lastTitle >= 0; }
    QString suffix() const;
    bool hasSuffixLine() const { return m_lastSuffix >= 0; }
    // A marker line keeps the section out of the deal.
    bool isMarked() const { return m_marked; }
    bool isTerminated() const { return !m_lines.isEmpty() && m_lines.last().role == LineRole::Terminator; }

    int itemCount() const { return static_cast<int>(m_items.size()); }
    QString item(int k) const { return m_lines[m_items[k]].text; }
    QStringList items() const;
    // Where item k lies among lines().
    int itemLine(int k) const { return m_items[k]; }

    // The comment lines (";" first, or empty), in file order.
    int commentCount() const { return static_cast<int>(m_comments.size()); }
    QString comment(int c) const { return m_lines[m_comments[c]].text; }
    int commentLine(int c) const { return m_comments[c]; }

    // The highest the loader's line counter rises in this section: one for
    // every item, and one more for a line behind the last item.
    int lineCounterPeak() const;

    // Changes, each keeping the derived values up to date.
    void replaceLines(QList<DocumentLine> lines);
    void setLineText(int line, QString text);
    void insertLine(int at, DocumentLine line);
    void removeLine(int at);

    friend bool operator==(const DocumentSection &a, const DocumentSection &b) { return a.m_lines == b.m_lines; }

private:
    void reindex();

    QList<DocumentLine> m_lines;
    QList<int> m_items;
    QList<int> m_comments;
    int m_lastTitle = -1;
    int m_lastSuffix = -1;
    bool m_marked = false;
};

// The whole file as a list of sections. Copies share their data until one of
// them changes, so a copy before and after each edit is what undo keeps.
struct DocumentContent
{
    QList<DocumentSection> sections;
    // Whether the file's last line ends with a line end; a file written anew
    // always ends with one.
    bool endsWithLineEnd = true;

    int sectionCount() const { return static_cast<int>(sections.size()); }
    // The length of all of its lines' text, in UTF-16 units.
    qsizetype textUnits() const;
    friend bool operator==(const DocumentContent &, const DocumentContent &) = default;
};

// The role a line of text has, by the loader's own rule.
LineRole roleOfLine(QStringView text);

// Splits decoded text into lines exactly as the loader does (CR LF, a lone CR
// and a lone LF each end a line) and into sections. The raw lines, when
// given, are the file's bytes cut the same way; they are kept only when the
// two cuts agree line for line, line ends included.
struct SplitLine
{
    QString text;
    LineEnd end = LineEnd::None;
};
QList<SplitLine> splitTextLines(const QString &text);
DocumentContent contentFromLines(const QList<SplitLine> &lines, const QList<LineBytes> *raw = nullptr,
                                 const QList<LineEnd> *rawEnds = nullptr);

// The file's bytes from `from` (behind its byte-order mark) cut into lines by
// the same rule, in units of the encoding (two bytes for UTF-16). The line
// ends are left out.
QList<LineBytes> splitRawLines(const QByteArray &bytes, qsizetype from, TextEncoding encoding, QList<LineEnd> *ends);

// Makes the sections a file can hold as they stand: every section but the
// last ends with a terminator, and a section that lost all of its lines gets
// one, so that it stays a section when the file is read again.
void normalizeSections(DocumentContent &content);

// "セクション 3「どこで」" or "セクション 3", as messages name a section (0-based s).
QString sectionLabel(const DocumentContent &content, int s);

// Text from the file set into one of the program's own sentences, in a
// bidirectional isolate: a direction control in it (U+202E, say) then turns
// only the file's text around, never the words of the program around it.
QString isolated(const QString &text);

// The beginning of a text for a message, isolated, with "…" where it was
// cut.
QString shortQuote(const QString &text, qsizetype shown);

} // namespace porukano
