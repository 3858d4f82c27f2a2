/*
 * Checks how a data file's path is taken from a command line, whether it arrives as one text, as
 * words split by a shell, or as a whole line that still begins with the program's name. The tables
 * for these need no other process. On Windows the last test starts this same program again with
 * kEchoVariable set, and main() then prints the path it finds instead of running tests. That is
 * why main() looks at the variable first: a child that missed it would go into the test runner.
 */
#include "CommandLine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void quotedPathOfArgumentText_data();
    void quotedPathOfArgumentText();
    void pathOfShellArguments_data();
    void pathOfShellArguments();
    void windowsCommandLine_data();
    void windowsCommandLine();
    void rawCommandLineOfAProcess_data();
    void rawCommandLineOfAProcess();
};

namespace {

// Started with this variable set, the program only prints what cmdOfProcess()
// finds on its own command line: a process to hand a raw command line to.
constexpr char kEchoVariable[] = "PORUKANO_TEST_ECHO_CMD";

} // namespace

void tst_CommandLine::quotedPathOfArgumentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");

    QTest::newRow("no argument text") << u""_s << u""_s;
    QTest::newRow("no quote") << u"/home/a/sample.DAT"_s << u""_s;
    // One quote makes no pair, and without a pair there is no path, not even the text after the
    // quote.
    QTest::newRow("single quote") << u"\"/home/a/sample.DAT"_s << u""_s;
    QTest::newRow("adjacent quotes") << u"\"\""_s << u""_s;
    QTest::newRow("quoted absolute path") << u"\"/home/a/sample.DAT\""_s << u"/home/a/sample.DAT"_s;
    QTest::newRow("option word before the quote") << u"-x \"C:\\My Data\\a.DAT\""_s << u"C:\\My Data\\a.DAT"_s;
    QTest::newRow("quoted bare name") << u"\"sample.DAT\""_s << u"sample.DAT"_s;
    QTest::newRow("only the first pair counts") << u"\"a.DAT\" \"b.DAT\""_s << u"a.DAT"_s;
    QTest::newRow("text after the pair ignored") << u"\"a.DAT\" --fast"_s << u"a.DAT"_s;
    // The text between the quotes is taken as it stands, without trimming.
    QTest::newRow("blanks inside kept") << u"\" a b \""_s << u" a b "_s;
    QTest::newRow("Japanese path") << u"\"/ホーム/データ.DAT\""_s << u"/ホーム/データ.DAT"_s;
}

void tst_CommandLine::quotedPathOfArgumentText()
{
    QFETCH(QString, text);
    QFETCH(QString, path);

    QCOMPARE(Cmd(text), path);
}

void tst_CommandLine::pathOfShellArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");

    QTest::newRow("no arguments") << QStringList{} << u""_s;
    // The shell has removed the quotes by now, so with no quote left in any word the first word is
    // the whole path, blanks included.
    QTest::newRow("path the shell unquoted") << QStringList{u"/home/a/my data.DAT"_s} << u"/home/a/my data.DAT"_s;
    QTest::newRow("bare name") << QStringList{u"sample.DAT"_s} << u"sample.DAT"_s;
    QTest::newRow("several plain arguments") << QStringList{u"first.DAT"_s, u"second.DAT"_s} << u"first.DAT"_s;
    QTest::newRow("empty argument") << QStringList{u""_s} << u""_s;
    QTest::newRow("argument that keeps its quotes") << QStringList{u"\"/home/a/b.DAT\""_s} << u"/home/a/b.DAT"_s;
    // The words are joined with blanks before the quotes are looked for: -x "/home/a/my data.DAT"
    // has its pair again.
    QTest::newRow("quotes spread over arguments")
        << QStringList{u"-x"_s, u"\"/home/a/my"_s, u"data.DAT\""_s} << u"/home/a/my data.DAT"_s;
    // A quoted path wins over an unquoted word in front of it.
    QTest::newRow("quoted path in a later argument")
        << QStringList{u"first.DAT"_s, u"\"second.DAT\""_s} << u"second.DAT"_s;
    // A single quote anywhere is enough to leave the rule of the first word: a.DAT is not taken,
    // and the unpaired quote yields nothing.
    QTest::newRow("single quote among arguments") << QStringList{u"a.DAT"_s, u"\"b.DAT"_s} << u""_s;
    QTest::newRow("adjacent quotes") << QStringList{u"\"\""_s, u"a.DAT"_s} << u""_s;
}

