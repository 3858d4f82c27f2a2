#include "BackgroundCheck.h"

#include <QCoreApplication>
#include <QTest>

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
    void textTheEncodingCannotHold();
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

} // namespace porukano

QTEST_GUILESS_MAIN(porukano::TestBackgroundCheck)
#include "tst_backgroundcheck.moc"
