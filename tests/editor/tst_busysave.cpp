// The editor while its file is being written on a thread of its own: the
// window takes no edit and no command, a close waits for the save, and the
// file watch does not take the editor's own save for another program's.

#include "DataEditorTools.h"
#include "DataEditorWindow.h"
#include "EditorFileChooser.h"
#include "ItemsPanel.h"
#include "NoEditorFiles.h"
#include "RecordingPresenter.h"
#include "WorkBeside.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(porukano::WorkStep)

namespace porukano::test {

namespace {

const QByteArray kFile = "=いつ\n朝\n*****\n=どこで\n駅\n*****\n"_ba;

bool writeFixture(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(kFile) == kFile.size() && file.flush();
}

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
    void stoppedWhileBusy_data();
    void stoppedWhileBusy();
    void stoppedOpenOpensNothing();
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
    QVERIFY(writeFixture(path));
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
    // save: its menus and panels wait, it says what it does and offers its
    // stop, Ctrl+Z and edits are not taken, and a close is put off.
    QStringList seen;
    connect(&window->session(), &DataEditorSession::busyChanged, this, [&](const QString &doing) {
        if (doing.isEmpty())
            return;
        seen << doing << window->statusBar()->currentMessage();
        seen << (window->menuBar()->isEnabled() || window->centralWidget()->isEnabled() ? u"takes commands"_s
                                                                                        : u"waits"_s);
        const auto *stop = window->findChild<QPushButton *>(u"StopWorkButton"_s);
        seen << (stop->isVisible() && stop->isEnabled() ? stop->text() : u"no stop"_s);
        QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
        seen << QString::number(window->session().undoStack()->index() - undoSteps);
        seen << (window->items().addItems({u"昼"_s}) ? u"edited"_s : u"no edit"_s);
        if (closeMeanwhile)
            seen << (window->close() ? u"closed"_s : u"close put off"_s);
    });
    QVERIFY(window->saveFile());
    QStringList expected = {u"保存しています…"_s, u"保存しています…"_s, u"waits"_s, u"中止"_s, u"0"_s, u"no edit"_s};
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
    QVERIFY(window->menuBar()->isEnabled() && window->centralWidget()->isEnabled());
    QVERIFY(window->findChild<QPushButton *>(u"StopWorkButton"_s)->isHidden());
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
    QVERIFY(writeFixture(path));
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

void TestBusySave::stoppedWhileBusy_data()
{
    QTest::addColumn<bool>("save"); // else a read of the file again
    QTest::addColumn<WorkStep>("step");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("save, 中止 once encoded") << true << WorkStep::Encoded << false;
    QTest::newRow("save, 中止 once written") << true << WorkStep::Written << false;
    QTest::newRow("save, Escape once written") << true << WorkStep::Written << true;
    QTest::newRow("save, 中止 once checked") << true << WorkStep::Checked << false;
    QTest::newRow("read again, 中止 once read") << false << WorkStep::Read << false;
    QTest::newRow("read again, Escape once decoded") << false << WorkStep::Decoded << true;
}

void TestBusySave::stoppedWhileBusy()
{
    QFETCH(bool, save);
    QFETCH(WorkStep, step);
    QFETCH(bool, byEscape);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.DAT"_s);
    QVERIFY(writeFixture(path));
    RecordingPresenter messages;
    NoEditorFiles files;
    DataDocument document;
    QVERIFY(document.open(path).ok);
    DataEditorWindow window(std::move(document), {&messages, &files, nullptr, {}});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.selectSection(0);
    QVERIFY(window.items().addItems({u"夜"_s}));
    QVERIFY(window.items().addItems({u"昼"_s}));
    const DocumentContent edited = window.session().content();
    const int undoSteps = window.session().undoStack()->index();

    // The work is held at the step until the stop has been pressed.
    QSemaphore reached, pressed;
    window.session().setWorkProbe([&, step](WorkStep at) {
        if (at != step)
            return;
        reached.release();
        (void)pressed.tryAcquire(1, 10000);
    });
    bool stopPressed = false;
    const QMetaObject::Connection pressing =
        connect(&window.session(), &DataEditorSession::busyChanged, this, [&](const QString &doing) {
            if (doing.isEmpty())
                return;
            QTimer::singleShot(0, this, [&] {
                if (!reached.tryAcquire(1, 10000))
                    return;
                auto *stop = window.findChild<QPushButton *>(u"StopWorkButton"_s);
                stopPressed = stop->isVisible() && stop->isEnabled();
                if (byEscape)
                    QTest::keyClick(&window, Qt::Key_Escape);
                else
                    stop->click();
                pressed.release();
            });
        });
    if (save) {
        QVERIFY(!window.saveFile());
    } else {
        const DataDocument::OpenResult again = window.session().reload();
        QVERIFY(again.stopped);
        QVERIFY(!again.ok);
    }
    window.session().setWorkProbe({});
    disconnect(pressing);
    QVERIFY(stopPressed);

    // The file on disk and nothing beside it; the text, its undo history
    // and its unsaved edits as they were.
    QCOMPARE(readFile(path), kFile);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{u"a.DAT"_s});
    QVERIFY(window.session().content() == edited);
    QCOMPARE(window.session().undoStack()->index(), undoSteps);
    QVERIFY(window.session().isModified());
    QVERIFY(window.isWindowModified());
    QCOMPARE(messages.shown.size(), 0);
    if (save)
        QVERIFY(window.statusBar()->currentMessage().contains(u"保存を中止しました"_s));
    QVERIFY(window.menuBar()->isEnabled() && window.centralWidget()->isEnabled());

