/*
 * Drives a real SettingDialog with key, mouse, input method, paste and drop events, and checks its
 * look, its messages and the values it leaves behind. A test builds an Opened, which fills the
 * shared values, creates the dialog from them and records the messages it raises. The edits show
 * in the count box at once, while the shared values are expected to change on OK and to stay as
 * they were on Cancel, Escape or close. The tests with a _data function run once for each row,
 * with a fresh Opened, so nothing but the clipboard lives on between rows. The font substitutions
 * and the message handler have to be installed before the first dialog exists.
 */
#include "SettingDialog.h"

#include "JapaneseFonts.h"
#include "MessagePresenter.h"
#include "SharedValues.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

// Expected wording when a key or an arriving text is not a number. The tests compare it in full,
// so a change of wording in the dialog has to be made here too.
QString notADigit()
{
    return u"数字以外は入力出来ません"_s;
}

// Expected wording when the text is a number outside 0 to 20, both ends allowed.
QString outOfRange()
{
    return u"０から２０の間で設定して下さい"_s;
}

// Answers every message at once and keeps it, together with the window it was
// given and what the count box showed while it was up.
class RecordingPresenter final : public MessagePresenter
{
public:
    struct Shown
    {
        Message message;
        QWidget *parent = nullptr;
        // Read while the message is up, so it tells the two refusals apart: a count out of range
        // is already visible ("25"), a refused letter has not reached the box (still "7").
        QString boxText;
    };

    // Returns at once instead of waiting for a click, so the dialog goes on in the middle of the
    // same key event. A message raised while the dialog is being constructed finds no box yet and
    // is kept with an empty text.
    void present(QWidget *parent, const Message &message) override
    {
        shown.append({message, parent, box ? box->text() : QString()});
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result.append(s.message.text);
        return result;
    }

    QStringList boxTexts() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result.append(s.boxText);
        return result;
    }

    QList<Shown> shown;
    // Set by Opened after the dialog exists. The QPointer turns null when the line edit is
    // destroyed, so a late message reads an empty text and not a dead widget.
    QPointer<QLineEdit> box;
};

// A dialog opened the way the main window opens it, over a window of its own.
class Opened
{
public:
    Opened(int stopMode, int stopCount)
    {
        // Filled before the dialog is made, because the dialog loads and range tests them during
        // construction.
        values.stopMode = std::int16_t(stopMode);
        values.stopCount = std::int16_t(stopCount);
        dialog = std::make_unique<SettingDialog>(values, messages, &owner);
        // Possible no earlier than here, since the box is looked up among the dialog's children.
        messages.box = box();
    }

    // Puts the dialog on screen with the keyboard in it, as exec() would.
    bool show()
    {
        dialog->show();
        dialog->activateWindow();
        // Key events go to the application's focus widget, and there is none until a window is
        // active. Gives false if the wait times out, so callers check the result.
        return QTest::qWaitForWindowActive(dialog.get());
    }

    template <typename T>
    T *child(const QString &name) const
    {
        // Searches nested children too, so the controls inside Frame1 are found from the dialog.
        // The result is null if no child has both this name and this type.
        return dialog->findChild<T *>(name);
    }

