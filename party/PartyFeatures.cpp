#include "PartyFeatures.h"

#include "GuestsFeature.h"
#include "HistoryFeature.h"
#include "PresentationFeature.h"
#include "ReelGame.h"
#include "ScreenReaderFeature.h"
#include "ShareFeature.h"
#include "SoundFeature.h"
#include "SpeechFeature.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

PartyFeatures::PartyFeatures(QMainWindow &window, const RowWidgets &rows, ReelGame &game,
                             std::function<QString()> currentFile, MessagePresenter &messages,
                             const PartyContext &context)
    : m_window(window)
    , m_game(game)
    , m_stops(rows.stops)
    , m_shown(rows.titleTexts, rows.itemTexts)
    , m_share(std::make_unique<ShareFeature>(window, m_shown, currentFile, context.dialogs, messages))
    , m_history(std::make_unique<HistoryFeature>(window, context.history, context.dialogs, messages, currentFile))
    , m_presentation(std::make_unique<PresentationFeature>(window, rows, m_shown))
    , m_sound(std::make_unique<SoundFeature>(context.sounds, m_shown))
    , m_speech(std::make_unique<SpeechFeature>(context.speechTools, context.speech, context.sounds, m_shown, window,
                                               messages))
    , m_screenReader(std::make_unique<ScreenReaderFeature>(window, rows, m_shown, *m_presentation))
    , m_guests(std::make_unique<GuestsFeature>(window, rows, game, m_shown, context.guestAddresses, context.dialogs,
                                               messages, std::move(currentFile)))
{
    // The phones' stars for a finished sentence go into its history entry.
    connect(m_guests.get(), &GuestsFeature::starred, m_history.get(), &HistoryFeature::starsGiven);
    connect(m_guests.get(), &GuestsFeature::invitationChanged, this, &PartyFeatures::Guests_InvitationChanged);
}

void PartyFeatures::Guests_InvitationChanged()
{
    // The room scans the code from the big screen too.
    m_presentation->invitationChanged(m_guests->joinUrl().toString(QUrl::FullyEncoded), m_guests->qrModules());
}

PartyFeatures::~PartyFeatures() = default;

void PartyFeatures::buildMenus(QAction *before)
{
    // Menu5(1..3): Edit; Menu6(1..6): View, Menu6(3) a separator. (Menu(4)
    // is the editor's Tools menu.)
    QMenuBar *bar = m_window.menuBar();
    auto *edit = new QMenu(u"編集(&E)"_s, bar);
    edit->setObjectName(u"Menu_5"_s);
    bar->insertMenu(before, edit);
    m_share->addItems(*edit);

    auto *view = new QMenu(u"表示(&V)"_s, bar);
    view->setObjectName(u"Menu_6"_s);
    bar->insertMenu(before, view);
    m_history->addItems(*view);
    m_presentation->addItems(*view);
    view->addSeparator()->setObjectName(u"Menu6_3"_s);
    m_sound->addItems(*view);
    m_speech->addItems(*view);
    // The invitation joins the editor's Tools menu, which the window has
    // made by now.
    if (auto *tools = bar->findChild<QMenu *>(u"Menu_4"_s))
        m_guests->addItems(*tools);
    keepKeysInView();
}

void PartyFeatures::setPlayActions(const QList<QAction *> &actions)
{
    m_playActions = actions;
    keepKeysInView();
}

void PartyFeatures::keepKeysInView()
{
    // The play keys work from every window of the game that is not a modal
    // dialog: the presentation view and the history window take the main
    // window's own items, so that each key does exactly what it does there.
    QList<QAction *> kept = m_playActions;
    for (QAction *item : {m_share->copyPictureItem(), m_presentation->presentationItem(), m_history->historyItem(),
                          m_sound->soundItem(), m_speech->readItem()}) {
        if (item)
            kept << item;
    }
    // The view has Alt+1..4 of its own; in the history window they press the
    // game's Stop buttons. Ctrl+C there copies the chosen games, as a list
    // does, and the sentence everywhere else.
    QList<QAction *> inView = kept;
    if (QAction *copy = m_share->copyTextItem())
        inView << copy;
    m_presentation->setKeptActions(inView);
    m_history->setKeptActions(kept + stopKeys());
}

QList<QAction *> PartyFeatures::stopKeys()
{
    if (m_stopKeys.isEmpty()) {
        for (int r = 0; r < int(m_stops.size()); ++r) {
            QPushButton *stop = m_stops[r];
            if (!stop)
                continue;
            auto *key = new QAction(this);
            key->setObjectName(u"StopKey_%1"_s.arg(r));
            key->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + r)));
            key->setShortcutContext(Qt::WindowShortcut);
            connect(key, &QAction::triggered, stop, [stop] {
                if (stop->isEnabled())
                    stop->click();
            });
            m_stopKeys << key;
        }
    }
    return m_stopKeys;
}

void PartyFeatures::readSettings(const ValueStore &store)
{
    m_sound->readSettings(store);
    m_speech->readSettings(store);
    m_history->readSettings(store);
}

void PartyFeatures::writeSettings(ValueStore &store) const
{
    m_sound->writeSettings(store);
    m_speech->writeSettings(store);
    m_history->writeSettings(store);
}

void PartyFeatures::rowTitleShown(int row, const QString &text)
{
    if (!m_shown.setTitle(row, text))
        return;
    m_presentation->rowTitleShown(row);
    m_guests->rowTitleShown();
    // Titles change at the deal, not while the rows spin.
    m_screenReader->updateNames();
}

void PartyFeatures::rowItemShown(int row, const QString &text)
{
    if (!m_shown.setItem(row, text))
        return;
    m_presentation->rowItemShown(row);
    // A spinning row keeps its name: a screen reader is not flooded ten
    // times a second. Between games each change is named at once.
    if (!m_shown.isSpinning())
        m_screenReader->updateNames();
}

void PartyFeatures::stopEnabledChanged(int row, bool enabled)
{
    m_presentation->stopEnabledChanged(row, enabled);
    m_guests->stopEnabledChanged(row, enabled);
    if (!enabled && m_shown.isSpinning())
        m_screenReader->focusAfterStop(row);
}

void PartyFeatures::startRequested()
{
    if (!m_game.isSpinning()) {
        m_screenReader->rememberFocus();
        m_guests->startRequested();
    }
}

void PartyFeatures::startReturned()
{
    if (!m_game.isSpinning())
        return;
    std::array<bool, ShownGame::RowCount> undealt{};
    for (int r = 0; r < ShownGame::RowCount; ++r)
        undealt[r] = m_game.boundSection(r) == 0;
    m_shown.start(undealt);
    m_history->gameStarted();
    m_presentation->sentenceChanged();
    m_screenReader->updateNames();
    m_screenReader->focusFirstStop();
    m_guests->startReturned();
}

void PartyFeatures::ticked()
{
    m_sound->ticked();
    m_guests->ticked();
}

void PartyFeatures::rowFrozen(int row)
{
    if (!ShownGame::isRow(row))
        return;
    m_shown.freeze(row);
    m_sound->rowFrozen();
    m_screenReader->updateNames();
}

void PartyFeatures::gameFinished()
{
    m_shown.finish();
    m_sound->gameFinished();
    m_presentation->sentenceChanged();
    m_screenReader->updateNames();
    m_screenReader->announceSentence();
    m_history->gameFinished(m_shown.items());
    m_speech->gameFinished();
    m_guests->gameFinished();
}

} // namespace porukano
