#include "CheckPanel.h"
#include "DataEditorWindow.h"
#include "EditorFileChooser.h"
#include "ItemsPanel.h"
#include "JapanesePhrases.h"
#include "NoEditorFiles.h"
#include "PhraseLabel.h"
#include "PhraseWrap.h"
#include "RandomSource.h"
#include "RecordingPresenter.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano::test {

namespace {

const QByteArray kDealt = "*****\n=どこで\n駅\n*****\n=だれが\n先生\n*****\n=何をした\n寝た\n*****\n"_ba;

// A first section big enough that the window checks the file beside it.
const QByteArray kBigFirstSection = "=いつ\n"_ba + QString(300000, u'朝').toUtf8() + "\n"_ba;

QString plain(QString text)
{
    text.remove(QChar(0x2068));
    text.remove(QChar(0x2069));
    return text;
}

} // namespace

// The right column of the editor: what it says about the file in the
// editor's own words, what a screen reader hears of it, and how its lines
// are laid out.
class TestCheckPanel : public QObject
{
    Q_OBJECT

private slots:
    void warningsInTheEditorsWords_data();
    void warningsInTheEditorsWords();
    void choosingAWarningSelectsItsItem();
    void dealProblemSaysUnused();
    void bigFileSaysItIsBeingChecked();
    void tryWhileCheckingIsAnsweredByThatCheck();
    void screenReaderHearsTheTexts();
    void wrappedWarningsAreShownWhole();
    void dealBreaksBetweenPhrases();
    void closingMarksStayOnTheirLine_data();
    void closingMarksStayOnTheirLine();

private:
    std::unique_ptr<DataEditorWindow> open(const QByteArray &bytes, RandomSource *random = nullptr);
    RecordingPresenter m_messages;
    NoEditorFiles m_files;
};

std::unique_ptr<DataEditorWindow> TestCheckPanel::open(const QByteArray &bytes, RandomSource *random)
{
    auto window = std::make_unique<DataEditorWindow>(DataDocument::fromBytes(bytes),
                                                     DataEditorContext{&m_messages, &m_files, random, {}});
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->check().refreshReport();
    return window;
}

void TestCheckPanel::warningsInTheEditorsWords_data()
{
    QTest::addColumn<QByteArray>("firstSection");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("notSaid");

    // The forms the editor offers in place of a refused text are no fault.
    QTest::newRow("the offered terminator") << "=いつ\n朝\n＊＊＊＊＊\n"_ba << QString() << u"＊＊＊＊＊"_s;
    QTest::newRow("the offered title") << "=いつ\n朝\n＝題\n"_ba << QString() << u"＝題"_s;
    QTest::newRow("the offered suffix") << "=いつ\n朝\n＠で\n"_ba << QString() << u"＠で"_s;
    QTest::newRow("the offered comment") << "=いつ\n朝\n；メモ\n"_ba << QString() << u"；メモ"_s;
    QTest::newRow("the offered marker") << "=いつ\n朝\n［ENABLED］\n"_ba << QString() << u"ENABLED］"_s;
    // Look-alikes the editor did not offer are named by their text.
    QTest::newRow("a blank before the terminator")
        << "=いつ\n朝\n *****\n"_ba << u"セクション 1「いつ」の項目「 *****」は区切りの行（*****）に似ています"_s
        << u"項目 2"_s;
    QTest::newRow("a half-width title with a blank before it")
        << "=いつ\n朝\n =題\n"_ba
        << u"セクション 1「いつ」の項目「 =題」はタイトルの行（「=」で始まる行）に似ています"_s << u"項目 2"_s;
    QTest::newRow("a marker of mixed width") << "=いつ\n朝\n[ＥＮＡＢＬＥＤ]\n"_ba
                                             << u"[ENABLED] の行に似ていますが、項目として配られます。"
                                                u"セクションを配らないようにするには「使わない」を選びます"_s
                                             << u"半角で書いてください"_s;
    // The window's words for what the file writes as [ENABLED].
    QTest::newRow("sections never dealt")
        << "=いつ\n朝\n*****\n=五\n五\n*****\n"_ba
        << u"から後の、「使わない」にしていないセクション 1 個は配られません"_s << u"[ENABLED] の行のない"_s;
    QTest::newRow("no title") << "朝\n"_ba << u"セクション 1にはタイトルがありません"_s << u"「=」で始まる行"_s;
}

void TestCheckPanel::warningsInTheEditorsWords()
{
    QFETCH(QByteArray, firstSection);
    QFETCH(QString, said);
    QFETCH(QString, notSaid);

    QByteArray bytes = firstSection + kDealt;
    // The case of sections never dealt puts its extra section last.
    if (firstSection.contains("=五"))
        bytes = "=いつ\n朝\n"_ba + kDealt + "=五\n五\n*****\n"_ba;
    const auto window = open(bytes);
    const QString warnings = plain(window->check().warningTexts().join(u'\n'));
    if (said.isEmpty())
        QCOMPARE(warnings, u"警告はありません。"_s);
    else
        QVERIFY2(warnings.contains(said), qPrintable(warnings));
    QVERIFY2(!warnings.contains(notSaid), qPrintable(warnings));
}