    QLineEdit *box() const { return child<QLineEdit>(u"Text1"_s); }
    QCheckBox *checkBox() const { return child<QCheckBox>(u"Check1"_s); }
    QLabel *label1() const { return child<QLabel>(u"Label1"_s); }
    QLabel *label2() const { return child<QLabel>(u"Label2"_s); }
    QPushButton *okButton() const { return child<QPushButton>(u"Command1"_s); }
    QPushButton *cancelButton() const { return child<QPushButton>(u"Command2"_s); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // dialog goes before the values and messages it works on and before its parent. Were the owner
    // destroyed first, it would delete the dialog as its child and the unique_ptr would delete it
    // again.
    QWidget owner;
    SharedValues values;
    RecordingPresenter messages;
    std::unique_ptr<SettingDialog> dialog;
};

// Keys by their portable names ("2", "Backspace", "Ctrl+V"), each pressed and
// released on the widget that has the keyboard.
void pressKeys(const QStringList &keys)
{
    for (const QString &name : keys) {
        // A name stands for one key with its modifiers, so the first combination of the sequence
        // is the whole of it.
        const QKeyCombination key = QKeySequence(name)[0];
        // Looked up anew for every key, because a key such as Tab moves the focus.
        QWidget *target = QApplication::focusWidget();
        // A failed check leaves this helper but not the test that called it; the test is marked as
        // failed and runs on.
        QVERIFY2(target, qPrintable(name));
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
}

// Every box of the dialog is a plain one with the application's title.
void verifyPlainMessages(const RecordingPresenter &messages, const QWidget *parent)
{
    // Passes on an empty list, so the callers also compare the texts to make sure that the
    // expected messages came.
    for (const RecordingPresenter::Shown &s : messages.shown) {
        QCOMPARE(s.message.title, u"ポルカノ"_s);
        QCOMPARE(s.message.icon, QMessageBox::NoIcon);
        QVERIFY(s.message.detail.isEmpty());
        // The owner window for messages raised at load, the dialog itself once it is on screen.
        QCOMPARE(s.parent, parent);
    }
}

// The handler that was in place before withoutRaiseNotice. It is called without a null check, so
// it has to be set by initTestCase.
QtMessageHandler forwardedMessages = nullptr;

// The offscreen platform cannot raise windows, and says so whenever a tool
// window is shown; that says nothing about the dialog.
void withoutRaiseNotice(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Both the type and the whole text must match; any other message still reaches the earlier
    // handler and shows up in the test's output.
    if (type == QtWarningMsg && text == u"This plugin does not support raise()"_s)
        return;
    forwardedMessages(type, context, text);
}

} // namespace

class TestSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void windowAndFonts();
    void controls_data();
    void controls();
    void textsFit();
    void focusAndTabOrder();

    void load_data();
    void load();
    void tickingEnablesTheCount();

    void typing_data();
    void typing();
    void inputMethod_data();
    void inputMethod();
    void pasteAndDrop_data();
    void pasteAndDrop();

    void closing_data();
    void closing();
};

// Qt Test runs this once before the other tests. The substitutions decide which installed face
// stands in for the Japanese family, and so every width that textsFit measures.
void TestSettingDialog::initTestCase()
{
    forwardedMessages = qInstallMessageHandler(withoutRaiseNotice);
    installFontSubstitutions();
}

void TestSettingDialog::windowAndFonts()
{
    Opened opened(1, 5);
    SettingDialog &dialog = *opened.dialog;
    QCOMPARE(dialog.objectName(), u"Setting"_s);
    QCOMPARE(dialog.windowTitle(), u"設定"_s);
    QCOMPARE(dialog.windowType(), Qt::Tool);
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum make the window's size fixed. A twip is 1/1440 inch, so at 96 dpi
    // 15 twips are one pixel and 3045 × 2415 twips are 203 × 161 pixels.
    QCOMPARE(dialog.minimumSize(), twipsSize(3045, 2415));
    QCOMPARE(dialog.maximumSize(), twipsSize(3045, 2415));

    QVERIFY(opened.show());
    // Checked after showing, so a window moved or resized on its way to the screen would be
    // noticed.
    QCOMPARE(dialog.geometry(), QRect(twipsPoint(4770, 2235), twipsSize(3045, 2415)));

    for (const QLabel *label : {opened.label1(), opened.label2()}) {
        QCOMPARE(label->font().family(), proportionalGothicFamily());
        QCOMPARE(label->font().pointSizeF(), 11.25);
        QCOMPARE(label->font().weight(), QFont::Normal);
        // The label's own font keeps the family that was asked for; QFontInfo tells which face was
        // really found. That face has to be one of the installed substitutes, not some general
        // fallback.
        QVERIFY2(QFont::substitutes(proportionalGothicFamily())
                     .contains(QFontInfo(label->font()).family(), Qt::CaseInsensitive),
                 qPrintable(QFontInfo(label->font()).family()));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QVERIFY(opened.label1()->wordWrap());
    QVERIFY(opened.box()->alignment().testFlag(Qt::AlignRight));
    // The default button is what Enter presses from the other fields; the Enter rows of closing()
    // depend on it.
    QVERIFY(opened.okButton()->isDefault());
}

void TestSettingDialog::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("text");
    // Relative to the container, not to the window: Text1 at 960, 900 is counted from the corner
    // of Frame1.
    QTest::addColumn<QRect>("twipsGeometry");

    QTest::newRow("frame") << u"Frame1"_s << u"Setting"_s << u"ストップボタンの設定"_s << QRect(120, 120, 2775, 1635);
    QTest::newRow("check box") << u"Check1"_s << u"Frame1"_s << u"自分でストップする"_s << QRect(180, 300, 2475, 315);
    // This label reaches down to 660 + 495 = 1155 twips and the count box starts at 900, so the
    // two overlap. textsFit checks that the text of the second line still ends before the box.
    QTest::newRow("label above the count")
        << u"Label1"_s << u"Frame1"_s << u"ボタンを押してからの遊びの秒数"_s << QRect(180, 660, 2535, 495);
    QTest::newRow("count box") << u"Text1"_s << u"Frame1"_s << u"5"_s << QRect(960, 900, 555, 270);
    // Starts at 1500 while the count box ends at 960 + 555 = 1515, an overlap of 15 twips, or one
    // pixel at 96 dpi. textsFit checks that the ink stays clear of the border.
    QTest::newRow("label after the count")
        << u"Label2"_s << u"Frame1"_s << u"秒後止める"_s << QRect(1500, 900, 1155, 255);
    QTest::newRow("OK") << u"Command1"_s << u"Setting"_s << u"ＯＫ"_s << QRect(180, 1920, 1215, 435);
    QTest::newRow("Cancel") << u"Command2"_s << u"Setting"_s << u"Ｃａｎｃｅｌ"_s << QRect(1680, 1920, 1215, 435);
}

