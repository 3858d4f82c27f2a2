/*
 * Checks two things about choosing a data file: how a mode word and the dialog's answer become a
 * path, and how a filter list becomes the name filters of a dialog. The first runs against
 * ScriptedChooser, which answers from the table and records what it was asked, so no window opens.
 * initTestCase() builds a temporary AppDir before the tables run, and askDataFile() puts its path
 * in for {app}. The filter tests need no files; the last of them takes the finished name filters
 * apart again and matches file names against them in two ways.
 */
#include "AskDataFile.h"
#include "DataFileFilters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <fnmatch.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// Stands in for the file dialog: answers with what the player would choose.
class ScriptedChooser final : public DataFileChooser
{
public:
    QString choose(const QString &title, bool save) override
    {
        ++shown;
        lastTitle = title;
        lastSave = save;
        return answer;
    }

    // Empty text plays Cancel.
    QString answer;
    // A count rather than a flag, so that a dialog shown twice for one request fails too.
    int shown = 0;
    // This and lastSave keep their first values while no dialog is shown, so they are compared
    // only in rows that expect one.
    QString lastTitle;
    bool lastSave = false;
};

// The patterns of a name filter: the words inside its last parentheses.
QStringList patternsOf(const QString &nameFilter)
{
    // The last parenthesis is the right one because a description may hold its own, as in
    // "データファイル(*.DAT) (*.[Dd][Aa][Tt])".
    const qsizetype open = nameFilter.lastIndexOf(u'(');
    // The 2 stands for the two parentheses, so the filter has to end with the closing one. In "A
    // (*.A)" the size is 7 and open is 2: mid(3, 3) gives "*.A".
    return nameFilter.mid(open + 1, nameFilter.size() - open - 2).split(u' ', Qt::SkipEmptyParts);
}

// On Windows the fnmatch branch is empty and the answer is false whatever the name, so a caller
// there has to pass false for withFnmatch.
bool anyMatches(const QStringList &patterns, const QString &name, bool withFnmatch)
{
    for (const QString &pattern : patterns) {
        if (withFnmatch) {
#ifndef Q_OS_WIN
            // fnmatch() returns 0 for a match. Without flags letter case counts, so "*.DAT" alone
            // would miss "sample.dat".
            if (::fnmatch(pattern.toUtf8().constData(), name.toUtf8().constData(), 0) == 0)
                return true;
#endif
        } else {
            // The expression made from a wildcard is anchored at both ends: "*.[Dd][Aa][Tt]" does
            // not match "a.DAT.bak". It also minds letter case, so the sets in the pattern have to
            // do that work.
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
            if (re.match(name).hasMatch())
                return true;
        }
    }
    return false;
}

} // namespace

class tst_AskDataFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void askDataFile_data();
    void askDataFile();
    void filterListText();
    void nameFilters_data();
    void nameFilters();
    void unixPatternsMatchEitherCase_data();
    void unixPatternsMatchEitherCase();

private:
    QTemporaryDir m_root;
    // AppDir with its "/" at the end, so that a name can be appended directly.
    QString m_app;
};

void tst_AskDataFile::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_app = m_root.path() + u"/app/"_s;
    // Makes AppDir itself as well, which has to exist before the sample file can be opened in it.
    QVERIFY(QDir().mkpath(m_app + u"folder"_s));
    QFile file(m_app + u"sample.DAT"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("いつ\n*****\n") > 0);
}

void tst_AskDataFile::askDataFile_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("answer"); // {app} is AppDir
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("save");
    // Empty text means that AskDataFile() gives no path at all, not an empty one.
    QTest::addColumn<QString>("result");

    QTest::newRow("load an existing file")
        << u"LOAD"_s << u"{app}sample.DAT"_s << true << false << u"{app}sample.DAT"_s;
    QTest::newRow("mode in lower case") << u"load"_s << u"{app}sample.DAT"_s << true << false << u"{app}sample.DAT"_s;
    QTest::newRow("mode in mixed case") << u"Load"_s << u"{app}sample.DAT"_s << true << false << u"{app}sample.DAT"_s;
    QTest::newRow("Cancel") << u"LOAD"_s << u""_s << true << false << u""_s;
    QTest::newRow("typed name of a missing file") << u"LOAD"_s << u"{app}missing.DAT"_s << true << false << u""_s;
    QTest::newRow("a folder") << u"LOAD"_s << u"{app}folder"_s << true << false << u""_s;
    // Loading completes a bare name with AppDir; saving, further down, does not.
    QTest::newRow("bare name looked for in AppDir")
        << u"LOAD"_s << u"sample.DAT"_s << true << false << u"{app}sample.DAT"_s;
    // new.DAT does not exist, yet it comes back: the check that turns missing.DAT away applies to
    // loading only.
    QTest::newRow("save a new file") << u"SAVE"_s << u"{app}new.DAT"_s << true << true << u"{app}new.DAT"_s;
    QTest::newRow("save in lower case") << u"save"_s << u"{app}new.DAT"_s << true << true << u"{app}new.DAT"_s;
    QTest::newRow("save given back as chosen") << u"Save"_s << u"new.DAT"_s << true << true << u"new.DAT"_s;
    QTest::newRow("Cancel in the save dialog") << u"SAVE"_s << u""_s << true << true << u""_s;
    QTest::newRow("unknown mode shows nothing") << u"open"_s << u"{app}sample.DAT"_s << false << false << u""_s;
}

