/*
 * Checks the VersionBox dialog from outside: each test builds its own box, finds child controls by
 * object name and compares their text, font, place or reaction to keys with expected values. A
 * function ending in _data fills a table, and Qt Test then runs its namesake without the suffix
 * once per row, where QFETCH reads the columns by name. The font substitutions are installed
 * before the first box is built. Boxes end with their test function, while clipboard and keyboard
 * focus belong to the whole application.
 */
#include "JapaneseFonts.h"
#include "Twips.h"
#include "VersionBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

class TestVersionBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsItsTexts_data();
    void showsItsTexts();
    void placesControlsByTwips_data();
    void placesControlsByTwips();
    void isAFixedToolWindow();
    void textBoxesAreLockedGreyAndCopyable_data();
    void textBoxesAreLockedGreyAndCopyable();
    void opensWithFocusOnOk();
    void keysThatCloseIt_data();
    void keysThatCloseIt();
    void closeBoxClosesIt();
};

void TestVersionBox::initTestCase()
{
    installFontSubstitutions();
}

void TestVersionBox::showsItsTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("alignment");

    const QString fixed = fixedGothicFamily();
    const QString proportional = proportionalGothicFamily();
    // Kept as int because a streamed value must have exactly the column's type; Qt::AlignHCenter
    // itself is an enum value and would stop the test with an assertion.
    const int centred = Qt::AlignHCenter;
    const int right = Qt::AlignRight;
    const int left = Qt::AlignLeft;

    QTest::newRow("title") << u"Label1"_s << u"ポルカノ"_s << fixed << centred;
    // The number comes from the 1.03 that showsItsTexts passes to the constructor, so the two
    // change together.
    QTest::newRow("version of this release") << u"Label2"_s << u"Version 1.03"_s << fixed << centred;
    QTest::newRow("credit") << u"Label3"_s << VersionBox::creditText() << fixed << centred;
    QTest::newRow("credit name") << u"Text4"_s << u"ぷるもなSOFT"_s << fixed << left;
    QTest::newRow("online ID label") << u"Label4_0"_s << VersionBox::onlineIdLabel() << fixed << right;
    QTest::newRow("online ID") << u"Text1"_s << VersionBox::onlineId() << fixed << left;
    QTest::newRow("mail label") << u"Label5"_s << u"E-Mail："_s << fixed << right;
    QTest::newRow("mail address") << u"Text2"_s << VersionBox::mailAddress() << proportional << left;
    QTest::newRow("home page label") << u"Label6"_s << u"ﾎｰﾑﾍﾟｰｼﾞ："_s << fixed << right;
    QTest::newRow("home page") << u"Text3"_s << VersionBox::homePage() << proportional << left;
    QTest::newRow("freeware") << u"Label7"_s << u"このソフトはフリーソフトウェアです"_s << fixed << centred;
    QTest::newRow("copy note") << u"Label8"_s << u"ＨＰや各ＩＤはコピー出来ます"_s << proportional << centred;
    QTest::newRow("support") << u"Label10"_s << u"ユーザーサポートの場所など詳しいことは"_s << fixed << centred;
    QTest::newRow("readme") << u"Label11"_s << u"ヘルプやREADME.TXTをご覧下さい"_s << fixed << centred;
}

void TestVersionBox::showsItsTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, alignment);

    VersionBox box(u"1.03"_s);
    QCOMPARE(box.windowTitle(), u"バージョン"_s);
    QCOMPARE(box.objectName(), u"Version"_s);

    QWidget *control = box.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The mask drops the vertical flags: AlignHCenter with AlignVCenter is 0x84, and 0x84 &
        // 0x1f leaves 0x04, the AlignHCenter of the table.
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    } else {
        auto *edit = qobject_cast<QLineEdit *>(control);
        QVERIFY(edit);
        QCOMPARE(edit->text(), text);
        QCOMPARE(int(edit->alignment() & Qt::AlignHorizontal_Mask), alignment);
        // The start of an address is what the box must show.
        QCOMPARE(edit->cursorPosition(), 0);
    }
    QCOMPARE(control->font().family(), family);
    QCOMPARE(control->font().pointSizeF(), 11.25);
    QCOMPARE(control->font().weight(), QFont::Normal);

    // Contact values are illustrative: no real address may slip in.
    if (name == u"Text2"_s || name == u"Text3"_s)
        QVERIFY(text.contains(u"example.com"_s));
}

void TestVersionBox::placesControlsByTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel and this row means 8, 8, 321, 17.
    // The twips in this table are all multiples of 15, which leaves nothing to round.
    QTest::newRow("title") << u"Label1"_s << twipsRect(120, 120, 4815, 255);
    QTest::newRow("credit") << u"Label3"_s << twipsRect(120, 600, 3375, 255);
    // The box starts at 3480 although the credit label reaches 120 + 3375 = 3495: the expected
    // places overlap by 15 twips, as do those of the home page and its label (1320 against 1335).
    QTest::newRow("credit name") << u"Text4"_s << twipsRect(3480, 600, 1455, 270);
    QTest::newRow("home page label") << u"Label6"_s << twipsRect(120, 1320, 1215, 255);
    QTest::newRow("home page") << u"Text3"_s << twipsRect(1320, 1320, 3615, 270);
    QTest::newRow("line, two pixels") << u"Line1"_s << QRect(8, 107, 320, 2);
    QTest::newRow("readme") << u"Label11"_s << twipsRect(120, 2400, 4815, 255);
    QTest::newRow("OK") << u"Command1"_s << twipsRect(1980, 2820, 1095, 375);
}

