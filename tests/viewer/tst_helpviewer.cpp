/*
 * Drives the help viewer as a player would, against small fixture help files. Each test makes a
 * Sandbox of private folders, a presenter that records messages instead of showing them, and a
 * session whose start() is given a file and a request. The outcome says whether this session shows
 * a window, handed the request to one already open, or failed. The window finishes loading in the
 * event loop, so tests wait with QTRY macros or signal spies before they look at its topic pane,
 * index or search page. The sandbox is declared before the session so that its folders outlive the
 * viewer using them.
 */
#include "HelpIndexPage.h"
#include "HelpSearchPage.h"
#include "HelpTopicBrowser.h"
#include "HelpViewerSession.h"
#include "HelpViewerWindow.h"
#include "JapaneseFonts.h"
#include "MessagePresenter.h"
#include "RecordingPresenter.h"

#include <QDir>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

using test::RecordingPresenter;

const QString kFixture = QStringLiteral(PORUKANO_HELP_FIXTURE);
const QString kNoContentsFixture = QStringLiteral(PORUKANO_HELP_FIXTURE_NO_CONTENTS);

QUrl fixtureTopic(const QString &file)
{
    return QUrl(u"qthelp://jp.example.helpfixture/doc/"_s + file);
}

// The request for the contents topic, context number 1. In the main fixture it leads to
// contents.html; in the other fixture no topic answers it.
HelpViewerRequest contents()
{
    return {HelpViewerRequest::Kind::Context, 1};
}

// The request that brings up the index page; the topic pane still gets the contents topic if
// nothing else is open.
HelpViewerRequest finder()
{
    return {HelpViewerRequest::Kind::Finder, 1};
}

// Japanese is typed through the input method, which commits whole words.
void type(QWidget *widget, const QString &text)
{
    // The text is inserted at the cursor, as real input would be, so a box that already holds text
    // must be cleared first. sendEvent() delivers at once, and callers may check the result on the
    // next line.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Private folders for one viewer, so that no test meets another's lock.
struct Sandbox
{
    // Deletes the folder and what is in it when the Sandbox goes out of scope.
    QTemporaryDir dir;
    HelpViewerPlaces places() const
    {
        // These are only paths: filePath() creates nothing. A test that needs one of the folders
        // to exist beforehand makes it itself.
        return {{dir.filePath(u"search"_s)}, dir.filePath(u"runtime"_s), dir.filePath(u"cache"_s)};
    }
};

} // namespace

// The test slots share no fields, so each can run alone or in another order; initTestCase() only
// sets up fonts and checks the fixture.
class TestHelpViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensAtTheContentsTopic();
    void finderShowsTheIndexAndFindsAKeyword();
    void keywordWithSeveralTopicsOffersThemAll();
    void indexListsJapaneseWordsFirst();
    void searchFindsWordsOfTheBody_data();
    void searchFindsWordsOfTheBody();
    void titleNamesTheHelpOnce();
    void goesBackAndForward();
    void requestBeforeTheIndexIsBuiltWaits();
    void missingContentsTopicIsReportedInThePane();
    void missingOrBrokenHelpFileIsReported_data();
    void missingOrBrokenHelpFileIsReported();
    void bareNameIsFoundInTheViewersPlaces();
    void secondRequestForTheSameFileGoesToTheOpenViewer();
    void anotherHelpFileGetsAViewerOfItsOwn();
    void showsTheFileEvenWithoutAChannel();
    void topicPaneLoadsOnlyFromTheHelpFile_data();
    void topicPaneLoadsOnlyFromTheHelpFile();
    void linksOutOfTheHelpFileGoToTheDesktop();
};

void TestHelpViewer::initTestCase()
{
    installFontSubstitutions();
    // A failure here makes QtTest skip the remaining tests, so a missing fixture is reported once
    // by its path and not as a row of odd failures.
    QVERIFY2(QFile::exists(kFixture), qPrintable(kFixture));
}