void TestSettingDialog::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QString, text);
    QFETCH(QRect, twipsGeometry);

    Opened opened(1, 5);
    // Asked for as a plain QWidget, so one lookup serves all kinds of control; a wrong name gives
    // null and fails on the next line.
    const QWidget *widget = opened.child<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), container);
    QCOMPARE(widget->geometry(),
             twipsRect(twipsGeometry.x(), twipsGeometry.y(), twipsGeometry.width(), twipsGeometry.height()));

    // Stays empty for a kind of widget not handled below, which then fails the comparison because
    // every row expects some text.
    QString shown;
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
        shown = frame->title();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        shown = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        shown = label->text();
    else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        shown = edit->text();
    QCOMPARE(shown, text);
}

// Measures with the fonts really in use whether the texts fit into their fixed rectangles. It
// opens with 20, the largest count allowed.
void TestSettingDialog::textsFit()
{
    Opened opened(1, 20);
    QVERIFY(opened.show());
    const QLabel *label1 = opened.label1();
    const QLabel *label2 = opened.label2();
    const QLineEdit *box = opened.box();

    // The long label takes two whole lines, and its second line ends before
    // the count box that stands beside it.
    QTextLayout layout(label1->text(), label1->font());
    // The label's own line breaks cannot be asked for, so the text is laid out again with the same
    // font, width and word wrap.
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    qreal lineTop = 0;
    // createLine() gives an invalid line when the text is used up, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first: it decides which characters fall on this line and so the height
        // added to lineTop below.
        line.setLineWidth(label1->contentsRect().width());
        line.setPosition(QPointF(0, lineTop));
        lineTop += line.height();
    }
    layout.endLayout();
    QCOMPARE(layout.lineCount(), 2);
    // The ink of the second line stays inside the label, descenders too.
    const QTextLine second = layout.lineAt(1);
    // The rectangle is relative to the baseline, with y growing downwards, so its bottom is the
    // depth of the descenders. Adding the line's top and ascent gives the position inside the
    // label.
    const QRect ink =
        label1->fontMetrics().tightBoundingRect(label1->text().mid(second.textStart(), second.textLength()));
    QVERIFY(second.y() + second.ascent() + ink.bottom() < label1->contentsRect().height());
    QVERIFY(label1->x() + second.naturalTextWidth() <= box->x());
    // The second line and the box read as one sentence, so their tops may differ by two pixels at
    // most.
    QVERIFY(qAbs(label1->y() + second.y() - box->y()) <= 2);

    // The count box and the label after it side by side, the label whole and
    // clear of the box's border.
    QCOMPARE(label2->y(), box->y());
    // The left side of the ink may differ from where the text starts, so it is added to the indent
    // to find the first painted column.
    const QRect label2Ink = label2->fontMetrics().tightBoundingRect(label2->text());
    QVERIFY(label2->x() + label2->indent() + label2Ink.left() > box->geometry().right());
    QVERIFY(label2->indent() + label2->fontMetrics().horizontalAdvance(label2->text())
            <= label2->contentsRect().width());
    QVERIFY(label2->fontMetrics().height() <= label2->contentsRect().height());

    // The largest count, the frame's caption and the check box in full.
    QVERIFY(box->fontMetrics().horizontalAdvance(u"20"_s) < box->width() / 2);
    QVERIFY(box->fontMetrics().height() < box->height());
    const auto *frame = opened.child<QGroupBox>(u"Frame1"_s);
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width());
    // The size hint includes the tick square and its gap, not just the caption.
    QVERIFY(opened.checkBox()->sizeHint().width() <= opened.checkBox()->width());
    QVERIFY(opened.checkBox()->sizeHint().height() <= opened.checkBox()->height());
    for (const QPushButton *button : {opened.okButton(), opened.cancelButton()}) {
        // The style needs the button's state and rectangle to work out the area inside the frame,
        // which is all the caption may use.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= contents.width(),
                 qPrintable(button->text()));
    }
}

