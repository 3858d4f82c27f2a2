/*
 * Shows one help collection: contents, keywords and search in tabs on the left, the topic on the
 * right. QtHelp builds the contents and index in the background, so a request that comes earlier
 * is kept by apply() and carried out once both have reported in. Links chosen in the tabs go
 * through showTopic() to the browser, whose sourceChanged signal then updates the contents
 * selection and the window title. Following a link, going back and choosing from a tab therefore
 * keep the window consistent in the same way.
 */
#include "HelpViewerWindow.h"

#include "HelpIndexPage.h"
#include "HelpSearchPage.h"
#include "HelpTopicBrowser.h"
#include "PlainText.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString HelpViewerWindow::programTitle()
{
    return u"ポルカノ ヘルプ"_s;
}

HelpViewerWindow::HelpViewerWindow(const QString &collectionFile, QWidget *parent)
    : QMainWindow(parent)
    , m_engine(new QHelpEngine(collectionFile, this))
{
    setObjectName(u"HelpViewer"_s);
    setWindowTitle(programTitle());
    resize(880, 620);

    // Both are built in the background once setupData() has run; connect
    // before, so that neither signal is missed.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, &HelpViewerWindow::markContentsReady);
    connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, this, &HelpViewerWindow::markIndexReady);

    // The panes come first, because the actions connect to the browser made there.
    buildPanes();
    buildActions();

    if (!m_engine->setupData()) {
        showNotice(u"ヘルプ ファイルを開けません"_s, m_engine->error());
        m_contentsReady = m_indexReady = true;
    }
}

HelpViewerWindow::~HelpViewerWindow() = default;

void HelpViewerWindow::buildPanes()
{
    m_browser = new HelpTopicBrowser(m_engine, this);
    m_browser->setObjectName(u"Topic"_s);
    m_browser->setFrameShape(QFrame::NoFrame);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewerWindow::topicChanged);
    connect(m_browser, &HelpTopicBrowser::externalLinkActivated, this,
            [](const QUrl &url) { QDesktopServices::openUrl(url); });
    // The signal comes with an empty address when the mouse leaves a link, which clears the
    // message. Help addresses are left out, so only links that lead outside show where they go.
    connect(m_browser, &QTextBrowser::highlighted, this, [this](const QUrl &url) {
        if (url.isEmpty() || HelpTopicBrowser::isHelpUrl(url))
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(url.toDisplayString());
    });

    // The engine hands out the same widget on every call, so other methods ask it again instead of
    // keeping a pointer.
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(u"Contents"_s);
    contents->setHeaderHidden(true);
    contents->setUniformRowHeights(true);
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpViewerWindow::showTopic);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"Tabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(contents, u"目次(&C)"_s);
    m_indexPage = new HelpIndexPage(m_engine, this);
    m_tabs->addTab(m_indexPage, u"キーワード(&K)"_s);
    connect(m_indexPage, &HelpIndexPage::topicChosen, this, &HelpViewerWindow::showTopic);
    m_searchPage = new HelpSearchPage(m_engine, this);
    m_tabs->addTab(m_searchPage, u"検索(&S)"_s);
    connect(m_searchPage, &HelpSearchPage::topicChosen, this, &HelpViewerWindow::showTopic);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"Splitter"_s);
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_browser);
    // Stretch 0 against 1: when the window is widened, the extra room goes to the topic and the
    // tabs keep their width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The two widths add up to 880, the window's initial width.
    m_splitter->setSizes({260, 620});
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);
}

