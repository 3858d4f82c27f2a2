/*
 * Drives the data file editor through its real window: each test builds its own document, edits it
 * by panel calls, item models, control clicks or key events, and checks the content, the bytes,
 * the notice or the messages that result. A DataEditorContext hands the window a
 * RecordingPresenter for message boxes and scripted answers for file dialogs, so an answer has to
 * be queued before the step that asks for it. Edits end up in the window's session, which holds
 * the content and the undo stack; refused text goes to the notice instead, and accept() there puts
 * in a changed form. Tests that save work on temporary paths, so the sample file itself is just
 * read.
 */
#include "CheckPanel.h"
#include "DataEditorTools.h"
#include "DataEditorWindow.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "FileHeading.h"
#include "ItemsPanel.h"
#include "MainWindowHarness.h"
#include "ReelCell.h"
#include "SectionFormPanel.h"
#include "SectionListPanel.h"
#include "SectionReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

// Answers the editor's save and new-file dialogs from a script.
class ScriptedEditorFiles final : public EditorFileChooser
{
public:
    // Records what the window proposed before looking for an answer, so a test can count the
    // questions even when nothing is queued. With an empty queue it returns no choice, and nothing
    // is written.
    std::optional<SaveChoice> chooseSave(QWidget *, const QString &suggested,
                                         const std::optional<DataFileFormat> &current) override
    {
        suggestions << suggested;
        // Holds no value when the window has no format to propose, as for a new file.
        currentForms << current;
        // takeFirst() needs a non-empty list, so the empty case has to leave first.
        if (saves.isEmpty())
            return std::nullopt;
        return saves.takeFirst();
    }
    // Gives back `start` whatever was offered; the offer is kept for a test to look at.
    std::optional<int> chooseStart(QWidget *, const QList<StarterFile> &starters) override
    {
        offered = starters;
        return start;
    }
    // Used up from the front, one per chooseSave() call, so a test that saves twice through the
    // dialog needs two entries.
    QList<SaveChoice> saves;
    QStringList suggestions;
    QList<std::optional<DataFileFormat>> currentForms;
    QList<StarterFile> offered;
    // Holds a value by default, so asking for a new file goes ahead unless a test empties it.
    std::optional<int> start = -1;
};

// A file that cannot be opened gives the same empty array as an empty file, so comparing the
// result with non-empty bytes also fails when the file is absent.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path is fixed at build time by a macro, and the file is read afresh on every call.
QByteArray sampleBytes()
{
    return fileBytes(QStringLiteral(PORUKANO_SAMPLE_FILE));
}

// Finds a drawn row of the main window by object name, so row 0 is "Label2_0". The result of
// findChild() is used directly, so the cell must exist, which means the row has to be a valid one,
// counted from 0.
QString rowItem(MainWindow &window, int row)
{
    return window.findChild<ReelCell *>(u"Label2_%1"_s.arg(row))->text();
}

using WindowEdit = std::function<void(DataEditorWindow &)>;

} // namespace

// QTest runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the one it is named after. The class has no fields, so no test depends on what
// another left behind.
class TestDataEditor : public QObject
{
    Q_OBJECT

private slots:
    void undoEveryKindOfEdit_data();
    void undoEveryKindOfEdit();
    void newFileSavedBecomesCurrentAndPlays();
    void changedSampleSavedInPlace();
    void titleAndHeadingShowThePathAsText();
    void refusedItemOffersSafeForm();
    void pastedLinesWithUnsafeOnes();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void mainWindowWaitsForTheEditor();
    void liveReportFollowsEdits();
    void trySentenceDrawsWithoutSaving();
    void failedSaveIsReported();
    void toolsMenuBeforeHelp();
    void keysOnTheLists();
    void editInPlaceIsCheckedWhileTyping();
    void limitsAndSmallScreens();
    void tabOrderAndNamesOfTheControls();
    void panelsWorkTogetherThroughTheirControls();
};

// Every row is a callable that makes its edit on a window whose first section is already selected.
// Indexes count from 0, so the "remove items" row needs a sample whose first section has at least
// three items.
void TestDataEditor::undoEveryKindOfEdit_data()
{
    QTest::addColumn<WindowEdit>("edit");
    QTest::newRow("add items") << WindowEdit([](DataEditorWindow &w) { w.items().addItems({u"追加"_s}); });
    QTest::newRow("remove items") << WindowEdit([](DataEditorWindow &w) {
        w.items().selectItem(2);
        w.items().removeSelectedItems();
    });
    // The argument is an offset: item 0 moved by 1 changes places with the item below it.
    QTest::newRow("move item") << WindowEdit([](DataEditorWindow &w) {
        w.items().selectItem(0);
        w.items().moveCurrentItem(1);
    });
    // Mixes a bare LF with a CR LF in one text, since pasted text may use either.
    QTest::newRow("paste") << WindowEdit([](DataEditorWindow &w) { w.items().pasteItems(u"一\n二\r\n三"_s); });
    // This row needs a sample whose first section is not already sorted; otherwise the bytes would
    // stay equal and the test would fail.
    QTest::newRow("sort") << WindowEdit([](DataEditorWindow &w) { w.items().sortItems(); });
    // Doubles the first item and then removes the double, which can lead straight back to the
    // sample's bytes. That is why the test leaves out its comparisons with the sample for this
    // row. Marking the stack clean in between makes the removal alone count as the modification.
    QTest::newRow("duplicates") << WindowEdit([](DataEditorWindow &w) {
        w.items().addItems({w.session().content().sections[0].item(0)});
        w.session().undoStack()->setClean(); // the doubling is not what is undone here
        w.items().removeDuplicateItems();
    });
    QTest::newRow("title") << WindowEdit([](DataEditorWindow &w) { w.form().setTitle(u"いつごろ"_s); });
    QTest::newRow("suffix") << WindowEdit([](DataEditorWindow &w) { w.form().setSuffix(u"に"_s); });
    QTest::newRow("marker") << WindowEdit([](DataEditorWindow &w) { w.form().setMarked(true); });
    QTest::newRow("comment added") << WindowEdit([](DataEditorWindow &w) { w.items().addComment(); });
    QTest::newRow("section added") << WindowEdit([](DataEditorWindow &w) { w.sections().addSection(); });
    QTest::newRow("section removed") << WindowEdit([](DataEditorWindow &w) { w.sections().removeCurrentSection(); });
    QTest::newRow("section moved") << WindowEdit([](DataEditorWindow &w) { w.sections().moveCurrentSection(1); });
}

