#include "DataEditorWindow.h"
#include "EditNotice.h"
#include "EditorFileChooser.h"
#include "ItemsPanel.h"
#include "RecordingPresenter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

class NoFiles final : public EditorFileChooser
{
public:
    std::optional<SaveChoice> chooseSave(QWidget *, const QString &, const std::optional<DataFileFormat> &) override
    {
        return std::nullopt;
    }
    std::optional<int> chooseStart(QWidget *, const QList<StarterFile> &) override { return std::nullopt; }
};

const QByteArray kFile = "=いつ\n朝\n*****\n=どこで\n駅\n*****\n=だれが\n先生\n*****\n=何をした\n寝た\n*****\n"_ba;

} // namespace

// The editor from the keyboard: what Ctrl+Z undoes in its boxes, and where
// Tab goes from a refused text.
class TestEditorKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void undoInABoxUndoesWhatTheMenuNames_data();
    void undoInABoxUndoesWhatTheMenuNames();
    void typingIsUndoneFirst();
    void noticeFixIsOneTabAway_data();
    void noticeFixIsOneTabAway();

private:
    RecordingPresenter m_messages;
    NoFiles m_files;
    std::unique_ptr<DataEditorWindow> m_window;
};

void TestEditorKeys::init()
{
    m_window = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(kFile),
                                                  DataEditorContext{&m_messages, &m_files, nullptr, {}});
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->selectSection(0);
}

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
    edit->selectAll();
    // Typed as an input method hands it over.
    edit->insert(typed);
    QTest::keyClick(edit, Qt::Key_Return);
    const DocumentContent edited = m_window->session().content();
    QUndoStack *undo = m_window->session().undoStack();
    QCOMPARE(undo->count(), 1);
    QVERIFY2(undo->undoText().contains(undoText), qPrintable(undo->undoText()));

    // Ctrl+Z in the box undoes the edit the Edit menu names, once.
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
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
    QCOMPARE(undo->count(), 1);
}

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

void TestEditorKeys::noticeFixIsOneTabAway_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");

    QTest::newRow("the new-item box") << u"ItemEntry"_s << u"*****"_s;
    QTest::newRow("the title box") << u"TitleEdit"_s << u"a\nb"_s;
}

void TestEditorKeys::noticeFixIsOneTabAway()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);

    auto *edit = m_window->findChild<QLineEdit *>(box);
    edit->setFocus();
    edit->selectAll();
    if (typed.contains(u'\n'))
        edit->insert(typed);
    else
        QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EditNotice &notice = m_window->notice();
    QVERIFY(notice.isVisible());
    auto *fix = notice.findChild<QPushButton *>(u"NoticeFix"_s);
    QVERIFY(fix->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fix);
    // Shift+Tab goes back to the box, and Space on the fix takes it.
    QTest::keyClick(fix, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(fix, Qt::Key_Space);
    QVERIFY(notice.isHidden());
    QCOMPARE(m_window->session().undoStack()->count(), 1);
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestEditorKeys)
#include "tst_editorkeys.moc"