void HelpViewerWindow::buildActions()
{
    QStyle *style = this->style();

    m_back = new QAction(style->standardIcon(QStyle::SP_ArrowBack), u"戻る(&B)"_s, this);
    m_back->setObjectName(u"Back"_s);
    m_back->setIconText(u"戻る"_s);
    m_back->setShortcut(QKeySequence::Back);
    // Disabled until the browser reports, through backwardAvailable, that there is a page to go
    // back to. The forward action works the same way.
    m_back->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);

    m_forward = new QAction(style->standardIcon(QStyle::SP_ArrowForward), u"進む(&F)"_s, this);
    m_forward->setObjectName(u"Forward"_s);
    m_forward->setIconText(u"進む"_s);
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    m_home = new QAction(style->standardIcon(QStyle::SP_DirHomeIcon), u"目次のトピック(&H)"_s, this);
    m_home->setObjectName(u"Home"_s);
    m_home->setIconText(u"目次"_s);
    m_home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // Goes through showContext() so that a help file without a contents topic gives a notice here
    // too.
    connect(m_home, &QAction::triggered, this, [this] { showContext(1); });

    auto *showContents = new QAction(u"目次(&C)"_s, this);
    showContents->setObjectName(u"ShowContents"_s);
    connect(showContents, &QAction::triggered, this, &HelpViewerWindow::showContentsTab);
    auto *showIndex = new QAction(u"キーワード(&K)"_s, this);
    showIndex->setObjectName(u"ShowIndex"_s);
    showIndex->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(showIndex, &QAction::triggered, this, &HelpViewerWindow::showFinder);

    auto *showSearch = new QAction(u"検索(&S)"_s, this);
    showSearch->setObjectName(u"ShowSearch"_s);
    showSearch->setShortcut(QKeySequence::Find);
    connect(showSearch, &QAction::triggered, this, &HelpViewerWindow::showSearch);

    auto *zoomIn = new QAction(QIcon::fromTheme(u"zoom-in"_s), u"文字を大きく(&L)"_s, this);
    zoomIn->setObjectName(u"ZoomIn"_s);
    zoomIn->setIconText(u"大きく"_s);
    // On many keyboards the plus sign needs Shift; Ctrl with the equals key lets the same key work
    // without it.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn, &QAction::triggered, this, [this] { zoomBy(1); });
    auto *zoomOut = new QAction(QIcon::fromTheme(u"zoom-out"_s), u"文字を小さく(&S)"_s, this);
    zoomOut->setObjectName(u"ZoomOut"_s);
    zoomOut->setIconText(u"小さく"_s);
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { zoomBy(-1); });
    auto *zoomReset = new QAction(u"標準の大きさ(&N)"_s, this);
    zoomReset->setObjectName(u"ZoomReset"_s);
    zoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(zoomReset, &QAction::triggered, this, &HelpViewerWindow::resetZoom);

    auto *close = new QAction(u"閉じる(&C)"_s, this);
    close->setObjectName(u"Close"_s);
    // The plural form takes all the key combinations the platform has for closing, not just the
    // first.
    close->setShortcuts(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu *file = menuBar()->addMenu(u"ファイル(&F)"_s);
    file->addAction(close);
    QMenu *view = menuBar()->addMenu(u"表示(&V)"_s);
    view->addAction(showContents);
    view->addAction(showIndex);
    view->addAction(showSearch);
    view->addSeparator();
    view->addAction(zoomIn);
    view->addAction(zoomOut);
    view->addAction(zoomReset);
    QMenu *go = menuBar()->addMenu(u"移動(&G)"_s);
    go->addAction(m_back);
    go->addAction(m_forward);
    go->addAction(m_home);

    // Toolbar buttons show short names: access keys belong to the menus.
    QToolBar *bar = addToolBar(u"移動"_s);
    // saveState() and restoreState() recognize a toolbar by its object name; changing it would
    // lose the toolbar's saved state.
    bar->setObjectName(u"NavigationBar"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(m_back);
    bar->addAction(m_forward);
    bar->addAction(m_home);
    bar->addSeparator();
    bar->addAction(zoomIn);
    bar->addAction(zoomOut);
}

void HelpViewerWindow::markContentsReady()
{
    // Set before becomeReadyWhenBuilt(), which tests it. The two background signals may come in
    // either order, and the later one completes the window.
    m_contentsReady = true;
    // Opens the top level only, so that the chapters directly below it can be seen.
    m_engine->contentWidget()->expandToDepth(0);
    becomeReadyWhenBuilt();
}

void HelpViewerWindow::markIndexReady()
{
    m_indexReady = true;
    // Keep what was typed while the index was still being built.
    m_indexPage->refilter();
    becomeReadyWhenBuilt();
}

void HelpViewerWindow::becomeReadyWhenBuilt()
{
    // The first of the two signals stops here; the second goes on.
    if (!isReady())
        return;
    if (m_pending) {
        // Copied before the reset, because apply() takes a reference and m_pending no longer holds
        // the request by then.
        const HelpViewerRequest request = *m_pending;
        m_pending.reset();
        apply(request);
    }
    // Sent after the waiting request was applied, so a receiver finds the window already acting on
    // it.
    emit ready();
}

void HelpViewerWindow::apply(const HelpViewerRequest &request)
{
    // If the viewer starts with topic 1 and a handover for topic 30 arrives before the index is
    // built, topic 30 replaces topic 1 and is the only one opened.
    if (!isReady()) {
        // Only the latest request counts, as the user sees only one.
        m_pending = request;
        return;
    }
    if (request.kind == HelpViewerRequest::Kind::Finder)
        showFinder();
    else
        showContext(request.context);
}

void HelpViewerWindow::bringToFront()
{
    // showNormal() is kept for a minimized window, as it would also shrink a maximized one; show()
    // leaves that as it is.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

QUrl HelpViewerWindow::contentsTopicUrl() const
{
    QHelpContentModel *model = m_engine->contentModel();
    // The contents topic is simply the first top-level entry. An empty result, when there are no
    // contents, makes showContext() put up a notice.
    if (model->rowCount() == 0)
        return {};
    const QHelpContentItem *item = model->contentItemAt(model->index(0, 0));
    return item ? item->url() : QUrl();
}

bool HelpViewerWindow::isIndexShown() const
{
    return m_tabs->currentWidget() == m_indexPage;
}

void HelpViewerWindow::showContext(int contextNumber)
{
    QUrl url;
    // Number 1 is not looked up as an identifier but means the first contents entry. Another
    // number, say 30, is looked up as the text "30", and the first of several matches wins.
    if (contextNumber == 1) {
        url = contentsTopicUrl();
    } else {
        const QList<QHelpLink> links = m_engine->documentsForIdentifier(QString::number(contextNumber));
        if (!links.isEmpty())
            url = links.first().url;
    }
    // Done before the address is checked, so the contents tab is in front even when only a notice
    // can be shown.
    showContentsTab();
    if (url.isEmpty()) {
        const QString text = contextNumber == 1
                                 ? u"このヘルプ ファイルには目次のトピックがありません。"_s
                                 : u"このヘルプ ファイルには番号 %1 のトピックがありません。"_s.arg(contextNumber);
        showNotice(u"トピックが見つかりません"_s, text);
        return;
    }
    showTopic(url);
}

void HelpViewerWindow::showFinder()
{
    m_tabs->setCurrentWidget(m_indexPage);
    // The index has the left pane; give the right one something to read.
    if (m_browser->source().isEmpty() && m_browser->document()->isEmpty()) {
        // Reached only while the browser has neither an address nor any text, so a topic or notice
        // already on show is not replaced.
        const QUrl contents = contentsTopicUrl();
        if (!contents.isEmpty())
            showTopic(contents);
    }
    m_indexPage->focusFilter();
}

void HelpViewerWindow::showSearch()
{
    m_tabs->setCurrentWidget(m_searchPage);
    // With the old query selected, typing replaces it at once.
    m_searchPage->queryBox()->setFocus(Qt::OtherFocusReason);
    m_searchPage->queryBox()->selectAll();
}

void HelpViewerWindow::showContentsTab()
{
    m_tabs->setCurrentWidget(m_engine->contentWidget());
    m_engine->contentWidget()->setFocus(Qt::OtherFocusReason);
}

void HelpViewerWindow::showTopic(const QUrl &url)
{
    // An empty address leaves the current topic in place.
    if (url.isEmpty())
        return;
    m_browser->setSource(url);
}

void HelpViewerWindow::showNotice(const QString &title, const QString &text)
{
    m_browser->showNotice(title, text);
    // Updated here directly, without relying on topicChanged(), which follows a change of address.
    updateTitle();
}

void HelpViewerWindow::topicChanged(const QUrl &url)
{
    QHelpContentWidget *contents = m_engine->contentWidget();
    // A topic that is not listed in the contents leaves the old selection. Making an item current
    // does not activate it, so the page is not loaded a second time through linkActivated.
    const QModelIndex index = contents->indexOf(url);
    if (index.isValid())
        contents->setCurrentIndex(index);
    updateTitle();
}

void HelpViewerWindow::updateTitle()
{
    QString topic = m_browser->documentTitle().simplified();
    // A topic named after the help itself ("ポルカノ ヘルプ 目次") would
    // say it twice.
    if (topic.startsWith(programTitle()) && topic != programTitle())
        topic = topic.sliced(programTitle().size()).trimmed();
    // With the example above only "目次" is left as the topic, and the program's name follows it
    // once. A page without a title shows the program's name alone.
    setWindowTitle(topic.isEmpty() ? programTitle() : literalWindowTitle(topic) + u" - "_s + programTitle());
}

void HelpViewerWindow::zoomBy(int steps)
{
    // A few steps either way keep the page readable.
    const int target = qBound(-4, m_zoom + steps, 8);
    // The browser zooms relative to its present size, so only the difference is passed on. At the
    // upper limit of 8 another step gives a target of 8, and neither branch runs.
    if (target > m_zoom)
        m_browser->zoomIn(target - m_zoom);
    else if (target < m_zoom)
        m_browser->zoomOut(m_zoom - target);
    // Stores the limited value, not the sum asked for, so the count stays equal to the steps the
    // browser really took.
    m_zoom = target;
}

void HelpViewerWindow::resetZoom()
{
    // At zoom 3 this asks for -3 steps and lands on 0, which lies within the limits and is
    // therefore never cut short.
    zoomBy(-m_zoom);
}

} // namespace porukano