void TestHelpViewer::opensAtTheContentsTopic()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QTRY_VERIFY(window->isReady());

    QCOMPARE(window->contentsTopicUrl(), fixtureTopic(u"contents.html"_s));
    // The pane is checked with a retry because its page may arrive a little after the window says
    // it is ready.
    QTRY_COMPARE(window->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    QVERIFY(window->topicBrowser()->toPlainText().contains(u"目次のトピック"_s));
    // The window title is the topic's own title followed by the name of the help.
    QCOMPARE(window->windowTitle(), u"目次のトピック - ポルカノ ヘルプ"_s);
    QVERIFY(!window->isIndexShown());
    QHelpContentWidget *tree = window->helpEngine()->contentWidget();
    // The tree is compared with its own lookup of the address, so the test does not depend on the
    // row where the topic stands.
    QCOMPARE(tree->currentIndex(), tree->indexOf(fixtureTopic(u"contents.html"_s)));
    QVERIFY(tree->isExpanded(tree->currentIndex()));
    QVERIFY(messages.shown.isEmpty());

    // The page's style sheet came out of the help file as well.
    QVERIFY(window->topicBrowser()
                ->loadResource(QTextDocument::StyleSheetResource, fixtureTopic(u"style.css"_s))
                .toString()
                .contains(u"#204a87"_s));
}

void TestHelpViewer::finderShowsTheIndexAndFindsAKeyword()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, finder()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check below needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(window));

    QVERIFY(window->isIndexShown());
    auto *filter = window->findChild<QLineEdit *>(u"IndexFilter"_s);
    QVERIFY(filter);
    QCOMPARE(QApplication::focusWidget(), filter);
    QHelpIndexWidget *index = window->helpEngine()->indexWidget();
    // The unfiltered count, against which the filtered count of 2 below is measured.
    QCOMPARE(index->model()->rowCount(), 6);
    // The pane beside the index is not left blank.
    QTRY_COMPARE(window->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));

    type(filter, u"データ"_s);
    QCOMPARE(index->model()->rowCount(), 2);
    // Filtering also puts the current row on a match, so Return would open it without any arrow
    // key.
    QCOMPARE(index->currentIndex().data().toString(), u"データファイル"_s);
    QTest::keyClick(index, Qt::Key_Down);
    QCOMPARE(index->currentIndex().data().toString(), u"データファイルの例"_s);
    // The arrow keys in the filter box walk the list as well.
    QTest::keyClick(filter, Qt::Key_Up);
    QCOMPARE(index->currentIndex().data().toString(), u"データファイル"_s);

    // At this point Down and Up have cancelled out, and the current row is データファイル again, whose
    // topic is datafile.html.
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_COMPARE(window->topicBrowser()->source(), fixtureTopic(u"datafile.html"_s));
    QCOMPARE(window->windowTitle(), u"データファイル - ポルカノ ヘルプ"_s);
    // The contents tree follows the topic.
    QHelpContentWidget *tree = window->helpEngine()->contentWidget();
    QCOMPARE(tree->currentIndex(), tree->indexOf(fixtureTopic(u"datafile.html"_s)));
}

void TestHelpViewer::indexListsJapaneseWordsFirst()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, finder()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    // "F1" sorts before every kana and kanji by code; a player looks for
    // the words first.
    QAbstractItemModel *model = window->helpEngine()->indexWidget()->model();
    // Six keywords fill rows 0 to 5, so row 5 below is the last one.
    QCOMPARE(model->rowCount(), 6);
    QVERIFY(isJapaneseKeyword(model->index(0, 0).data().toString()));
    QCOMPARE(model->index(5, 0).data().toString(), u"F1"_s);
    // Typing and clearing the filter keeps that order, and a Latin keyword
    // is still found.
    auto *filter = window->findChild<QLineEdit *>(u"IndexFilter"_s);
    type(filter, u"F"_s);
    QCOMPARE(window->helpEngine()->indexWidget()->currentIndex().data().toString(), u"F1"_s);
    // A change made by the program, not by typing: QLineEdit emits textChanged for it but not
    // textEdited. The full list must come back all the same.
    filter->clear();
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->index(5, 0).data().toString(), u"F1"_s);
}

