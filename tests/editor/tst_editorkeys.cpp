/*
 * Checks how the editor's text boxes, undo keys, notice and questions behave when they are used
 * from the keyboard. Before each run init() opens a fresh window over the same four-section file,
 * with message boxes and file dialogs answered from member objects; tests that need another
 * encoding, a file on disk or a file opener replace that window. Text goes into a box, Return
 * hands it to the session, and the test then looks at the content, the undo stack and the notice.
 * Messages pile up across runs, so a test that counts them clears the list first.
 */
#include "DataEditorWindow.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "ItemsPanel.h"
#include "NoEditorFiles.h"
#include "RecordingPresenter.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

// Four sections with one item each and no suffix line, so a test can tell at once what an edit
// added: section 0 holds just 朝.
const QByteArray kFile = "=いつ\n朝\n*****\n=どこで\n駅\n*****\n=だれが\n先生\n*****\n=何をした\n寝た\n*****\n"_ba;

} // namespace

// The editor's boxes and keys: what Ctrl+Z undoes in a box, where Tab goes
// from a refused text, many lines pasted into the new-item box, characters
// the file cannot hold, and Delete on the section list.
class TestEditorKeys : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every test function and again before every row of a table, so rows
    // do not see each other's edits.
    void init();
    void undoInABoxUndoesWhatTheMenuNames_data();
    void undoInABoxUndoesWhatTheMenuNames();
    void typingIsUndoneFirst();
    void noticeFixIsOneTabAway_data();
    void noticeFixIsOneTabAway();
    void linesPastedIntoTheBox_data();
    void linesPastedIntoTheBox();
    void unencodableIsToldWhileTyping_data();
    void unencodableIsToldWhileTyping();
    void failedSaveOffersTheLookAlike();
    void deleteOnTheSectionListAsks_data();
    void deleteOnTheSectionListAsks();
    void openAsksAboutChangesFirst_data();
    void openAsksAboutChangesFirst();

private:
    // Not emptied by init(), unlike the file answers.
    RecordingPresenter m_messages;
    NoEditorFiles m_files;
    // Declared last and so destroyed first, while the presenter and the file answers its context
    // points to still exist.
    std::unique_ptr<DataEditorWindow> m_window;
};

void TestEditorKeys::init()
{
    m_files.folders.clear();
    m_files.toOpen.reset();
    // The new window is built before the old one is deleted, so two exist for a moment.
    m_window = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(kFile),
                                                  DataEditorContext{&m_messages, &m_files, nullptr, {}});
    // The unique_ptr owns the window. If closing deleted it as well, it would be freed twice.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->selectSection(0);
}

// The last column is what the box shows after undo: the title box returns to the file's いつ, while
// the others return to empty because the file has nothing for them.
void TestEditorKeys::undoInABoxUndoesWhatTheMenuNames_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<QString>("boxAfterUndo");

    QTest::newRow("the new-item box") << u"ItemEntry"_s << u"夕方"_s << u"の追加"_s << QString();
    QTest::newRow("the title box") << u"TitleEdit"_s << u"夕方"_s << u"タイトル"_s << u"いつ"_s;
    QTest::newRow("the suffix box") << u"SuffixEdit"_s << u"に"_s << u"接尾語"_s << QString();
}

// A line edit keeps an undo history of its own, which could take Ctrl+Z for itself once the text
// has been handed over. The test makes sure the key then reaches the document's stack, once per
// press.
void TestEditorKeys::undoInABoxUndoesWhatTheMenuNames()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, undoText);
    QFETCH(QString, boxAfterUndo);

    auto *edit = m_window->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // insert() replaces the selection, so the old title is exchanged and not extended.
    edit->selectAll();
    // Typed as an input method hands it over.
    edit->insert(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    const DocumentContent edited = m_window->session().content();
    QUndoStack *undo = m_window->session().undoStack();
    // One Return makes one command, even if the box also reports that editing has finished.
    QCOMPARE(undo->count(), 1);
    QVERIFY2(undo->undoText().contains(undoText), qPrintable(undo->undoText()));

    // Ctrl+Z in the box undoes the edit the Edit menu names, once.
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // Undo moves the index back but keeps the command, so index() is the value that tells, not
    // count().
    QCOMPARE(undo->index(), 0);
    QCOMPARE(m_window->session().content(), DocumentContent(DataDocument::fromBytes(kFile).content()));
    QCOMPARE(edit->text(), boxAfterUndo);
    QVERIFY(!m_window->session().isModified());
    // And Ctrl+Y there does it again.
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(undo->index(), 1);
    QVERIFY(m_window->session().content() == edited);
    // Enter in the emptied box adds nothing twice.
    QTest::keyClick(edit, Qt::Key_Return);
    // A Return that changes nothing must not push a command, whichever box it is pressed in. A
    // push would also cut off what could be redone.
    QCOMPARE(undo->count(), 1);
}

