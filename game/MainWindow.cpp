#include "MainWindow.h"

#include "ApplicationIcon.h"
#include "DataEditorTools.h"
#include "DataFolders.h"
#include "HelpLauncher.h"
#include "MessagePresenter.h"
#include "NumberText.h"
#include "PlainText.h"
#include "QuickPlayMenu.h"
#include "ReelCell.h"
#include "SettingDialog.h"
#include "SettingNames.h"
#include "StopButton.h"
#include "Twips.h"
#include "VersionBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kApplicationTitle = u"ポルカノ？"_s;
const QString kHelpFileName = u"Game.HLP"_s;

} // namespace

QString captionForFile(const QString &path)
{
    return kApplicationTitle + u" - ["_s + visibleText(path) + u"]"_s;
}

MainWindow::MainWindow(const MainWindowContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_recentMenu(m_recentActions)
    , m_selection(context.appDir, context.chooser, *this, m_recentMenu)
    , m_game(m_values, *this, m_selection, context.random)
{
    setObjectName(u"Main"_s);
    setWindowTitle(kApplicationTitle);
    setWindowIcon(applicationIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer"_s);
    m_timer->setInterval(ReelGame::TickIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::Timer_Timer);

    buildRows();
    buildMenus();
    buildPartyFeatures();
    // The client area keeps its designed size; the menu bar sits above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    placeWindow();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildRows()
{
    auto *client = new QWidget(this);
    client->setObjectName(u"Client"_s);
    client->setFixedSize(twipsSize(6675, 1875));
    setCentralWidget(client);

    m_reels = buildReelRows(*client);
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        connect(m_reels.stops[r], &QPushButton::clicked, this, [this, r] { Command1_Click(r); });

    // A main window has no default button, so Enter is a shortcut of its own
    // that lives as long as any Stop button is enabled: it presses the
    // focused Stop button, as a focused push button takes Enter on the
    // desktop, and the first row's otherwise.
    m_enterShortcut = new QShortcut(this);
    m_enterShortcut->setObjectName(u"EnterShortcut"_s);
    m_enterShortcut->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_enterShortcut->setEnabled(false);
    connect(m_enterShortcut, &QShortcut::activated, this, &MainWindow::Enter_Activated);
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MenuBar"_s);

    QMenu *file = bar->addMenu(u"ファイル(&F)"_s);
    file->setObjectName(u"Menu_1"_s);
    file->menuAction()->setObjectName(u"Menu_1_Action"_s);

    m_loadItem = file->addAction(u"ロード(&L)"_s, this, &MainWindow::Menu1_1_Click);
    m_startItem = file->addAction(u"スタート(&S)"_s, this, &MainWindow::Menu1_2_Click);
    m_startItem->setShortcut(QKeySequence(Qt::Key_F2));
    // The recent-file items stay hidden until the list shows them.
    m_recentActions.separator = file->addSeparator();
    m_recentActions.separator->setVisible(false);
    for (int slot = 1; slot <= RecentFiles::SlotCount; ++slot) {
        QAction *item = file->addAction(QString());
        item->setData(slot);
        item->setToolTip(QString());
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, item] { Menu1_RecentClick(*item); });
        m_recentActions.items[slot - 1] = item;
    }
    file->addSeparator();
    file->addAction(u"終了(&E)"_s, this, &MainWindow::Menu1_8_Click);
    // Menu1(1..8) by their place in the menu.
    const QList<QAction *> fileItems = file->actions();
    for (int index = 1; index <= fileItems.size(); ++index) {
        fileItems[index - 1]->setObjectName(u"Menu1_%1"_s.arg(index));
        fileItems[index - 1]->setShortcutContext(Qt::WindowShortcut);
    }

    QMenu *options = bar->addMenu(u"ｵﾌﾟｼｮﾝ(&O)"_s);
    options->setObjectName(u"Menu_2"_s);
    m_optionsMenu = options->menuAction();
    m_menu2_1 = options->addAction(u"設定(&S)"_s, this, &MainWindow::Menu2_1_Click);

    // The data file editor: its own menu, last before Help.
    DataEditorContext editor{&m_context.messages, nullptr, &m_context.random,
                             [this](const QString &path) { m_selection.makeCurrent(path); }};
    m_editorTools = new DataEditorTools(
        *this, editor,
        {[this] { return m_selection.currentFile(); },
         [this] { return m_selection.askDataFile(u"データを開く"_s, DataFileMode::Load).value_or(QString()); }},
        m_context.editorFiles);
    m_editorTools->addMenu(bar);
    // すぐに遊ぶ: the game's own files, played at once, at the end of Tools.
    if (QMenu *tools = bar->findChild<QMenu *>(u"Menu_4"_s)) {
        tools->addSeparator();
        m_quickPlay = new QuickPlayMenu(
            tools, [] { return gameDataFolders(); }, [this](const QString &path) { QuickPlay_Triggered(path); });
    }

    QMenu *help = bar->addMenu(u"ヘルプ(&H)"_s);
    help->setObjectName(u"Menu_3"_s);
    m_menu3[1] = help->addAction(u"目次"_s, this, &MainWindow::Menu3_1_Click);
    m_menu3[1]->setShortcut(QKeySequence(Qt::Key_F1));
    m_menu3[2] = help->addAction(u"キーワード(&K)"_s, this, &MainWindow::Menu3_2_Click);
    m_menu3[3] = help->addSeparator();
    m_menu3[4] = help->addAction(u"バージョン(&V)"_s, this, &MainWindow::Menu3_4_Click);

    m_menu2_1->setObjectName(u"Menu2_1"_s);
    for (int index = 1; index <= 4; ++index)
        m_menu3[index]->setObjectName(u"Menu3_%1"_s.arg(index));
}

void MainWindow::buildPartyFeatures()
{
    RowWidgets rows;
    for (int r = 0; r < ReelGame::ReelCount; ++r) {
        rows.titles[r] = m_reels.titles[r];
        rows.items[r] = m_reels.items[r];
        rows.titleTexts[r] = m_reels.titles[r]->cellText();
        rows.itemTexts[r] = m_reels.items[r]->cellText();
        rows.stops[r] = m_reels.stops[r];
    }
    rows.groups = m_reels.groups;
    rows.sentence = m_reels.frame;
    m_party = std::make_unique<PartyFeatures>(
        *this, rows, m_game, [this] { return m_selection.currentFile(); }, m_context.messages, m_context.party);
    // Edit and View come right after Options, before the editor's Tools and
    // before Help.
    const QList<QAction *> menus = menuBar()->actions();
    m_party->buildMenus(menus.value(menus.indexOf(m_optionsMenu) + 1));
    m_party->setPlayActions({m_startItem});
    m_game.setEvents(m_party.get());
}

void MainWindow::placeWindow()
{
    // The client area's top-left corner has a fixed place on the screen; the
    // menu bar lies above it. Window managers may still choose otherwise.
    // setGeometry() places the inside of the window, where move() would put
    // the window frame's corner there and the rows a title bar lower.
    const QPoint clientTopLeft = twipsPoint(3105, 2385);
    adjustSize();
    setGeometry(QRect(clientTopLeft - QPoint(0, menuBar()->sizeHint().height()), size()));
}

QString MainWindow::captionText() const
{
    return windowTitle().replace(u"[*][*]"_s, u"[*]"_s);
}

void MainWindow::loadWindow()
{
    const FoundFile help = m_selection.findFile(kHelpFileName);
    m_helpFilePath = help.exists ? help.path : kHelpFileName;

    const ValueStore &store = m_context.store;
    m_selection.loadRecentFiles(store);

    m_values.stopMode = readNumberValue(store, SettingNames::stopMode(), SettingNames::StopModeDefault);
    for (int r = 0; r < ReelGame::ReelCount; ++r)
        setStopEnabled(r, false);
    m_values.stopCount = readNumberValue(store, SettingNames::stopCount(), SettingNames::StopCountDefault);
    m_party->readSettings(store);
    // Between games the focus rests on the rows.
    m_reels.frame->setFocus(Qt::OtherFocusReason);

    m_selection.takeCommandLineFile(m_context.commandLineFile ? m_context.commandLineFile() : QString());
}

void MainWindow::unloadWindow()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_timer->stop();
    // The results are not looked at: a store that cannot be written must not
    // keep the player from leaving. The values go in their order as one
    // change, so that a kill in the middle leaves none of them half new.
    ValueBatch store(m_context.store);
    m_selection.saveRecentFiles(store);
    writeNumberValue(store, SettingNames::stopMode(), m_values.stopMode);
    writeNumberValue(store, SettingNames::stopCount(), m_values.stopCount);
    m_party->writeSettings(store);
    store.commit();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Unsaved edits are not lost with the game: each editor asks first.
    if (!m_editorTools->closeEditors()) {
        event->ignore();
        return;
    }
    unloadWindow();
    event->accept();
    emit unloaded();
}

