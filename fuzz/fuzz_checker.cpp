// porukano-check on an arbitrary file, in both its forms:
//   - the summary for people lets no control character through to the
//     terminal (only its own line ends), nor a bidirectional override;
//   - the JSON form parses, and agrees with the tables the game loads from
//     the same file: sections, titles, suffixes, markers, items and the deal.

#include "CheckCommand.h"
#include "FuzzSupport.h"
#include "PlainText.h"
#include "ReelGame.h"
#include "SectionReader.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the checker in memory and hands back what it wrote to its output, with the exit status in
// the out parameter. A single byte on the error buffer counts as a failure, so callers must pass
// arguments the checker accepts, and its verdict on an unreadable data file has to arrive through
// the output and the status.
QByteArray runChecker(const QStringList &arguments, int &status)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    status = CheckCommand::run(arguments, out, err);
    if (!err.data().isEmpty())
        fuzz::fail("the checker complains about its own arguments", QString::fromUtf8(err.data()));
    return out.data();
}

void checkTerminalText(const QByteArray &output)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    // decode() converts only once its result becomes a QString, so hasError() has to be asked
    // after this line.
    const QString text = utf8.decode(output);
    if (utf8.hasError())
        fuzz::fail("the summary is not UTF-8");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Tab and carriage return count as control characters here, as do DEL and U+0080 to
        // U+009F. Looking at single UTF-16 units is enough, since both tests cover ranges below
        // the surrogates or above them, never among them.
        const bool control = (u < 0x20 && u != u'\n') || (u >= 0x7F && u < 0xA0);
        const bool bidi = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        if (control || bidi)
            fuzz::fail("the summary lets a control character through", u"U+%1"_s.arg(int(u), 4, 16, QChar(u'0')));
    }
}

// Qt's JSON reader sometimes drops a U+FEFF inside a string (other readers
// keep it, and the checker writes it), so such a character is left out on
// both sides. The JSON carries an unpaired surrogate of the tables as
// U+FFFD, which strict readers take.
bool sameText(const QJsonValue &value, const QString &tableText)
{
    // A value that is not a string reads as empty, so it matches only a table text with nothing
    // left after the removal.
    return value.toString().remove(QChar(0xFEFF)) == wellFormed(tableText).remove(QChar(0xFEFF));
}

// For checks whose message is fixed. Those that add the offending text call fuzz::fail themselves,
// so that the detail is built only on a mismatch.
void expect(bool condition, const char *what)
{
    if (!condition)
        fuzz::fail(what);
}

// Works in three stages: whether the file loads, whether the sections match, whether the deal
// matches. The tables are consulted only if the load succeeded, and the exit status is checked in
// the first stage or the last, whichever is reached.
void checkJson(const QByteArray &output, int status, const SectionTables &tables, bool loaded)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fuzz::fail("the JSON output does not parse", error.errorString());
    const QJsonObject json = document.object();
    expect(json[u"loaded"_s].toBool() == loaded, "JSON: loaded differs from the game's load");
    if (!loaded) {
        expect(status == CheckCommand::NotPlayable, "JSON: a file that does not load is called playable");
        expect(!json[u"error"_s].toString().isEmpty(), "JSON: a file that does not load gives no error");
        return;
    }
    // The default of -1 keeps a missing or non-numeric count from passing as 0 when the tables are
    // empty.
    expect(json[u"sectionCount"_s].toInt(-1) == tables.sectionCount(), "JSON: sectionCount differs from the tables");
    expect(json[u"maxItems"_s].toInt(-1) == tables.maxItems(), "JSON: maxItems differs from the tables");
    const QJsonArray sections = json[u"sections"_s].toArray();
    expect(sections.size() == tables.sectionCount(), "JSON: the number of sections differs from the tables");
    for (int s = 1; s <= tables.sectionCount(); ++s) {
        // The tables count sections and items from 1, the JSON arrays from 0.
        const QJsonObject section = sections[s - 1].toObject();
        expect(section[u"number"_s].toInt() == s, "JSON: a section has the wrong number");
        expect(sameText(section[u"title"_s], tables.rowTitle(s)), "JSON: a title differs from the tables");
        expect(sameText(section[u"suffix"_s], tables.itemSuffix(s)), "JSON: a suffix differs from the tables");
        expect(section[u"used"_s].toBool() == tables.isDealt(s), "JSON: a marker differs from the tables");
        const QJsonArray items = section[u"items"_s].toArray();
        expect(items.size() == tables.itemCount(s), "JSON: an item count differs from the tables");
        for (int k = 1; k <= tables.itemCount(s); ++k)
            if (!sameText(items[k - 1], tables.itemText(s, k)))
                fuzz::fail("JSON: an item differs from the tables",
                           fuzz::visible(items[k - 1].toString()) + u" / "_s + fuzz::visible(tables.itemText(s, k)));
    }

    // Rebuilds the deal by asking for the next section once per row with one shared cursor; a
    // result of 0 adds nothing. With four rows and five sections of which the second is marked,
    // the list is 1, 3, 4, 5; with only three unmarked sections it stays one short and the file is
    // not playable.
    QList<int> deal;
    int cursor = 0;
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        if (const int s = nextDealtSection(tables, cursor))
            deal << s;
    const bool playable = deal.size() == ReelGame::ReelCount;
    expect((status == CheckCommand::Playable) == playable, "the exit status differs from whether a game can deal");
    if (!playable) {
        // The key must be present and hold null: a missing key reads as undefined, for which
        // isNull() is false.
        expect(json[u"deal"_s].isNull(), "JSON: a deal is given for a file that cannot be dealt");
        expect(!json[u"error"_s].toString().isEmpty(), "JSON: a file that cannot be dealt gives no error");
        return;
    }
    const QJsonArray dealt = json[u"deal"_s].toArray();
    expect(dealt.size() == deal.size(), "JSON: the deal has the wrong number of rows");
    // A non-number reads as 0, which can't match, because zeros never enter the list.
    for (int r = 0; r < deal.size(); ++r)
        expect(dealt[r].toInt() == deal[r], "JSON: the deal differs from the game's");
}

} // namespace

// Loads the bytes in memory for the expected tables, then lets the checker read the same bytes
// from a scratch file, once in each form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Has to stay in scope until both runs are over, as the checker is given only the path.
    const fuzz::ScratchFile scratch(bytes);
    const QString &path = scratch.path();

    SectionTables tables;
    const bool loaded = ReadSectionsFromBytes(bytes, tables).ok;

    int textStatus = 0;
    checkTerminalText(runChecker({path}, textStatus));
    int jsonStatus = 0;
    const QByteArray json = runChecker({u"--json"_s, u"--"_s, path}, jsonStatus);
    // Once the statuses are known to be equal, the status checks in checkJson hold for the summary
    // form too.
    if (textStatus != jsonStatus)
        fuzz::fail("the two forms end with different exit statuses");
    checkJson(json, jsonStatus, tables, loaded);
    return 0;
}