void tst_AskDataFile::askDataFile()
{
    QFETCH(QString, mode);
    QFETCH(QString, answer);
    QFETCH(bool, shown);
    QFETCH(bool, save);
    QFETCH(QString, result);

    ScriptedChooser chooser;
    chooser.answer = QString(answer).replace(u"{app}"_s, m_app);

    const std::optional<DataFileMode> dialog = dataFileModeFromWord(mode);
    // A word that names no mode ends here, before the chooser is touched, so its count stays 0.
    const std::optional<QString> chosen =
        dialog ? AskDataFile(chooser, u"データを開く"_s, *dialog, m_app) : std::nullopt;
    QCOMPARE(chosen.value_or(QString()), QString(result).replace(u"{app}"_s, m_app));
    // value_or() makes a missing path and an empty one look alike; this line tells them apart.
    QCOMPARE(chosen.has_value(), !result.isEmpty());
    QCOMPARE(chooser.shown, shown ? 1 : 0);
    if (shown) {
        QCOMPARE(chooser.lastTitle, u"データを開く"_s);
        QCOMPARE(chooser.lastSave, save);
    }
}

void tst_AskDataFile::filterListText()
{
    QCOMPARE(dataFileFilterList(),
             u"データファイル(*.DAT)|*.DAT|テキストファイル(*.TXT)|*.TXT|すべてのファイル(*.*)|*.*"_s);
}

void tst_AskDataFile::nameFilters_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("filters");

    const int unixStyle = int(PathStyle::Unix);
    const int windowsStyle = int(PathStyle::Windows);
    // On Unix "*.*" turns into "*", since as a plain pattern it would leave out names without a
    // dot, such as README.
    QTest::newRow("data file filters, Unix")
        << dataFileFilterList() << unixStyle
        << QStringList{u"データファイル(*.DAT) (*.[Dd][Aa][Tt])"_s, u"テキストファイル(*.TXT) (*.[Tt][Xx][Tt])"_s,
                       u"すべてのファイル(*.*) (*)"_s};
    QTest::newRow("data file filters, Windows")
        << dataFileFilterList() << windowsStyle
        << QStringList{u"データファイル(*.DAT) (*.DAT)"_s, u"テキストファイル(*.TXT) (*.TXT)"_s,
                       u"すべてのファイル(*.*) (*.*)"_s};
    // The ";" between patterns becomes a blank. A digit has no other case, so "MP3" gives
    // [Mm][Pp]3.
    QTest::newRow("several patterns and a digit")
        << u"音楽|*.MP3;*.wav"_s << unixStyle << QStringList{u"音楽 (*.[Mm][Pp]3 *.[Ww][Aa][Vv])"_s};
    // A pattern that already holds a set is not widened, as sets put inside a set would change its
    // meaning.
    QTest::newRow("sets left as written")
        << u"Logs|LOG[0-9].txt"_s << unixStyle << QStringList{u"Logs (LOG[0-9].txt)"_s};
    // Descriptions and patterns come in pairs; the "B" left over at the end has no partner.
    QTest::newRow("description without pattern dropped") << u"A|*.A|B"_s << windowsStyle << QStringList{u"A (*.A)"_s};
    QTest::newRow("empty pattern dropped") << u"A||B|*.B"_s << windowsStyle << QStringList{u"B (*.B)"_s};
}

void tst_AskDataFile::nameFilters()
{
    QFETCH(QString, list);
    QFETCH(int, style);
    QFETCH(QStringList, filters);

    QCOMPARE(nameFiltersFromFilterList(list, PathStyle(style)), filters);
}

void tst_AskDataFile::unixPatternsMatchEitherCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<bool>>("matches"); // by filter: data, text, all

    QTest::newRow("upper case data file") << u"SAMPLE.DAT"_s << QList<bool>{true, false, true};
    QTest::newRow("lower case data file") << u"sample.dat"_s << QList<bool>{true, false, true};
    QTest::newRow("mixed case data file") << u"ゲーム.Dat"_s << QList<bool>{true, false, true};
    QTest::newRow("text file") << u"notes.txt"_s << QList<bool>{false, true, true};
    QTest::newRow("name without a dot") << u"README"_s << QList<bool>{false, false, true};
    QTest::newRow("data in the middle") << u"a.DAT.bak"_s << QList<bool>{false, false, true};
}

void tst_AskDataFile::unixPatternsMatchEitherCase()
{
    QFETCH(QString, name);
    QFETCH(QList<bool>, matches);

    // fnmatch() matches as a GTK dialog or a desktop portal does, letter case
    // counting; QRegularExpression's wildcards are what Qt's own dialog uses.
    const QStringList filters = dataFileNameFilters(PathStyle::Unix);
    // Has to come before the loop, which reads matches by the index of the filter.
    QCOMPARE(filters.size(), matches.size());
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QStringList patterns = patternsOf(filters.at(i));
#ifndef Q_OS_WIN
        // Windows has no fnmatch(), and its own dialog ignores letter case.
        QCOMPARE(anyMatches(patterns, name, true), matches.at(i));
#endif
        QCOMPARE(anyMatches(patterns, name, false), matches.at(i));
    }
}

QTEST_GUILESS_MAIN(tst_AskDataFile)
#include "tst_askdatafile.moc"
