/*
 * Searches the session's content for the text in the find box and replaces hits, with the list
 * rows kept in step with the stored result. Typing and content changes start a short timer, while
 * opening the bar and changing an option search at once; all of these end in findNow(), which
 * stores m_result and has showResult() rebuild the rows. A row number is therefore also an index
 * into m_result.hits. A row change is announced through hitChosen unless showResult() is refilling
 * the list. Replacements are built as a DocumentEdit and handed to the EditGate, and the new hits
 * come from the session's contentChanged signal.
 */
#include "FindPanel.h"

#include "DataEditorSession.h"
#include "EditGate.h"
#include "PlainText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// A piece of the file's text in a list row: symbols for control characters,
// and kept apart from the program's own words in its direction.
QString shown(const QString &text)
{
    return isolated(visibleText(text));
}

QString hitRow(const DocumentContent &content, const FindHit &hit)
{
    const HitContext context = hitContext(content, hit);
    QString where = sectionLabel(content, hit.section);
    if (hit.field == FindField::Title)
        where += u"のタイトル"_s;
    else if (hit.field == FindField::Suffix)
        where += u"の接尾語"_s;
    // The four-argument arg() fills all the places in one pass, so a "%1" inside the file's own
    // text is left as it is. With separate arg() calls it would be taken for a place to fill.
    return u"%1: %2【%3】%4"_s.arg(where, shown(context.before), shown(context.match), shown(context.after));
}

} // namespace

FindPanel::FindPanel(DataEditorSession &session, const EditGate &edits, std::function<int()> currentSection,
                     QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_edits(edits)
    , m_currentSection(std::move(currentSection))
    , m_findTimer(new QTimer(this))
{
    setObjectName(u"FindPanel"_s);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(u"FindEdit"_s);
    m_findEdit->setAccessibleName(u"検索する文字列"_s);
    m_replaceEdit = new QLineEdit(this);
    m_replaceEdit->setObjectName(u"ReplaceEdit"_s);
    m_replaceEdit->setAccessibleName(u"置換後の文字列"_s);
    auto *findLabel = new QLabel(u"検索(&I):"_s, this);
    findLabel->setBuddy(m_findEdit);
    auto *replaceLabel = new QLabel(u"置換後(&B):"_s, this);
    replaceLabel->setBuddy(m_replaceEdit);
    m_widthCheck = new QCheckBox(u"全角と半角を同じに(&W)"_s, this);
    m_widthCheck->setObjectName(u"WidthCheck"_s);
    m_widthCheck->setToolTip(u"ａ と a、カ と ｶ のように、互換の形（NFKC）が同じ文字を同じとみなします。"_s);
    m_headingsCheck = new QCheckBox(u"タイトルと接尾語も(&L)"_s, this);
    m_headingsCheck->setObjectName(u"HeadingsCheck"_s);
    m_scope = new QComboBox(this);
    m_scope->setObjectName(u"FindScope"_s);
    // The order matters: query(), findNow() and replaceEverything() take index 0 to mean the
    // selected section. Index 1, the start value, is set before the signal is connected, so no
    // search runs during construction.
    m_scope->addItems({u"選んだセクション"_s, u"すべてのセクション"_s});
    m_scope->setCurrentIndex(1);
    m_scope->setAccessibleName(u"検索の範囲"_s);
    auto *replaceButton = new QPushButton(u"置換(&P)"_s, this);
    replaceButton->setObjectName(u"ReplaceButton"_s);
    auto *replaceAllButton = new QPushButton(u"すべて置換(&K)"_s, this);
    replaceAllButton->setObjectName(u"ReplaceAllButton"_s);
    auto *closeButton = new QPushButton(u"閉じる"_s, this);
    closeButton->setObjectName(u"FindCloseButton"_s);
    // In a dialog, an auto-default button would be pressed by Enter typed in one of the text
    // boxes, which have their own meaning for Enter.
    for (QPushButton *b : {replaceButton, replaceAllButton, closeButton})
        b->setAutoDefault(false);
    m_count = new QLabel(this);
    m_count->setObjectName(u"FindCount"_s);
    m_count->setTextFormat(Qt::PlainText);
    m_hits = new QListWidget(this);
    m_hits->setObjectName(u"FindHits"_s);
    m_hits->setAccessibleName(u"見つかった場所"_s);
    m_hits->setUniformItemSizes(true);
    // A few rows: the item list below keeps most of the height.
    m_hits->setMaximumHeight(m_hits->fontMetrics().height() * 4 + 2 * m_hits->frameWidth() + 4);
    m_hits->hide();

    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findEdit, 0, 1);
    grid->addWidget(m_widthCheck, 0, 2);
    grid->addWidget(m_headingsCheck, 0, 3);
    grid->addWidget(m_scope, 0, 4);
    grid->addWidget(m_count, 0, 5);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replaceEdit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(replaceButton);
    buttons->addWidget(replaceAllButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    // The buttons span columns 2 to 5 and the hit list below all six, so only column 1, with the
    // two text boxes, stretches.
    grid->addLayout(buttons, 1, 2, 1, 4);
    grid->addWidget(m_hits, 2, 0, 1, 6);
    grid->setColumnStretch(1, 1);

    // Tab goes along the first row, then the second, then the hits.
    const QList<QWidget *> order{m_findEdit,    m_widthCheck,     m_headingsCheck, m_scope, m_replaceEdit,
                                 replaceButton, replaceAllButton, closeButton,     m_hits};
    // Each call links one widget to the one before it, so the loop starts at 1 and the chain
    // follows the list's order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Looked for a moment after typing stops, so that a long list is not
    // searched once for every letter.
    m_findTimer->setSingleShot(true);
    m_findTimer->setInterval(150);
    connect(m_findTimer, &QTimer::timeout, this, &FindPanel::FindTimer_Timeout);
    // textEdited reports the user's typing alone; text set by code would not start the timer.
    connect(m_findEdit, &QLineEdit::textEdited, this, &FindPanel::FindEdit_TextEdited);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &FindPanel::FindEdit_ReturnPressed);
    connect(m_replaceEdit, &QLineEdit::returnPressed, this, &FindPanel::ReplaceButton_Clicked);
    connect(m_widthCheck, &QCheckBox::toggled, this, &FindPanel::Option_Toggled);
    connect(m_headingsCheck, &QCheckBox::toggled, this, &FindPanel::Option_Toggled);
    connect(m_scope, &QComboBox::currentIndexChanged, this, &FindPanel::Option_Toggled);
    connect(m_hits, &QListWidget::currentRowChanged, this, &FindPanel::HitList_CurrentRowChanged);
    connect(replaceButton, &QPushButton::clicked, this, &FindPanel::ReplaceButton_Clicked);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindPanel::ReplaceAllButton_Clicked);
    connect(closeButton, &QPushButton::clicked, this, &FindPanel::CloseButton_Clicked);
    connect(&m_session, &DataEditorSession::contentChanged, this, &FindPanel::Session_ContentChanged);
    hide();
}