// Makes one edit, checks that the undo stack, the session and the window title flag all call the
// document changed, then goes one step back and one step forward. Comparing encoded bytes rather
// than content also covers what the file keeps outside the items, such as line endings.
void TestDataEditor::undoEveryKindOfEdit()
{
    QFETCH(WindowEdit, edit);
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorContext context{&messages, &files, nullptr, {}};
    // The content comes from the bytes; the path merely gives the document a name and is not
    // written to.
    DataEditorWindow window(DataDocument::fromBytes(sampleBytes(), u"/unused/sample.DAT"_s), context);
    window.selectSection(0);
    QUndoStack &undo = *window.session().undoStack();
    edit(window);
    const QByteArray before = sampleBytes();
    QVERIFY(undo.canUndo());
    QVERIFY(window.session().isModified());
    QVERIFY(window.isWindowModified());
    const QByteArray edited = window.session().document().encode().bytes;
    // Comparing with a QByteArray compares the characters of the tag, where two plain char
    // pointers would compare addresses.
    if (QTest::currentDataTag() != QByteArray("duplicates"))
        QVERIFY(edited != before);
    // A single undo() has to be enough. An edit that pushed two commands would still differ from
    // the sample here.
    undo.undo();
    if (QTest::currentDataTag() != QByteArray("duplicates")) {
        QCOMPARE(window.session().document().encode().bytes, before);
        QVERIFY(!window.isWindowModified());
    }
    // Redo is checked for every row, "duplicates" included, because its expected bytes were taken
    // from the edit itself.
    undo.redo();
    QCOMPARE(window.session().document().encode().bytes, edited);
}

// Follows a new file from the Tools menu's helper through the editor and the save dialog back to
// the main window, which then has to draw from it without being told to open it.
void TestDataEditor::newFileSavedBecomesCurrentAndPlays()
{
    Harness harness;
    ScriptedEditorFiles files;
    // The store and the chooser are filled in before open(), which returns the main window that
    // uses them.
    harness.store.values.insert(u"StopMode"_s, u"0"_s); // instant mode: one Start draws all rows
    harness.editorFiles = &files;
    MainWindow &main = harness.open();
    files.start = -1;
    DataEditorWindow *editor = main.editorTools().newFile();
    QVERIFY(editor);
    QVERIFY(editor->windowTitle().contains(u"無題"_s));
    // One item per section leaves the draw no choice, so the sentence can be compared exactly
    // although drawing is random.
    const QStringList lists[4] = {{u"朝"_s}, {u"駅"_s}, {u"猫"_s}, {u"走った"_s}};
    for (int s = 0; s < 4; ++s) {
        editor->selectSection(s);
        QVERIFY(editor->items().addItems(lists[s]));
    }
    const QString path = harness.dir + u"mine.DAT"_s;
    files.saves << EditorFileChooser::SaveChoice{path, DataFileFormat::legacy()};
    QVERIFY(editor->saveFile());
    // The dialog was asked exactly once.
    QCOMPARE(files.currentForms.size(), 1);
    QVERIFY(!files.currentForms[0]); // a new file has no form of its own yet
    QVERIFY(!editor->isWindowModified());
    QVERIFY(QFileInfo(path).isFile());
    // Reads the encoding and line ends back from the disk, so it checks what was written and not
    // what the document believes about itself.
    QCOMPARE(decodeDataFile(fileBytes(path)).encoding, TextEncoding::ShiftJis);
    QVERIFY(fileBytes(path).contains("\r\n"));

    // The saved file is the current one: F2 plays it.
    QCOMPARE(main.selection().currentFile(), path);
    // The recent list counts from 1, and the file just saved takes the first place.
    QCOMPARE(main.selection().recentFiles().OldFile(1), path);
    QVERIFY(main.captionText().contains(path));
    main.Start();
    QCOMPARE(rowItem(main, 0), u"朝"_s);
    // Just 駅 was entered, so the で comes from the new file's own section, as does the が after 猫 in
    // the next row.
    QCOMPARE(rowItem(main, 1), u"駅で"_s);
    QCOMPARE(rowItem(main, 2), u"猫が"_s);
    QCOMPARE(rowItem(main, 3), u"走った"_s);
    QVERIFY(harness.messages.shown.isEmpty());
    editor->close();
}