// Opens in stop mode, because a disabled count box would be skipped by Tab. The fourth Tab comes
// back to the OK button where the focus began, so the whole ring is covered.
void TestSettingDialog::focusAndTabOrder()
{
    Opened opened(1, 5);
    QVERIFY(opened.show());
    QCOMPARE(QApplication::focusWidget(), opened.okButton());

    const QStringList order = {u"Command2"_s, u"Check1"_s, u"Text1"_s, u"Command1"_s};
    for (const QString &name : order) {
        pressKeys({u"Tab"_s});
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
}

void TestSettingDialog::load_data()
{
    QTest::addColumn<int>("stopMode");
    QTest::addColumn<int>("stopCount");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("modeAfterOk");
    QTest::addColumn<int>("countAfterOk");

    QTest::newRow("stop mode") << 1 << 5 << true << u"5"_s << QStringList() << 1 << 5;
    QTest::newRow("all at once") << 0 << 5 << false << u"5"_s << QStringList() << 0 << 5;
    QTest::newRow("zero run-on") << 1 << 0 << true << u"0"_s << QStringList() << 1 << 0;
    QTest::newRow("twenty is the top") << 1 << 20 << true << u"20"_s << QStringList() << 1 << 20;
    // Any mode but 1 plays all rows at once, and OK stores it as 0.
    QTest::newRow("mode 2 shows as all at once") << 2 << 5 << false << u"5"_s << QStringList() << 0 << 5;
    QTest::newRow("mode -1 shows as all at once") << -1 << 5 << false << u"5"_s << QStringList() << 0 << 5;
    // Refused at load: nothing was typed yet, so the box falls back to empty,
    // and an empty box leaves the stored value alone.
    QTest::newRow("stored 25 is refused") << 1 << 25 << true << QString() << QStringList{outOfRange()} << 1 << 25;
    // The count is range tested at load even in mode 0, where its box is disabled.
    QTest::newRow("stored -3 is refused") << 0 << -3 << false << QString() << QStringList{outOfRange()} << 0 << -3;
}

void TestSettingDialog::load()
{
    QFETCH(int, stopMode);
    QFETCH(int, stopCount);
    QFETCH(bool, ticked);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(int, modeAfterOk);
    QFETCH(int, countAfterOk);

    Opened opened(stopMode, stopCount);
    QCOMPARE(opened.checkBox()->isChecked(), ticked);
    // The casts give the list one element type; a label and a line edit pointer side by side have
    // none in common.
    for (const QWidget *widget : {static_cast<QWidget *>(opened.label1()), static_cast<QWidget *>(opened.box()),
                                  static_cast<QWidget *>(opened.label2())})
        QCOMPARE(widget->isEnabled(), ticked);
    QCOMPARE(opened.box()->text(), text);
    QCOMPARE(opened.messages.texts(), messages);
    // Before the dialog is on screen, its messages belong to the window that opens it.
    verifyPlainMessages(opened.messages, &opened.owner);
    // Loading must not write back, not even after a refusal; the values may change no earlier than
    // the click on OK below.
    QCOMPARE(opened.values.stopMode, std::int16_t(stopMode));
    QCOMPARE(opened.values.stopCount, std::int16_t(stopCount));

    QVERIFY(opened.show());
    QTest::mouseClick(opened.okButton(), Qt::LeftButton);
    QCOMPARE(opened.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(opened.values.stopMode, std::int16_t(modeAfterOk));
    QCOMPARE(opened.values.stopCount, std::int16_t(countAfterOk));
}

void TestSettingDialog::tickingEnablesTheCount()
{
    Opened opened(0, 5);
    QVERIFY(opened.show());
    const QList<QWidget *> dependants = {opened.label1(), opened.box(), opened.label2()};

    // Starts unticked, so three clicks tick, untick and tick again, which shows that the link
    // works in both directions and more than once.
    for (bool ticked : {true, false, true}) {
        QTest::mouseClick(opened.checkBox(), Qt::LeftButton);
        QCOMPARE(opened.checkBox()->isChecked(), ticked);
        for (const QWidget *widget : dependants)
            QCOMPARE(widget->isEnabled(), ticked);
    }
    QVERIFY(opened.messages.shown.isEmpty());
}

void TestSettingDialog::typing_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("messages");
    // One entry for each message, in order: the text in the box at the moment the message was up.
    QTest::addColumn<QStringList>("boxWhileShown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("storedCount");

    // The box starts at 7 with the cursor at its end, the clipboard holds 5.
    const QString range = outOfRange();
    const QString digit = notADigit();

    // The 7 is deleted, 2 gives "2", then 5 gives "25". That is above 20, so the message comes up
    // over "25", the box returns to "2", and OK stores 2.
    QTest::newRow("2 then 5 goes past 20 and back to 2")
        << QStringList{u"Backspace"_s, u"2"_s, u"5"_s} << QStringList{range} << QStringList{u"25"_s} << u"2"_s << 2;
    QTest::newRow("21 is just past the range")
        << QStringList{u"Backspace"_s, u"2"_s, u"1"_s} << QStringList{range} << QStringList{u"21"_s} << u"2"_s << 2;
    // The texts "0", "02" and "020" all lie within the range. The leading zero stays in the box
    // and the number stored is 20.
    QTest::newRow("0 2 0 is 20") << QStringList{u"Backspace"_s, u"0"_s, u"2"_s, u"0"_s} << QStringList()
                                 << QStringList() << u"020"_s << 20;
    QTest::newRow("0 is the bottom") << QStringList{u"Backspace"_s, u"0"_s} << QStringList() << QStringList() << u"0"_s
                                     << 0;
    QTest::newRow("a letter is refused unseen")
        << QStringList{u"A"_s} << QStringList{digit} << QStringList{u"7"_s} << u"7"_s << 7;
    QTest::newRow("signs, point and blank are refused")
        << QStringList{u"-"_s, u"+"_s, u"."_s, u"Space"_s} << QStringList(4, digit) << QStringList(4, u"7"_s) << u"7"_s
        << 7;
    QTest::newRow("an emptied box keeps the count")
        << QStringList{u"Backspace"_s} << QStringList() << QStringList() << QString() << 7;
    // Left, End and Home move around the 7, Delete removes it, 1 gives "1", Right has nowhere to
    // go and 3 gives "13". None of the moving or deleting keys may raise a message.
    QTest::newRow("keys that type nothing pass")
        << QStringList{u"Left"_s, u"End"_s, u"Home"_s, u"Delete"_s, u"1"_s, u"Right"_s, u"3"_s} << QStringList()
        << QStringList() << u"13"_s << 13;
    QTest::newRow("Ctrl+V is refused") << QStringList{u"Ctrl+V"_s} << QStringList{digit} << QStringList{u"7"_s}
                                       << u"7"_s << 7;
    QTest::newRow("Ctrl+C is refused") << QStringList{u"Shift+Home"_s, u"Ctrl+C"_s} << QStringList{digit}
                                       << QStringList{u"7"_s} << u"7"_s << 7;
    // The 7 is selected, so a cut let through would empty the box and replace the 5 on the
    // clipboard; both are compared.
    QTest::newRow("Ctrl+X is refused") << QStringList{u"Shift+Home"_s, u"Ctrl+X"_s} << QStringList{digit}
                                       << QStringList{u"7"_s} << u"7"_s << 7;
    // Undo would bring the 7 back. The box stays empty instead, and OK then keeps the stored 7.
    QTest::newRow("Ctrl+Z is refused") << QStringList{u"Backspace"_s, u"Ctrl+Z"_s} << QStringList{digit}
                                       << QStringList{QString()} << QString() << 7;
}

void TestSettingDialog::typing()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, boxWhileShown);
    QFETCH(QString, text);
    QFETCH(int, storedCount);

    // The clipboard is shared by the whole process, so it is set anew for every row. The
    // comparison after the keys shows that a refused copy or cut left it alone.
    QApplication::clipboard()->setText(u"5"_s);
    Opened opened(1, 7);
    QVERIFY(opened.show());
    opened.box()->setFocus();
    QVERIFY(opened.box()->hasFocus());

    pressKeys(keys);
    QCOMPARE(opened.box()->text(), text);
    QCOMPARE(opened.messages.texts(), messages);
    QCOMPARE(opened.messages.boxTexts(), boxWhileShown);
    verifyPlainMessages(opened.messages, opened.dialog.get());
    QCOMPARE(QApplication::clipboard()->text(), u"5"_s);

    QTest::mouseClick(opened.okButton(), Qt::LeftButton);
    QCOMPARE(opened.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(opened.values.stopMode, std::int16_t(1));
    QCOMPARE(opened.values.stopCount, std::int16_t(storedCount));
}

void TestSettingDialog::inputMethod_data()
{
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");

    // The box starts at 1.
    QTest::newRow("a full-width digit is refused") << u"５"_s << u"1"_s << QStringList{notADigit()};
    QTest::newRow("a plain digit goes in") << u"2"_s << u"12"_s << QStringList();
    // The 2 is accepted first and gives "12"; the full-width digit after it is refused without
    // undoing the 2.
    QTest::newRow("each committed character is filtered") << u"2５"_s << u"12"_s << QStringList{notADigit()};
    // The first 5 gives "15", which is allowed. The second would give 155, so it is refused and
    // "15" stays.
    QTest::newRow("committed digits are range tested one by one") << u"55"_s << u"15"_s << QStringList{outOfRange()};
}

void TestSettingDialog::inputMethod()
{
    QFETCH(QString, committed);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);

    Opened opened(1, 1);
    QVERIFY(opened.show());
    opened.box()->setFocus();

    // Sends the text first as a composition still in progress and then as a commit, as an input
    // method does. The rows expect one message at most for the refused character, so composing
    // must not raise a second one.
    QInputMethodEvent composing(committed, {});
    QCoreApplication::sendEvent(opened.box(), &composing);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QCoreApplication::sendEvent(opened.box(), &commit);

    QCOMPARE(opened.box()->text(), text);
    QCOMPARE(opened.messages.texts(), messages);
    verifyPlainMessages(opened.messages, opened.dialog.get());
}

