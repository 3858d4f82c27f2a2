#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QHelpSearchEngine;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace porukano {

// 検索: the words of every topic's text, not only its keywords. QtHelp's own
// search engine indexes the help file once, in the collection's cache, and
// answers a query with the topics that hold all its words. Its index cuts
// text into words at spaces and signs, which Japanese has few of: a
// Japanese word inside a sentence is not one of its words. Such a query is
// also looked for in the topics' text itself, which a help file of this
// size allows at every search.
class HelpSearchPage final : public QWidget
{
    Q_OBJECT

public:
    // The search engine, and its index, are made at the first search, so
    // that a viewer opened for its contents or index starts no indexing.
    explicit HelpSearchPage(QHelpEngine *help, QWidget *parent = nullptr);

    QLineEdit *queryBox() const { return m_query; }
    // The topics found for the last query, best first.
    QList<QUrl> foundTopics() const;
    bool isSearching() const { return m_searching; }
    // The words asked for while the index was still being built are looked
    // for once it is there.
    void search();

signals:
    void topicChosen(const QUrl &url);
    // A search has answered, with its results in the list.
    void searched();

private:
    void indexingFinished();
    void searchingFinished(int hits);
    void Results_Activated(QListWidgetItem *item);
    void addResult(const QUrl &url, const QString &title);
    // The topics whose text holds every one of words, by reading them.
    void findInTopicTexts(const QStringList &words);
    QHelpSearchEngine *engine();

    QHelpEngine *m_help = nullptr;
    QHelpSearchEngine *m_engine = nullptr;
    QLineEdit *m_query = nullptr;
    QLabel *m_status = nullptr;
    QListWidget *m_results = nullptr;
    bool m_indexing = false;
    bool m_searching = false;
    bool m_searchPending = false;
};

} // namespace porukano