void TestHelpViewer::searchFindsWordsOfTheBody_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("topic");
    // Words no title or keyword holds, only the text of 遊び方: a Latin word
    // among spaces, and a Japanese one inside a sentence.
    QTest::newRow("Japanese word") << u"ペンギン"_s << u"play.html"_s;
    QTest::newRow("Latin word") << u"kazoo"_s << u"play.html"_s;
}

void TestHelpViewer::searchFindsWordsOfTheBody()
{
    QFETCH(QString, words);
    QFETCH(QString, topic);
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    // Ctrl+F opens the search with the keyboard in its box.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Sent to the window and not to the box, so that the shortcut itself has to open the page and
    // move the focus.
    QTest::keySequence(window, QKeySequence::Find);
    HelpSearchPage *page = window->searchPage();
    QCOMPARE(QApplication::focusWidget(), page->queryBox());

    // The spy is in place before Return starts the search, and serves the second search below as
    // well.
    QSignalSpy searched(page, &HelpSearchPage::searched);
    type(page->queryBox(), words);
    QTest::keyClick(page->queryBox(), Qt::Key_Return);
    QVERIFY(searched.wait(10000));
    const QList<QUrl> found = page->foundTopics();
    // Just one topic holds each word, so a second result would mean the search matches too
    // loosely.
    QCOMPARE(found.size(), 1);
    // A result may point to a place inside the page; only the page matters here.
    QCOMPARE(found.first().adjusted(QUrl::RemoveFragment), fixtureTopic(topic));

    // A found topic opens in the pane beside.
    auto *results = page->findChild<QListWidget *>(u"SearchResults"_s);
    // The test picks no row first: Return in the list is expected to open the one result as it
    // stands.
    QTest::keyClick(results, Qt::Key_Return);
    QTRY_COMPARE(window->topicBrowser()->source().adjusted(QUrl::RemoveFragment), fixtureTopic(topic));

    // A word the help does not hold finds nothing, and says so.
    page->queryBox()->setText(u"存在しない言葉xyzzy"_s);
    QTest::keyClick(page->queryBox(), Qt::Key_Return);
    // wait() needs a new signal, so the one recorded for the first search does not satisfy it. The
    // search must report its end even when it finds nothing.
    QVERIFY(searched.wait(10000));
    QVERIFY(page->foundTopics().isEmpty());
}

void TestHelpViewer::titleNamesTheHelpOnce()
{
    // The game's own contents topic is called "ポルカノ ヘルプ 目次": the
    // window does not repeat the help's name after it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    // The real page has to be in place first, or its late arrival would overwrite the text set
    // below.
    QTRY_COMPARE(window->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    window->topicBrowser()->setHtml(u"<title>ポルカノ ヘルプ 目次</title><p>x</p>"_s);
    // setHtml() changes the text but not the source, so the signal that makes the window read the
    // title again is sent by hand.
    emit window->topicBrowser()->sourceChanged(fixtureTopic(u"contents.html"_s));
    // The help's name is taken off the front of "ポルカノ ヘルプ 目次", which leaves "目次", and then added
    // once at the end.
    QCOMPARE(window->windowTitle(), u"目次 - ポルカノ ヘルプ"_s);
}

void TestHelpViewer::keywordWithSeveralTopicsOffersThemAll()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, finder()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    auto *filter = window->findChild<QLineEdit *>(u"IndexFilter"_s);
    auto *documents = window->findChild<QListWidget *>(u"IndexDocuments"_s);
    QVERIFY(filter && documents);
    // isHidden() asks about the list's own state. It does not turn true merely because a parent is
    // out of sight, as !isVisible() would.
    QVERIFY(documents->isHidden());

    type(filter, u"スタート"_s);
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_VERIFY(documents->isVisible());
    QCOMPARE(documents->count(), 2);
    QStringList titles;
    for (int row = 0; row < documents->count(); ++row)
        titles.append(documents->item(row)->text());
    // Sorted so that the test does not depend on the order in which the topics are offered. By
    // character code, キ comes before 遊.
    titles.sort();
    QCOMPARE(titles, (QStringList{u"キーボード"_s, u"遊び方"_s}));
    const QUrl first = window->topicBrowser()->source();
    // The first topic offered opens straight away, so the player sees a page before choosing. Each
    // row keeps its address under Qt::UserRole.
    QCOMPARE(first, documents->item(0)->data(Qt::UserRole).toUrl());

    QListWidgetItem *other = documents->item(1);
    // A row outside the visible part of the list could not be hit by the click below.
    documents->scrollToItem(other);
    // The click goes to the viewport because that is the widget that receives the mouse in an item
    // view, and visualItemRect() gives its coordinates.
    QTest::mouseClick(documents->viewport(), Qt::LeftButton, {}, documents->visualItemRect(other).center());
    QTRY_COMPARE(window->topicBrowser()->source(), other->data(Qt::UserRole).toUrl());
    QVERIFY(window->topicBrowser()->source() != first);

    // A keyword with one topic needs no choice.
    filter->clear();
    type(filter, u"マーカー"_s);
    QTest::keyClick(filter, Qt::Key_Return);
    // The keyword points to a place inside the page, so the fragment has to survive up to the
    // pane.
    QTRY_COMPARE(window->topicBrowser()->source(), fixtureTopic(u"datafile.html#marker"_s));
    // The list shown for the earlier keyword must be put away again, not just left unfilled.
    QVERIFY(documents->isHidden());
}

