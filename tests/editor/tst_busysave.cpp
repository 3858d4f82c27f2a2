// The editor while its file is being written on a thread of its own: the
// window takes no edit and no command, a close waits for the save, and the
// file watch does not take the editor's own save for another program's.

#include "DataEditorWindow.h"
#include "EditorFileChooser.h"
#include "ItemsPanel.h"
#include "NoEditorFiles.h"
#include "RecordingPresenter.h"
#include "WorkBeside.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

const QByteArray kFile = "=いつ\n朝\n*****\n=どこで\n駅\n*****\n"_ba;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestBusySave : public QObject
{
    Q_OBJECT

private slots:
    void whileSaving_data();
    void whileSaving();
    void destroyedWhileSaving_data();
    void destroyedWhileSaving();
};

void TestBusySave::whileSaving_data()
{
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::newRow("the window stays") << false;
    QTest::newRow("closed while saving") << true;
}

void TestBusySave::whileSaving()
{
    QFETCH(bool, closeMeanwhile);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.DAT"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kFile), kFile.size());
    }
    RecordingPresenter messages;
    NoEditorFiles files;
    DataDocument document;
    QVERIFY(document.open(path).ok);
    QPointer<DataEditorWindow> window = new DataEditorWindow(std::move(document), {&messages, &files, nullptr, {}});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    window->selectSection(0);
    QVERIFY(window->items().addItems({u"夜"_s}));
    const int undoSteps = window->session().undoStack()->index();

    // What the window does while the session is busy, seen from inside the
    // save: it is disabled and says what it does, Ctrl+Z and edits are not
    // taken, and a close is put off.
    QStringList seen;
    connect(&window->session(), &DataEditorSession::busyChanged, this, [&](const QString &doing) {
        if (doing.isEmpty())
            return;
        seen << doing << window->statusBar()->currentMessage();
        seen << (window->isEnabled() ? u"enabled"_s : u"disabled"_s);
        QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
        seen << QString::number(window->session().undoStack()->index() - undoSteps);
        seen << (window->items().addItems({u"昼"_s}) ? u"edited"_s : u"no edit"_s);
        if (closeMeanwhile)
            seen << (window->close() ? u"closed"_s : u"close put off"_s);
    });
    QVERIFY(window->saveFile());
    QStringList expected = {u"保存しています…"_s, u"保存しています…"_s, u"disabled"_s, u"0"_s, u"no edit"_s};
    if (closeMeanwhile)
        expected << u"close put off"_s;
    QCOMPARE(seen, expected);
    QCOMPARE(readFile(path), "=いつ\n朝\n夜\n*****\n=どこで\n駅\n*****\n"_ba);
    QCOMPARE(messages.shown.size(), 0); // nor was the own save taken for a change elsewhere

    if (closeMeanwhile) {
        // Closed once the save is done; the editor closes itself for good.
        QTRY_VERIFY(window.isNull());
        return;
    }
    QVERIFY(window->isEnabled());
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    QVERIFY(window->items().addItems({u"昼"_s}));
    delete window.data();
}

void TestBusySave::destroyedWhileSaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("windowStays");
    QTest::newRow("the window deleted") << u"delete"_s << false;
    QTest::newRow("the window deleted later") << u"deleteLater"_s << false;
    QTest::newRow("its parent deleted") << u"delete parent"_s << false;
    QTest::newRow("its parent deleted later") << u"deleteLater parent"_s << false;
    // Last: a quit ends every event loop begun from then on at once.
    QTest::newRow("the application quits") << u"quit"_s << true;
}

void TestBusySave::destroyedWhileSaving()
{
    QFETCH(QString, how);
    QFETCH(bool, windowStays);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.DAT"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kFile), kFile.size());
    }
    RecordingPresenter messages;
    NoEditorFiles files;
    DataDocument document;
    QVERIFY(document.open(path).ok);
    QPointer<QWidget> parent = new QWidget;
    QPointer<DataEditorWindow> window =
        new DataEditorWindow(std::move(document), {&messages, &files, nullptr, {}}, parent.data());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    window->selectSection(0);
    QVERIFY(window->items().addItems({u"夜"_s}));

    // The save is held on its thread until the window has gone another way
    // than its own close, which the event loop that turns meanwhile carries
    // out.
    QSemaphore started, goOn;
    besideJobHold() = [&] {
        started.release();
        (void)goOn.tryAcquire(1, 10000);
    };
    bool destroyed = false;
    connect(&window->session(), &DataEditorSession::busyChanged, this, [&](const QString &doing) {
        if (doing.isEmpty())
            return;
        QTimer::singleShot(0, this, [&] {
            destroyed = started.tryAcquire(1, 10000);
            if (how == u"delete"_s)
                delete window.data();
            else if (how == u"deleteLater"_s)
                window->deleteLater();
            else if (how == u"delete parent"_s)
                delete parent.data();
            else if (how == u"deleteLater parent"_s)
                parent->deleteLater();
            else
                QCoreApplication::quit();
            goOn.release();
        });
    });
    DataEditorWindow *const saving = window.data();
    const bool saved = saving->saveFile();
    besideJobHold() = {};
    QVERIFY(destroyed);
    // The save went through to the end, and the file holds the edit.
    QVERIFY(saved);
    QCOMPARE(readFile(path), "=いつ\n朝\n夜\n*****\n=どこで\n駅\n*****\n"_ba);
    QCOMPARE(messages.shown.size(), 0);
    QTRY_COMPARE(window.isNull(), !windowStays);
    if (window) {
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->isEnabled());
    }
    delete parent.data();
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestBusySave)
#include "tst_busysave.moc"
