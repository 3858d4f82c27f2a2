#pragma once

#include "HelpViewerRequest.h"

#include <QList>
#include <QMainWindow>
#include <QUrl>

#include <optional>

class QAbstractItemView;
class QAction;
class QHelpEngine;
class QHelpIndexModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTabWidget;
struct QHelpLink;

namespace porukano {

class HelpSearchPage;
class HelpTopicBrowser;

// Whether a keyword of the index is a Japanese word, which a player looks
// for first, rather than a name, key or option written in Latin letters.
bool isJapaneseKeyword(const QString &keyword);
// Reorders the index list, Japanese words first, keeping the view's
// current keyword.
void putJapaneseKeywordsFirst(QHelpIndexModel &model, QAbstractItemView &view);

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
    QWidget *buildIndexPage();
    void markContentsReady();
    void markIndexReady();
    void becomeReadyWhenBuilt();

    void showContext(int contextNumber);
    void showFinder();
    void showSearch();
    void filterIndex(const QString &text);
    void showContentsTab();
    void showTopic(const QUrl &url);
    void showNotice(const QString &title, const QString &text);
    void offerDocuments(const QList<QHelpLink> &documents, const QString &keyword);
    void openOfferedDocument(QListWidgetItem *item);
    void topicChanged(const QUrl &url);
    void updateTitle();
    void zoomBy(int steps);
    void resetZoom();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QHelpEngine *m_engine = nullptr;
    HelpTopicBrowser *m_browser = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_indexPage = nullptr;
    HelpSearchPage *m_searchPage = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_documentsLabel = nullptr;
    QListWidget *m_documents = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_home = nullptr;

    bool m_contentsReady = false;
    bool m_indexReady = false;
    int m_zoom = 0;
    std::optional<HelpViewerRequest> m_pending;
};

} // namespace porukano
