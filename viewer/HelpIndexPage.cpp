#include "HelpIndexPage.h"

#include "PlainText.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

bool isJapaneseKeyword(const QString &keyword)
{
    // Kana, kanji and the full-width forms; a keyword that opens with a
    // Latin letter, a digit or a sign (--json, F2, GAME.ini) is not.
    return !keyword.isEmpty() && keyword.front().unicode() >= 0x3000;
}

void putJapaneseKeywordsFirst(QHelpIndexModel &model, QAbstractItemView &view)
{
    // QtHelp sorts by code point, which puts every option name, key and
    // stored value before the first word a player looks for. Japanese words
    // come first; each part keeps QtHelp's order.
    QStringList keywords = model.stringList();
    std::stable_partition(keywords.begin(), keywords.end(), isJapaneseKeyword);
    if (keywords == model.stringList())
        return;
    const QString current = view.currentIndex().data().toString();
    model.setStringList(keywords);
    const qsizetype row = keywords.indexOf(current);
    if (row >= 0)
        view.setCurrentIndex(model.index(int(row), 0));
    else if (!keywords.isEmpty())
        view.setCurrentIndex(model.index(0, 0));
}

HelpIndexPage::HelpIndexPage(QHelpEngine *help, QWidget *parent) : QWidget(parent), m_help(help)
{
    setObjectName(u"IndexPage"_s);

    auto *prompt = new QLabel(u"探すキーワード(&W):"_s, this);
    prompt->setWordWrap(true);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(u"IndexFilter"_s);
    m_filter->setPlaceholderText(u"最初の何文字かを入力"_s);
    m_filter->setClearButtonEnabled(true);
    prompt->setBuddy(m_filter);

    QHelpIndexWidget *index = m_help->indexWidget();
    index->setObjectName(u"Index"_s);
    index->setUniformItemSizes(true);

    m_documentsLabel = new QLabel(this);
    m_documentsLabel->setTextFormat(Qt::PlainText);
    m_documentsLabel->setWordWrap(true);
    m_documents = new QListWidget(this);
    m_documents->setObjectName(u"IndexDocuments"_s);
    m_documentsLabel->setBuddy(m_documents);
    m_documentsLabel->hide();
    m_documents->hide();

    auto *show = new QPushButton(u"表示(&D)"_s, this);
    show->setObjectName(u"IndexShow"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_filter);
    layout->addWidget(index, 3);
    layout->addWidget(m_documentsLabel);
    layout->addWidget(m_documents, 1);
    layout->addWidget(show, 0, Qt::AlignRight);

    connect(m_filter, &QLineEdit::textChanged, this, &HelpIndexPage::Filter_TextChanged);
    connect(m_filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(show, &QPushButton::clicked, index, &QHelpIndexWidget::activateCurrentItem);
    connect(
        index, &QHelpIndexWidget::documentActivated, this,
        [this](const QHelpLink &document, const QString &keyword) { Index_DocumentsActivated({document}, keyword); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, &HelpIndexPage::Index_DocumentsActivated);
    connect(m_documents, &QListWidget::itemActivated, this, &HelpIndexPage::Documents_ItemActivated);
    connect(m_documents, &QListWidget::itemClicked, this, &HelpIndexPage::Documents_ItemActivated);

    // The arrow keys in the filter box walk the list below it.
    m_filter->installEventFilter(this);
}

void HelpIndexPage::refilter()
{
    Filter_TextChanged(m_filter->text());
}

void HelpIndexPage::focusFilter()
{
    m_filter->setFocus(Qt::OtherFocusReason);
    m_filter->selectAll();
}

void HelpIndexPage::Filter_TextChanged(const QString &text)
{
    QHelpIndexWidget *index = m_help->indexWidget();
    index->filterIndices(text);
    putJapaneseKeywordsFirst(*m_help->indexModel(), *index);
}

void HelpIndexPage::Index_DocumentsActivated(const QList<QHelpLink> &documents, const QString &keyword)
{
    m_documents->clear();
    if (documents.isEmpty())
        return;
    const bool several = documents.size() > 1;
    m_documentsLabel->setVisible(several);
    m_documents->setVisible(several);
    if (several) {
        // The keyword is the help file's text: a "&" in it is no access key.
        m_documentsLabel->setText(u"「%1」のトピックを選んでください(&T):"_s.arg(literalMenuText(keyword)));
        for (const QHelpLink &document : documents) {
            auto *item =
                new QListWidgetItem(document.title.isEmpty() ? document.url.fileName() : document.title, m_documents);
            item->setData(Qt::UserRole, document.url);
        }
        m_documents->setCurrentRow(0);
    }
    emit topicChosen(documents.first().url);
}

void HelpIndexPage::Documents_ItemActivated(QListWidgetItem *item)
{
    if (item)
        emit topicChosen(item->data(Qt::UserRole).toUrl());
}

bool HelpIndexPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_help->indexWidget(), event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace porukano