void TestSettingDialog::pasteAndDrop_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("storedCount");

    // The box holds 13 after the key 3; the text before that key was 1.
    QTest::newRow("pasted letters are refused like a key")
        << false << u"abc"_s << QStringList{notADigit()} << u"1"_s << 1;
    QTest::newRow("pasted full-width digits are refused")
        << false << u"１２"_s << QStringList{notADigit()} << u"1"_s << 1;
    QTest::newRow("pasted NaN is no number") << false << u"nan"_s << QStringList{notADigit()} << u"1"_s << 1;
    QTest::newRow("pasted 99 is out of range") << false << u"99"_s << QStringList{outOfRange()} << u"1"_s << 1;
    // A pasted text is judged as a whole: -1 is a number and gets the range message, while a typed
    // minus sign is refused as no digit.
    QTest::newRow("pasted -1 is out of range") << false << u"-1"_s << QStringList{outOfRange()} << u"1"_s << 1;
    // Rounding half to even would turn 20.5 into 20, so the refusal shows that the range is tested
    // on the unrounded value.
    QTest::newRow("pasted 20.5 is out of range") << false << u"20.5"_s << QStringList{outOfRange()} << u"1"_s << 1;
    QTest::newRow("pasted 15 goes in") << false << u"15"_s << QStringList() << u"15"_s << 15;
    // The box keeps "2.5" as it was pasted; the rounding shows in the stored count alone.
    QTest::newRow("pasted 2.5 rounds down to even") << false << u"2.5"_s << QStringList() << u"2.5"_s << 2;
    QTest::newRow("pasted 3.5 rounds up to even") << false << u"3.5"_s << QStringList() << u"3.5"_s << 4;
    QTest::newRow("pasted 19.7 rounds to nearest") << false << u"19.7"_s << QStringList() << u"19.7"_s << 20;
    QTest::newRow("dropped letters are refused") << true << u"abc"_s << QStringList{notADigit()} << u"1"_s << 1;
    // Whether the 99 replaces the 13 or lands beside or inside it, the number is above 20, so the
    // row does not depend on the drop position.
    QTest::newRow("dropped 99 is out of range") << true << u"99"_s << QStringList{outOfRange()} << u"1"_s << 1;
}