// Saving a file after changing one item must leave every other line as it was, byte for byte, so a
// user's comments and line endings survive an edit.
void TestDataEditor::changedSampleSavedInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sample.DAT"_s);
    QVERIFY(QFile::copy(QStringLiteral(PORUKANO_SAMPLE_FILE), path));
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    QStringList madeCurrent;
    // The last member is called with the path after a save. It captures the list by reference, so
    // the list is declared before the window and outlives it.
    DataEditorContext context{&messages, &files, nullptr, [&](const QString &p) { madeCurrent << p; }};
    DataDocument document;
    QVERIFY(document.open(path).ok);
    DataEditorWindow window(std::move(document), context);
    window.selectSection(1);
    window.items().selectItem(0);
    // An edit is built from the content as it is now and then applied to the session: section 1,
    // item 0, new text.
    window.session().apply(DocumentEdits::setItem(window.session().content(), 1, 0, u"北極"_s));
    QVERIFY(window.saveFile());
    QVERIFY(files.suggestions.isEmpty()); // no dialog for a file that has a name
    // The callback ran once, and with the same path the document was opened from.
    QCOMPARE(madeCurrent, QStringList{path});
    const QByteArray written = fileBytes(path);
    // Splitting at LF leaves a CR at the end of its line, so a lost CR would count as a change
    // too: "a\r" and "a" differ.
    const QList<QByteArray> before = sampleBytes().split('\n');
    const QList<QByteArray> after = written.split('\n');
    // Equal sizes are checked first because the loop below uses one index for both lists.
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    QCOMPARE(changed, 1);
}

// Checks three places that show a path or its state, the title, the heading and the notice that
// takes the heading's place, and then the words used when there is no path yet.
void TestDataEditor::titleAndHeadingShowThePathAsText()
{
    // A direction override in a folder's name must not turn the window's own
    // words around, nor "&" or "[*]" mean anything.
    QTemporaryDir dir;
    // U+202E makes the text after it run from right to left in a display that obeys it.
    const QString folder = dir.filePath(u"a\u202Eb&c"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/sample.DAT"_s;
    QVERIFY(QFile::copy(QStringLiteral(PORUKANO_SAMPLE_FILE), path));
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataDocument document;
    QVERIFY(document.open(path).ok);
    DataEditorWindow window(std::move(document), {&messages, &files, nullptr, {}});
    // windowTitle() returns the text with Qt's "[*]" placeholder still in it; Qt replaces it with
    // the modified mark at display time.
    const QString title = window.windowTitle();
    QVERIFY2(!title.contains(QChar(0x202E)), qPrintable(title));
    QVERIFY2(title.contains(u"b&c"_s) && title.endsWith(u"[*] - データファイルの編集"_s), qPrintable(title));

    // The heading in the notice's room says the same, as text.
    window.show();
    const FileHeading &heading = window.heading();
    QCOMPARE(heading.nameText(), u"sample.DAT"_s);
    QVERIFY2(heading.folderText().contains(u"b&c"_s) && !heading.folderText().contains(QChar(0x202E)),
             qPrintable(heading.folderText()));
    QVERIFY(heading.stateText().isEmpty());
    // isVisible() is true just when the parents are shown as well, hence the show() before this.
    QVERIFY(heading.isVisible());

    // An edit is said at once; the notice takes the heading's room, no more,
    // and gives it back when it goes.
    window.selectSection(0);
    QVERIFY(window.items().addItems({u"新しい朝"_s}));
    QVERIFY2(heading.stateText().contains(u"保存していない変更"_s), qPrintable(heading.stateText()));
    // Measured after the state text has changed, so the comparisons below see the effect of the
    // notice alone.
    const QRect room = heading.geometry();
    // Text starting with "=" is refused, and the refusal is what brings up the notice.
    QVERIFY(!window.items().addItems({u"=朝"_s}));
    QVERIFY(!heading.isVisible());
    QCOMPARE(window.notice().geometry(), room);
    window.notice().dismiss();
    QVERIFY(heading.isVisible());
    QCOMPARE(heading.geometry(), room);
    // One undo returns to the unmodified state, which also shows that the refused item pushed no
    // command: otherwise the first addition would still be there.
    window.session().undoStack()->undo();
    QVERIFY(heading.stateText().isEmpty());

    // A document without a path gets a placeholder name, and the heading says it has not been
    // saved where the folder would stand.
    DataEditorWindow untitled(DataDocument::emptyTemplate(), {&messages, &files, nullptr, {}});
    QCOMPARE(untitled.heading().nameText(), u"無題"_s);
    QVERIFY(untitled.heading().folderText().contains(u"まだ保存していません"_s));
}

// Text that the file format would read as something other than an item is refused, and the notice
// offers a form with full-width characters. The same rule has to hold for the entry call and for
// editing in the list.
void TestDataEditor::refusedItemOffersSafeForm()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::emptyTemplate(), {&messages, &files, nullptr, {}});
    window.selectSection(0);
    // In the file a line starting with "=" is a section's title, so this item would come back as a
    // new title on the next read.
    QVERIFY(!window.items().addItems({u"=朝"_s}));
    QVERIFY2(window.notice().text().contains(u"タイトル行"_s), qPrintable(window.notice().text()));
    QCOMPARE(window.session().content().sections[0].itemCount(), 0);
    // accept() adds the offered text itself, so the item need not be entered again: "=朝" goes in
    // as "＝朝".
    QVERIFY(window.notice().accept());
    QCOMPARE(window.session().content().sections[0].items(), QStringList{u"＝朝"_s});
    QVERIFY(window.notice().text().isEmpty());

    // Edited in place through the list's model, and refused the same way.
    auto *list = window.findChild<QListView *>(u"ItemList"_s);
    // A line of five asterisks ends a section. The model returns false, so the view keeps the old
    // item until the offer is taken.
    QVERIFY(!list->model()->setData(list->model()->index(0, 0), u"*****"_s));
    QVERIFY(window.notice().text().contains(u"区切り"_s));
    QVERIFY(window.notice().accept());
    QCOMPARE(window.session().content().sections[0].items(), QStringList{u"＊＊＊＊＊"_s});
    // The player's "&" is no access key, on the button or in the undo menu.
    QVERIFY(!window.items().addItems({u"=a&b"_s}));
    // Qt shows "&&" as one plain "&" in a button or menu text, so the item's "&" has to be doubled
    // there while the item itself keeps a single one.
    QVERIFY(window.findChild<QPushButton *>(u"NoticeFix"_s)->text().contains(u"a&&b"_s));
    QVERIFY(window.notice().accept());
    QVERIFY(window.findChild<QAction *>(u"UndoAction"_s)->text().contains(u"a&&b"_s));
    // An empty item has no safe form: nothing to accept.
    QVERIFY(!list->model()->setData(list->model()->index(0, 0), QString()));
    // accept() returns false when the notice has nothing to offer.
    QVERIFY(!window.notice().accept());
}

