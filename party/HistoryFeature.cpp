#include "HistoryFeature.h"

#include "HistoryModel.h"
#include "HistoryStore.h"
#include "HistoryWindow.h"
#include "MenuItem.h"
#include "ScreenFit.h"
#include "SettingNames.h"
#include "ValueStore.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {
// Long enough to gather a room's stars into one rewrite of the history.
constexpr int kStarsDelayMs = 1500;
} // namespace

HistoryFeature::HistoryFeature(QWidget &window, HistoryStore *store, PartyDialogs *dialogs, MessagePresenter &messages,
                               std::function<QString()> currentFile)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_messages(messages)
    , m_currentFile(std::move(currentFile))
{
    if (store)
        m_model = std::make_unique<HistoryModel>(*store);
    m_starsTimer.setSingleShot(true);
    m_starsTimer.setInterval(kStarsDelayMs);
    connect(&m_starsTimer, &QTimer::timeout, this, &HistoryFeature::writeStars);
}

HistoryFeature::~HistoryFeature()
{
    writeStars();
    delete m_historyWindow;
}

void HistoryFeature::addItems(QMenu &view)
{
    m_menu6_1 = addMenuItem(view, u"履歴(&H)..."_s, u"Menu6_1"_s, QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(m_menu6_1, &QAction::triggered, this, &HistoryFeature::Menu6_1_Click);
    m_menu6_1->setEnabled(m_model != nullptr);
}

void HistoryFeature::setKeptActions(const QList<QAction *> &actions)
{
    if (m_historyWindow) {
        for (QAction *action : std::as_const(m_keptActions))
            m_historyWindow->removeAction(action);
        m_historyWindow->addActions(actions);
    }
    m_keptActions = actions;
}

void HistoryFeature::readSettings(const ValueStore &store)
{
    m_geometry = QByteArray::fromBase64(store.ReadRegValue(SettingNames::historyGeometry(), {}).toLatin1());
}

void HistoryFeature::writeSettings(ValueStore &store) const
{
    const QByteArray geometry = m_historyWindow ? m_historyWindow->saveGeometry() : m_geometry;
    if (!geometry.isEmpty())
        store.WriteRegValue(SettingNames::historyGeometry(), QString::fromLatin1(geometry.toBase64()));
}

void HistoryFeature::gameStarted()
{
    writeStars();
    // The recent-file items stay usable while the rows spin; the game was
    // dealt from the file current now.
    m_inGame = true;
    m_gameFile = m_currentFile ? m_currentFile() : QString();
}

void HistoryFeature::gameFinished(const QStringList &items)
{
    // An instant game ends inside the Start command, on the file just read.
    const QString dataFile = m_inGame ? m_gameFile : (m_currentFile ? m_currentFile() : QString());
    m_inGame = false;
    writeStars();
    if (!m_model)
        return;
    HistoryEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.dataFile = dataFile;
    entry.items = items;
    m_model->addGame(entry);
    m_lastTime = entry.time;
    m_lastFile = entry.dataFile;
}

void HistoryFeature::starsGiven(int stars)
{
    if (!m_model || !m_lastTime.isValid())
        return;
    m_pendingStars = stars;
    if (!m_starsTimer.isActive())
        m_starsTimer.start();
}

void HistoryFeature::writeStars()
{
    m_starsTimer.stop();
    if (m_pendingStars < 0 || !m_model)
        return;
    const int stars = std::exchange(m_pendingStars, -1);
    m_model->setStarsOfGame(m_lastTime, m_lastFile, stars);
}

void HistoryFeature::showHistory()
{
    if (!m_model || !m_dialogs)
        return;
    bool restored = false;
    if (!m_historyWindow) {
        m_historyWindow = new HistoryWindow(*m_model, *m_dialogs, m_messages, &m_window);
        m_historyWindow->addActions(m_keptActions);
        if (!m_geometry.isEmpty()) {
            // Qt brings the position back onto a screen, not the size; it is
            // bounded before the window is first made, and once more when its
            // frame is known.
            m_historyWindow->restoreGeometry(m_geometry);
            fitOnScreen(*m_historyWindow);
            restored = true;
        }
    }
    m_historyWindow->show();
    if (restored)
        fitOnScreen(*m_historyWindow);
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

HistoryWindow *HistoryFeature::window() const
{
    return m_historyWindow;
}

void HistoryFeature::Menu6_1_Click()
{
    showHistory();
}

} // namespace porukano