void TestHelpViewer::goesBackAndForward()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_COMPARE(window->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    auto *back = window->findChild<QAction *>(u"Back"_s);
    auto *forward = window->findChild<QAction *>(u"Forward"_s);
    auto *home = window->findChild<QAction *>(u"Home"_s);
    QVERIFY(back && forward && home);
    // The first page is the start of the history: nothing lies behind it, and there must be no
    // blank page to go back to.
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // A link on the page leads on, relative to the page.
    emit window->topicBrowser()->anchorClicked(fixtureTopic(u"play.html"_s));
    QCOMPARE(window->topicBrowser()->source(), fixtureTopic(u"play.html"_s));
    QVERIFY(back->isEnabled());

    back->trigger();
    QCOMPARE(window->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    QVERIFY(forward->isEnabled());
    // The history holds contents.html and play.html. Going back reaches its start, so Back goes
    // dead while Forward comes alive.
    QVERIFY(!back->isEnabled());

    forward->trigger();
    QCOMPARE(window->topicBrowser()->source(), fixtureTopic(u"play.html"_s));
    QVERIFY(!forward->isEnabled());

    // Home is a new step and not a jump back in the history: the path is now contents, play,
    // contents, so Back stays enabled.
    home->trigger();
    QCOMPARE(window->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    QVERIFY(back->isEnabled());
}

void TestHelpViewer::requestBeforeTheIndexIsBuiltWaits()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    // Asked at once, before QtHelp has built anything: only the last request
    // counts once it has.
    QVERIFY(!window->isReady());
    window->apply(finder());
    // Made before events are processed again, so the signal cannot slip past between the request
    // and the wait.
    QSignalSpy ready(window, &HelpViewerWindow::ready);
    QVERIFY(ready.wait());
    // The session was started with the contents request. The index on show proves that the later
    // request replaced it.
    QVERIFY(window->isIndexShown());
}

void TestHelpViewer::missingContentsTopicIsReportedInThePane()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    // A file without a contents topic still opens: the outcome is Showing, and the gap is told in
    // the pane, not in a message box.
    QCOMPARE(session.start(kNoContentsFixture, contents()), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());

    QVERIFY(window->contentsTopicUrl().isEmpty());
    QVERIFY(window->topicBrowser()->toPlainText().contains(u"このヘルプ ファイルには目次のトピックがありません。"_s));
    QCOMPARE(window->windowTitle(), u"トピックが見つかりません - ポルカノ ヘルプ"_s);
    QVERIFY(messages.shown.isEmpty());

    // Its index still works.
    window->apply(finder());
    // No wait is needed here, because a window that is ready carries out a request at once.
    QVERIFY(window->isIndexShown());
    QCOMPARE(window->helpEngine()->indexWidget()->model()->rowCount(), 1);

    // So does a context number no topic carries.
    window->apply({HelpViewerRequest::Kind::Context, 42});
    // The notice names the number asked for, which tells it apart from the notice about the
    // missing contents topic above.
    QVERIFY(window->topicBrowser()->toPlainText().contains(u"番号 42 のトピックがありません"_s));
}

