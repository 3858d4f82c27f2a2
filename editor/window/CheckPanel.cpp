#include "CheckPanel.h"

#include "DataEditorSession.h"
#include "DataFileReport.h"
#include "EditorWidgets.h"
#include "RandomSource.h"
#include "ReelGame.h"
#include "SectionTables.h"
#include "SentenceText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

CheckPanel::CheckPanel(const DataEditorSession &session, RandomSource *random, QWidget *parent)
    : QGroupBox(u"ゲームではこうなります"_s, parent)
    , m_session(session)
    , m_random(random)
{
    setMinimumWidth(240);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(u"配られるセクション（上の段から）"_s, this));
    m_dealLabel = plainLabel(QString(), this);
    m_dealLabel->setObjectName(u"DealLabel"_s);
    m_dealLabel->setAccessibleName(u"配られるセクション"_s);
    m_dealLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_dealLabel);
    layout->addWidget(plainLabel(u"警告（porukano-check と同じ）"_s, this));
    m_warnings = new QPlainTextEdit(this);
    m_warnings->setObjectName(u"Warnings"_s);
    m_warnings->setAccessibleName(u"警告"_s);
    m_warnings->setReadOnly(true);
    layout->addWidget(m_warnings, 1);
    m_tryButton = editorButton(u"文を試す(&Y)"_s, this, u"TryButton"_s);
    layout->addWidget(m_tryButton);
    m_sentenceLabel = plainLabel(u"保存しなくても、いまの内容から文を引いてみられます。"_s, this);
    m_sentenceLabel->setObjectName(u"SentenceLabel"_s);
    m_sentenceLabel->setAccessibleName(u"試した文"_s);
    m_sentenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_sentenceLabel);
    connect(m_tryButton, &QPushButton::clicked, this, &CheckPanel::TryButton_Click);

    // Typing runs of edits check the file once, a moment after the last.
    m_reportTimer = new QTimer(this);
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(150);
    connect(m_reportTimer, &QTimer::timeout, this, &CheckPanel::ReportTimer_Timeout);
}

CheckPanel::~CheckPanel() = default;

void CheckPanel::refreshReport()
{
    const DataDocument &document = m_session.document();
    DataDocument::Encoded encoded = document.encode();
    m_encodingProblem.clear();
    if (!encoded.ok) {
        // The report still shows the deal; the text that cannot be written
        // is named on top of the warnings.
        m_encodingProblem = encoded.problem;
        encoded = document.encode(DataFileFormat::newFileDefault());
    }
    m_report = std::make_unique<DataFileReport>(DataFileReport::inspectBytes(encoded.bytes, m_session.displayName()));

    QList<int> deal;
    for (int s : m_report->deal())
        deal << s - 1;
    emit dealChanged(deal);
    m_dealLabel->setText(dealText());
    m_warnings->setPlainText(warningTexts().join(u'\n'));
    m_tryButton->setEnabled(m_report->playable());
}

void CheckPanel::refreshSoon()
{
    m_reportTimer->start();
}

QString CheckPanel::trySentence()
{
    refreshReport();
    if (!m_report || !m_report->playable() || !m_random)
        return {};
    const SectionTables &t = m_report->tables();
    QStringList items;
    QStringList rows;
    for (int s : m_report->deal()) {
        const QString item = drawFromSection(t, s, *m_random);
        items << item;
        rows << u"%1: %2"_s.arg(isolated(t.rowTitle(s)), isolated(item));
    }
    const QString sentence = sentenceText(items);
    m_sentenceLabel->setText(rows.join(u'\n') + u"\n→ "_s + isolated(sentence));
    return sentence;
}

QString CheckPanel::dealText() const
{
    if (!m_report)
        return {};
    if (!m_report->playable())
        return u"× このままではゲームを遊べません: %1"_s.arg(m_report->error());
    const SectionTables &t = m_report->tables();
    QStringList lines;
    for (int r = 0; r < m_report->deal().size(); ++r) {
        const int s = m_report->deal()[r];
        const QString title =
            t.rowTitle(s).isEmpty() ? u"（タイトルなし）"_s : u"「%1」"_s.arg(isolated(t.rowTitle(s)));
        lines << u"%1 段目 ← セクション %2%3 %4 項目"_s.arg(QString::number(r + 1), QString::number(s), title,
                                                            QString::number(t.itemCount(s)));
    }
    return lines.join(u'\n');
}

QStringList CheckPanel::warningTexts() const
{
    QStringList texts;
    if (!m_encodingProblem.isEmpty())
        texts << u"・"_s + m_encodingProblem;
    if (m_report) {
        for (const ReportWarning &w : m_report->warnings())
            texts << u"・"_s + w.message();
    }
    if (texts.isEmpty())
        texts << u"警告はありません。"_s;
    return texts;
}

// --- Event handlers ----------------------------------------------------------

void CheckPanel::TryButton_Click()
{
    trySentence();
}

void CheckPanel::ReportTimer_Timeout()
{
    refreshReport();
}

} // namespace porukano
