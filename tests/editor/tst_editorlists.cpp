#include "CheckPanel.h"
#include "DataEditorModels.h"
#include "DataEditorWindow.h"
#include "DiskWatch.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "FindPanel.h"
#include "ItemSelection.h"
#include "ItemsPanel.h"
#include "NoEditorFiles.h"
#include "RecordingPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

const QByteArray kFile =
    "=いつ\n朝\n昼\n夜\nｱｻ\n*****\n=どこで\n@で\n駅\n学校\n*****\n=だれが\n朝\n*****\n=何をした\n寝た\n*****\n"_ba;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList itemsOf(DataEditorWindow &window, int s)
{
    return window.session().content().sections[s].items();
}

enum class Elsewhere { Changed, Larger, Removed };

} // namespace

// The editor's window over real word lists: find and replace, many items at
// once, duplicates, huge items, and a file changed by another program.
class TestEditorLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void replaceAllIsOneUndoStep();
    void refusedReplacementIsExplained();
    void manyItemsAtOnce();
    void duplicatesAreNamedAndSelected();
    void hugeItemIsShownBounded();
    void changedElsewhere_data();
    void changedElsewhere();
    void saveAsksBeforeOverwritingAChange();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    RecordingPresenter m_messages;
    NoEditorFiles m_files;
};

void TestEditorLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(u"list.txt"_s);
    QVERIFY(writeFile(m_path, kFile));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    m_messages.shown.clear();
    m_messages.answers.clear();
}

void TestEditorLists::replaceAllIsOneUndoStep()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, nullptr, {}});
    auto *replaceAction = window.findChild<QAction *>(u"ReplaceAction"_s);
    QCOMPARE(replaceAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    replaceAction->trigger();
    FindPanel &find = window.find();
    QVERIFY(!find.isHidden());
    auto *findEdit = find.findChild<QLineEdit *>(u"FindEdit"_s);
    auto *replaceEdit = find.findChild<QLineEdit *>(u"ReplaceEdit"_s);
    findEdit->setText(u"朝"_s);
    find.findNow();
    QCOMPARE(find.result().hits.size(), 2);
    // With full and half width folded, ｱｻ is found too.
    find.findChild<QCheckBox *>(u"WidthCheck"_s)->setChecked(true);
    findEdit->setText(u"アサ"_s);
    find.findNow();
    QCOMPARE(find.result().hits.size(), 1);
    auto *hits = find.findChild<QListWidget *>(u"FindHits"_s);
    QVERIFY2(hits->item(0)->text().contains(u"【\u2068ｱｻ\u2069】"_s), qPrintable(hits->item(0)->text()));
    // Choosing a hit shows its item.
    find.chooseHit(0);
    QCOMPARE(window.items().selectedItems(), QList<int>{3});

    findEdit->setText(u"朝"_s);
    find.findNow();
    replaceEdit->setText(u"夕"_s);
    const int steps = window.session().undoStack()->count();
    QVERIFY(find.replaceEverything());
    QCOMPARE(window.session().undoStack()->count(), steps + 1);
    QCOMPARE(itemsOf(window, 0), (QStringList{u"夕"_s, u"昼"_s, u"夜"_s, u"ｱｻ"_s}));
    QCOMPARE(itemsOf(window, 2), QStringList{u"夕"_s});
    window.session().undoStack()->undo();
    QCOMPARE(itemsOf(window, 0), (QStringList{u"朝"_s, u"昼"_s, u"夜"_s, u"ｱｻ"_s}));
    QCOMPARE(itemsOf(window, 2), QStringList{u"朝"_s});
    QVERIFY(!window.session().isModified());
}

void TestEditorLists::refusedReplacementIsExplained()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, nullptr, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.find().openFind();
    window.find().findChild<QLineEdit *>(u"FindEdit"_s)->setText(u"駅"_s);
    window.find().findChild<QLineEdit *>(u"ReplaceEdit"_s)->setText(u"*****"_s);
    window.find().findNow();
    QVERIFY(!window.find().replaceCurrent());
    QVERIFY2(window.notice().text().contains(u"区切り"_s), qPrintable(window.notice().text()));
    QCOMPARE(itemsOf(window, 1), (QStringList{u"駅"_s, u"学校"_s}));
    // Escape closes the notice, then the bar.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.notice().isHidden());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.find().isHidden());
}

