#include "HelpViewerPlaces.h"
#include "HelpViewerRequest.h"
#include "HelpViewerSession.h"
#include "RecordingPresenter.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;
using porukano::test::RecordingPresenter;

// How the viewer starts before it shows any help: the answers it gives
// without a display, and what it says when QtHelp cannot read help files.
class tst_HelpViewerStartup : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void missingSqliteDriverIsNamed();
};

void tst_HelpViewerStartup::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << u"porukano-help 1.03\n"_s << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << 0 << u"porukano-help 1.03\n"_s << QString();
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << u"--finder"_s << QString();
    QTest::newRow("unknown option") << QStringList{u"--fnder"_s} << 2 << QString() << u"fnder"_s;
    QTest::newRow("two help files") << QStringList{u"a.qch"_s, u"b.qch"_s} << 2 << QString() << u"1 つだけ"_s;
}

void tst_HelpViewerStartup::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform that does not exist ends any program that tries to connect
    // to a display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"no-such-platform"_s);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    viewer.setProcessEnvironment(env);
    viewer.start(QStringLiteral(PORUKANO_HELP_VIEWER), arguments);
    QVERIFY(viewer.waitForFinished(10000));
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    const QString shownOut = QString::fromUtf8(viewer.readAllStandardOutput());
    const QString shownErr = QString::fromUtf8(viewer.readAllStandardError());
    QVERIFY2(viewer.exitCode() == exitCode, qPrintable(shownErr));
    if (out.isEmpty())
        QCOMPARE(shownOut, QString());
    else
        QVERIFY2(out.endsWith(u'\n') ? shownOut == out : shownOut.contains(out), qPrintable(shownOut));
    if (err.isEmpty())
        QCOMPARE(shownErr, QString());
    else
        QVERIFY2(shownErr.startsWith(u"porukano-help: "_s) && shownErr.contains(err), qPrintable(shownErr));
}

void tst_HelpViewerStartup::missingSqliteDriverIsNamed()
{
    // No plugin folder at all: Qt SQL finds no driver, as on a system
    // without the SQLite driver package.
    QTemporaryDir noPlugins;
    QVERIFY(noPlugins.isValid());
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    QVERIFY(!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    HelpViewerPlaces places;
    places.runtimeDir = home.filePath(u"runtime"_s);
    places.cacheDir = home.filePath(u"cache"_s);
    RecordingPresenter messages;
    HelpViewerSession session(places, messages);
    QCOMPARE(session.start(QStringLiteral(PORUKANO_HELP_FIXTURE), HelpViewerRequest{}),
             HelpViewerSession::Outcome::Failed);

    QCOMPARE(messages.shown.size(), 1);
    const Message &message = messages.shown.constFirst();
    QVERIFY2(message.detail.contains(u"SQLite"_s) && message.detail.contains(u"libqt6sql6-sqlite"_s),
             qPrintable(message.detail));
    // Not the words for a broken file, which would send the player after
    // the wrong fault.
    QVERIFY2(!message.text.contains(u"壊れ"_s) && !message.detail.contains(u"壊れ"_s), qPrintable(message.text));
    // Nothing was built in the cache for a file that could not be read.
    QVERIFY(!QFileInfo::exists(places.cacheDir));
}

QTEST_MAIN(tst_HelpViewerStartup)
#include "tst_helpviewerstartup.moc"
