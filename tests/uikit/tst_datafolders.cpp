#include "DataFolders.h"
#include "ScopedVariable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

class TestDataFolders : public QObject
{
    Q_OBJECT

private slots:
    void programsFolderFirstThenInstalledData();
    void systemDataFoldersLastOnceEach();
    void pluginFoldersFollowTheProgramAlone();
    void sampleFolderIsTheFirstHoldingTheSample();
};

void TestDataFolders::programsFolderFirstThenInstalledData()
{
    // A build finds its data beside the programs before any installed copy.
    const QStringList folders = gameDataFolders();
    QVERIFY(folders.size() >= 2);
    QCOMPARE(folders.at(0), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    QCOMPARE(folders.at(1), QDir::cleanPath(QStringLiteral(PORUKANO_TEST_INSTALL_DATADIR)));
}

void TestDataFolders::systemDataFoldersLastOnceEach()
{
#ifdef Q_OS_WIN
    // $XDG_DATA_HOME and $XDG_DATA_DIRS are a Unix convention; Windows names
    // its own data folders, which are checked for doubles only.
    const QStringList folders = gameDataFolders();
#else
    const QString root = QDir::cleanPath(QDir::tempPath()) + u"/porukano-datafolders"_s;
    const test::ScopedVariable home("XDG_DATA_HOME", root + u"/home"_s);
    const test::ScopedVariable system("XDG_DATA_DIRS",
                                      root + u"/one:"_s + root + u"/one/:"_s + root + u"/two/../three"_s);
    const QStringList folders = gameDataFolders();
    const QStringList expectedTail{root + u"/home/porukano"_s, root + u"/one/porukano"_s, root + u"/three/porukano"_s};
    QCOMPARE(folders.mid(folders.size() - expectedTail.size()), expectedTail);
#endif
    for (const QString &folder : folders)
        QCOMPARE(folders.count(folder), 1);
}

void TestDataFolders::sampleFolderIsTheFirstHoldingTheSample()
{
#ifdef Q_OS_WIN
    QSKIP("$XDG_DATA_HOME is a Unix convention");
#else
    // The build folder has no sample beside this test's program unless the
    // data folder put one there; a data home that holds one is found when no
    // earlier folder does.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(u"porukano"_s));
    const test::ScopedVariable dataHome("XDG_DATA_HOME", home.path());
    const QStringList folders = gameDataFolders();
    QString expected;
    for (const QString &folder : folders) {
        if (QFileInfo::exists(folder + u"/sample.DAT"_s)) {
            expected = folder;
            break;
        }
    }
    QCOMPARE(sampleDataFolder(), expected);
    if (expected.isEmpty() || expected == home.path() + u"/porukano"_s) {
        // Nothing earlier: the empty data home is no answer, a sample in it is.
        QFile sample(home.path() + u"/porukano/sample.DAT"_s);
        QVERIFY(sample.open(QIODevice::WriteOnly));
        sample.close();
        QCOMPARE(sampleDataFolder(), home.path() + u"/porukano"_s);
    } else {
        QVERIFY(folders.indexOf(expected) < folders.indexOf(home.path() + u"/porukano"_s));
    }
#endif
}

void TestDataFolders::pluginFoldersFollowTheProgramAlone()
{
    // This test lies beside the programs: the build's plugin folder comes
    // first, then the installed one as seen from here.
    const QStringList folders = gamePluginFolders();
    QCOMPARE(folders.size(), 2);
    // (Under Wine the build's path has no drive yet.)
    QCOMPARE(folders.first(),
             QDir::cleanPath(QFileInfo(QStringLiteral(PORUKANO_TEST_PLUGIN_OUTPUT_DIRECTORY)).absoluteFilePath()));
    for (const QString &folder : folders)
        QVERIFY2(QDir::isAbsolutePath(folder), qPrintable(folder));

    // Neither Qt's plugin path nor the working folder moves them.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const test::ScopedVariable pluginPath("QT_PLUGIN_PATH", elsewhere.path());
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QStringList fromElsewhere = gamePluginFolders();
    QVERIFY(QDir::setCurrent(workingFolder));
    QCOMPARE(fromElsewhere, folders);
}

QTEST_GUILESS_MAIN(TestDataFolders)
#include "tst_datafolders.moc"