void TestSettingDialog::pasteAndDrop()
{
    QFETCH(bool, drop);
    QFETCH(QString, arriving);
    QFETCH(QStringList, messages);
    QFETCH(QString, text);
    QFETCH(int, storedCount);

    Opened opened(1, 1);
    QVERIFY(opened.show());
    QLineEdit *box = opened.box();
    box->setFocus();
    // Makes the present text "13" differ from the one before it, "1", so a refusal shows which of
    // the two the box goes back to.
    pressKeys({u"3"_s});
    QCOMPARE(box->text(), u"13"_s);

    if (drop) {
        // The drag events keep a pointer to this data, so it has to outlive all three of them.
        QMimeData data;
        data.setText(arriving);
        const QPoint at = box->rect().center();
        // Enter, move and drop are sent in the order of a real drag; the box must accept the first
        // for a drop to be possible at all.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &dropped);
    } else {
        // What the context menu's Paste does.
        QApplication::clipboard()->setText(arriving);
        // With everything selected, the paste replaces the 13 instead of adding to it. Calling
        // paste() goes around the key filter that refuses Ctrl+V.
        box->selectAll();
        box->paste();
    }

    QCOMPARE(box->text(), text);
    QCOMPARE(opened.messages.texts(), messages);
    verifyPlainMessages(opened.messages, opened.dialog.get());

    QTest::mouseClick(opened.okButton(), Qt::LeftButton);
    QCOMPARE(opened.values.stopCount, std::int16_t(storedCount));
}