    // And the next save, unstopped, writes the edits.
    QVERIFY(window.saveFile());
    QCOMPARE(readFile(path), "=いつ\n朝\n夜\n昼\n*****\n=どこで\n駅\n*****\n"_ba);
}

void TestBusySave::stoppedOpenOpensNothing()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(u"a.DAT"_s);
    const QString other = dir.filePath(u"b.DAT"_s);
    for (const QString &path : {first, other})
        QVERIFY(writeFixture(path));
    RecordingPresenter messages;
    NoEditorFiles files;
    QWidget owner;
    DataEditorTools tools(owner, DataEditorContext{&messages, &files, nullptr, {}}, {[&] { return first; }, {}},
                          &files);
    DataEditorWindow *editor = tools.openFile(first);
    QVERIFY(editor);
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->selectSection(0);
    QVERIFY(editor->items().addItems({u"夜"_s}));
    const DocumentContent edited = editor->session().content();

    // Held once read, until the progress box's 中止 is pressed.
    QSemaphore reached, pressed;
    tools.setWorkProbe([&](WorkStep at) {
        if (at != WorkStep::Decoded)
            return;
        reached.release();
        (void)pressed.tryAcquire(1, 10000);
    });
    bool cancelled = false;
    QTimer::singleShot(0, this, [&] {
        if (!reached.tryAcquire(1, 10000))
            return;
        // A box of its own, over the window that asked, naming the file.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(top);
            if (!progress || progress->objectName() != u"OpenProgress"_s)
                continue;
            const auto *label = progress->findChild<QLabel *>();
            cancelled = progress->labelText().contains(u"b.DAT"_s) && label && label->textFormat() == Qt::PlainText;
            progress->findChild<QPushButton *>()->click();
        }
        pressed.release();
    });
    QCOMPARE(tools.openFile(other), nullptr);
    tools.setWorkProbe({});
    QVERIFY(cancelled);
    QCOMPARE(tools.editors(), QList<DataEditorWindow *>{editor});
    QVERIFY(editor->session().content() == edited);
    QVERIFY(editor->session().isModified());
    QCOMPARE(messages.shown.size(), 0);

    // Unstopped, it opens.
    DataEditorWindow *opened = tools.openFile(other);
    QVERIFY(opened && opened != editor);
    opened->setAttribute(Qt::WA_DeleteOnClose, false);
    delete opened;
    delete editor;
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestBusySave)
#include "tst_busysave.moc"