void TestVersionBox::placesControlsByTwips()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    VersionBox box(u"1.03"_s);
    QWidget *control = box.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
}

void TestVersionBox::isAFixedToolWindow()
{
    VersionBox box(u"1.03"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // geometry() leaves out the window frame, so this is the client area: at 15 twips to the
    // pixel, 339 by 222 at 344, 373.
    QCOMPARE(box.geometry(), QRect(twipsPoint(5160, 5595), twipsSize(5085, 3330)));
    QCOMPARE(box.minimumSize(), twipsSize(5085, 3330));
    QCOMPARE(box.maximumSize(), twipsSize(5085, 3330));

    const Qt::WindowFlags flags = box.windowFlags();
    // Window types share bits: Qt::Tool contains those of Qt::Dialog, so a plain bit test would
    // also pass for a dialog. Only the masked value compared as a whole tells them apart.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

    auto *line = box.findChild<QFrame *>(u"Line1"_s);
    QVERIFY(line);
    QCOMPARE(line->lineWidth(), 2);
}

void TestVersionBox::textBoxesAreLockedGreyAndCopyable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("credit name") << u"Text4"_s;
    QTest::newRow("online ID") << u"Text1"_s;
    QTest::newRow("mail address") << u"Text2"_s;
    QTest::newRow("home page") << u"Text3"_s;
}

void TestVersionBox::textBoxesAreLockedGreyAndCopyable()
{
    QFETCH(QString, name);

    VersionBox box(u"1.03"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *edit = box.findChild<QLineEdit *>(name);
    QVERIFY(edit);
    const QString original = edit->text();

    QVERIFY(edit->isReadOnly());
    QVERIFY(!edit->hasFrame());
    // A palette holds a colour per group. With only Active set, the box could lose its grey as
    // soon as another window took over.
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(edit->palette().color(QPalette::Inactive, QPalette::Base), QColor(192, 192, 192));

    edit->setFocus();
    // If the box could be edited, these keys would show it: with abc and the cursor at 0, typing
    // gives xyzabc, Backspace xyabc and Delete xybc.
    QTest::keyClicks(edit, u"xyz"_s);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), original);

    // Emptied first, so that a text left by an earlier row or another program cannot pass for the
    // copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), original);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), original);

    // A cut must not take the text away.
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->text(), original);
    // Keys a line edit ignores go on to its parent, so the box can see them too and must not
    // close.
    QVERIFY(box.isVisible());
}

void TestVersionBox::opensWithFocusOnOk()
{
    VersionBox box(u"1.03"_s);
    box.show();
    // Active and not just exposed: focusWidget() is null while no window of the application has
    // the focus.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto *ok = box.findChild<QPushButton *>(u"Command1"_s);
    QVERIFY(ok);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->text(), u"ＯＫ"_s);
    QCOMPARE(ok->font(), QApplication::font(ok));
}

void TestVersionBox::keysThatCloseIt_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Enter on OK") << u"Command1"_s << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on OK") << u"Command1"_s << int(Qt::Key_Enter) << true;
    // A line edit lets Enter pass on to the dialog, which clicks its default button; this row thus
    // depends on the isDefault() checked in opensWithFocusOnOk.
    QTest::newRow("Enter in a text box") << u"Text2"_s << int(Qt::Key_Return) << true;
    QTest::newRow("space on OK") << u"Command1"_s << int(Qt::Key_Space) << true;
    // QDialog rejects on Escape by default, so these two rows hold only if the box stops that key,
    // with the focus on the button and in a text box alike.
    QTest::newRow("Escape on OK") << u"Command1"_s << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape in a text box") << u"Text3"_s << int(Qt::Key_Escape) << false;
}

void TestVersionBox::keysThatCloseIt()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, closes);

    VersionBox box(u"1.03"_s);
    QSignalSpy finished(&box, &QDialog::finished);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto *target = box.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(box.isVisible(), !closes);
    QCOMPARE(finished.count(), closes ? 1 : 0);
    if (closes)
        QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestVersionBox::closeBoxClosesIt()
{
    VersionBox box(u"1.03"_s);
    QSignalSpy finished(&box, &QDialog::finished);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // QDialog handles a close through reject(), which hides the box and emits finished(). Blocking
    // Escape by making reject() do nothing would therefore fail here.
    QVERIFY(box.close());
    QVERIFY(!box.isVisible());
    QCOMPARE(finished.count(), 1);
}

} // namespace porukano

// Widgets need the QApplication this macro creates. The moc file is included because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(porukano::TestVersionBox)
#include "tst_versionbox.moc"