// A paste is taken as a whole: one unsafe line holds back the safe ones as well, so the user is
// never left with half of it.
void TestDataEditor::pastedLinesWithUnsafeOnes()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::emptyTemplate(), {&messages, &files, nullptr, {}});
    window.selectSection(1);
    // Five lines go in. The blank one is dropped, ";公園" would read as a comment and "*****" as a
    // section's end, so accepting yields four items with those two in full-width form and in their
    // original order.
    window.items().pasteItems(u"駅\n;公園\n\n*****\n学校\n"_s);
    QCOMPARE(window.session().content().sections[1].itemCount(), 0);
    QVERIFY(window.notice().accept());
    QCOMPARE(window.session().content().sections[1].items(),
             (QStringList{u"駅"_s, u"；公園"_s, u"＊＊＊＊＊"_s, u"学校"_s}));
    // One step undoes the whole paste.
    window.session().undoStack()->undo();
    QCOMPARE(window.session().content().sections[1].itemCount(), 0);
}

// Cancel alone keeps the window open, and Save alone changes the file.
void TestDataEditor::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("cancel") << QMessageBox::Cancel << false << false;
    QTest::newRow("discard") << QMessageBox::Discard << true << false;
    QTest::newRow("save") << QMessageBox::Save << true << true;
}

// Runs a close with one unsaved item for each answer and checks the window, the question and the
// file on disk.
void TestDataEditor::closingAsksAboutUnsavedChanges()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.DAT"_s);
    {
        // The inner block ends the file object's life, which closes and flushes it before the
        // document reads the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("=a\nx\n*****\n");
    }
    RecordingPresenter messages;
    messages.answers << answer;
    ScriptedEditorFiles files;
    DataDocument document;
    QVERIFY(document.open(path).ok);
    // Allocated with new because the window deletes itself when it closes; the QPointer turns null
    // at that moment and so tells which case happened.
    auto *window = new DataEditorWindow(std::move(document), {&messages, &files, nullptr, {}});
    QPointer<DataEditorWindow> alive(window);
    window->show();
    window->selectSection(0);
    QVERIFY(window->items().addItems({u"y"_s}));
    // close() returns false when the window refuses, which is how a cancelled question shows.
    QCOMPARE(window->close(), closed);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Every answer has an access key of its own.
    QStringList keys;
    // Takes the letter after the first "&": a caption like "保存(&S)" gives "S)" and then "S". A
    // caption without a key gives an empty string, so two of those would make the set smaller than
    // three.
    for (const auto &[button, caption] : messages.shown[0].buttonTexts)
        keys << caption.section(u'&', 1, 1).left(1);
    QCOMPARE(keys.size(), 3);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 3);
    QCOMPARE(fileBytes(path), saved ? QByteArray("=a\nx\ny\n*****\n") : QByteArray("=a\nx\n*****\n"));
    // The deletion is posted, not immediate, and no event loop runs here to deliver it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(alive.isNull(), closed);
    // Frees the window that the cancelled case left open; in the other cases the pointer is null
    // and delete does nothing.
    delete alive.data();
}

