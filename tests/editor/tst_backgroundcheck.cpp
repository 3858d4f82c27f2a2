#include "BackgroundCheck.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

DataDocument documentOf(const QString &text)
{
    return DataDocument::fromBytes(text.toUtf8());
}

const QString kFile = u"=いつ\n朝\n朝\n*****\n=どこで\n@で\n駅\n*****\n=だれが\n朝\n*****\n=何をした\n寝た\n*****\n"_s;

} // namespace

// The checks of the editor's panel, made away from the window's thread.
class TestBackgroundCheck : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheCheckMadeHere();
    void requestsFoldIntoTheLatest();
    void noAnswerAfterTheCheckIsGone();
    void goingDoesNotWaitForARunningCheck();
    void textTheEncodingCannotHold();
    void decodesInPiecesAsTheGame_data();
    void decodesInPiecesAsTheGame();
    void bigFileReportedAsTheGameReadsIt_data();
    void bigFileReportedAsTheGameReadsIt();
};

void TestBackgroundCheck::answersAsTheCheckMadeHere()
{
    QObject context;
    QList<FileCheck> answers;
    BackgroundCheck check(&context, [&](const FileCheck &answer) { answers << answer; });
    const DataDocument document = documentOf(kFile);
    const quint64 generation = check.request(document, u"list"_s);
    QTRY_COMPARE(answers.size(), 1);
    const FileCheck &answer = answers.front();
    QCOMPARE(answer.generation, generation);
    const FileCheck here = FileCheck::of(document, u"list"_s);
    QVERIFY(answer.report && here.report);
    QCOMPARE(answer.report->deal(), here.report->deal());
    QCOMPARE(answer.report->deal(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(answer.report->warnings().size(), here.report->warnings().size());
    QCOMPARE(answer.duplicates.repeats, (QList<DuplicateReport::Repeat>{{0, 1, 0}}));
    QCOMPARE(answer.duplicates.shared, (QList<DuplicateReport::Shared>{{2, 0, 0, 0}}));
    QCOMPARE(answer.duplicates.repeats, here.duplicates.repeats);
    QCOMPARE(answer.encodingProblem, QString());
}

void TestBackgroundCheck::requestsFoldIntoTheLatest()
{
    QObject context;
    QList<FileCheck> answers;
    BackgroundCheck check(&context, [&](const FileCheck &answer) { answers << answer; });
    // A list big enough that the first check is still running when the
    // next requests come.
    QString big = u"=いつ\n"_s;
    for (int k = 0; k < 30000; ++k)
        big += u"項目%1\n"_s.arg(k);
    big += u"*****\n"_s;
    check.request(documentOf(big), u"list"_s);
    for (int i = 0; i < 5; ++i)
        check.request(documentOf(u"=いつ\n%1\n*****\n"_s.arg(i)), u"list"_s);
    check.waitForIdle();
    QTRY_VERIFY(!answers.isEmpty() && answers.last().generation == check.latestRequest());
    QVERIFY2(answers.size() < 6, qPrintable(QString::number(answers.size())));
    // The last answer is about the last document.
    QCOMPARE(answers.last().report->tables().itemText(1, 1), u"4"_s);
    for (int i = 1; i < answers.size(); ++i)
        QVERIFY(answers[i].generation > answers[i - 1].generation);
}

void TestBackgroundCheck::noAnswerAfterTheCheckIsGone()
{
    QObject context;
    int answers = 0;
    auto check = std::make_unique<BackgroundCheck>(&context, [&](const FileCheck &) { ++answers; });
    check->request(documentOf(kFile), u"list"_s);
    check->waitForIdle();
    // Answered in the thread, not yet delivered: the object goes first.
    check.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(answers, 0);
}

void TestBackgroundCheck::goingDoesNotWaitForARunningCheck()
{
    QObject context;
    int answers = 0;
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> finished{false};
    auto check = std::make_unique<BackgroundCheck>(
        &context, [&](const FileCheck &) { ++answers; },
        [&](const DataDocument &document, const QString &name, PlainFormCache *cache) {
            entered.release();
            release.acquire();
            FileCheck made = FileCheck::of(document, name, cache);
            finished = true;
            return made;
        });
    check->request(documentOf(kFile), u"list"_s);
    QVERIFY(entered.tryAcquire(1, 10000));
    // An editor closed while its check runs does not wait for it. Were it
    // to wait, this thread would hang: a guard lets the check go on after
    // a while, and says so.
    QSemaphore guardOff;
    std::atomic<bool> guardFired{false};
    std::thread guard([&] {
        if (!guardOff.tryAcquire(1, 10000)) {
            guardFired = true;
            release.release();
        }
    });
    check.reset();
    guardOff.release();
    guard.join();
    QVERIFY(!guardFired);
    QVERIFY(!finished);
    // The check ends on its own, and its answer goes nowhere.
    release.release();
    QTRY_VERIFY(finished.load());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(answers, 0);
}

void TestBackgroundCheck::textTheEncodingCannotHold()
{
    const QByteArray bytes = "=\x82\xa2\x82\xc2\r\n\x92\xa9\r\n*****\r\n"_ba; // =いつ 朝, Shift_JIS
    DataDocument document = DataDocument::fromBytes(bytes);
    QCOMPARE(document.format().encoding, TextEncoding::ShiftJis);
    const DocumentEdit edit = DocumentEdits::insertItems(document.content(), 0, 1, {u"波\u301C"_s});
    QVERIFY(edit.ok);
    document.setContent(edit.after);
    const FileCheck check = FileCheck::of(document, u"list"_s);
    QVERIFY(check.encodingProblem.contains(u"Shift_JIS"_s));
    // The report is made all the same, on the text as UTF-8.
    QCOMPARE(check.report->tables().itemCount(1), 2);
}

void TestBackgroundCheck::decodesInPiecesAsTheGame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray lines = "=いつ\n朝\n長い長い長い項目\n*****\n=どこで\n@で\n駅\n*****\n"_ba;
    QTest::newRow("UTF-8") << lines.repeated(3);
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF"_ba + lines.repeated(3);
    QTest::newRow("a mark again where a piece begins")
        << "\xEF\xBB\xBF"_ba + lines + "\xEF\xBB\xBF朝\n"_ba + lines + "\n\xEF\xBB\xBF"_ba;
    QTest::newRow("broken sequences behind a mark")
        << "\xEF\xBB\xBF"_ba + lines + "\xE9\x95\n\x95\x95\n朝\xE9\r\n\xF0\x9F\x98\n"_ba + lines + "\xE9"_ba;
    QTest::newRow("Shift_JIS, broken only far in") << lines.repeated(3) + "=\x82\xa2\x82\xc2\r\n\x92\xa9\r\n"_ba;
    QTest::newRow("UTF-16") << "\xFF\xFE"_ba
                                   + QByteArray(
                                       reinterpret_cast<const char *>(u"=いつ\n朝\n*****\n"_s.repeated(4).utf16()),
                                       2 * 4 * 12);
    QTest::newRow("line ends of every kind") << "朝\r\n昼\r夜\n\n\r\r\n"_ba.repeated(5);
    QTest::newRow("a line longer than a piece") << lines + "長"_ba.repeated(40) + "\n"_ba + lines;
    QTest::newRow("no line end at all") << "長"_ba.repeated(40);
    QTest::newRow("emoji across pieces") << "=\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n"_ba.repeated(9);
}

void TestBackgroundCheck::decodesInPiecesAsTheGame()
{
    QFETCH(QByteArray, bytes);
    const DecodedText game = decodeDataFile(bytes);
    for (const qsizetype pieceBytes : {1, 5, 8, 32, 4096}) {
        const DecodedText pieces = decodeDataFileInParallel(bytes, pieceBytes);
        QCOMPARE(pieces.encoding, game.encoding);
        QCOMPARE(pieces.ok, game.ok);
        QCOMPARE(pieces.text, game.text);
    }
}

void TestBackgroundCheck::bigFileReportedAsTheGameReadsIt_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("huge");
    // Big enough to be decoded in pieces, with warnings on both sides of the
    // huge item: a look-alike terminator, undecodable text and a section
    // that is never dealt.
    const QByteArray kanji = "長"_ba.repeated(3'000'000);
    QTest::newRow("UTF-8") << QByteArray() << kanji;
    QTest::newRow("UTF-8 with a mark and broken bytes") << "\xEF\xBB\xBF"_ba << kanji + "\xE9\x95"_ba + kanji;
}

