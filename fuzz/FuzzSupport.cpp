/*
 * Compares the game's tables with a reference reading and reports what differs. Expected and
 * actual values run through the expectEqual pair, which on a mismatch builds a message, with
 * differing text spelled out by visible, and hands it to fail, which aborts the process.
 * ScratchFile puts one input into a file under a name fixed for the process, for readers that need
 * a path.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace porukano::fuzz {

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\n*** %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

QString visible(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += c;
        else
            out += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
    }
    return out;
}

reference::Encoding referenceEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return reference::Encoding::Utf8;
    case TextEncoding::Utf16LE:
        return reference::Encoding::Utf16LE;
    case TextEncoding::Utf16BE:
        return reference::Encoding::Utf16BE;
    case TextEncoding::ShiftJis:
        break;
    }
    return reference::Encoding::ShiftJis;
}

namespace {

void expectEqual(const char *where, const QString &what, const QString &expected, const QString &got)
{
    if (expected != got)
        fail(where, u"%1: expected \"%2\", got \"%3\""_s.arg(what, visible(expected), visible(got)));
}

void expectEqual(const char *where, const QString &what, qint64 expected, qint64 got)
{
    if (expected != got)
        fail(where, u"%1: expected %2, got %3"_s.arg(what).arg(expected).arg(got));
}

} // namespace

void expectSameTables(const reference::Tables &expected, const SectionTables &tables, const char *where)
{
    const int n = static_cast<int>(expected.sections.size());
    // The counts come first because the loop below asks tables for sections 1 to n; a mismatch
    // ends the run before any of them is read.
    expectEqual(where, u"number of sections"_s, n, tables.sectionCount());
    expectEqual(where, u"ItemCount(0)"_s, n, tables.itemCount(0));
    expectEqual(where, u"MaxItems"_s, expected.maxItems, tables.maxItems());
    for (int s = 1; s <= n; ++s) {
        const reference::Section &section = expected.sections[s - 1];
        const QString at = u"section %1 "_s.arg(s);
        expectEqual(where, at + u"first line"_s, section.firstLine, tables.firstLine(s));
        expectEqual(where, at + u"title"_s, section.title, tables.rowTitle(s));
        expectEqual(where, at + u"suffix"_s, section.suffix, tables.itemSuffix(s));
        expectEqual(where, at + u"SectionUsed"_s, section.used ? -1 : 0, tables.sectionUsed(s));
        const int count = static_cast<int>(section.items.size());
        expectEqual(where, at + u"ItemCount"_s, count, tables.itemCount(s));
        for (int k = 1; k <= count; ++k)
            expectEqual(where, at + u"item %1"_s.arg(k), section.items[k - 1], tables.itemText(s, k));
        if (count == 0)
            expectEqual(where, at + u"line 1"_s, SectionTables::noDataText(), tables.itemText(s, 1));
        else if (section.terminated)
            expectEqual(where, at + u"line behind the items"_s, u"*****"_s, tables.itemText(s, count + 1));
    }
}

ScratchFile::ScratchFile(QByteArrayView bytes)
{
    // Memory-backed where the system has it: a disk would be asked to
    // write each of millions of inputs.
    static const QString folder = QFileInfo(u"/dev/shm"_s).isWritable() ? u"/dev/shm"_s : QDir::tempPath();
    // The name depends on the process alone, so two objects alive at once would share one file;
    // keep one at a time.
    m_path = u"%1/porukano-fuzz-%2.DAT"_s.arg(folder).arg(QCoreApplication::applicationPid());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size())
        fail("cannot write the scratch file", file.errorString());
}

ScratchFile::~ScratchFile()
{
    // Removed after each input: truncating an old file instead makes some
    // file systems flush it to the disk first.
    QFile::remove(m_path);
}

} // namespace porukano::fuzz