// Closing the main window has to ask an open editor first, and a cancelled question stops the main
// window from closing too.
void TestDataEditor::mainWindowWaitsForTheEditor()
{
    Harness harness;
    ScriptedEditorFiles files;
    MainWindow &main = harness.open();
    DataEditorWindow *editor = main.editorTools().openEditor(DataDocument::emptyTemplate());
    editor->selectSection(0);
    QVERIFY(editor->items().addItems({u"朝"_s}));
    harness.messages.answers << QMessageBox::Cancel;
    // Created before the first close, so it counts signals from both attempts.
    QSignalSpy unloaded(&main, &MainWindow::unloaded);
    QVERIFY(!main.close());
    QCOMPARE(unloaded.size(), 0);
    // The earlier answer was used up by the first attempt; the editor is still modified and asks
    // again.
    harness.messages.answers << QMessageBox::Discard;
    QVERIFY(main.close());
    QCOMPARE(unloaded.size(), 1);
}

// Compares the check panel's texts with the content after each edit: which section feeds which
// row, what is missing, and which characters the file's encoding cannot hold.
void TestDataEditor::liveReportFollowsEdits()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::emptyTemplate(), {&messages, &files, nullptr, {}});
    // The checker's own words: the empty rows show the no-data text.
    QVERIFY(window.check().warningTexts().join(u'\n').contains(u"項目がありません"_s));
    // The title is wrapped in U+2068 and U+2069, which keep any direction marks in it from
    // affecting the words around it.
    QVERIFY(window.check().dealText().startsWith(u"1 段目 ← セクション 1「\u2068いつ\u2069」"_s));

    window.selectSection(0);
    window.form().setMarked(true);
    // Called after each edit, so the texts read next belong to the content as it now is.
    window.check().refreshReport();
    // The template has four sections and the game needs four that are not marked, so marking one
    // leaves three.
    QVERIFY2(window.check().dealText().contains(u"ゲームを遊べません"_s), qPrintable(window.check().dealText()));
    window.sections().addSection();
    window.check().refreshReport();
    // Five sections with the first one marked leave sections 2 to 5 for the four rows, so row 4
    // gets section 5.
    QVERIFY2(window.check().dealText().contains(u"4 段目 ← セクション 5"_s), qPrintable(window.check().dealText()));
    // Text a Shift_JIS file cannot hold is named at once, before any save.
    DataEditorWindow sjis(DataDocument::fromBytes(QByteArray("=a\r\n\x82\xA0\r\n*****\r\n")),
                          {&messages, &files, nullptr, {}});
    // The bytes 82 A0 are not valid UTF-8, and the document takes them as Shift_JIS, whose
    // character set the next checks depend on.
    sjis.selectSection(0);
    // The box refuses it as it refuses the other rules' texts.
    QVERIFY(!sjis.items().addItems({u"🍣"_s}));
    QVERIFY2(sjis.notice().text().contains(u"Shift_JIS で書けない文字"_s), qPrintable(sjis.notice().text()));
    // The one item from the file is still alone; the refused one left no trace.
    QCOMPARE(sjis.session().content().sections[0].itemCount(), 1);
    // Text that is in the content past the boxes is still named by the panel.
    QVERIFY(sjis.session().apply(DocumentEdits::insertItems(sjis.session().content(), 0, 1, {u"🍣"_s})));
    sjis.check().refreshReport();
    // The encoding warning has to come first in the list, ahead of others such as too few
    // sections.
    QVERIFY(sjis.check().warningTexts().constFirst().contains(u"Shift_JIS で書けない文字「🍣」"_s));
}

// Drawing a trial sentence works on the unsaved content and must not give the document a path.
void TestDataEditor::trySentenceDrawsWithoutSaving()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    // The window needs a source of random numbers for this, which the other tests leave null. With
    // one item in each section the sentence is the same for any seed.
    SeededRandom random(7);
    DataEditorWindow window(DataDocument::emptyTemplate(), {&messages, &files, &random, {}});
    const QStringList lists[4] = {{u"朝"_s}, {u"駅"_s}, {u"猫"_s}, {u"走った"_s}};
    for (int s = 0; s < 4; ++s) {
        window.selectSection(s);
        QVERIFY(window.items().addItems(lists[s]));
    }
    QCOMPARE(window.check().trySentence(), u"朝 駅で 猫が 走った"_s);
    QVERIFY(window.session().document().isUntitled());
}

// A save that fails must tell the user once and leave the document as it was: still modified,
// still untitled and not made current.
void TestDataEditor::failedSaveIsReported()
{
    QTemporaryDir dir;
    // Creates an ordinary file and then uses its name as a folder in the save path. Nothing can be
    // created below a file, so the save fails without relying on access rights.
    QFile plain(dir.filePath(u"plain"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    files.saves << EditorFileChooser::SaveChoice{dir.filePath(u"plain/x.DAT"_s), DataFileFormat::newFileDefault()};
    QStringList madeCurrent;
    DataEditorWindow window(DataDocument::emptyTemplate(),
                            {&messages, &files, nullptr, [&](const QString &p) { madeCurrent << p; }});
    window.selectSection(0);
    QVERIFY(window.items().addItems({u"朝"_s}));
    QVERIFY(!window.saveFile());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].detail.contains(u"ファイルは作られていません"_s));
    QVERIFY(madeCurrent.isEmpty());
    QVERIFY(window.session().isModified());
    QVERIFY(window.session().document().isUntitled());
}

