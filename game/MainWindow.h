#pragma once

#include "CurrentFileCaption.h"
#include "DataFileSelection.h"
#include "GameFrontEnd.h"
#include "PartyFeatures.h"
#include "RecentMenuItems.h"
#include "ReelGame.h"
#include "ReelRows.h"
#include "SharedValues.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QShortcut;

namespace porukano {

class DataEditorTools;
class DataFileChooser;
class EditorFileChooser;
class HelpLauncher;
class MessagePresenter;
class QuickPlayMenu;
class RandomSource;
class ValueStore;

// What the window is handed at start-up: the facts found by InitApp and the
// seams behind which the outside world sits. The seams outlive the window.
struct MainWindowContext
{
    QString appDir; // ends with "/"
    QString versionText;
    // Cmd: the data file named on the command line, or empty text.
    std::function<QString()> commandLineFile;
    ValueStore &store;
    MessagePresenter &messages;
    DataFileChooser &chooser;
    HelpLauncher &help;
    RandomSource &random;
    // The data file editor's save and new-file choices; the real dialogs
    // when not given.
    EditorFileChooser *editorFiles = nullptr;
    // History, sharing, sound and speech; each part is off without its seam.
    PartyContext party;
};

// The game's only top-level window: four rows of title, item and Stop button,
// and the menus through which every command is given.
class MainWindow final : public QMainWindow, private GameWindow, private CurrentFileCaption
{
    Q_OBJECT

public:
    explicit MainWindow(const MainWindowContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window's load: everything start-up does after InitApp, up to and
    // including the data file named on the command line.
    void loadWindow();
    // The shut-down's writes, for a process that ends without closing the
    // window (its display is gone); nothing when the window has unloaded.
    void unloadAtExit() { unloadWindow(); }

    // Public operations of the window.
    void FileLoad(const QString &File1 = QString());
    void OldFileChenge();
    void Start();

    const SharedValues &values() const { return m_values; }
    const DataFileSelection &selection() const { return m_selection; }
    const ReelGame &game() const { return m_game; }
    DataEditorTools &editorTools() { return *m_editorTools; }
    PartyFeatures &party() { return *m_party; }
    ReelGame &game() { return m_game; }
    QString helpFilePath() const { return m_helpFilePath; }
    QString captionText() const;

signals:
    // The shut-down sequence has run; the process should end now.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // GameWindow
    void setRowTitle(int row, const QString &text) override;
    void setRowItem(int row, const QString &text) override;
    void setStopEnabled(int row, bool enabled) override;
    void setCommandEnabled(GameCommand command, bool enabled) override;
    void setTimerRunning(bool running, int intervalMs) override;
    void showMessage(const QString &text, const QString &detail) override;

    // CurrentFileCaption
    void showCurrentFile(const QString &path) override;

    void buildRows();
    void buildMenus();
    void buildPartyFeatures();
    void placeWindow();
    void unloadWindow();

    // Event handlers, named after their control and event.
    void Menu1_1_Click();
    void Menu1_2_Click();
    void Menu1_RecentClick(const QAction &item);
    void Menu1_8_Click();
    void QuickPlay_Triggered(const QString &path);
    void Menu2_1_Click();
    void Menu3_1_Click();
    void Menu3_2_Click();
    void Menu3_4_Click();
    void Command1_Click(int row);
    void Enter_Activated();
    // The Stop button Enter presses: the focused one, else the first row's.
    StopButton *enterTarget() const;
    void Timer_Timer();

    MainWindowContext m_context;
    SharedValues m_values;
    // Made with the File menu; the recent-file list drives them.
    RecentMenuActions m_recentActions;
    RecentMenuItems m_recentMenu;
    DataFileSelection m_selection;
    ReelGame m_game;
    DataEditorTools *m_editorTools = nullptr;
    QString m_helpFilePath;
    bool m_unloaded = false;

    ReelRows m_reels;
    QShortcut *m_enterShortcut = nullptr;
    QTimer *m_timer = nullptr;

    // The File menu, Menu1(1..8) by position: Load, Start, the recent-file
    // separator and items (m_recentActions), a separator and Exit.
    QAction *m_loadItem = nullptr;
    QAction *m_startItem = nullptr;
    QAction *m_menu2_1 = nullptr;
    std::array<QAction *, 5> m_menu3{};
    QAction *m_optionsMenu = nullptr;
    QuickPlayMenu *m_quickPlay = nullptr;

    // Last, so that it goes first, while the rows it follows still exist.
    std::unique_ptr<PartyFeatures> m_party;
};

// The caption once a data file is current.
QString captionForFile(const QString &path);

} // namespace porukano
