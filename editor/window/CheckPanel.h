#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace porukano {

class DataEditorSession;
class DataFileReport;
class RandomSource;

// The editor's right column: what the game will make of the file as it
// stands, found by the checker on the bytes a save would write: the deal,
// the checker's warnings, and a sentence drawn from the lists without
// saving them.
class CheckPanel final : public QGroupBox
{
    Q_OBJECT

public:
    CheckPanel(const DataEditorSession &session, RandomSource *random, QWidget *parent = nullptr);
    ~CheckPanel() override;

    // Checks the content now, or a moment after the last of a run of edits.
    void refreshReport();
    void refreshSoon();
    // Draws one sentence from the content as it is; empty when it cannot
    // be played.
    QString trySentence();

    // What the panel shows, for the player and for tests.
    QString dealText() const;
    QStringList warningTexts() const;

signals:
    // The sections dealt to rows 0 to 3 (0-based), found anew.
    void dealChanged(const QList<int> &deal);

private:
    void TryButton_Click();
    void ReportTimer_Timeout();

    const DataEditorSession &m_session;
    RandomSource *m_random = nullptr;
    QLabel *m_dealLabel = nullptr;
    QPlainTextEdit *m_warnings = nullptr;
    QPushButton *m_tryButton = nullptr;
    QLabel *m_sentenceLabel = nullptr;
    QTimer *m_reportTimer = nullptr;
    std::unique_ptr<DataFileReport> m_report;
    QString m_encodingProblem;
};

} // namespace porukano