// In the given column "@" stands for the sandbox folder. The text column holds a part of the
// message that names the failure, and detail a part of its explanation. A name searched for in
// vain gets the list of places, while a full path that fails is said to be moved or deleted.
void TestHelpViewer::missingOrBrokenHelpFileIsReported_data()
{
    QTest::addColumn<QString>("given");   // relative to the sandbox, or a bare name
    QTest::addColumn<QString>("content"); // written to the sandbox's "broken.HLP"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");

    QTest::newRow("bare name found nowhere")
        << u"Game.HLP"_s << QString() << u"ヘルプ ファイル「Game.HLP」が見つかりません。"_s
        << u"次の場所を探しました"_s;
    QTest::newRow("full path gone") << u"@/gone/Game.HLP"_s << QString() << u"が見つかりません。"_s
                                    << u"移動されたか、削除された"_s;
    QTest::newRow("a folder of the name")
        << u"@/search"_s << QString() << u"が見つかりません。"_s << u"移動されたか、削除された"_s;
    QTest::newRow("not a help file") << u"@/broken.HLP"_s << u"not a help file at all"_s
                                     << u"はヘルプ ファイルとして開けません。"_s << u"壊れているか"_s;
    QTest::newRow("empty file") << u"@/broken.HLP"_s << u""_s << u"はヘルプ ファイルとして開けません。"_s
                                << u"壊れているか"_s;
}

void TestHelpViewer::missingOrBrokenHelpFileIsReported()
{
    QFETCH(QString, given);
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(QString, detail);

    Sandbox sandbox;
    // Created so that the row "@/search" names something that exists but is a folder, which has to
    // be treated as a file not found.
    QVERIFY(QDir().mkpath(sandbox.dir.filePath(u"search"_s)));
    // Null content means that no file is to be written. isEmpty() would be the wrong question,
    // since it would also skip a file meant to be created with nothing in it.
    if (!content.isNull()) {
        // Kept inside this block so that the destructor flushes and closes the file before the
        // session reads it.
        QFile broken(sandbox.dir.filePath(u"broken.HLP"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(content.toUtf8());
    }
    // "@/gone/Game.HLP" becomes a full path under the sandbox; the bare "Game.HLP" has no "@" and
    // stays a name to search for.
    given.replace(u"@"_s, sandbox.dir.path());

    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(given, contents()), HelpViewerSession::Outcome::Failed);
    // A failed start leaves no window behind, so callers must look at the outcome before using
    // window().
    QVERIFY(!session.window());
    // One failure gives one message, not one for each place that was searched.
    QCOMPARE(messages.shown.size(), 1);
    const Message &message = messages.shown.first();
    QCOMPARE(message.title, u"ポルカノ ヘルプ"_s);
    QVERIFY2(message.text.contains(text), qPrintable(message.text));
    QVERIFY2(message.detail.contains(detail), qPrintable(message.detail));
    QCOMPARE(message.icon, QMessageBox::Warning);
}

void TestHelpViewer::bareNameIsFoundInTheViewersPlaces()
{
    Sandbox sandbox;
    const QString first = sandbox.dir.filePath(u"first"_s);
    const QString second = sandbox.dir.filePath(u"second"_s);
    QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));
    // Only the second folder gets a copy. The first exists but is empty, so the search must go
    // past a place without a match.
    QVERIFY(QFile::copy(kFixture, second + u"/Game.HLP"_s));
    // The name alone, in a folder that comes later in the list.
    HelpViewerPlaces places = sandbox.places();
    places.searchDirs = {first, second};

    RecordingPresenter messages;
    HelpViewerSession session(places, messages);
    QCOMPARE(session.start(u"Game.HLP"_s, contents()), HelpViewerSession::Outcome::Showing);
    // The session keeps the canonical path, with symbolic links resolved. The temporary folder may
    // itself be reached through a link, so the plain path could differ.
    QCOMPARE(session.helpFile(), QFileInfo(second + u"/Game.HLP"_s).canonicalFilePath());
    QTRY_COMPARE(session.window()->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    QVERIFY(messages.shown.isEmpty());
}