// Two kinds of undo share one key: the first press takes back 夜, still in the box, and the second
// takes back 昼, already in the section.
void TestEditorKeys::typingIsUndoneFirst()
{
    auto *entry = m_window->findChild<QLineEdit *>(u"ItemEntry"_s);
    entry->setFocus();
    entry->insert(u"昼"_s);
    QTest::keyClick(entry, Qt::Key_Return);
    entry->insert(u"夜"_s);
    // What is typed and not yet added is the box's own to undo.
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry->text(), QString());
    QCOMPARE(m_window->session().content().sections[0].items(), (QStringList{u"朝"_s, u"昼"_s}));
    // Then the addition.
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_window->session().content().sections[0].items(), QStringList{u"朝"_s});
}

// Both texts would break the file's lines if written as they are: the first reads as the end of a
// section, and the second would split a title over two lines.
void TestEditorKeys::noticeFixIsOneTabAway_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");

    QTest::newRow("the new-item box") << u"ItemEntry"_s << u"*****"_s;
    QTest::newRow("the title box") << u"TitleEdit"_s << u"a\nb"_s;
}

// After a refusal the keyboard alone has to be enough: Tab reaches the fix, Shift+Tab leads back
// to the box, and Space takes the offer.
void TestEditorKeys::noticeFixIsOneTabAway()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);

    auto *edit = m_window->findChild<QLineEdit *>(box);
    edit->setFocus();
    edit->selectAll();
    // Text with a line break is handed over in one piece; the rest goes in key by key.
    if (typed.contains(u'\n'))
        edit->insert(typed);
    else
        QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EditNotice &notice = m_window->notice();
    QVERIFY(notice.isVisible());
    auto *fix = notice.findChild<QPushButton *>(u"NoticeFix"_s);
    QVERIFY(fix->isVisible());
    // Sent to whichever widget has the focus after the refusal, so a focus that had wandered off
    // would show in the next line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fix);
    // Shift+Tab goes back to the box, and Space on the fix takes it.
    QTest::keyClick(fix, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(fix, Qt::Key_Space);
    QVERIFY(notice.isHidden());
    // The refusal left no command behind; the one on the stack is the accepted fix.
    QCOMPARE(m_window->session().undoStack()->count(), 1);
}

// The hint counts the lines that would become items. "昼\r\n\r\n夜\r\n" makes 2, as blank lines do
// not count, while the last row makes 3 because its two unsafe lines can still be added in
// full-width form.
void TestEditorKeys::linesPastedIntoTheBox_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("offersFix");
    QTest::addColumn<QStringList>("added");

    QStringList forty;
    for (int i = 1; i <= 40; ++i)
        forty << u"言葉%1"_s.arg(i);
    QTest::newRow("forty lines") << forty.join(u'\n') << u"40 個"_s << false << forty;
    QTest::newRow("blank lines and CR LF")
        << u"昼\r\n\r\n夜\r\n"_s << u"2 個"_s << false << QStringList{u"昼"_s, u"夜"_s};
    QTest::newRow("a line that is no item")
        << u"昼\n*****\n;夜"_s << u"3 個"_s << true << QStringList{u"昼"_s, u"＊＊＊＊＊"_s, u"；夜"_s};
}

// Several lines in the one-line box become several items in a single undo step, with the notice in
// between if a line needs changing.
void TestEditorKeys::linesPastedIntoTheBox()
{
    QFETCH(QString, pasted);
    QFETCH(QString, hint);
    QFETCH(bool, offersFix);
    QFETCH(QStringList, added);

    EditNotice &notice = m_window->notice();
    // Sizes are taken before anything is pasted, to be compared at the end.
    const int noticeHeight = notice.height();
    const QRect itemList = m_window->findChild<QWidget *>(u"ItemList"_s)->geometry();
    auto *entry = m_window->findChild<QLineEdit *>(u"ItemEntry"_s);
    auto *check = m_window->findChild<QLabel *>(u"EntryCheck"_s);
    entry->setFocus();
    entry->insert(pasted);
    emit entry->textEdited(entry->text());
    QVERIFY2(check->text().contains(hint), qPrintable(check->text()));
    QTest::keyClick(entry, Qt::Key_Return);
    if (offersFix) {
        QVERIFY(notice.isVisible());
        QVERIFY(notice.accept());
    }
    // The file's own item stays in front, and the new ones follow in the order they were pasted.
    QCOMPARE(m_window->session().content().sections[0].items(), QStringList{u"朝"_s} + added);
    QCOMPARE(entry->text(), QString());
    QCOMPARE(m_window->session().undoStack()->count(), 1);
    // Nothing around the box changed its size on the way.
    QCOMPARE(notice.height(), noticeHeight);
    QCOMPARE(m_window->findChild<QWidget *>(u"ItemList"_s)->geometry(), itemList);
    // A line break in the label would make it taller and push the controls around it.
    QVERIFY(check->text().count(u'\n') == 0);
}