void MainWindow::FileLoad(const QString &File1)
{
    m_selection.FileLoad(File1);
}

void MainWindow::OldFileChenge()
{
    m_selection.OldFileChenge();
}

void MainWindow::Start()
{
    m_party->startRequested();
    m_game.start();
    m_party->startReturned();
}

// --- GameWindow --------------------------------------------------------------

void MainWindow::setRowTitle(int row, const QString &text)
{
    if (row < 0 || row >= ReelGame::ReelCount)
        return;
    m_reels.titles[row]->setCellText(text);
    m_party->rowTitleShown(row, text);
}

void MainWindow::setRowItem(int row, const QString &text)
{
    if (row < 0 || row >= ReelGame::ReelCount)
        return;
    m_reels.items[row]->setCellText(text);
    m_party->rowItemShown(row, text);
}

void MainWindow::setStopEnabled(int row, bool enabled)
{
    if (row < 0 || row >= ReelGame::ReelCount)
        return;
    m_reels.stops[row]->setEnabled(enabled);
    m_enterShortcut->setEnabled(std::any_of(m_reels.stops.begin(), m_reels.stops.end(),
                                            [](const StopButton *stop) { return stop->isEnabled(); }));
    m_party->stopEnabledChanged(row, enabled);
}

void MainWindow::setCommandEnabled(GameCommand command, bool enabled)
{
    switch (command) {
    case GameCommand::Load:
        m_loadItem->setEnabled(enabled);
        break;
    case GameCommand::Start:
        m_startItem->setEnabled(enabled);
        if (m_quickPlay)
            m_quickPlay->menu()->menuAction()->setEnabled(enabled);
        break;
    case GameCommand::Settings:
        m_menu2_1->setEnabled(enabled);
        break;
    }
}