void TestSettingDialog::closing_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("untick");
    // OK and Cancel are mouse clicks and "close" closes the window; any other word is a key name
    // handed to pressKeys.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stopMode");
    QTest::addColumn<int>("stopCount");

    // Stop mode with 15; the keys go to the count box, then the box is
    // unticked with the mouse if asked.
    const QStringList three = {u"Backspace"_s, u"Backspace"_s, u"3"_s};
    QTest::newRow("OK takes the count of the disabled box") << QStringList() << true << u"OK"_s << true << 0 << 15;
    QTest::newRow("Enter in the count box is OK") << three << false << u"Return"_s << true << 1 << 3;
    // Enter is the keypad's key and Return the main one; between them the two rows cover both keys
    // and two places of the focus.
    QTest::newRow("Enter on the check box is OK") << three << true << u"Enter"_s << true << 0 << 3;
    QTest::newRow("Cancel changes nothing") << three << true << u"Cancel"_s << false << 1 << 15;
    QTest::newRow("Escape changes nothing") << three << true << u"Escape"_s << false << 1 << 15;
    QTest::newRow("the close box changes nothing") << three << true << u"close"_s << false << 1 << 15;
}

void TestSettingDialog::closing()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, untick);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    QFETCH(int, stopMode);
    QFETCH(int, stopCount);

    Opened opened(1, 15);
    QVERIFY(opened.show());
    opened.box()->setFocus();
    pressKeys(keys);
    if (untick) {
        QTest::mouseClick(opened.checkBox(), Qt::LeftButton);
        // Makes sure that the click really changed the box, so that a later failure points at the
        // closing and not at the setup.
        QVERIFY(!opened.checkBox()->isChecked());
    }

    if (how == u"OK"_s)
        QTest::mouseClick(opened.okButton(), Qt::LeftButton);
    else if (how == u"Cancel"_s)
        QTest::mouseClick(opened.cancelButton(), Qt::LeftButton);
    else if (how == u"close"_s)
        opened.dialog->close();
    else
        pressKeys({how});

    QVERIFY(!opened.dialog->isVisible());
    QCOMPARE(opened.dialog->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(opened.values.stopMode, std::int16_t(stopMode));
    QCOMPARE(opened.values.stopCount, std::int16_t(stopCount));
    // The keys pass through "1", an empty box and "3", all of them acceptable, so no way of
    // closing may raise a message.
    QVERIFY(opened.messages.shown.isEmpty());
}

// Creates the QApplication that widgets need and runs the tests. The test class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestSettingDialog)
#include "tst_settingdialog.moc"