void TestEditorKeys::unencodableIsToldWhileTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");

    // The wave dash of Linux input methods, which Shift_JIS files hold as
    // the full-width tilde.
    QTest::newRow("wave dash") << u"波\u301C"_s << u"波\uFF5E"_s;
    // U+2212 is the mathematical minus sign, and what is offered for it is the full-width U+FF0D.
    QTest::newRow("minus sign") << u"\u2212 一"_s << u"\uFF0D 一"_s;
}

// The label has to name the problem and the replacement before Return is pressed, and Return must
// then refuse the text instead of leaving the failure for the save.
void TestEditorKeys::unencodableIsToldWhileTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, taken);

    // Replaces the window from init(), because the rule depends on the file's encoding. The check
    // below confirms that these bytes were taken as Shift_JIS.
    m_window = std::make_unique<DataEditorWindow>(
        DataDocument::fromBytes("=a\r\n\x82\xa0\r\n*****\r\n=b\r\ny\r\n*****\r\n=c\r\nz\r\n*****\r\n"
                                "=d\r\nw\r\n*****\r\n"_ba),
        DataEditorContext{&m_messages, &m_files, nullptr, {}});
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(m_window->session().document().format().encoding, TextEncoding::ShiftJis);
    m_window->show();
    m_window->selectSection(0);
    auto *entry = m_window->findChild<QLineEdit *>(u"ItemEntry"_s);
    auto *check = m_window->findChild<QLabel *>(u"EntryCheck"_s);
    entry->setFocus();
    entry->insert(typed);
    emit entry->textEdited(entry->text());
    QVERIFY2(check->text().contains(u"Shift_JIS で書けない文字"_s), qPrintable(check->text()));
    // The offered text stands between U+2068 and U+2069, as the editor wraps other user text in
    // its messages.
    QVERIFY2(check->text().contains(u"「\u2068%1\u2069」なら書けます"_s.arg(taken)), qPrintable(check->text()));
    QTest::keyClick(entry, Qt::Key_Return);
    // The stack is still empty, so the refused text never reached the document.
    QCOMPARE(m_window->session().undoStack()->count(), 0);
    // The offer is taken with a click, and the box empties as adding does.
    QVERIFY(m_window->notice().isVisible());
    QTest::mouseClick(m_window->notice().findChild<QPushButton *>(u"NoticeFix"_s), Qt::LeftButton);
    QCOMPARE(m_window->session().content().sections[0].items().last(), taken);
    QCOMPARE(entry->text(), QString());
    // The file saves as it is.
    QVERIFY(m_window->session().document().encode().ok);
}

// If text that cannot be written has got into the content anyway, saving fails, and the notice
// then offers to replace it so that a second save works.
void TestEditorKeys::failedSaveOffersTheLookAlike()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sjis.DAT"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("=a\r\n\x82\xa0\r\n*****\r\n=b\r\ny\r\n*****\r\n=c\r\nz\r\n*****\r\n=d\r\nw\r\n*****\r\n");
    // Closed before the document opens the same path, so all the bytes are on disk by then.
    file.close();
    DataDocument document;
    QVERIFY(document.open(path).ok);
    m_window =
        std::make_unique<DataEditorWindow>(std::move(document), DataEditorContext{&m_messages, &m_files, nullptr, {}});
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Text that came in past the boxes (the boxes refuse it).
    QVERIFY(
        m_window->session().apply(DocumentEdits::insertItems(m_window->session().content(), 2, 1, {u"波\u301C"_s})));
    // Messages from earlier tests would spoil the count below.
    m_messages.shown.clear();
    QVERIFY(!m_window->saveFile());
    QCOMPARE(m_messages.shown.size(), 1);
    // Once the box is dismissed, the look-alike is one click away.
    QVERIFY(!m_window->notice().isHidden());
    QVERIFY2(m_window->notice().text().contains(u"Shift_JIS"_s), qPrintable(m_window->notice().text()));
    // Changes the item in place: 波 keeps its position after z in section 2, and just the wave dash
    // is exchanged.
    QVERIFY(m_window->notice().accept());
    QCOMPARE(m_window->session().content().sections[2].items(), (QStringList{u"z"_s, u"波\uFF5E"_s}));
    QVERIFY(m_window->saveFile());
}