void tst_CommandLine::pathOfShellArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);

    QCOMPARE(cmdFromArguments(arguments), path);
}

void tst_CommandLine::windowsCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("path");

    QTest::newRow("quoted program and path") << u"\"C:\\Program Files\\Porukano\\porukano.exe\" \"C:\\データ\\a.DAT\""_s
                                             << u"\"C:\\データ\\a.DAT\""_s << u"C:\\データ\\a.DAT"_s;
    // If the program's own quotes reached Cmd(), the program would be taken for the data file.
    QTest::newRow("quotes in the program's name are not the path's")
        << u"\"C:\\Games\\porukano.exe\""_s << u""_s << u""_s;
    QTest::newRow("plain program name") << u"porukano.exe -x \"a.DAT\""_s << u"-x \"a.DAT\""_s << u"a.DAT"_s;
    // The whole run of tabs and blanks after the name is dropped, so the arguments begin at the
    // quote.
    QTest::newRow("tabs and blanks after the name") << u"porukano.exe\t  \"a.DAT\""_s << u"\"a.DAT\""_s << u"a.DAT"_s;
    QTest::newRow("program only") << u"porukano.exe"_s << u""_s << u""_s;
    // Without a closing quote the program's name runs to the end of the line and leaves no
    // arguments.
    QTest::newRow("unclosed quote around the program") << u"\"C:\\Games\\porukano.exe a.DAT"_s << u""_s << u""_s;
}

void tst_CommandLine::windowsCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, arguments);
    QFETCH(QString, path);

    const QString text = argumentTextAfterProgramName(commandLine);
    // Compared before the path, so that a failure shows which of the two steps went wrong.
    QCOMPARE(text, arguments);
    QCOMPARE(Cmd(text), path);
}

void tst_CommandLine::rawCommandLineOfAProcess_data()
{
    QTest::addColumn<QString>("arguments"); // the raw text after the program's name
    QTest::addColumn<QString>("path");

    QTest::newRow("quoted path with a blank and a drive letter")
        << u"\"C:\\My Games\\データ.DAT\""_s << u"C:\\My Games\\データ.DAT"_s;
    QTest::newRow("quoted network path") << u"\"\\\\server\\share\\a.DAT\""_s << u"\\\\server\\share\\a.DAT"_s;
    QTest::newRow("quoted bare name, for AppDir to complete") << u"\"sample.DAT\""_s << u"sample.DAT"_s;
    QTest::newRow("option word before the quote") << u"/x \"D:\\a.DAT\" rest"_s << u"D:\\a.DAT"_s;
    QTest::newRow("no quote") << u"C:\\a.DAT"_s << u""_s;
    QTest::newRow("single quote") << u"\"C:\\a.DAT"_s << u""_s;
}

void tst_CommandLine::rawCommandLineOfAProcess()
{
#ifndef Q_OS_WIN
    QSKIP("Windows hands a program its command line as one text; elsewhere see pathOfShellArguments");
#else
    QFETCH(QString, arguments);
    QFETCH(QString, path);

    QProcess child;
    // The given environment replaces the inherited one, so it starts as a copy; the child may need
    // PATH to find its libraries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kEchoVariable), u"1"_s);
    child.setProcessEnvironment(env);
    // Needs the application object that main() has made.
    child.setProgram(QCoreApplication::applicationFilePath());
    // Exactly this text follows the program's name, quotes and all.
    child.setNativeArguments(arguments);
    child.start();
    // False if the child did not start or has not ended after 30 seconds, so a stuck child cannot
    // hold up the test for good.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    // The child writes UTF-8 and adds no line end, so the output has to equal the path exactly.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), path);
#endif
}

// Written out instead of using a QTEST macro, because the echo mode has to branch off before the
// tests.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kEchoVariable)) {
        const QCoreApplication app(argc, argv);
        const QByteArray path = cmdOfProcess().toUtf8();
        std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
        // Output is buffered, so a failed write may show only at the flush; the exit code carries
        // it to the parent.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    tst_CommandLine test;
    // The result counts failed tests, so the exit code is 0 when all pass.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_commandline.moc"