void TestHelpViewer::secondRequestForTheSameFileGoesToTheOpenViewer()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    // Stays alive to the end of the test, since the later sessions need an open viewer to hand
    // their requests to. They find it because they are given the same places.
    HelpViewerSession open(sandbox.places(), messages);
    QCOMPARE(open.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    QTRY_VERIFY(open.window()->isReady());
    QVERIFY(!open.window()->isIndexShown());
    // Minimised so that the forwarded request has to bring the window back, not just change its
    // page.
    open.window()->showMinimized();

    // The same file reached by another path is the same help file.
    const QString sameFile = QFileInfo(kFixture).absolutePath() + u"/./"_s + QFileInfo(kFixture).fileName();
    HelpViewerSession second(sandbox.places(), messages);
    QCOMPARE(second.start(sameFile, finder()), HelpViewerSession::Outcome::Forwarded);
    // A session that forwards its request makes no window of its own, and its program has nothing
    // to show.
    QVERIFY(!second.window());

    // The request reaches the open viewer through the event loop, so its effect is waited for. By
    // then the window must also be restored, as the next two lines check.
    QTRY_VERIFY(open.window()->isIndexShown());
    QVERIFY(!open.window()->isMinimized());
    QVERIFY(open.window()->isVisible());

    // A third request, this time the other way from index to contents, shows that the open viewer
    // goes on listening after it has served one.
    HelpViewerSession third(sandbox.places(), messages);
    QCOMPARE(third.start(kFixture, contents()), HelpViewerSession::Outcome::Forwarded);
    QTRY_VERIFY(!open.window()->isIndexShown());
    QVERIFY(messages.shown.isEmpty());
}

