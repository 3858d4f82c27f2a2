#pragma once

#include "HelpViewerRequest.h"

#include <QList>
#include <QMainWindow>
#include <QUrl>

#include <optional>

class QAction;
class QHelpEngine;
class QSplitter;
class QTabWidget;

namespace porukano {

class HelpIndexPage;
class HelpSearchPage;
class HelpTopicBrowser;

// The help viewer's window: the contents tree, the keyword index and the
// full-text search on the left, the topic on the right, back and forward above. QtHelp builds the
// contents and the index in the background; a request that comes earlier is
// carried out once both are there.
class HelpViewerWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // collectionFile: a help collection with the help file registered.
    explicit HelpViewerWindow(const QString &collectionFile, QWidget *parent = nullptr);
    ~HelpViewerWindow() override;

    // Context number 1 shows the contents topic; the finder shows the index.
    void apply(const HelpViewerRequest &request);
    // Shows the window in front of others, restored if it was minimised.
    void bringToFront();

    bool isReady() const { return m_contentsReady && m_indexReady; }
    // The first topic of the contents, or an empty URL when there is none.
    QUrl contentsTopicUrl() const;
    bool isIndexShown() const;

    HelpTopicBrowser *topicBrowser() const { return m_browser; }
    QHelpEngine *helpEngine() const { return m_engine; }
    HelpSearchPage *searchPage() const { return m_searchPage; }

    static QString programTitle();

signals:
    // The contents and the index are built.
    void ready();

private:
    void buildPanes();
    void buildActions();
    void markContentsReady();
    void markIndexReady();
    void becomeReadyWhenBuilt();

    void showContext(int contextNumber);
    void showFinder();
    void showSearch();
    void showContentsTab();
    void showTopic(const QUrl &url);
    void showNotice(const QString &title, const QString &text);
    void topicChanged(const QUrl &url);
    void updateTitle();
    void zoomBy(int steps);
    void resetZoom();

    QHelpEngine *m_engine = nullptr;
    HelpTopicBrowser *m_browser = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_tabs = nullptr;
    HelpIndexPage *m_indexPage = nullptr;
    HelpSearchPage *m_searchPage = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_home = nullptr;

    bool m_contentsReady = false;
    bool m_indexReady = false;
    int m_zoom = 0;
    std::optional<HelpViewerRequest> m_pending;
};

} // namespace porukano
