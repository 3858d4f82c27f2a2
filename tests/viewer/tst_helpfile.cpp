/*
 * Checks the built help file twice over: directly through Qt's help engine, and through the
 * viewer's own session and window. initTestCase() prepares a collection in a temporary cache
 * folder, opens an engine on it and waits for its two models; the contents and keyword tests then
 * share that engine and only read from it. The test that opens the file by name and the full-text
 * search test start a session of their own with private folders, so they do not depend on the
 * shared engine. Slots whose names end in _data feed rows to the slot of the same name.
 */
#include "HelpSearchPage.h"
#include "HelpTopicBrowser.h"
#include "HelpViewerCollection.h"
#include "HelpViewerSession.h"
#include "HelpViewerWindow.h"
#include "JapaneseFonts.h"
#include "MessagePresenter.h"
#include "RecordingPresenter.h"

#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

using test::RecordingPresenter;

const QString kGameHelp = QStringLiteral(PORUKANO_GAME_HELP_FILE);
const QString kNamespace = u"jp.purumona.porukano"_s;

// Lets a link to a place inside a page be handled as the page itself: "load.html#recent" becomes
// "load.html", which can be read from the engine or compared by file name.
QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

// The help file the build makes for the game, read as the viewer reads it.
class TestHelpFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contentsTopicComesFirst();
    void everyContentsEntryLeadsToATopic();
    void everyKeywordLeadsToATopic();
    void viewerFindsItByNameAndItsIndexFindsDataFiles();
    void keywordsLeadWhereTheirWordsSay_data();
    void keywordsLeadWhereTheirWordsSay();
    void searchFindsWordsInsideSentences_data();
    void searchFindsWordsInsideSentences();

private:
    // Declared before m_engine because members are destroyed in reverse order: the engine goes
    // first, and only then is the folder given to prepare() deleted.
    QTemporaryDir m_cache;
    std::unique_ptr<QHelpEngine> m_engine;
};

void TestHelpFile::initTestCase()
{
    installFontSubstitutions();
    QVERIFY2(QFileInfo(kGameHelp).isFile(), qPrintable(kGameHelp));
    QCOMPARE(QFileInfo(kGameHelp).fileName(), u"Game.HLP"_s);
    QCOMPARE(QHelpEngineCore::namespaceName(kGameHelp), kNamespace);

    const HelpViewerCollection collection = HelpViewerCollection::prepare(kGameHelp, m_cache.path());
    QVERIFY2(collection.ok(), qPrintable(collection.error));
    m_engine = std::make_unique<QHelpEngine>(collection.path);
    // Both spies have to exist before setupData() starts the work, or a signal sent early would be
    // missed and the wait below would time out.
    QSignalSpy contents(m_engine->contentModel(), &QHelpContentModel::contentsCreated);
    QSignalSpy index(m_engine->indexModel(), &QHelpIndexModel::indexCreated);
    QVERIFY(m_engine->setupData());
    // The models are filled in the background, so this runs the event loop until each has reported
    // once. The later tests read both models without waiting.
    QTRY_VERIFY(contents.count() == 1 && index.count() == 1);
}

void TestHelpFile::contentsTopicComesFirst()
{
    QHelpContentModel *model = m_engine->contentModel();
    QVERIFY(model->rowCount() > 0);
    const QHelpContentItem *first = model->contentItemAt(model->index(0, 0));
    QVERIFY(first);
    QCOMPARE(first->url(), QUrl(u"qthelp://jp.purumona.porukano/doc/index.html"_s));
    QVERIFY(!first->title().isEmpty());
    QVERIFY(!m_engine->fileData(first->url()).isEmpty());
}

void TestHelpFile::everyContentsEntryLeadsToATopic()
{
    QHelpContentModel *model = m_engine->contentModel();
    QStringList broken;
    int entries = 0;
    // An invalid index stands for the invisible root. The list serves as a stack: each entry found
    // is pushed and later popped as a parent, so nested entries of any depth are visited without
    // recursion.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QHelpContentItem *item = model->contentItemAt(index);
            ++entries;
            // The order of the conditions matters: a null item stops the test before its url() is
            // called. Such an entry is listed as "?" because it has no title.
            if (!item || item->url().isEmpty() || m_engine->fileData(withoutFragment(item->url())).isEmpty())
                broken.append(item ? item->title() : u"?"_s);
            pending.append(index);
        }
    }
    // An empty tree would leave the list of broken entries empty too, so the count keeps the check
    // below from passing with nothing examined.
    QVERIFY(entries > 1);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u", "_s)));
}

void TestHelpFile::everyKeywordLeadsToATopic()
{
    const QStringList keywords = m_engine->indexModel()->stringList();
    // One known keyword proves the index is filled; with an empty index the loop below would find
    // no fault.
    QVERIFY(keywords.contains(u"データファイル"_s));
    QStringList broken;
    for (const QString &keyword : keywords) {
        const QList<QHelpLink> documents = m_engine->documentsForKeyword(keyword);
        if (documents.isEmpty())
            broken.append(keyword);
        for (const QHelpLink &document : documents) {
            // Each target is tried, so a keyword with one good and one dead link is still
            // reported, with the address that failed.
            if (m_engine->fileData(withoutFragment(document.url)).isEmpty())
                broken.append(keyword + u" → "_s + document.url.toString());
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u", "_s)));
}