void MainWindow::setTimerRunning(bool running, int intervalMs)
{
    if (!running) {
        m_timer->stop();
        return;
    }
    m_timer->setInterval(intervalMs);
    if (!m_timer->isActive())
        m_timer->start();
}

void MainWindow::showMessage(const QString &text, const QString &detail)
{
    Message message;
    message.text = text;
    message.detail = detail;
    m_context.messages.present(this, message);
}

// --- CurrentFileCaption ------------------------------------------------------

void MainWindow::showCurrentFile(const QString &path)
{
    setWindowTitle(literalWindowTitle(captionForFile(path)));
}

// --- Event handlers ----------------------------------------------------------

void MainWindow::Menu1_1_Click()
{
    FileLoad();
}

void MainWindow::Menu1_2_Click()
{
    Start();
}

void MainWindow::Menu1_RecentClick(const QAction &item)
{
    FileLoad(m_selection.recentFiles().OldFile(item.data().toInt()));
}

void MainWindow::Menu1_8_Click()
{
    close();
}

void MainWindow::QuickPlay_Triggered(const QString &path)
{
    // As a recent-file item makes its file current, then F2.
    FileLoad(path);
    Start();
}

void MainWindow::Menu2_1_Click()
{
    SettingDialog dialog(m_values, m_context.messages, this);
    dialog.exec();
}

void MainWindow::Menu3_1_Click()
{
    m_context.help.showContents(m_helpFilePath);
}

void MainWindow::Menu3_2_Click()
{
    m_context.help.showFinder(m_helpFilePath);
}

void MainWindow::Menu3_4_Click()
{
    VersionBox box(m_context.versionText, this);
    box.exec();
}

void MainWindow::Command1_Click(int row)
{
    m_game.stopPress(row);
}

void MainWindow::Enter_Activated()
{
    enterTarget()->pressByKey();
}

StopButton *MainWindow::enterTarget() const
{
    for (StopButton *stop : m_reels.stops) {
        if (stop->hasFocus() && stop->isEnabled())
            return stop;
    }
    return m_reels.stops[0];
}

void MainWindow::Timer_Timer()
{
    m_game.tick();
    m_party->ticked();
}

} // namespace porukano