void FindPanel::openFind()
{
    show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
    // Changes made while the bar was hidden started no search, so the old hits may no longer fit
    // the content and are looked for afresh.
    findNow();
}

void FindPanel::openReplace()
{
    show();
    // With nothing to look for yet, the find box has to be filled first, so it gets the focus in
    // place of the replace box.
    if (m_findEdit->text().isEmpty()) {
        m_findEdit->setFocus();
    } else {
        m_replaceEdit->setFocus();
        m_replaceEdit->selectAll();
    }
    findNow();
}

// A section of -1 stands for the whole file. The callback also gives a negative number when no
// section is selected, so a caller must check the scope as well before it uses the query: with
// scope 0 and section 2 shown the result is 2, with scope 1 it is -1.
FindQuery FindPanel::query() const
{
    FindQuery query;
    query.text = m_findEdit->text();
    query.section = m_scope->currentIndex() == 0 ? m_currentSection() : -1;
    query.headings = m_headingsCheck->isChecked();
    query.widthInsensitive = m_widthCheck->isChecked();
    return query;
}

int FindPanel::currentHit() const
{
    return m_hits->currentRow();
}

void FindPanel::findNow()
{
    // A search still waiting would repeat this one, and FindEdit_ReturnPressed() reads a running
    // timer as a sign that the hits are out of date.
    m_findTimer->stop();
    const FindQuery q = query();
    // The scope "selected section" with none selected finds nothing.
    if (m_scope->currentIndex() == 0 && q.section < 0)
        m_result = {};
    else
        m_result = findAll(m_session.content(), q, ShownHits);
    showResult();
}