// Checks the main window's menu order and shortcuts, and the list of formats offered by the save
// dialog.
void TestDataEditor::toolsMenuBeforeHelp()
{
    Harness harness;
    MainWindow &main = harness.open();
    QStringList titles;
    for (QAction *action : main.menuBar()->actions())
        titles << action->text();
    const qsizetype tools = titles.indexOf(u"ツール(&T)"_s);
    // indexOf() gives -1 for a title that is absent. Without this line a missing Tools menu with
    // Help at index 0 would pass the next check, because -1 + 1 is 0.
    QVERIFY(tools >= 0);
    QCOMPARE(titles.indexOf(u"ヘルプ(&H)"_s), tools + 1);
    // A file with a form of its own offers it first, and the others once.
    const QList<SaveFormatChoice> choices = saveFormatChoices(DataFileFormat::legacy());
    // The file's own format comes first and is left out of the rest, so the list stays at two, the
    // same as for a file without a format.
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices[0].format, DataFileFormat::legacy());
    QVERIFY(choices[0].filter.contains(u"今の形式のまま（Shift_JIS・CR LF）"_s));
    QCOMPARE(choices[1].format, DataFileFormat::newFileDefault());
    QCOMPARE(saveFormatChoices(std::nullopt).size(), 2);
    auto *edit = main.findChild<QAction *>(u"Menu4_1"_s);
    auto *create = main.findChild<QAction *>(u"Menu4_2"_s);
    QCOMPARE(edit->shortcut(), QKeySequence(u"Ctrl+E"_s));
    QCOMPARE(create->shortcut(), QKeySequence(u"Ctrl+N"_s));
}

// Sends key events to the two lists and follows the content through each of them. The steps build
// on one another, so their order matters.
void TestDataEditor::keysOnTheLists()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::fromBytes("=a\nx\ny\nz\n*****\n=b\n*****\n"),
                            {&messages, &files, nullptr, {}});
    window.show();
    window.activateWindow();
    // Shortcuts and focus work just in an active window, so the test waits for that before it
    // sends a key.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.selectSection(0);
    auto *items = window.findChild<QListView *>(u"ItemList"_s);
    auto *sections = window.findChild<QListView *>(u"SectionList"_s);
    items->setFocus();
    window.items().selectItem(2);

    // Item 2, z, goes up past y. It stays the current item, which is why the Delete below removes
    // z and not y.
    QTest::keyClick(items, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(window.session().content().sections[0].items(), (QStringList{u"x"_s, u"z"_s, u"y"_s}));
    QTest::keyClick(items, Qt::Key_Delete);
    QCOMPARE(window.session().content().sections[0].items(), (QStringList{u"x"_s, u"y"_s}));
    QTest::keyClick(items, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.session().content().sections[0].items(), (QStringList{u"x"_s, u"z"_s, u"y"_s}));
    QTest::keyClick(items, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window.session().content().sections[0].itemCount(), 2);
    // Ctrl+Shift+Z is the second key for redo. The redo above used the last undone command, so
    // nothing may change.
    QTest::keyClick(items, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.session().content().sections[0].itemCount(), 2); // nothing left to redo
    // Insert adds no item by itself; it takes the user to the box where one is typed.
    QTest::keyClick(items, Qt::Key_Insert);
    QCOMPARE(QApplication::focusWidget(), window.findChild<QLineEdit *>(u"ItemEntry"_s));

    // The same keys on the section list act on sections.
    sections->setFocus();
    window.selectSection(1);
    QTest::keyClick(sections, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(window.session().content().sections[0].title(), u"b"_s);
    // On this list Insert adds a section right away, and the focus has to be put back on the list
    // before the Delete below.
    QTest::keyClick(sections, Qt::Key_Insert);
    QCOMPARE(window.session().content().sectionCount(), 3);
    sections->setFocus();
    // Delete asks first; yes removes the section.
    messages.answers = {QMessageBox::Yes};
    QTest::keyClick(sections, Qt::Key_Delete);
    // The first message of the whole test: deleting an item earlier asked nothing.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(window.session().content().sectionCount(), 2);
    // No answer is queued, so nothing is saved, but the proposal is recorded and shows that the
    // key reached the save dialog.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(files.suggestions.size(), 1); // a nameless file asks where to go
}

// While an item or a comment is edited inside its list, the same label below the entry box tells
// what is wrong, with the rule that fits the list being edited.
void TestDataEditor::editInPlaceIsCheckedWhileTyping()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::fromBytes(";c\n=a\nx\n*****\n"), {&messages, &files, nullptr, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.selectSection(0);
    auto *items = window.findChild<QListView *>(u"ItemList"_s);
    auto *check = window.findChild<QLabel *>(u"EntryCheck"_s);
    // Opens the view's own editor, which exists as a child line edit just while the edit lasts;
    // that is why it is looked up afterwards.
    items->edit(items->model()->index(0, 0));
    auto *editor = items->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    // A line starting with "@" holds a section's suffix in the file, so it cannot be an item.
    QTest::keyClicks(editor, u"@x"_s);
    QVERIFY2(check->text().contains(u"接尾語の行"_s), qPrintable(check->text()));
    // Escape drops the typed text, so the first editor is out of the way before the comment is
    // edited.
    QTest::keyClick(editor, Qt::Key_Escape);

    auto *comments = window.findChild<QListView *>(u"CommentList"_s);
    comments->edit(comments->model()->index(0, 0));
    auto *commentEditor = comments->findChild<QLineEdit *>();
    QVERIFY(commentEditor);
    commentEditor->selectAll();
    QTest::keyClicks(commentEditor, u"memo"_s);
    // For a comment the rule is the other way round: it must start with ";", and "memo" does not.
    QVERIFY2(check->text().contains(u"「;」で始めます"_s), qPrintable(check->text()));
}

// Opens files of growing size to see when the status line begins to warn, then checks how narrow
// the window can get.
void TestDataEditor::limitsAndSmallScreens()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    // Builds n small sections, each with a title, one item and the line that ends it.
    const auto sections = [](int n) {
        QString text;
        for (int s = 1; s <= n; ++s)
            text += u"=s%1\nx\n*****\n"_s.arg(s);
        return text.toUtf8();
    };
    const auto statusOf = [&](int n) {
        DataEditorWindow window(DataDocument::fromBytes(sections(n)), {&messages, &files, nullptr, {}});
        return window.findChild<QLabel *>(u"LimitStatus"_s)->text();
    };
    QVERIFY(!statusOf(200).contains(u"上限"_s));
    // The notes change between 200 and 250 and again between 256 and 300; 256 sections still count
    // as near the limit, not over it.
    QVERIFY(statusOf(250).contains(u"セクションの上限が近づいています"_s));
    QVERIFY(statusOf(256).contains(u"セクションの上限が近づいています"_s));
    QVERIFY2(statusOf(300).contains(u"セクションが上限を超えています"_s), qPrintable(statusOf(300)));

    // The window fits a screen 1024 pixels wide.
    DataEditorWindow window(DataDocument::emptyTemplate(), {&messages, &files, nullptr, {}});
    // The bound is 1000, which leaves 24 of the 1024 pixels spare.
    QVERIFY2(window.minimumSizeHint().width() <= 1000, qPrintable(QString::number(window.minimumSizeHint().width())));
}

