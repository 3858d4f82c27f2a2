#pragma once

#include "DocumentEdits.h"
#include "FindReplace.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace porukano {

class DataEditorSession;
class EditGate;

// The editor's find and replace bar: what to look for and what to put in
// its place, where to look, and every hit in its context. A hit chosen in
// the list is shown in the window; a replacement is one undoable edit, and
// one the rules refuse is explained on the notice, as a refused new item is.
class FindPanel final : public QWidget
{
    Q_OBJECT

public:
    FindPanel(DataEditorSession &session, const EditGate &edits, std::function<int()> currentSection,
              QWidget *parent = nullptr);

    // Shows the bar with the find box (or the replace box) focused.
    void openFind();
    void openReplace();

    FindQuery query() const;
    const FindResult &result() const { return m_result; }
    int currentHit() const;
    // The named operations behind the buttons.
    void findNow();
    void chooseHit(int index);
    bool replaceCurrent();
    bool replaceEverything();

    // The hits the list shows at most; replacing all reaches every hit.
    static constexpr int ShownHits = 1000;

signals:
    void hitChosen(const FindHit &hit);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FindEdit_TextEdited();
    void FindEdit_ReturnPressed();
    void Option_Toggled();
    void HitList_CurrentRowChanged(int row);
    void ReplaceButton_Clicked();
    void ReplaceAllButton_Clicked();
    void CloseButton_Clicked();
    void Session_ContentChanged();
    void FindTimer_Timeout();
    void showResult();

    DataEditorSession &m_session;
    const EditGate &m_edits;
    std::function<int()> m_currentSection;
    QLineEdit *m_findEdit = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    QCheckBox *m_widthCheck = nullptr;
    QCheckBox *m_headingsCheck = nullptr;
    QComboBox *m_scope = nullptr;
    QListWidget *m_hits = nullptr;
    QLabel *m_count = nullptr;
    QTimer *m_findTimer = nullptr;
    FindResult m_result;
    bool m_choosing = false;
};

} // namespace porukano