void TestBackgroundCheck::bigFileReportedAsTheGameReadsIt()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, huge);
    const QByteArray bytes =
        head + "=いつ\n＊＊＊＊＊\n朝\n"_ba + huge
        + "\n*****\n=どこで\n駅\n*****\n=だれが\n猫\n*****\n=何をした\n寝た\n*****\n=余り\n夜\n"_ba;
    const DataDocument document = DataDocument::fromBytes(bytes);
    const FileCheck check = FileCheck::of(document, u"list"_s);
    const DataFileReport game = DataFileReport::inspectBytes(document.encode().bytes, u"list"_s);
    QCOMPARE(check.report->load().encoding, game.load().encoding);
    QCOMPARE(check.report->deal(), game.deal());
    QCOMPARE(check.report->tables().itemCount(1), game.tables().itemCount(1));
    QCOMPARE(check.report->tables().itemText(1, 3), game.tables().itemText(1, 3));
    QStringList warnings, gameWarnings;
    for (const ReportWarning &w : check.report->warnings())
        warnings << w.message();
    for (const ReportWarning &w : game.warnings())
        gameWarnings << w.message();
    QCOMPARE(warnings, gameWarnings);
    QVERIFY(warnings.size() >= 2);
}

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestBackgroundCheck)
#include "tst_backgroundcheck.moc"
