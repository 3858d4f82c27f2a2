#include "CommandLine.h"
#include "GameOptions.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

class tst_GameOptions : public QObject
{
    Q_OBJECT

private slots:
    void answer_data();
    void answer();
    void helpNamesEveryOption();
};

void tst_GameOptions::answer_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer"); // "help", "version" or "" for none
    QTest::addColumn<QString>("dataFile");

    QTest::newRow("no arguments") << QStringList{} << u""_s << u""_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << u"help"_s << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << u"help"_s << QString();
    QTest::newRow("--version") << QStringList{u"--version"_s} << u"version"_s << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << u"version"_s << QString();
    QTest::newRow("help before version") << QStringList{u"--version"_s, u"--help"_s} << u"help"_s << QString();
    // Everything else keeps the data file's rule, exactly as without options.
    QTest::newRow("file named --help, relative") << QStringList{u"./--help"_s} << u""_s << u"./--help"_s;
    QTest::newRow("file named --help, full path") << QStringList{u"/home/a/--help"_s} << u""_s << u"/home/a/--help"_s;
    QTest::newRow("file named --help, in quotes") << QStringList{u"\"--help\""_s} << u""_s << u"--help"_s;
    QTest::newRow("option after a file") << QStringList{u"a.DAT"_s, u"--help"_s} << u""_s << u"a.DAT"_s;
    QTest::newRow("option before a file") << QStringList{u"--help"_s, u"a.DAT"_s} << u""_s << u"--help"_s;
    QTest::newRow("unknown option before a quoted path")
        << QStringList{u"-x"_s, u"\"/home/a/my"_s, u"data.DAT\""_s} << u""_s << u"/home/a/my data.DAT"_s;
    QTest::newRow("unknown option alone") << QStringList{u"--fast"_s} << u""_s << u"--fast"_s;
    QTest::newRow("option with a value") << QStringList{u"--version=2"_s} << u""_s << u"--version=2"_s;
    QTest::newRow("end of options") << QStringList{u"--"_s, u"--help"_s} << u""_s << u"--"_s;
}

void tst_GameOptions::answer()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    QFETCH(QString, dataFile);

    const std::optional<QString> text = answerGameOptions(QStringList{u"porukano"_s} + arguments);
    if (answer == u"help"_s) {
        QVERIFY(text);
        QCOMPARE(*text, gameHelpText());
    } else if (answer == u"version"_s) {
        QVERIFY(text);
        QCOMPARE(*text, u"porukano 1.03\n"_s);
    } else {
        QVERIFY2(!text, qPrintable(text.value_or(QString())));
        QCOMPARE(cmdFromArguments(arguments), dataFile);
    }
}

void tst_GameOptions::helpNamesEveryOption()
{
    const QString help = gameHelpText();
    for (const QString &option : {u"-h, --help"_s, u"-v, --version"_s, u"./--help"_s, u"終了コード"_s})
        QVERIFY2(help.contains(option), qPrintable(option));
    QVERIFY(help.endsWith(u'\n'));
}

QTEST_GUILESS_MAIN(tst_GameOptions)
#include "tst_gameoptions.moc"
