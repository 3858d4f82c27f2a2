#pragma once

#include "DataEditorSession.h"
#include "FindReplace.h"

#include <QMainWindow>

#include <functional>

class QLabel;

namespace porukano {

class CheckPanel;
class DiskWatch;
class FindPanel;
class EditGate;
class EditNotice;
class FileHeading;
class EditorBusyState;
class EditorFileChooser;
class EditorFileCommands;
class EditorMenus;
class ItemsPanel;
class MessagePresenter;
class RandomSource;
class SectionFormPanel;
class SectionListPanel;
class DataEditorWindow;

struct DataEditorContext
{
    MessagePresenter *messages = nullptr;
    EditorFileChooser *files = nullptr;
    RandomSource *random = nullptr;
    // Makes a file that was just saved the current data file, as loading it
    // would: caption and recent-file list follow, and F2 plays it.
    std::function<void(const QString &)> makeCurrent;
};

// The data file editor: a window of its own beside the game, never modal.
// On the left the sections, in the middle the chosen section's form, items
// and comments, on the right what the game will make of the file as it
// stands. The panels do the editing and the file commands their own part;
// the window puts them together, keeps the title and the status bar, and
// keeps the panels showing the same section.
class DataEditorWindow final : public QMainWindow
{
    Q_OBJECT

public:
    DataEditorWindow(DataDocument document, const DataEditorContext &context, QWidget *parent = nullptr);
    ~DataEditorWindow() override;

    DataEditorSession &session() { return *m_session; }
    SectionListPanel &sections() { return *m_sections; }
    SectionFormPanel &form() { return *m_form; }
    ItemsPanel &items() { return *m_items; }
    CheckPanel &check() { return *m_check; }
    EditNotice &notice() { return *m_notice; }
    const FileHeading &heading() const { return *m_heading; }
    FindPanel &find() { return *m_find; }
    DiskWatch &disk();

    int currentSection() const;
    // Chooses section s in the list and shows it in the middle column.
    void selectSection(int s);

    // The file commands.
    bool saveFile();
    bool saveFileAs();
    // Asks about unsaved changes; false when the player wants to stay.
    bool maybeSave();
    // Asks about unsaved changes, then for another file, which takes this
    // window's place; false when nothing was opened.
    bool openAnother();
    // What Open does with the chosen file: opens it in an editor window (a
    // new one, or the one that has it open already) and gives that window,
    // or nothing when it cannot be read. Without it, Open does nothing.
    using FileOpener = std::function<DataEditorWindow *(const QString &)>;
    void setFileOpener(FileOpener opener);
    // Chooses, in the item list, the items of the current section that stand
    // twice (or, when it has none, goes to the first section that has).
    void selectDuplicates();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void showSection(int s);
    void showFocus(const EditFocus &focus);
    void updateTitle();
    void updateStatus();

    void SectionList_CurrentChanged(int s);
    void SectionList_SectionsAboutToChange();
    void SectionList_SectionAdded();
    void SectionList_ItemsDropped(int from, const QList<int> &ks, int to);
    void Session_ContentChanged(const EditFocus &focus);
    void Session_PathChanged();
    void Session_ModifiedChanged();
    void File_Saved();
    void File_SaveStopped(const EditFocus &where);
    void Menus_DuplicatesWanted();
    void FindPanel_HitChosen(const FindHit &hit);
    void CheckPanel_ItemWanted(int section, int item);
    void CheckPanel_DuplicatesWanted();

    DataEditorContext m_context;
    DataEditorSession *m_session = nullptr;
    EditNotice *m_notice = nullptr;
    FileHeading *m_heading = nullptr;
    std::unique_ptr<EditGate> m_edits;
    SectionListPanel *m_sections = nullptr;
    SectionFormPanel *m_form = nullptr;
    ItemsPanel *m_items = nullptr;
    CheckPanel *m_check = nullptr;
    FindPanel *m_find = nullptr;
    EditorBusyState *m_busy = nullptr;
    EditorFileCommands *m_file = nullptr;
    EditorMenus *m_menus = nullptr;
    QLabel *m_formatStatus = nullptr;
    QLabel *m_limitStatus = nullptr;
};

} // namespace porukano
