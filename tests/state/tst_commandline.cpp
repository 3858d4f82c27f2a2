#include "CommandLine.h"

#include <QTest>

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
};

void tst_CommandLine::quotedPathOfArgumentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");

    QTest::newRow("no argument text") << u""_s << u""_s;
    QTest::newRow("no quote") << u"/home/a/sample.DAT"_s << u""_s;
    QTest::newRow("single quote") << u"\"/home/a/sample.DAT"_s << u""_s;
    QTest::newRow("adjacent quotes") << u"\"\""_s << u""_s;
    QTest::newRow("quoted absolute path") << u"\"/home/a/sample.DAT\""_s << u"/home/a/sample.DAT"_s;
    QTest::newRow("option word before the quote") << u"-x \"C:\\My Data\\a.DAT\""_s << u"C:\\My Data\\a.DAT"_s;
    QTest::newRow("quoted bare name") << u"\"sample.DAT\""_s << u"sample.DAT"_s;
    QTest::newRow("only the first pair counts") << u"\"a.DAT\" \"b.DAT\""_s << u"a.DAT"_s;
    QTest::newRow("text after the pair ignored") << u"\"a.DAT\" --fast"_s << u"a.DAT"_s;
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
    QTest::newRow("path the shell unquoted") << QStringList{u"/home/a/my data.DAT"_s} << u"/home/a/my data.DAT"_s;
    QTest::newRow("bare name") << QStringList{u"sample.DAT"_s} << u"sample.DAT"_s;
    QTest::newRow("several plain arguments") << QStringList{u"first.DAT"_s, u"second.DAT"_s} << u"first.DAT"_s;
    QTest::newRow("empty argument") << QStringList{u""_s} << u""_s;
    QTest::newRow("argument that keeps its quotes") << QStringList{u"\"/home/a/b.DAT\""_s} << u"/home/a/b.DAT"_s;
    QTest::newRow("quotes spread over arguments")
        << QStringList{u"-x"_s, u"\"/home/a/my"_s, u"data.DAT\""_s} << u"/home/a/my data.DAT"_s;
    QTest::newRow("quoted path in a later argument")
        << QStringList{u"first.DAT"_s, u"\"second.DAT\""_s} << u"second.DAT"_s;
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
    QTest::newRow("quotes in the program's name are not the path's")
        << u"\"C:\\Games\\porukano.exe\""_s << u""_s << u""_s;
    QTest::newRow("plain program name") << u"porukano.exe -x \"a.DAT\""_s << u"-x \"a.DAT\""_s << u"a.DAT"_s;
    QTest::newRow("tabs and blanks after the name") << u"porukano.exe\t  \"a.DAT\""_s << u"\"a.DAT\""_s << u"a.DAT"_s;
    QTest::newRow("program only") << u"porukano.exe"_s << u""_s << u""_s;
    QTest::newRow("unclosed quote around the program") << u"\"C:\\Games\\porukano.exe a.DAT"_s << u""_s << u""_s;
}

void tst_CommandLine::windowsCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, arguments);
    QFETCH(QString, path);

    const QString text = argumentTextAfterProgramName(commandLine);
    QCOMPARE(text, arguments);
    QCOMPARE(Cmd(text), path);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