// Fixes the order in which Tab visits the controls, the menus with their keys and the accessible
// names. Adding or renaming a control or a menu entry means changing the lists here as well.
void TestDataEditor::tabOrderAndNamesOfTheControls()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::emptyTemplate(), {&messages, &files, nullptr, {}});
    // Tab walks the columns from left to right and each column from the top.
    QStringList chain;
    QWidget *w = &window;
    // The focus chain is a ring, so the walk starts behind the window and ends when it comes back
    // to it.
    do {
        w = w->nextInFocusChain();
        // Skips widgets that belong to another window and those that Tab does not stop at.
        // Visibility is not tested, so controls that are hidden now still need their right place.
        if (w->window() == &window && (w->focusPolicy() & Qt::TabFocus))
            chain << w->objectName();
    } while (w != &window);
    const QStringList order{u"NoticeFix"_s, u"NoticeClose"_s, u"FindEdit"_s, u"WidthCheck"_s, u"HeadingsCheck"_s,
                            u"FindScope"_s, u"ReplaceEdit"_s, u"ReplaceButton"_s, u"ReplaceAllButton"_s,
                            u"FindCloseButton"_s, u"FindHits"_s, u"SectionList"_s, u"AddSectionButton"_s,
                            u"RemoveSectionButton"_s, u"SectionUpButton"_s, u"SectionDownButton"_s, u"TitleEdit"_s,
                            u"SuffixEdit"_s, u"UnusedCheck"_s, u"ItemList"_s, u"ItemEntry"_s, u"AddItemButton"_s,
                            u"RemoveItemButton"_s, u"ItemUpButton"_s, u"ItemDownButton"_s, u"PasteButton"_s,
                            u"SortButton"_s, u"UniqueButton"_s, u"CommentList"_s, u"AddCommentButton"_s,
                            u"RemoveCommentButton"_s, u"Warnings"_s, u"DuplicatesButton"_s, u"TryButton"_s,
                            // Shown only while a save or read runs.
                            u"StopWorkButton"_s};
    QCOMPARE(chain, order);

    // The menus, their items and keys.
    QStringList menus;
    for (QAction *menu : window.menuBar()->actions()) {
        QStringList texts{menu->text()};
        // A separator becomes "-", and any other entry its text, a space and its keys. An entry
        // without keys therefore ends in a space, which the expected strings keep.
        for (QAction *a : menu->menu()->actions())
            texts << (a->isSeparator() ? u"-"_s : a->text() + u" "_s + a->shortcut().toString());
        menus << texts.join(u'|');
    }
    QCOMPARE(
        menus,
        (QStringList{
            u"ファイル(&F)|開く(&O)... Ctrl+O|保存(&S) Ctrl+S|名前を付けて保存(&A)... Ctrl+Shift+S|-|閉じる(&C) Ctrl+W"_s,
            u"編集(&E)|元に戻す Ctrl+Z|やり直し Ctrl+Shift+Z|-|項目を追加(&I) Ins|項目を削除(&D) Del"
            u"|項目をまとめて貼り付け(&P) Ctrl+V|項目を上へ Ctrl+Up|項目を下へ Ctrl+Down"
            u"|項目を切り取り(&T) Ctrl+X|項目をコピー(&C) Ctrl+C|-"
            u"|項目を並べ替え |重複した項目を削除 |重複した項目を選択 |選んだ項目をセクションへ移動(&M) |-"
            u"|検索(&F)... Ctrl+F|置換(&R)... Ctrl+R"_s,
            u"セクション(&S)|セクションを追加(&A) Ins|セクションを削除(&D) Del|セクションを上へ Ctrl+Up"
            u"|セクションを下へ Ctrl+Down"_s}));

    // What a screen reader calls the controls that have no label beside them.
    const QList<std::pair<QString, QString>> names{
        {u"SectionList"_s, u"セクション"_s}, {u"ItemList"_s, u"項目"_s}, {u"CommentList"_s, u"コメント"_s},
        {u"ItemEntry"_s, u"新しい項目"_s},   {u"Warnings"_s, u"警告"_s}, {u"DealLabel"_s, u"配られるセクション"_s},
        {u"SentenceLabel"_s, u"試した文"_s}};
    for (const auto &[object, name] : names) {
        auto *control = window.findChild<QWidget *>(object);
        // Names the missing object in the failure message, which a loop over names would otherwise
        // not show.
        QVERIFY2(control, qPrintable(object));
        QCOMPARE(control->accessibleName(), name);
    }
}