void TestEditorLists::manyItemsAtOnce()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, nullptr, {}});
    window.selectSection(0);
    ItemsPanel &items = window.items();
    items.selectItems({1, 3});
    QCOMPARE(items.selectedItems(), (QList<int>{1, 3}));
    items.moveCurrentItem(-1);
    QCOMPARE(itemsOf(window, 0), (QStringList{u"昼"_s, u"朝"_s, u"ｱｻ"_s, u"夜"_s}));
    // The moved items stay chosen, for the next move.
    QCOMPARE(items.selectedItems(), (QList<int>{0, 2}));

    QVERIFY(items.selection().copy());
    QCOMPARE(QApplication::clipboard()->text(), u"昼\nｱｻ"_s);
    QVERIFY(items.selection().moveTo(3));
    QCOMPARE(itemsOf(window, 0), (QStringList{u"朝"_s, u"夜"_s}));
    QCOMPARE(itemsOf(window, 3), (QStringList{u"寝た"_s, u"昼"_s, u"ｱｻ"_s}));
    QCOMPARE(window.currentSection(), 3);
    QCOMPARE(items.selectedItems(), (QList<int>{1, 2}));

    QVERIFY(items.selection().cut());
    QCOMPARE(itemsOf(window, 3), QStringList{u"寝た"_s});
    QCOMPARE(QApplication::clipboard()->text(), u"昼\nｱｻ"_s);
    // Each was one step.
    QUndoStack *undo = window.session().undoStack();
    QCOMPARE(undo->count(), 3);
    undo->undo();
    undo->undo();
    QCOMPARE(itemsOf(window, 3), QStringList{u"寝た"_s});
    QCOMPARE(itemsOf(window, 0), (QStringList{u"昼"_s, u"朝"_s, u"ｱｻ"_s, u"夜"_s}));
    undo->undo();
    QCOMPARE(itemsOf(window, 0), (QStringList{u"朝"_s, u"昼"_s, u"夜"_s, u"ｱｻ"_s}));
}

void TestEditorLists::duplicatesAreNamedAndSelected()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, nullptr, {}});
    window.selectSection(0);
    QVERIFY(window.items().addItems({u"アサ"_s}));
    window.check().refreshReport();
    const QString warnings = window.check().warningTexts().join(u'\n');
    QVERIFY2(warnings.contains(u"「\u2068アサ\u2069」は、同じセクションにもう一つあります"_s), qPrintable(warnings));
    QVERIFY2(warnings.contains(u"「\u2068朝\u2069」は、配られるセクション 1"_s), qPrintable(warnings));
    // From a section without duplicates, the button goes to the first that has.
    window.selectSection(1);
    window.selectDuplicates();
    QCOMPARE(window.currentSection(), 0);
    QCOMPARE(window.items().selectedItems(), QList<int>{4});
    window.items().removeSelectedItems();
    window.check().refreshReport();
    window.selectSection(3);
    window.selectDuplicates();
    QCOMPARE(window.currentSection(), 2);
    QCOMPARE(window.items().selectedItems(), QList<int>{0});

    // Pressed at once after an edit, before the next check has run, the
    // button selects the duplicates as they stand now, not where they were.
    window.selectSection(0);
    QVERIFY(window.items().addItems({u"アサ"_s}));
    window.check().refreshReport();
    QCOMPARE(itemsOf(window, 0), (QStringList{u"朝"_s, u"昼"_s, u"夜"_s, u"ｱｻ"_s, u"アサ"_s}));
    window.items().selectItems({0});
    window.items().removeSelectedItems();
    QVERIFY(!window.check().isCurrent());
    window.check().findChild<QPushButton *>(u"DuplicatesButton"_s)->click();
    QCOMPARE(window.currentSection(), 0);
    QCOMPARE(window.items().selectedItems(), QList<int>{3});
}

void TestEditorLists::hugeItemIsShownBounded()
{
    const QString huge = u"長"_s.repeated(2'000'000);
    QByteArray bytes =
        "=いつ\n"_ba + huge.toUtf8() + "\n*****\n=どこで\n駅\n*****\n=だれが\n人\n*****\n=何をした\n寝た\n*****\n"_ba;
    QVERIFY(writeFile(m_path, bytes));
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    SeededRandom random(3);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, &random, {}});
    window.selectSection(0);
    auto *list = window.items().findChild<QListView *>(u"ItemList"_s);
    const QModelIndex row = list->model()->index(0, 0);
    const QString shown = row.data(Qt::DisplayRole).toString();
    QVERIFY(shown.size() < ItemListModel::ShownCharacters + 30);
    QVERIFY(shown.endsWith(u"…（2000000 文字）"_s));
    QVERIFY(!(row.flags() & Qt::ItemIsEditable));
    // The tried sentence quotes the item, it does not lay it out whole. It
    // is drawn when the check that runs beside the window answers.
    auto *label = window.check().findChild<QLabel *>(u"SentenceLabel"_s);
    QVERIFY(window.check().trySentence().isEmpty());
    QCOMPARE(label->text(), u"確かめています…"_s);
    QTRY_VERIFY_WITH_TIMEOUT(window.check().isCurrent(), 20000);
    QVERIFY2(label->text().contains(u"→ "_s) && label->text().contains(u"長"_s.repeated(40)),
             qPrintable(label->text().left(200)));
    QVERIFY2(label->text().size() < 400, qPrintable(QString::number(label->text().size())));
}

