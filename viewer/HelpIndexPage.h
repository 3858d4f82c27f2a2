#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

class QAbstractItemView;
class QHelpEngine;
class QHelpIndexModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
struct QHelpLink;

namespace porukano {

// Whether a keyword of the index is a Japanese word, which a player looks
// for first, rather than a name, key or option written in Latin letters.
bool isJapaneseKeyword(const QString &keyword);
// Reorders the index list, Japanese words first, keeping the view's
// current keyword.
void putJapaneseKeywordsFirst(QHelpIndexModel &model, QAbstractItemView &view);

// キーワード: QtHelp's keyword index with a box that filters it by the first
// letters typed, and, for a keyword of several topics, the list to choose
// one from.
class HelpIndexPage final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpIndexPage(QHelpEngine *help, QWidget *parent = nullptr);

    QLineEdit *filterBox() const { return m_filter; }
    // Filters the index anew by what the box holds, as when the index has
    // just been built under what was typed.
    void refilter();
    // The box takes the focus with its text selected, to type over it.
    void focusFilter();

signals:
    // A keyword's topic was chosen; the window shows it.
    void topicChosen(const QUrl &url);

private:
    void Filter_TextChanged(const QString &text);
    void Index_DocumentsActivated(const QList<QHelpLink> &documents, const QString &keyword);
    void Documents_ItemActivated(QListWidgetItem *item);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QHelpEngine *m_help = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_documentsLabel = nullptr;
    QListWidget *m_documents = nullptr;
};

} // namespace porukano
