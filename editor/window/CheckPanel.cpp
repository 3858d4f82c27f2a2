#include "CheckPanel.h"

#include "CheckWording.h"
#include "DataEditorSession.h"
#include "DataFileReport.h"
#include "EditorWidgets.h"
#include "RandomSource.h"
#include "ReelGame.h"
#include "SectionTables.h"
#include "SentenceText.h"

#include "PhraseLabel.h"
#include "PhraseWrap.h"
#include "PlainText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Duplicates named one by one before the rest are only counted.
constexpr int NamedDuplicates = 50;

// Content up to this many UTF-16 units is checked on the window's thread,
// too quickly to notice; more is checked beside it, so that the window
// answers while a huge item is checked.
constexpr qsizetype CheckedAtOnce = 256 * 1024;

// A list view measures its rows without saying how wide they are, and Qt
// breaks Japanese text anywhere: wrapped rows came out cut off, broken
// inside words. This lays each row's text into lines between phrases at the
// list's width, and measures and draws the very same lines.
class WrappedRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString lines = linesOf(option, index);
        const QRect needed = QFontMetrics(option.font).boundingRect(QRect(0, 0, 100000, 100000), 0, lines);
        return {textWidth(option) + 2 * Margin, needed.height() + 2 * Margin};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QString lines = linesOf(shown, index);
        // The style draws the row's background, selection and focus; the
        // text is drawn here, in the lines it was measured in.
        shown.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                            : QPalette::Text));
        painter->drawText(option.rect.adjusted(Margin, Margin, -Margin, -Margin), Qt::AlignLeft | Qt::AlignTop, lines);
        painter->restore();
    }

private:
    static constexpr int Margin = 3;

    static int textWidth(const QStyleOptionViewItem &option)
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        return std::max(1, width - 2 * Margin);
    }

    static QString linesOf(const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        return wrapAtPhrases(index.data(Qt::DisplayRole).toString(), QFontMetricsF(option.font), textWidth(option))
            .join(u'\n');
    }
};

} // namespace

CheckPanel::CheckPanel(const DataEditorSession &session, RandomSource *random, QWidget *parent)
    : QGroupBox(u"ゲームではこうなります"_s, parent)
    , m_session(session)
    , m_random(random)
{
    setMinimumWidth(240);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrappingLabel(u"配られるセクション（上の段から）"_s, this));
    // Lines such as "1 段目 ← セクション 1「いつ」 3 項目" break between
    // phrases, never inside a word.
    m_dealLabel = new PhraseLabel(this);
    m_dealLabel->setObjectName(u"DealLabel"_s);
    m_dealLabel->setAccessibleName(u"配られるセクション"_s);
    m_dealLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_dealLabel);
    layout->addWidget(wrappingLabel(u"警告（選ぶと、その項目に移ります）"_s, this));
    m_warnings = new QListWidget(this);
    m_warnings->setObjectName(u"Warnings"_s);
    m_warnings->setAccessibleName(u"警告"_s);
    m_warnings->setWordWrap(true);
    m_warnings->setTextElideMode(Qt::ElideNone);
    // Rows take the height their wrapped text needs at the list's width.
    m_warnings->setResizeMode(QListView::Adjust);
    m_warnings->setUniformItemSizes(false);
    m_warnings->setItemDelegate(new WrappedRowDelegate(m_warnings));
    layout->addWidget(m_warnings, 1);
    m_duplicatesButton = editorButton(u"重複を選択(&J)"_s, this, u"DuplicatesButton"_s);
    m_duplicatesButton->setToolTip(u"同じセクションに二つある項目（全角・半角の違いは同じとみなします）と、"
                                   u"配られる別のセクションにもある項目を、項目の一覧で選びます。"_s);
    layout->addWidget(m_duplicatesButton);
    connect(m_duplicatesButton, &QPushButton::clicked, this, &CheckPanel::DuplicatesButton_Click);
    connect(m_warnings, &QListWidget::itemActivated, this, &CheckPanel::Warnings_ItemActivated);
    connect(m_warnings, &QListWidget::itemClicked, this, &CheckPanel::Warnings_ItemActivated);
    m_tryButton = editorButton(u"文を試す(&Y)"_s, this, u"TryButton"_s);
    layout->addWidget(m_tryButton);
    m_sentenceLabel = wrappingLabel(u"保存しなくても、いまの内容から文を引いてみられます。"_s, this);
    m_sentenceLabel->setObjectName(u"SentenceLabel"_s);
    m_sentenceLabel->setAccessibleName(u"試した文"_s);
    m_sentenceLabel->setAccessibleDescription(m_sentenceLabel->text());
    m_sentenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_sentenceLabel);
    connect(m_tryButton, &QPushButton::clicked, this, &CheckPanel::TryButton_Click);

    // Typing runs of edits check the file once, a moment after the last.
    m_reportTimer = new QTimer(this);
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(150);
    connect(m_reportTimer, &QTimer::timeout, this, &CheckPanel::ReportTimer_Timeout);
    m_background = std::make_unique<BackgroundCheck>(this, [this](const FileCheck &check) {
        // An answer that a check made here and now has overtaken is old.
        if (check.generation > m_overtaken)
            showCheck(check);
    });
}