void TestEditorLists::changedElsewhere_data()
{
    QTest::addColumn<Elsewhere>("change");
    QTest::addColumn<bool>("unsavedEdits");
    QTest::addColumn<QMessageBox::StandardButton>("answer");

    QTest::newRow("changed, no edits: read again") << Elsewhere::Changed << false << QMessageBox::NoButton;
    QTest::newRow("changed, edits, read again") << Elsewhere::Changed << true << QMessageBox::Discard;
    QTest::newRow("changed, edits, keep mine") << Elsewhere::Changed << true << QMessageBox::Ignore;
    QTest::newRow("changed, edits, save as") << Elsewhere::Changed << true << QMessageBox::Save;
    QTest::newRow("larger file, no edits") << Elsewhere::Larger << false << QMessageBox::NoButton;
    QTest::newRow("larger file, edits, keep mine") << Elsewhere::Larger << true << QMessageBox::Ignore;
    QTest::newRow("removed, no edits") << Elsewhere::Removed << false << QMessageBox::NoButton;
    QTest::newRow("removed, edits") << Elsewhere::Removed << true << QMessageBox::NoButton;
}

void TestEditorLists::changedElsewhere()
{
    QFETCH(Elsewhere, change);
    QFETCH(bool, unsavedEdits);
    QFETCH(QMessageBox::StandardButton, answer);

    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, nullptr, {}});
    window.selectSection(0);
    if (unsavedEdits)
        QVERIFY(window.items().addItems({u"夕方"_s}));
    const QStringList mine = itemsOf(window, 0);

    const QByteArray theirs = change == Elsewhere::Larger ? kFile + "=予備\n[ENABLED]\n星\n*****\n"_ba
                                                          : QByteArray(kFile).replace("昼", "晩");
    if (change == Elsewhere::Removed) {
        QVERIFY(QFile::remove(m_path));
    } else {
        QVERIFY(writeFile(m_path + u".new"_s, theirs));
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::rename(m_path + u".new"_s, m_path));
    }
    if (answer != QMessageBox::NoButton)
        m_messages.answers << answer;
    // The system tells the watcher; the check is the same either way.
    window.disk().checkNow();

    const bool asked = !m_messages.shown.isEmpty();
    QCOMPARE(asked, unsavedEdits && change != Elsewhere::Removed);
    if (asked) {
        const Message &question = m_messages.shown.front();
        QCOMPARE(question.buttonTexts.size(), 3);
        for (const auto &[button, text] : question.buttonTexts)
            QVERIFY2(text.contains(u"(&"_s), qPrintable(text));
    }
    const QString status = window.statusBar()->currentMessage();
    switch (change) {
    case Elsewhere::Removed:
        QCOMPARE(itemsOf(window, 0), mine);
        QVERIFY(window.session().isModified());
        QVERIFY2(status.contains(u"削除"_s), qPrintable(status));
        QVERIFY(window.saveFile());
        QVERIFY(readFile(m_path).contains("朝\n昼"));
        return;
    case Elsewhere::Changed:
    case Elsewhere::Larger:
        break;
    }
    const QStringList readAgain = DataDocument::fromBytes(theirs).content().sections[0].items();
    if (!unsavedEdits || answer == QMessageBox::Discard) {
        QCOMPARE(itemsOf(window, 0), readAgain);
        QCOMPARE(window.session().content().sectionCount(), change == Elsewhere::Larger ? 5 : 4);
        QVERIFY(!window.session().isModified());
        QVERIFY(window.session().undoStack()->count() == 0);
        QVERIFY2(status.contains(u"読み直しました"_s), qPrintable(status));
        return;
    }
    QCOMPARE(itemsOf(window, 0), mine);
    QVERIFY(window.session().isModified());
    if (answer == QMessageBox::Save)
        QCOMPARE(m_files.saveAsked, 1);
    // Their file is left as they wrote it.
    QCOMPARE(readFile(m_path), theirs);
}

void TestEditorLists::saveAsksBeforeOverwritingAChange()
{
    DataDocument document;
    QVERIFY(document.open(m_path).ok);
    DataEditorWindow window(std::move(document), {&m_messages, &m_files, nullptr, {}});
    window.selectSection(0);
    QVERIFY(window.items().addItems({u"夕方"_s}));
    const QByteArray theirs = QByteArray(kFile).replace("昼", "晩");
    QVERIFY(writeFile(m_path + u".new"_s, theirs));
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QFile::rename(m_path + u".new"_s, m_path));

    m_messages.answers << QMessageBox::Cancel;
    QVERIFY(!window.saveFile());
    QCOMPARE(readFile(m_path), theirs);
    QVERIFY(m_messages.shown.last().text.contains(u"上書きしますか"_s));

    m_messages.answers << QMessageBox::Save;
    QVERIFY(window.saveFile());
    QVERIFY(readFile(m_path).contains("夕方"));
    QVERIFY(!window.session().isModified());
    QCOMPARE(window.session().document().diskChange(), DiskChange::None);
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestEditorLists)
#include "tst_editorlists.moc"
