#pragma once

#include "BackgroundCheck.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace porukano {

class DataEditorSession;
class DataFileReport;
class PhraseLabel;
class RandomSource;

// The editor's right column: what the game will make of the file as it
// stands, found by the checker on the bytes a save would write: the deal,
// the checker's warnings, the items that stand twice, and a sentence drawn
// from the lists without saving them. The checks after an edit run away
// from the window's thread, so that a huge item never stalls the window.
class CheckPanel final : public QGroupBox
{
    Q_OBJECT

public:
    CheckPanel(const DataEditorSession &session, RandomSource *random, QWidget *parent = nullptr);
    ~CheckPanel() override;

    // Checks the content now, or a moment after the last of a run of edits.
    void refreshReport();
    void refreshSoon();
    // Checks content just opened: a small file at once, a big one beside
    // the window, which shows meanwhile.
    void refreshFirst();
    // Whether what the panel shows is about the content as it is now.
    bool isCurrent() const { return m_current; }
    const DuplicateReport &duplicates() const { return m_duplicates; }
    // Draws one sentence from the content as it is; empty when it cannot
    // be played, or when a big file's check is still running: the sentence
    // is then shown when the check answers.
    QString trySentence();

    // What the panel shows, for the player and for tests.
    QString dealText() const;
    QStringList warningTexts() const;

signals:
    // The sections dealt to rows 0 to 3 (0-based), found anew.
    void dealChanged(const QList<int> &deal);
    // The player chose a warning about an item (0-based section and item;
    // item -1 for a section).
    void itemWanted(int section, int item);
    void duplicatesWanted();

private:
    bool isBig() const;
    void showChecking();
    void showCheck(const FileCheck &check);
    void addWarning(const QString &text, int section = -1, int item = -1);
    void showSentence(const QString &text);
    void TryButton_Click();
    void DuplicatesButton_Click();
    void Warnings_ItemActivated(QListWidgetItem *item);
    void ReportTimer_Timeout();

    const DataEditorSession &m_session;
    RandomSource *m_random = nullptr;
    PhraseLabel *m_dealLabel = nullptr;
    QListWidget *m_warnings = nullptr;
    QPushButton *m_duplicatesButton = nullptr;
    QPushButton *m_tryButton = nullptr;
    QLabel *m_sentenceLabel = nullptr;
    QTimer *m_reportTimer = nullptr;
    std::shared_ptr<const DataFileReport> m_report;
    QString m_encodingProblem;
    DuplicateReport m_duplicates;
    PlainFormCache m_plainForms;
    std::unique_ptr<BackgroundCheck> m_background;
    // The last request a check made here and now has overtaken.
    quint64 m_overtaken = 0;
    bool m_current = false;
    // 文を試す or 重複を選択 was pressed while a big file's check was running.
    bool m_tryWanted = false;
    bool m_duplicatesWanted = false;
};

} // namespace porukano
