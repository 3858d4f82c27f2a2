#include "HelpSearchPage.h"

#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// More hits than a help file of this size has topics and sections.
constexpr int kMostResults = 200;

bool holdsJapanese(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x3000)
            return true;
    }
    return false;
}

} // namespace

HelpSearchPage::HelpSearchPage(QHelpEngine *help, QWidget *parent) : QWidget(parent), m_help(help)
{
    setObjectName(u"SearchPage"_s);

    auto *prompt = new QLabel(u"探す言葉(&W):"_s, this);
    prompt->setWordWrap(true);
    m_query = new QLineEdit(this);
    m_query->setObjectName(u"SearchQuery"_s);
    m_query->setPlaceholderText(u"本文の言葉を入力して Enter"_s);
    m_query->setClearButtonEnabled(true);
    prompt->setBuddy(m_query);

    // Enter in the box does the same; the tab holds the access key.
    auto *go = new QPushButton(u"検索"_s, this);
    go->setObjectName(u"SearchGo"_s);

    m_status = new QLabel(this);
    m_status->setObjectName(u"SearchStatus"_s);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    m_results = new QListWidget(this);
    m_results->setObjectName(u"SearchResults"_s);
    m_results->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_query);
    layout->addWidget(go, 0, Qt::AlignRight);
    layout->addWidget(m_status);
    layout->addWidget(m_results, 1);

    connect(m_query, &QLineEdit::returnPressed, this, &HelpSearchPage::search);
    connect(go, &QPushButton::clicked, this, &HelpSearchPage::search);
    connect(m_results, &QListWidget::itemActivated, this, &HelpSearchPage::Results_Activated);
    connect(m_results, &QListWidget::itemClicked, this, &HelpSearchPage::Results_Activated);
}

QHelpSearchEngine *HelpSearchPage::engine()
{
    if (!m_engine) {
        m_engine = m_help->searchEngine();
        connect(m_engine, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
        connect(m_engine, &QHelpSearchEngine::indexingFinished, this, &HelpSearchPage::indexingFinished);
        connect(m_engine, &QHelpSearchEngine::searchingFinished, this, &HelpSearchPage::searchingFinished);
        // The help file is set up already: its index is made now, or found
        // up to date in the collection's cache.
        m_indexing = true;
        m_engine->scheduleIndexDocumentation();
    }
    return m_engine;
}

QList<QUrl> HelpSearchPage::foundTopics() const
{
    QList<QUrl> urls;
    for (int row = 0; row < m_results->count(); ++row)
        urls.append(m_results->item(row)->data(Qt::UserRole).toUrl());
    return urls;
}

void HelpSearchPage::search()
{
    const QString words = m_query->text().simplified();
    if (words.isEmpty())
        return;
    engine();
    if (m_indexing) {
        m_searchPending = true;
        m_status->setText(u"検索の準備をしています…"_s);
        return;
    }
    m_searching = true;
    m_status->setText(u"検索しています…"_s);
    m_engine->search(words);
}

void HelpSearchPage::indexingFinished()
{
    m_indexing = false;
    if (m_searchPending) {
        m_searchPending = false;
        search();
    }
}

void HelpSearchPage::searchingFinished(int hits)
{
    m_searching = false;
    m_results->clear();
    const QList<QHelpSearchResult> results = m_engine->searchResults(0, std::min(hits, kMostResults));
    for (const QHelpSearchResult &result : results)
        addResult(result.url(), result.title());
    const QString words = m_query->text().simplified();
    if (holdsJapanese(words))
        findInTopicTexts(words.split(u' ', Qt::SkipEmptyParts));
    const int found = m_results->count();
    m_status->setText(found == 0 ? u"「%1」を含むトピックはありません。"_s.arg(words)
                                 : u"%1 件のトピックが見つかりました。"_s.arg(found));
    if (found > 0)
        m_results->setCurrentRow(0);
    emit searched();
}

void HelpSearchPage::addResult(const QUrl &url, const QString &title)
{
    const QUrl topic = url.adjusted(QUrl::RemoveFragment);
    for (const QUrl &known : foundTopics()) {
        if (known.adjusted(QUrl::RemoveFragment) == topic)
            return;
    }
    if (m_results->count() >= kMostResults)
        return;
    // The title is the help file's text, shown as it is.
    auto *item = new QListWidgetItem(title.isEmpty() ? url.fileName() : title);
    item->setData(Qt::UserRole, url);
    m_results->addItem(item);
}

void HelpSearchPage::findInTopicTexts(const QStringList &words)
{
    static const QRegularExpression titlePattern(u"<title>([^<]*)</title>"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    for (const QString &documentation : m_help->registeredDocumentations()) {
        for (const QUrl &url : m_help->files(documentation, QString(), u"html"_s)) {
            const QString html = QString::fromUtf8(m_help->fileData(url));
            const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
            const bool holdsAll = std::all_of(words.begin(), words.end(), [&text](const QString &word) {
                return text.contains(word, Qt::CaseInsensitive);
            });
            if (!holdsAll)
                continue;
            const QRegularExpressionMatch title = titlePattern.match(html);
            addResult(url,
                      title.hasMatch() ? QTextDocumentFragment::fromHtml(title.captured(1)).toPlainText() : QString());
        }
    }
}

void HelpSearchPage::Results_Activated(QListWidgetItem *item)
{
    if (item)
        emit topicChosen(item->data(Qt::UserRole).toUrl());
}

} // namespace porukano
