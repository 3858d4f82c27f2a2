#include "DataFileSelection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// The window's part, recorded: captions shown, the file dialog's answers.
class Recorder final : public DataFileChooser, public CurrentFileCaption, public RecentFilesMenu
{
public:
    QString choose(const QString &title, bool save) override
    {
        log << u"dialog %1 %2"_s.arg(title, save ? u"save"_s : u"open"_s);
        return answer;
    }
    void showCurrentFile(const QString &path) override { log << u"caption "_s + path; }
    void showRecentSeparator() override {}
    void showRecentItem(int) override {}
    void hideRecentItem(int) override {}
    void setRecentCaption(int slot, const QString &path) override { log << u"recent %1 %2"_s.arg(slot).arg(path); }

    QString answer; // empty text stands for Cancel
    QStringList log;
};

} // namespace

class tst_DataFileSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void routes_data();
    void routes();
    void gameFindsTheCurrentFile_data();
    void gameFindsTheCurrentFile();

private:
    QTemporaryDir m_root;
    QString m_app;
};

void tst_DataFileSelection::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_app = m_root.path() + u"/app/"_s;
    QVERIFY(QDir().mkpath(m_app));
    QFile file(m_app + u"sample.DAT"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("いつ\n*****\n") > 0);
}

void tst_DataFileSelection::routes_data()
{
    QTest::addColumn<QString>("route");    // "load" (FileLoad) or "cmd" (the command-line step)
    QTest::addColumn<QString>("argument"); // {app} is AppDir
    QTest::addColumn<QString>("answer");   // the dialog's answer
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("log");

    const QString sample = u"{app}sample.DAT"_s;
    const QString dialog = u"dialog データを開く open"_s;
    // Making a file current is always these two steps, in this order.
    const QStringList madeCurrent{u"caption "_s + sample, u"recent 1 "_s + sample};

    QTest::newRow("Load, a file chosen") << u"load"_s << QString() << sample << sample
                                         << (QStringList{dialog} + madeCurrent);
    QTest::newRow("Load, Cancel") << u"load"_s << QString() << QString() << QString() << QStringList{dialog};
    QTest::newRow("Load, a typed name of a missing file")
        << u"load"_s << QString() << u"{app}missing.DAT"_s << QString() << QStringList{dialog};
    QTest::newRow("recent entry that exists") << u"load"_s << sample << QString() << sample << madeCurrent;
    QTest::newRow("recent entry completed with AppDir")
        << u"load"_s << u"sample.DAT"_s << QString() << sample << madeCurrent;
    QTest::newRow("recent entry gone") << u"load"_s << u"{app}gone.DAT"_s << QString() << QString() << QStringList();
    QTest::newRow("command line, bare name") << u"cmd"_s << u"sample.DAT"_s << QString() << sample << madeCurrent;
    QTest::newRow("command line, missing file") << u"cmd"_s << u"gone.DAT"_s << QString() << QString() << QStringList();
    QTest::newRow("command line, nothing named") << u"cmd"_s << QString() << QString() << QString() << QStringList();
}

void tst_DataFileSelection::routes()
{
    QFETCH(QString, route);
    QFETCH(QString, argument);
    QFETCH(QString, answer);
    QFETCH(QString, current);
    QFETCH(QStringList, log);

    const auto expand = [this](QString text) { return text.replace(u"{app}"_s, m_app); };
    Recorder window;
    window.answer = expand(answer);
    DataFileSelection selection(m_app, window, window, window);

    if (route == u"load"_s)
        selection.FileLoad(expand(argument));
    else
        selection.takeCommandLineFile(expand(argument));

    QCOMPARE(selection.currentFile(), expand(current));
    QStringList expected;
    for (const QString &entry : log)
        expected << expand(entry);
    QCOMPARE(window.log, expected);
    QCOMPARE(selection.recentFiles().OldFile(1), expand(current));
}

void tst_DataFileSelection::gameFindsTheCurrentFile_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("found");

    QTest::newRow("none chosen") << QString() << QString();
    QTest::newRow("full path") << u"{app}sample.DAT"_s << u"{app}sample.DAT"_s;
    QTest::newRow("completed with AppDir") << u"sample.DAT"_s << u"{app}sample.DAT"_s;
    QTest::newRow("gone") << u"{app}gone.DAT"_s << QString();
}

void tst_DataFileSelection::gameFindsTheCurrentFile()
{
    QFETCH(QString, current);
    QFETCH(QString, found);

    const auto expand = [this](QString text) { return text.replace(u"{app}"_s, m_app); };
    Recorder window;
    DataFileSelection selection(m_app, window, window, window);
    // The command line cannot name a file that is not there, so the current
    // file is put in place the way the game's dialog route does it.
    if (!current.isEmpty())
        selection.makeCurrent(expand(current));
    window.log.clear();

    const std::optional<QString> result = selection.findCurrentFile();
    QCOMPARE(result.has_value(), !found.isEmpty());
    // A found file takes its completed path; one that is gone stays as it
    // was, so that a cancelled dialog afterwards changes nothing.
    QCOMPARE(selection.currentFile(), found.isEmpty() ? expand(current) : expand(found));
    if (result)
        QCOMPARE(*result, expand(found));
    // Finding the file again is not making it current.
    QCOMPARE(window.log, QStringList());
}

QTEST_GUILESS_MAIN(tst_DataFileSelection)
#include "tst_datafileselection.moc"