void TestCheckPanel::choosingAWarningSelectsItsItem()
{
    // The third section holds a character that could not be read, in its
    // first item.
    const QByteArray bytes = "=いつ\n朝\n *****\n昼\n"_ba + QByteArray(kDealt).replace("先生", "先\xef\xbf\xbd生");
    const auto window = open(bytes);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *list = window->check().findChild<QListWidget *>(u"Warnings"_s);
    QList<std::pair<int, int>> chosen;
    for (int row = 0; row < list->count(); ++row) {
        const QString text = plain(list->item(row)->text());
        if (!text.contains(u"読み取れない"_s) && !text.contains(u"区切りの行"_s))
            continue;
        if (text.contains(u"読み取れない"_s))
            QVERIFY2(text.contains(u"セクション 3「だれが」の項目「先\uFFFD生」"_s), qPrintable(text));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        chosen.append({window->currentSection(), window->items().selectedItems().value(0, -1)});
    }
    QCOMPARE(chosen, (QList<std::pair<int, int>>{{0, 1}, {2, 0}}));
}

void TestCheckPanel::dealProblemSaysUnused()
{
    const auto window = open("=いつ\n朝\n*****\n=どこで\n[ENABLED]\n駅\n*****\n"_ba);
    const QString deal = window->check().dealText();
    QVERIFY2(deal.contains(u"「使わない」にしていないセクションが 1 個しかありません。ゲームには 4 個必要です。"_s),
             qPrintable(deal));
    QVERIFY2(!deal.contains(u"[ENABLED]"_s), qPrintable(deal));
}

void TestCheckPanel::bigFileSaysItIsBeingChecked()
{
    // A file this big is checked beside the window, which shows at once:
    // until the check answers, no section is said to be left undealt.
    const QByteArray bytes = kBigFirstSection + kDealt;
    DataEditorWindow window(DataDocument::fromBytes(bytes), DataEditorContext{&m_messages, &m_files, nullptr, {}});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *sections = window.findChild<QListView *>(u"SectionList"_s);
    auto *deal = window.findChild<PhraseLabel *>(u"DealLabel"_s);
    QVERIFY(sections && deal);
    const auto rows = [&] {
        QStringList texts;
        for (int row = 0; row < sections->model()->rowCount(); ++row)
            texts << sections->model()->index(row, 0).data().toString();
        return texts.join(u'\n');
    };
    QVERIFY(!window.check().isCurrent());
    QCOMPARE(sections->model()->rowCount(), 4);
    QVERIFY2(!rows().contains(u"配られない"_s) && !rows().contains(u"段目"_s), qPrintable(rows()));
    QCOMPARE(deal->phraseText(), u"確かめています…"_s);
    QCOMPARE(window.check().warningTexts(), QStringList{u"確かめています…"_s});

    QTRY_VERIFY_WITH_TIMEOUT(window.check().isCurrent(), 20000);
    QVERIFY2(plain(rows()).contains(u"1. いつ（1 項目）— 1 段目"_s), qPrintable(plain(rows())));
    QVERIFY2(deal->phraseText().startsWith(u"1 段目 ← セクション 1「"_s), qPrintable(deal->phraseText()));
    QCOMPARE(window.check().warningTexts(), QStringList{u"警告はありません。"_s});
}

void TestCheckPanel::tryWhileCheckingIsAnsweredByThatCheck()
{
    // 文を試す pressed while a big file is checked, the file not playable
    // (its fourth section unused): that check says so, and a later check
    // that finds it playable draws nothing by itself.
    SeededRandom random(2);
    const QByteArray bytes = kBigFirstSection + QByteArray(kDealt).replace("=何をした\n", "=何をした\n[ENABLED]\n");
    DataEditorWindow window(DataDocument::fromBytes(bytes), DataEditorContext{&m_messages, &m_files, &random, {}});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto *label = window.check().findChild<QLabel *>(u"SentenceLabel"_s);
    QVERIFY(window.check().trySentence().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(window.check().isCurrent(), 20000);
    QVERIFY2(label->text().contains(u"文を引けません"_s), qPrintable(label->text()));
    QVERIFY(window.session().apply(DocumentEdits::setMarked(window.session().content(), 3, false)));
    QVERIFY(!window.check().isCurrent());
    QTRY_VERIFY_WITH_TIMEOUT(window.check().isCurrent(), 20000);
    QVERIFY(window.check().dealText().startsWith(u"1 段目"_s));
    QVERIFY2(label->text().contains(u"文を引けません"_s), qPrintable(label->text()));
}

void TestCheckPanel::screenReaderHearsTheTexts()
{
    SeededRandom random(5);
    const auto window = open("=いつ\n朝\n"_ba + kDealt, &random);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const auto heard = [&](const QString &name, QAccessible::Text what) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window->findChild<QWidget *>(name));
        return face ? face->text(what) : QString();
    };
    QCOMPARE(heard(u"DealLabel"_s, QAccessible::Name), u"配られるセクション"_s);
    QCOMPARE(heard(u"DealLabel"_s, QAccessible::Description), window->check().dealText());
    QVERIFY(plain(heard(u"DealLabel"_s, QAccessible::Description)).contains(u"4 段目 ← セクション 4「何をした」"_s));

    QCOMPARE(heard(u"SentenceLabel"_s, QAccessible::Name), u"試した文"_s);
    const QString sentence = window->check().trySentence();
    QCOMPARE(sentence, u"朝 駅 先生 寝た"_s);
    const QString described = heard(u"SentenceLabel"_s, QAccessible::Description);
    QVERIFY2(described.endsWith(u"→ \u2068朝 駅 先生 寝た\u2069"_s), qPrintable(described));
    // A file that can no longer be played says so to the ear too.
    QVERIFY(window->session().apply(DocumentEdits::setMarked(window->session().content(), 0, true)));
    window->check().refreshReport();
    QVERIFY(heard(u"SentenceLabel"_s, QAccessible::Description).contains(u"文を引けません"_s));
}