CheckPanel::~CheckPanel() = default;

void CheckPanel::refreshFirst()
{
    if (!isBig()) {
        refreshReport();
        return;
    }
    // No run of edits to wait for: the check starts beside the window at
    // once.
    m_reportTimer->stop();
    m_current = false;
    showChecking();
    m_background->request(m_session.document(), m_session.displayName());
}

bool CheckPanel::isBig() const
{
    return m_session.content().textUnits() > CheckedAtOnce;
}

void CheckPanel::refreshReport()
{
    m_reportTimer->stop();
    m_overtaken = m_background->latestRequest();
    FileCheck check = FileCheck::of(m_session.document(), m_session.displayName(), &m_plainForms);
    check.generation = m_overtaken;
    showCheck(check);
}

void CheckPanel::refreshSoon()
{
    m_current = false;
    m_reportTimer->start();
    showChecking();
}

void CheckPanel::showChecking()
{
    // A big file's first check runs beside the window: until it answers,
    // the panel says so rather than showing nothing, or no warnings.
    if (m_report)
        return;
    m_dealLabel->setPhraseText(u"確かめています…"_s);
    m_warnings->clear();
    addWarning(u"確かめています…"_s);
    m_duplicatesButton->setEnabled(false);
}

void CheckPanel::showCheck(const FileCheck &check)
{
    m_report = check.report;
    m_encodingProblem = check.encodingProblem;
    m_duplicates = check.duplicates;
    m_current = check.generation >= m_background->latestRequest() && !m_reportTimer->isActive();

    QList<int> deal;
    for (int s : m_report->deal())
        deal << s - 1;
    emit dealChanged(deal);
    m_dealLabel->setPhraseText(dealText());
    m_warnings->clear();
    if (!m_encodingProblem.isEmpty())
        addWarning(u"・"_s + m_encodingProblem);
    const DocumentContent &content = m_session.content();
    for (const ReportWarning &w : m_report->warnings())
        if (const std::optional<PanelWarning> shown = panelWarning(w, content))
            addWarning(u"・"_s + shown->text, shown->section, shown->item);
    int named = 0;
    for (const DuplicateReport::Repeat &r : m_duplicates.repeats) {
        if (named++ == NamedDuplicates)
            break;
        if (r.section >= content.sectionCount() || r.item >= content.sections[r.section].itemCount())
            continue;
        addWarning(u"・%1の「%2」は、同じセクションにもう一つあります。"_s.arg(
                       sectionLabel(content, r.section), quotedText(content.sections[r.section].item(r.item))),
                   r.section, r.item);
    }
    for (const DuplicateReport::Shared &d : m_duplicates.shared) {
        if (named++ == NamedDuplicates)
            break;
        if (d.section >= content.sectionCount() || d.item >= content.sections[d.section].itemCount())
            continue;
        addWarning(u"・%1の「%2」は、配られる%3にもあります。一つの文に同じ言葉が二度出ることがあります。"_s.arg(
                       sectionLabel(content, d.section), quotedText(content.sections[d.section].item(d.item)),
                       sectionLabel(content, d.otherSection)),
                   d.section, d.item);
    }
    const qsizetype duplicates = m_duplicates.repeats.size() + m_duplicates.shared.size();
    if (duplicates > NamedDuplicates)
        addWarning(u"・ほかに重複した項目が %1 個あります。"_s.arg(duplicates - NamedDuplicates));
    if (m_warnings->count() == 0)
        addWarning(u"警告はありません。"_s);
    m_duplicatesButton->setEnabled(!m_duplicates.isEmpty());
    m_tryButton->setEnabled(m_report->playable());
    // A sentence drawn from lists that can no longer be played is not shown
    // as if it still could be.
    // 文を試す pressed while the check ran is answered by this check alone.
    const bool tryWanted = m_current && std::exchange(m_tryWanted, false);
    if (!m_report->playable())
        showSentence(u"このままではゲームを遊べないので、文を引けません。"_s);
    else if (tryWanted)
        trySentence();
    if (m_current && std::exchange(m_duplicatesWanted, false))
        emit duplicatesWanted();
}