// Closing the box without choosing arrives as Cancel, which is not one of the two plain answers
// and must count as no.
void TestEditorKeys::deleteOnTheSectionListAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("removed");

    QTest::newRow("no") << QMessageBox::No << false;
    QTest::newRow("box closed") << QMessageBox::Cancel << false;
    QTest::newRow("yes") << QMessageBox::Yes << true;
}

// Removing a section takes its items with it, so the question names the section, counts its items
// and has No as its default button.
void TestEditorKeys::deleteOnTheSectionListAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, removed);

    auto *list = m_window->findChild<QWidget *>(u"SectionList"_s);
    m_window->selectSection(1);
    list->setFocus();
    m_messages.shown.clear();
    m_messages.answers = {answer};
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(m_messages.shown.size(), 1);
    const Message &asked = m_messages.shown.front();
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QVERIFY2(asked.text.contains(u"どこで"_s), qPrintable(asked.text));
    QVERIFY2(asked.detail.contains(u"項目 1 個"_s), qPrintable(asked.detail));
    for (const auto &[button, caption] : asked.buttonTexts)
        QVERIFY2(caption.contains(u'&'), qPrintable(caption));
    // The file has four sections, so one fewer remains after a yes.
    QCOMPARE(m_window->session().content().sectionCount(), removed ? 3 : 4);
    if (removed) {
        // One step of undo brings it back, items and all.
        m_window->session().undoStack()->undo();
        QCOMPARE(m_window->session().content(), DocumentContent(DataDocument::fromBytes(kFile).content()));
    }
}

// The window closes in one case: the changes are dropped and a different window takes over the
// chosen file.
void TestEditorKeys::openAsksAboutChangesFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("closed");

    QTest::newRow("changes dropped, another file") << QMessageBox::Discard << true << false << true;
    QTest::newRow("staying") << QMessageBox::Cancel << false << false << false;
    QTest::newRow("changes dropped, dialog cancelled") << QMessageBox::Discard << false << false << false;
    QTest::newRow("the file this window has") << QMessageBox::Discard << true << true << false;
}

// Checks the order of steps behind Ctrl+O: first the question about unsaved changes, then the file
// dialog, then the opener, and last the closing of this window.
void TestEditorKeys::openAsksAboutChangesFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, fileChosen);
    QFETCH(bool, sameFile);
    QFETCH(bool, closed);

    QStringList opened;
    std::unique_ptr<DataEditorWindow> other;
    m_window = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(kFile),
                                                  DataEditorContext{&m_messages, &m_files, nullptr, {}});
    // The opener returns the window that shows the path. Returning this very window stands for a
    // file that is already open here, and then it must not close.
    m_window->setFileOpener([&](const QString &path) {
        opened << path;
        if (sameFile)
            return m_window.get();
        other = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(kFile),
                                                   DataEditorContext{&m_messages, &m_files, nullptr, {}});
        return other.get();
    });
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->selectSection(0);
    // One addition makes the window modified; without it there would be nothing to ask about.
    QVERIFY(m_window->items().addItems({u"昼"_s}));
    // No value means that the file dialog was left without a choice.
    m_files.toOpen = fileChosen ? std::optional<QString>(u"/tmp/other.DAT"_s) : std::nullopt;
    m_messages.shown.clear();
    m_messages.answers = {answer};

    QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
    // The unsaved change is asked about before any file is chosen.
    QCOMPARE(m_messages.shown.size(), 1);
    QVERIFY(m_messages.shown.front().text.contains(u"変更を保存しますか"_s));
    // One folder is recorded each time the file dialog is asked for, so 0 proves that Cancel ended
    // everything before the dialog.
    QCOMPARE(m_files.folders.size(), answer == QMessageBox::Cancel ? 0 : 1);
    QCOMPARE(opened, fileChosen && answer != QMessageBox::Cancel ? QStringList{u"/tmp/other.DAT"_s} : QStringList{});
    QCOMPARE(m_window->isVisible(), !closed);
    // Closing asked nothing more.
    QCOMPARE(m_messages.shown.size(), 1);
    // Choosing to discard does not throw the edit away by itself: a window that stays open still
    // has both 朝 and 昼.
    if (!closed)
        QCOMPARE(m_window->session().content().sections[0].itemCount(), 2);
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestEditorKeys)
#include "tst_editorkeys.moc"
