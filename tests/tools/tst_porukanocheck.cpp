/*
 * Runs the built checker as a child process and judges it from outside, by exit code, standard
 * output and standard error. The tests go through one helper that starts the program in a chosen
 * folder and gathers the result, and JSON output is parsed before it is compared. The exit codes
 * they hold the program to are 0 for a playable file or for help and version, 1 for a file that
 * cannot be read or played, 2 for wrong arguments and 3 for output that could not be written.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString toolsFixtures()
{
    return QDir(qEnvironmentVariable("PORUKANO_TEST_DATA")).filePath(u"tools"_s);
}

QByteArray readFixture(const QString &name)
{
    QFile file(QDir(toolsFixtures()).filePath(name));
    // QVERIFY returns without a value and so cannot be used in a function that returns one; qFatal
    // ends the whole test program instead.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

struct Run
{
    // Stays at -1 when the checker did not start, crashed or ran out of time. No test expects that
    // value, so such a run fails at the comparison of exit codes.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real checker under the plain C locale, so that its output can be
// seen to be UTF-8 whatever the user's locale says.
Run check(const QStringList &arguments, const QString &workingDirectory = toolsFixtures(),
          const QString &outputFile = {})
{
    QProcess process;
    // Output sent to a file bypasses the pipe, so run.out stays empty for such a run.
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    // The child's environment is replaced as a whole, so it starts as a copy of the test's own,
    // and only the locale is changed. LC_ALL overrides the other locale variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C"_s);
    env.insert(u"LANG"_s, u"C"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    // PORUKANO_CHECK_EXE has to be defined by the build as a quoted string, because QStringLiteral
    // takes only a literal.
    process.start(QStringLiteral(PORUKANO_CHECK_EXE), arguments);
    Run run;
    // waitForFinished() also returns false when the program could not be started. After a timeout
    // the QProcess destructor kills the child on the way out.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QJsonObject parsed(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Broken JSON is printed to the test log, and the caller gets an empty object, whose missing
    // keys then fail the checks.
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s\n%s", qPrintable(error.errorString()), json.constData());
    return document.object();
}

} // namespace

class TestPorukanoCheck : public QObject
{
    Q_OBJECT

private slots:
    void jsonOfFixtures_data();
    void jsonOfFixtures();
    void jsonOfFileThatFailsToLoad();
    void jsonOfFileThatCannotBeOpened();
    void jsonEscapesWhatATerminalObeys();
    void fileNameAsGiven();
    void summary();
    void arguments_data();
    void arguments();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
};

void TestPorukanoCheck::jsonOfFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("worked example") << u"worked-example.dat"_s << u"worked-example.json"_s << 0;
    // This file is read without trouble and gets a full report, but three sections are too few to
    // play, so the exit code is 1.
    QTest::newRow("three sections to deal") << u"three-sections.dat"_s << u"three-sections.json"_s << 1;
}

void TestPorukanoCheck::jsonOfFixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(int, exitCode);

    // The name is relative and the checker starts in the fixtures folder, so the "file" entry does
    // not depend on where the source tree lies.
    const Run run = check({u"--json"_s, file});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QByteArray());
    // Comparing parsed objects leaves spacing and the order of keys out of the test.
    QCOMPARE(parsed(run.out), parsed(readFixture(expected)));
}

void TestPorukanoCheck::jsonOfFileThatFailsToLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"too-many.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 257 sections are one more than a file may hold, and the error has to mention that number.
    file.write(QByteArray("=a\r\nx\r\n*****\r\n").repeated(257));
    file.close();

    const Run run = check({file.fileName(), u"--json"_s});
    QCOMPARE(run.exitCode, 1);
    const QJsonObject json = parsed(run.out);
    // QJsonObject::keys() is sorted, so the expected names are in alphabetical order. The exact
    // match also proves that nothing about sections is reported for a file that failed to load.
    QCOMPARE(json.keys(), (QStringList{u"encoding"_s, u"error"_s, u"file"_s, u"loaded"_s}));
    QCOMPARE(json[u"file"_s].toString(), file.fileName());
    // The bytes were read and decoded before the load failed, so the encoding is known here,
    // unlike for a file that cannot be opened.
    QCOMPARE(json[u"encoding"_s].toString(), u"utf-8"_s);
    QCOMPARE(json[u"loaded"_s], QJsonValue(false));
    QVERIFY2(json[u"error"_s].toString().contains(u"257"_s), qPrintable(json[u"error"_s].toString()));
}

void TestPorukanoCheck::jsonOfFileThatCannotBeOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath(u"plain"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    // Three ways to fail: no such file, a path that leads through an ordinary file as if it were a
    // folder, and a folder in place of a file.
    for (const QString &path : {dir.filePath(u"missing.dat"_s), dir.filePath(u"plain/inner.dat"_s), dir.path()}) {
        const Run run = check({u"--json"_s, path});
        QCOMPARE(run.exitCode, 1);
        const QJsonObject json = parsed(run.out);
        QCOMPARE(json.keys(), (QStringList{u"encoding"_s, u"error"_s, u"file"_s, u"loaded"_s}));
        QCOMPARE(json[u"file"_s].toString(), path);
        // isNull() is true for a JSON null but not for an absent key, so the entry has to be there
        // even though no byte was read.
        QVERIFY(json[u"encoding"_s].isNull());
        QCOMPARE(json[u"loaded"_s], QJsonValue(false));
        QVERIFY(!json[u"error"_s].toString().isEmpty());
    }
}

void TestPorukanoCheck::jsonEscapesWhatATerminalObeys()
{
    // U+009B is CSI to a UTF-8 terminal, DEL and the direction controls
    // change what it shows: none of them reaches it raw, and a JSON reader
    // still gets the items exactly as the file has them.
    const QStringList items{u"x\u009B31mred\u007F"_s, u"\u202Eabc"_s, u"\u2067isolate\u2069"_s, u"\u0085nel"_s};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"controls.dat"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four sections, t0 to t3, with one item each are enough for a playable file, hence the exit
    // code 0 below.
    for (int s = 0; s < items.size(); ++s)
        file.write((u"=t%1\r\n"_s.arg(s) + items[s] + u"\r\n*****\r\n"_s).toUtf8());
    file.close();

    const Run run = check({u"--json"_s, file.fileName()});
    QCOMPARE(run.exitCode, 0);
    const QString printed = QString::fromUtf8(run.out);
    for (const QChar c : printed) {
        const char16_t u = c.unicode();
        // The ranges cover DEL with the C1 controls (U+007F to U+009F), the embeddings and
        // overrides (U+202A to U+202E) and the isolates (U+2066 to U+2069).
        QVERIFY2(!(u >= 0x7F && u < 0xA0) && !(u >= 0x202A && u <= 0x202E) && !(u >= 0x2066 && u <= 0x2069),
                 qPrintable(u"U+%1 printed raw"_s.arg(int(u), 4, 16, QChar(u'0'))));
    }
    const QJsonObject json = parsed(run.out);
    const QJsonArray sections = json[u"sections"_s].toArray();
    QCOMPARE(sections.size(), items.size());
    // Parsing undoes the escapes, so the items must come back unchanged. That includes the leading
    // U+0085, a line control that must neither split the item nor be trimmed away.
    for (int s = 0; s < items.size(); ++s)
        QCOMPARE(sections[s].toObject()[u"items"_s].toArray().at(0).toString(), items[s]);
}

void TestPorukanoCheck::fileNameAsGiven()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = u"例のファイル ①.dat"_s;
    QVERIFY(QFile::copy(QDir(toolsFixtures()).filePath(u"worked-example.dat"_s), dir.filePath(name)));

    // The name is given relative to the working folder and holds characters outside ASCII, which
    // must come back unchanged although the checker runs under the C locale.
    const Run run = check({u"--json"_s, u"--"_s, name}, dir.path());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = parsed(run.out);
    QCOMPARE(json[u"file"_s].toString(), name);
    QCOMPARE(json[u"sections"_s][0][u"title"_s].toString(), u"いつ"_s);
}

void TestPorukanoCheck::summary()
{
    const Run run = check({u"worked-example.dat"_s});
    QCOMPARE(run.exitCode, 0);
    // The summary is compared whole, so a change of wording or spacing needs a new
    // worked-example.txt.
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(readFixture(u"worked-example.txt"_s)));

    const Run failed = check({u"three-sections.dat"_s});
    QCOMPARE(failed.exitCode, 1);
    const QString text = QString::fromUtf8(failed.out);
    QVERIFY2(text.contains(u"× [ENABLED] の行のないセクションが 3 個しかありません。"_s), qPrintable(text));
    QVERIFY2(text.contains(u"× このファイルではゲームを遊べません。"_s), qPrintable(text));
    // With too few sections nothing is dealt, so the part about dealt sections must be left out.
    QVERIFY2(!text.contains(u"配られるセクション"_s), qPrintable(text));
}

void TestPorukanoCheck::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outMentions");
    QTest::addColumn<QString>("errMentions");

    QTest::newRow("no file") << QStringList() << 2 << QString() << u"ファイルを指定"_s;
    QTest::newRow("only --json") << QStringList{u"--json"_s} << 2 << QString() << u"ファイルを指定"_s;
    QTest::newRow("two files") << QStringList{u"worked-example.dat"_s, u"three-sections.dat"_s} << 2 << QString()
                               << u"1 つだけ"_s;
    QTest::newRow("unknown option") << QStringList{u"--jsn"_s, u"worked-example.dat"_s} << 2 << QString() << u"--jsn"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"--json"_s << QString();
    QTest::newRow("short help") << QStringList{u"-h"_s} << 0 << u"終了コード"_s << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"porukano-check 1.03\n"_s << QString();
    // After "--" even a name that looks like an option is a file.
    QTest::newRow("file named like an option")
        << QStringList{u"--json"_s, u"--"_s, u"--help"_s} << 1 << u"\"file\": \"--help\""_s << QString();
}

void TestPorukanoCheck::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outMentions);
    QFETCH(QString, errMentions);

    const Run run = check(arguments);
    QCOMPARE(run.exitCode, exitCode);
    const QString out = QString::fromUtf8(run.out);
    const QString err = QString::fromUtf8(run.err);
    // An empty expectation means that the stream must be silent, not merely that nothing is asked
    // of it: help must not write to standard error, nor a usage error to standard output.
    if (outMentions.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.contains(outMentions), qPrintable(out));
    if (errMentions.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.contains(errMentions), qPrintable(err));
}

void TestPorukanoCheck::outputThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("text") << QStringList{u"worked-example.dat"_s};
    QTest::newRow("json") << QStringList{u"--json"_s, u"worked-example.dat"_s};
    // This file alone would give exit code 1; the failed write has to take precedence and give 3.
    QTest::newRow("unplayable") << QStringList{u"three-sections.dat"_s};
    QTest::newRow("help") << QStringList{u"--help"_s};
}

void TestPorukanoCheck::outputThatCannotBeWritten()
{
    // A report cut short (a full disk) must not pass for a whole one.
    if (!QFileInfo::exists(u"/dev/full"_s))
        QSKIP("no /dev/full on this system");
    QFETCH(QStringList, arguments);
    // Writing to /dev/full fails as on a full disk. Only standard output goes there; standard
    // error still comes back through its pipe, so the message can be read.
    const Run run = check(arguments, toolsFixtures(), u"/dev/full"_s);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(QString::fromUtf8(run.err).contains(u"書き込めませんでした"_s), run.err.constData());
}

} // namespace porukano

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(porukano::TestPorukanoCheck)
#include "tst_porukanocheck.moc"