void TestCheckPanel::wrappedWarningsAreShownWhole()
{
    const auto window = open("=いつ\n朝\n *****\n =題\n *;メモ\n[ＥＮＡＢＬＥＤ]\n"_ba + kDealt);
    window->resize(1024, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *list = window->check().findChild<QListWidget *>(u"Warnings"_s);
    QVERIFY(list->count() >= 3);
    int wrapped = 0;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const QRect rect = list->visualItemRect(item);
        const QRect needed =
            list->fontMetrics().boundingRect(QRect(0, 0, rect.width() - 8, 10000), Qt::TextWordWrap, item->text());
        if (needed.height() > 2 * list->fontMetrics().height())
            ++wrapped;
        QVERIFY2(rect.height() >= needed.height(),
                 qPrintable(u"%1: %2 < %3"_s.arg(item->text()).arg(rect.height()).arg(needed.height())));
    }
    // The column is narrow enough that rows do wrap.
    QVERIFY(wrapped > 0);
}

void TestCheckPanel::dealBreaksBetweenPhrases()
{
    const auto window = open("=朝ごはんの時間に\n朝\n"_ba + kDealt);
    window->resize(1024, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *label = window->check().findChild<PhraseLabel *>(u"DealLabel"_s);
    QVERIFY(label);
    QCOMPARE(label->phraseText(), window->check().dealText());
    // Made narrow, the label breaks its lines between phrases, and shows
    // them all: its height is what its lines need.
    for (const int width : {90, 140, 220}) {
        label->resize(width, label->heightForWidth(width));
        QApplication::processEvents();
        const QStringList lines = label->text().split(u'\n');
        QVERIFY2(lines.size() > 4, qPrintable(label->text()));
        QCOMPARE(QString(lines.join(QString())).remove(u' '), QString(label->phraseText()).remove(u'\n').remove(u' '));
        for (const QString &line : lines) {
            // A word of kana is known as one by the analyser alone; a kanji
            // compound is kept whole either way.
            if (hasMorphologicalAnalyser())
                QVERIFY2(!line.endsWith(u"朝ご"_s) && !line.startsWith(u"はん"_s), qPrintable(label->text()));
            QVERIFY2(!line.endsWith(u"時"_s) && !line.startsWith(u"間"_s), qPrintable(label->text()));
        }
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, label->text());
        QVERIFY(label->heightForWidth(width) >= needed.height());
    }
    if (!hasMorphologicalAnalyser())
        QSKIP("no MeCab with a dictionary here: that no line breaks inside a word of kana was not checked");
}

void TestCheckPanel::closingMarksStayOnTheirLine_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a quoted title")
        << u"・セクション 5「\u2068何をした\u2069」から後の、「使わない」にしていないセクション 3 個は配られません。"_s;
    QTest::newRow("commas and stops") << u"朝ごはんの時間に、駅の前で、先生が寝た。そして夜になった。"_s;
}

void TestCheckPanel::closingMarksStayOnTheirLine()
{
    QFETCH(QString, text);

    const QFontMetricsF metrics(QApplication::font());
    for (qreal width = metrics.horizontalAdvance(u"あ"_s) * 4; width < metrics.horizontalAdvance(text);
         width += metrics.horizontalAdvance(u"あ"_s)) {
        const QStringList lines = wrapAtPhrases(text, metrics, width);
        QCOMPARE(lines.join(QString()).remove(u' '), QString(text).remove(u' '));
        for (const QString &line : lines.sliced(1)) {
            const QString shown = QString(line).remove(QChar(0x2068)).remove(QChar(0x2069));
            QVERIFY2(!shown.startsWith(u'」') && !shown.startsWith(u'、') && !shown.startsWith(u'。'),
                     qPrintable(lines.join(u'|')));
        }
    }
}

} // namespace porukano::test

QTEST_MAIN(porukano::test::TestCheckPanel)
#include "tst_checkpanel.moc"