void TestHelpFile::viewerFindsItByNameAndItsIndexFindsDataFiles()
{
    // As after installation: the game hands over the bare name, and the
    // viewer finds the file in one of its own places.
    QTemporaryDir sandbox;
    // The sandbox folder comes first and holds no Game.HLP, so the search has to go on to the
    // second folder, where the built file lies.
    const HelpViewerPlaces places{{sandbox.path(), QFileInfo(kGameHelp).absolutePath()},
                                  sandbox.filePath(u"runtime"_s),
                                  sandbox.filePath(u"cache"_s)};
    RecordingPresenter messages;
    HelpViewerSession session(places, messages);
    QCOMPARE(session.start(u"Game.HLP"_s, {HelpViewerRequest::Kind::Context, 1}), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    QCOMPARE(window->topicBrowser()->source(), QUrl(u"qthelp://jp.purumona.porukano/doc/index.html"_s));
    QVERIFY(!window->topicBrowser()->toPlainText().trimmed().isEmpty());

    window->apply({HelpViewerRequest::Kind::Finder, 1});
    QVERIFY(window->isIndexShown());
    auto *filter = window->findChild<QLineEdit *>(u"IndexFilter"_s);
    QVERIFY(filter);
    QInputMethodEvent typed;
    typed.setCommitString(u"データファイル"_s);
    QApplication::sendEvent(filter, &typed);
    // Return opens the current row, so the typed word must already have moved the index there.
    QCOMPARE(window->helpEngine()->indexWidget()->currentIndex().data().toString(), u"データファイル"_s);
    QTest::keyClick(filter, Qt::Key_Return);

    const QList<QHelpLink> expected = window->helpEngine()->documentsForKeyword(u"データファイル"_s);
    QVERIFY(!expected.isEmpty());
    // The whole address is compared, fragment included, so a keyword that points into a page must
    // open at that place.
    QTRY_COMPARE(window->topicBrowser()->source(), expected.first().url);
    QVERIFY(!window->topicBrowser()->toPlainText().contains(u"トピックが見つかりません"_s));
    QVERIFY(messages.shown.isEmpty());
}

void TestHelpFile::keywordsLeadWhereTheirWordsSay_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("topic");
    QTest::newRow("history of sentences") << u"履歴"_s << u"party.html"_s;
    QTest::newRow("recent files") << u"最近使ったファイル"_s << u"load.html"_s;
    QTest::newRow("quick play") << u"すぐに遊ぶ"_s << u"menus.html"_s;
}

void TestHelpFile::keywordsLeadWhereTheirWordsSay()
{
    QFETCH(QString, keyword);
    QFETCH(QString, topic);
    const QList<QHelpLink> documents = m_engine->documentsForKeyword(keyword);
    // With exactly one target, first() below cannot hide a second topic that the keyword also
    // leads to.
    QCOMPARE(documents.size(), 1);
    QCOMPARE(withoutFragment(documents.first().url).fileName(), topic);
}

void TestHelpFile::searchFindsWordsInsideSentences_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("topic");
    // Words in the middle of Japanese sentences, held by no title.
    QTest::newRow("in the contents topic") << u"タップダンス"_s << u"index.html"_s;
    QTest::newRow("Latin among Japanese") << u"JTalk"_s << u"party.html"_s;
}

void TestHelpFile::searchFindsWordsInsideSentences()
{
    QFETCH(QString, words);
    QFETCH(QString, topic);
    QTemporaryDir sandbox;
    const HelpViewerPlaces places{
        {QFileInfo(kGameHelp).absolutePath()}, sandbox.filePath(u"runtime"_s), sandbox.filePath(u"cache"_s)};
    RecordingPresenter messages;
    HelpViewerSession session(places, messages);
    QCOMPARE(session.start(kGameHelp, {HelpViewerRequest::Kind::Context, 1}), HelpViewerSession::Outcome::Showing);
    HelpViewerWindow *window = session.window();
    QTRY_VERIFY(window->isReady());
    HelpSearchPage *page = window->searchPage();
    QSignalSpy searched(page, &HelpSearchPage::searched);
    page->queryBox()->setText(words);
    page->search();
    // wait() counts only signals that arrive after it is called, so the search has to report from
    // the event loop and not from within search(). It gives up after 20 seconds.
    QVERIFY(searched.wait(20000));
    QStringList found;
    for (const QUrl &url : page->foundTopics())
        found << withoutFragment(url).fileName();
    // Other topics may hold the words as well, so the expected one only has to be among the
    // results; a failure prints what was found.
    QVERIFY2(found.contains(topic), qPrintable(found.join(u", "_s)));
}

} // namespace porukano

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(porukano::TestHelpFile)
#include "tst_helpfile.moc"