// Rebuilds the rows from m_result and keeps the current row number where it can. m_choosing is set
// while the list is cleared and refilled, because both change the current row and would otherwise
// send the window to a hit the user did not choose.
void FindPanel::showResult()
{
    const int keep = m_hits->currentRow();
    m_choosing = true;
    m_hits->clear();
    const DocumentContent &content = m_session.content();
    QStringList rows;
    rows.reserve(m_result.hits.size());
    for (const FindHit &hit : std::as_const(m_result.hits))
        rows << hitRow(content, hit);
    m_hits->addItems(rows);
    // An earlier row 7 with 3 hits left becomes row 2, and -1, no row, becomes 0. The list must
    // not be empty here, since the upper bound would then be -1, below the lower one.
    if (!m_result.hits.isEmpty())
        m_hits->setCurrentRow(std::clamp(keep, 0, static_cast<int>(m_result.hits.size()) - 1));
    m_hits->setVisible(!m_result.hits.isEmpty());
    m_choosing = false;
    if (m_findEdit->text().isEmpty())
        m_count->clear();
    else if (m_result.truncated)
        m_count->setText(u"%1 か所以上"_s.arg(m_result.hits.size()));
    else
        m_count->setText(u"%1 か所"_s.arg(m_result.hits.size()));
}

// The range check also takes in -1, the row of an empty list, so callers may pass currentRow() as
// it is.
void FindPanel::chooseHit(int index)
{
    if (index >= 0 && index < m_result.hits.size())
        emit hitChosen(m_result.hits[index]);
}

// Returns whether the gate applied the edit. The hits are not touched here: once the session
// reports the change the timer searches again, and as showResult() keeps the row number, the hit
// after a replaced one that no longer matches moves up into its row.
bool FindPanel::replaceCurrent()
{
    const int index = m_hits->currentRow();
    if (index < 0 || index >= m_result.hits.size())
        return false;
    const DocumentEdit edit = replaceHit(m_session.content(), query(), m_result.hits[index], m_replaceEdit->text(),
                                         m_session.document().format().encoding);
    return m_edits.apply(edit);
}

bool FindPanel::replaceEverything()
{
    const FindQuery q = query();
    // Without the scope check, "selected section" with none selected would reach replaceAll() as a
    // negative section, the same as the whole file, and change every section.
    if (q.text.isEmpty() || (m_scope->currentIndex() == 0 && q.section < 0))
        return false;
    const DocumentEdit edit =
        replaceAll(m_session.content(), q, m_replaceEdit->text(), m_session.document().format().encoding);
    return m_edits.apply(edit);
}

void FindPanel::keyPressEvent(QKeyEvent *event)
{
    // Escape ends here and is not passed on, so a parent does not act on it as well.
    if (event->key() == Qt::Key_Escape) {
        CloseButton_Clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindPanel::FindEdit_TextEdited()
{
    // Starting a running timer begins its 150 ms again, so the search waits for a pause in the
    // typing.
    m_findTimer->start();
}

void FindPanel::FindEdit_ReturnPressed()
{
    // A running timer means the hits belong to older text, so the search is made now. showResult()
    // keeps quiet about the row it sets, hence the direct chooseHit(). Otherwise the next row is
    // taken: with 3 hits, row 2 leads to (2 + 1) % 3 = 0.
    if (m_findTimer->isActive() || m_result.hits.isEmpty()) {
        findNow();
        chooseHit(m_hits->currentRow());
        return;
    }
    // Enter again goes on to the next hit, round to the first.
    m_hits->setCurrentRow((m_hits->currentRow() + 1) % static_cast<int>(m_result.hits.size()));
}

void FindPanel::Option_Toggled()
{
    findNow();
}

void FindPanel::HitList_CurrentRowChanged(int row)
{
    if (!m_choosing)
        chooseHit(row);
}

void FindPanel::ReplaceButton_Clicked()
{
    replaceCurrent();
}

void FindPanel::ReplaceAllButton_Clicked()
{
    replaceEverything();
}

void FindPanel::CloseButton_Clicked()
{
    // The focus goes to the parent, so that keys do not stay with a box that is no longer seen.
    hide();
    if (parentWidget())
        parentWidget()->setFocus();
}

void FindPanel::Session_ContentChanged()
{
    // The hits move with the text; they are looked for again once the
    // edits stop.
    if (isVisible())
        m_findTimer->start();
}

void FindPanel::FindTimer_Timeout()
{
    findNow();
}

} // namespace porukano
