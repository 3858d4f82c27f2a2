/*
 * Opens real message boxes through MessageBoxPresenter and checks their width, the line breaks of
 * the reason text and the captions of the buttons. The calls that show a box return once it is
 * closed, so each test first queues a zero-delay timer, and its lambda runs inside the box's own
 * event loop. There it finds the box as the active modal widget, copies what the test needs into
 * locals held by reference, and closes the box. The checks follow after the call, on those copies,
 * since the box can no longer be asked.
 */
#include "JapanesePhrases.h"
#include "MessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace porukano;
using namespace Qt::Literals::StringLiterals;

class tst_MessageBox : public QObject
{
    Q_OBJECT

private slots:
    void wideEnoughForItsTitle_data();
    void wideEnoughForItsTitle();
    void reasonBreaksBetweenPhrases_data();
    void reasonBreaksBetweenPhrases();
    void buttonsTakeTheirOwnCaptions();
};

void tst_MessageBox::wideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The second copy's refusal: a short text under a longer title.
    QTest::newRow("second copy") << u"エラーメッセージ"_s << u"二重起動不許可"_s;
    QTest::newRow("program title") << Message::applicationTitle() << u"予期せぬエラーが発生しました"_s;
}

void tst_MessageBox::wideEnoughForItsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Both stay 0 when the timer finds no box, and the first check below then fails instead of
    // passing on nothing.
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        needed = titleBarWidth(box->windowTitle(), box->font());
        // Without this the box would stay open and present() would not come back.
        box->accept();
    });
    Message message;
    message.title = title;
    message.text = text;
    message.icon = QMessageBox::Warning;
    MessageBoxPresenter().present(nullptr, message);
    // The title bar needs more room than the bare title text, so a width that covered the letters
    // alone is not enough.
    QVERIFY(needed > QFontMetrics(QApplication::font()).horizontalAdvance(title));
    QVERIFY2(width >= needed, qPrintable(u"%1 < %2"_s.arg(width).arg(needed)));
}

void tst_MessageBox::reasonBreaksBetweenPhrases_data()
{
    QTest::addColumn<QString>("detail");
    // An upper limit, not the exact count: fonts differ between machines, and fewer lines are as
    // good.
    QTest::addColumn<int>("mostLines");
    // What a start on a file of three sections says, and a reason that
    // cannot fit two lines of two-thirds of the screen.
    QTest::newRow("reason of a failed start")
        << u"[ENABLED] の行のないセクションが 3 個しかありません。ゲームには 4 個必要です。"_s << 2;
    QTest::newRow("short reason stays on one line") << u"ファイルがありません。"_s << 1;
    QTest::newRow("long reason") << u"データファイルの読み込み中に、しゃっくりが止まらなくなった校長先生が喫茶店で"
                                    "タップダンスを踊ったので、ファイルの終わりまで読めませんでした。もう一度ファイルを"
                                    "選んでから、スタートを押してください。"_s
                                 << 4;
}

void tst_MessageBox::reasonBreaksBetweenPhrases()
{
    QFETCH(QString, detail);
    QFETCH(int, mostLines);
    // Filled in by the timer. An empty list afterwards means that the box or its label was not
    // found.
    QStringList lines;
    int boxWidth = 0;
    int labelWidth = 0;
    qreal widestLine = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Qt's own object name for the label that holds a message box's informative text.
        auto *label = box->findChild<QLabel *>(u"qt_msgbox_informativelabel"_s);
        if (label) {
            // The label's text is read as HTML, so a document turns it into plain text, where each
            // line break becomes a newline to split at.
            QTextDocument document;
            document.setHtml(label->text());
            lines = document.toPlainText().split(u'\n');
            labelWidth = label->contentsRect().width();
            for (const QString &line : std::as_const(lines))
                widestLine = std::max(widestLine, QFontMetricsF(label->font()).horizontalAdvance(line));
        }
        // The frame counts too, as the limit below is a share of the screen that the whole window
        // has to keep to.
        boxWidth = box->frameGeometry().width();
        box->accept();
    });
    Message message;
    message.text = u"予期せぬエラーが発生しました"_s;
    message.detail = detail;
    MessageBoxPresenter().present(nullptr, message);

    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.size() <= mostLines, qPrintable(lines.join(u'|')));
    // Nothing lost, and every line whole in its label.
    QCOMPARE(lines.join(QString()).remove(u' '), QString(detail).remove(u' '));
    QVERIFY2(labelWidth >= widestLine, qPrintable(u"%1 < %2"_s.arg(labelWidth).arg(widestLine)));
    QVERIFY(boxWidth <= QGuiApplication::primaryScreen()->availableGeometry().width() * 2 / 3);
    if (!hasMorphologicalAnalyser())
        return;
    // Each line ends where a phrase does: the next line starts at a break
    // of the reason as written (the spaces at a line's end are dropped).
    const QList<qsizetype> breaks = phraseBreaks(detail);
    // Position in the reason as written. For "AB CD" shown as "AB" and "CD", the first line is
    // found at 0 and ends at 2, the space is skipped, and 3 must be among the breaks. The last
    // line is left out of the loop because no line starts after it.
    qsizetype at = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        at = detail.indexOf(lines[i], at) + lines[i].size();
        while (at < detail.size() && detail.at(at) == u' ')
            ++at;
        QVERIFY2(breaks.contains(at), qPrintable(lines.join(u'|')));
    }
}

void tst_MessageBox::buttonsTakeTheirOwnCaptions()
{
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Found by its shortcut rather than its caption, which proves that the replaced text also
        // set the access key.
        QAbstractButton *reload = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            captions << button->text();
            // The caption's access key is the button's shortcut.
            if (button->shortcut() == QKeySequence(Qt::ALT | Qt::Key_R))
                reload = button;
        }
        // The box has to end either way, or ask() would not return and the test would hang instead
        // of failing.
        if (reload)
            reload->click();
        else
            box->reject();
    });
    Message question;
    question.text = u"ファイルがほかで変更されました。"_s;
    question.buttons = QMessageBox::Discard | QMessageBox::Ignore | QMessageBox::Save;
    // Ignore is given no text here, so it has to appear beside the two renamed buttons, which the
    // count of three confirms.
    question.buttonTexts = {{QMessageBox::Discard, u"読み直す(&R)"_s}, {QMessageBox::Save, u"別の名前で保存(&A)..."_s}};
    const QMessageBox::StandardButton answer = MessageBoxPresenter().ask(nullptr, question);
    QCOMPARE(captions.size(), 3);
    QVERIFY(captions.contains(u"読み直す(&R)"_s));
    QVERIFY(captions.contains(u"別の名前で保存(&A)..."_s));
    QCOMPARE(answer, QMessageBox::Discard);
}

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