void CheckPanel::showSentence(const QString &text)
{
    m_sentenceLabel->setText(text);
    // The label's name says what it is; a screen reader reads its text as
    // the description.
    m_sentenceLabel->setAccessibleDescription(text);
}

void CheckPanel::addWarning(const QString &text, int section, int item)
{
    auto *row = new QListWidgetItem(text, m_warnings);
    row->setData(Qt::UserRole, section);
    row->setData(Qt::UserRole + 1, item);
}

QString CheckPanel::trySentence()
{
    if (!m_current || !m_report) {
        // Checking a huge item here would stall the window: the sentence is
        // drawn when the check running beside it answers.
        if (isBig()) {
            m_tryWanted = true;
            showSentence(u"確かめています…"_s);
            return {};
        }
        refreshReport();
    }
    m_tryWanted = false;
    if (!m_report || !m_report->playable() || !m_random)
        return {};
    const SectionTables &t = m_report->tables();
    QStringList items;
    QStringList rows;
    for (int s : m_report->deal()) {
        const QString item = drawFromSection(t, s, *m_random);
        items << item;
        rows << u"%1: %2"_s.arg(quotedText(t.rowTitle(s)), quotedText(item));
    }
    const QString sentence = sentenceText(items);
    // The label lays out all it is given: a huge item is quoted, not shown
    // whole.
    showSentence(rows.join(u'\n') + u"\n→ "_s + quotedText(sentence));
    return sentence;
}

QString CheckPanel::dealText() const
{
    if (!m_report)
        return {};
    if (!m_report->playable())
        return u"× このままではゲームを遊べません: %1"_s.arg(dealProblemText(m_report->tables(), m_report->error()));
    const SectionTables &t = m_report->tables();
    QStringList lines;
    for (int r = 0; r < m_report->deal().size(); ++r) {
        const int s = m_report->deal()[r];
        const QString title =
            t.rowTitle(s).isEmpty() ? u"（タイトルなし）"_s : u"「%1」"_s.arg(quotedText(t.rowTitle(s)));
        lines << u"%1 段目 ← セクション %2%3 %4 項目"_s.arg(QString::number(r + 1), QString::number(s), title,
                                                            QString::number(t.itemCount(s)));
    }
    return lines.join(u'\n');
}

QStringList CheckPanel::warningTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_warnings->count(); ++i)
        texts << m_warnings->item(i)->text();
    return texts;
}

// --- Event handlers ----------------------------------------------------------

void CheckPanel::TryButton_Click()
{
    trySentence();
}

void CheckPanel::DuplicatesButton_Click()
{
    // The duplicates found before the last edit may point at other items
    // now: they are chosen from a check of the content as it stands.
    if (!m_current) {
        if (isBig()) {
            m_duplicatesWanted = true;
            return;
        }
        refreshReport();
    }
    emit duplicatesWanted();
}

void CheckPanel::Warnings_ItemActivated(QListWidgetItem *item)
{
    const int section = item->data(Qt::UserRole).toInt();
    if (section >= 0)
        emit itemWanted(section, item->data(Qt::UserRole + 1).toInt());
}

void CheckPanel::ReportTimer_Timeout()
{
    m_background->request(m_session.document(), m_session.displayName());
}

} // namespace porukano