// Works through the visible controls as a user does, to check the links between panels: entry box
// to notice, section list to form, and form back to the content.
void TestDataEditor::panelsWorkTogetherThroughTheirControls()
{
    RecordingPresenter messages;
    ScriptedEditorFiles files;
    DataEditorWindow window(DataDocument::fromBytes("=a\nx\n*****\n=b\ny\n*****\n"), {&messages, &files, nullptr, {}});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.selectSection(0);
    auto *entry = window.findChild<QLineEdit *>(u"ItemEntry"_s);
    auto *check = window.findChild<QLabel *>(u"EntryCheck"_s);
    auto *title = window.findChild<QLineEdit *>(u"TitleEdit"_s);
    // The text of the label at rest, kept so that the test can tell when it has come back.
    const QString hint = check->text();

    // A refused item stays in the box until its offered form is taken.
    entry->setFocus();
    QTest::keyClicks(entry, u"=z"_s);
    QVERIFY(check->text() != hint);
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(window.session().content().sections[0].items(), QStringList{u"x"_s});
    // The refused text is still there to be corrected, while the content has not changed.
    QCOMPARE(entry->text(), u"=z"_s);
    QVERIFY(window.findChild<QWidget *>(u"Notice"_s)->isVisibleTo(&window));
    // Taking the offer does all that a normal addition does: the item goes in, the box empties,
    // the label returns to rest and the notice goes away.
    QTest::mouseClick(window.findChild<QPushButton *>(u"NoticeFix"_s), Qt::LeftButton);
    QCOMPARE(window.session().content().sections[0].items(), (QStringList{u"x"_s, u"＝z"_s}));
    QVERIFY(entry->text().isEmpty());
    QCOMPARE(check->text(), hint);
    QVERIFY(!window.findChild<QWidget *>(u"Notice"_s)->isVisibleTo(&window));
    QTest::keyClicks(entry, u"w"_s);
    QTest::mouseClick(window.findChild<QPushButton *>(u"AddItemButton"_s), Qt::LeftButton);
    QCOMPARE(window.session().content().sections[0].itemCount(), 3);
    // The limit comes from the function that defines it, so changing it does not break this line.
    QCOMPARE(window.findChild<QLabel *>(u"ItemCount"_s)->text(),
             u"項目 3 個（1 セクション %1 個まで）"_s.arg(maxItemsPerSection()));

    // Choosing another section shows its fields; the check box marks it.
    auto *sections = window.findChild<QListView *>(u"SectionList"_s);
    // Moves the view's own current index instead of calling selectSection(), so the link from the
    // list to the form is what gets tested.
    sections->setCurrentIndex(sections->model()->index(1, 0));
    QCOMPARE(title->text(), u"b"_s);
    window.findChild<QCheckBox *>(u"UnusedCheck"_s)->click();
    QVERIFY(window.session().content().sections[1].isMarked());

    // What is typed in the title, not yet finished, goes with the section
    // when it moves, and a new section comes with its title ready to type.
    title->setText(u"どこで"_s);
    // setText() does not count as finished editing, so the move has to store the pending title
    // first. With sections a and b, b becomes どこで and then moves to the front, and the selection
    // follows it to 0.
    window.sections().moveCurrentSection(-1);
    QCOMPARE(window.session().content().sections[0].title(), u"どこで"_s);
    QCOMPARE(window.currentSection(), 0);
    QTest::mouseClick(window.findChild<QPushButton *>(u"AddSectionButton"_s), Qt::LeftButton);
    QCOMPARE(window.session().content().sectionCount(), 3);
    // A new section goes right after the current one: 0 was current, so it lands at 1.
    QCOMPARE(window.currentSection(), 1);
    QCOMPARE(QApplication::focusWidget(), title);
    // The whole title is selected, so the first key typed replaces it.
    QCOMPARE(title->selectedText(), u"新しいセクション"_s);
}

} // namespace porukano::test

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(porukano::test::TestDataEditor)
#include "tst_dataeditor.moc"