void TestHelpViewer::anotherHelpFileGetsAViewerOfItsOwn()
{
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession one(sandbox.places(), messages);
    // Both sessions share the same folders and are alive together, so only the help file can keep
    // them apart.
    HelpViewerSession other(sandbox.places(), messages);
    QCOMPARE(one.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    QCOMPARE(other.start(kNoContentsFixture, contents()), HelpViewerSession::Outcome::Showing);
    QVERIFY(one.window() != other.window());
}

void TestHelpViewer::showsTheFileEvenWithoutAChannel()
{
    Sandbox sandbox;
    // A runtime folder that cannot be made, under a regular file.
    QFile blocker(sandbox.dir.filePath(u"blocker"_s));
    // Opening for writing is what creates the file; its content does not matter.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HelpViewerPlaces places = sandbox.places();
    // A folder cannot be made beneath a regular file whatever rights the user has, so this fails
    // for an administrator too, unlike a folder with its write permission removed.
    places.runtimeDir = blocker.fileName() + u"/runtime"_s;
    // The cache cannot be made either, so the viewer has to do without both folders and still open
    // the file.
    places.cacheDir = blocker.fileName() + u"/cache"_s;

    RecordingPresenter messages;
    HelpViewerSession session(places, messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    QTRY_COMPARE(session.window()->topicBrowser()->source(), fixtureTopic(u"contents.html"_s));
    // The player is not told about the lost channel, since the help itself is on show.
    QVERIFY(messages.shown.isEmpty());
}

void TestHelpViewer::topicPaneLoadsOnlyFromTheHelpFile_data()
{
    // Held as an int because QTextBrowser::loadResource() takes the resource type as one.
    QTest::addColumn<int>("type");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("contains"); // empty: nothing is loaded

    QTest::newRow("topic") << int(QTextDocument::HtmlResource) << fixtureTopic(u"keys.html"_s) << u"F1 で目次"_s;
    QTest::newRow("style sheet") << int(QTextDocument::StyleSheetResource) << fixtureTopic(u"style.css"_s)
                                 << u"#204a87"_s;
    // A missing page yields a notice in its place, while the missing image in the next row yields
    // nothing.
    QTest::newRow("missing topic") << int(QTextDocument::HtmlResource) << fixtureTopic(u"missing.html"_s)
                                   << u"トピックが見つかりません"_s;
    QTest::newRow("missing image") << int(QTextDocument::ImageResource) << fixtureTopic(u"missing.png"_s) << QString();
    QTest::newRow("file on disk") << int(QTextDocument::HtmlResource)
                                  << QUrl::fromLocalFile(QFileInfo(kFixture).absolutePath()) << QString();
    QTest::newRow("web page") << int(QTextDocument::ImageResource) << QUrl(u"https://example.com/a.png"_s) << QString();
}

void TestHelpViewer::topicPaneLoadsOnlyFromTheHelpFile()
{
    QFETCH(int, type);
    QFETCH(QUrl, url);
    QFETCH(QString, contains);

    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);

    // Asked directly, without waiting for the window to be ready: reading from the help file does
    // not depend on the contents or the index.
    const QVariant loaded = session.window()->topicBrowser()->loadResource(type, url);
    if (contains.isEmpty()) {
        // An invalid QVariant is required, not just an empty text, so that a refused address can
        // be told from an empty file.
        QVERIFY(!loaded.isValid());
        return;
    }
    // File content may come as raw bytes and a notice as a string, so both forms are brought to
    // text before the comparison. Bytes are read as UTF-8.
    const QString text =
        loaded.typeId() == QMetaType::QByteArray ? QString::fromUtf8(loaded.toByteArray()) : loaded.toString();
    QVERIFY2(text.contains(contains), qPrintable(text));
}

void TestHelpViewer::linksOutOfTheHelpFileGoToTheDesktop()
{
    // The pane alone, without the window that would pass the link on.
    Sandbox sandbox;
    RecordingPresenter messages;
    HelpViewerSession session(sandbox.places(), messages);
    QCOMPARE(session.start(kFixture, contents()), HelpViewerSession::Outcome::Showing);
    // Borrows the engine of the session's window. Being declared after the session, the pane is
    // destroyed before the engine it uses.
    HelpTopicBrowser browser(session.window()->helpEngine());
    browser.setSource(fixtureTopic(u"contents.html"_s));
    QSignalSpy external(&browser, &HelpTopicBrowser::externalLinkActivated);

    emit browser.anchorClicked(QUrl(u"https://example.com/"_s));
    emit browser.anchorClicked(QUrl(u"mailto:soft@example.com"_s));
    emit browser.anchorClicked(QUrl::fromLocalFile(u"/etc/hostname"_s));
    // Three links are clicked but two are passed on, the web page and the mail address. The file
    // link raises no signal, and the page stays where it was.
    QCOMPARE(external.count(), 2);
    // The first index picks the signal, the second its argument.
    QCOMPARE(external.at(0).at(0).toUrl(), QUrl(u"https://example.com/"_s));
    QCOMPARE(browser.source(), fixtureTopic(u"contents.html"_s));

    // A broken link inside the help file shows a notice, not a blank page.
    emit browser.anchorClicked(fixtureTopic(u"missing.html"_s));
    QVERIFY(browser.toPlainText().contains(u"トピックが見つかりません"_s));
    // Still 2: an address within the help stays in the pane even when no topic is there.
    QCOMPARE(external.count(), 2);
}

} // namespace porukano

// Supplies main() with a QApplication; a QCoreApplication would not do for tests that open
// windows.
QTEST_MAIN(porukano::TestHelpViewer)
#include "tst_helpviewer.moc"
