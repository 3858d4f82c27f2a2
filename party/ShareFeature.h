#pragma once

#include "PartyContext.h"
#include "SentenceCard.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace porukano {

class MessagePresenter;
class ShownGame;

// Sharing the sentence the rows show: as text or as a sentence card on the
// clipboard, or as a card in a PNG file. Owns the Edit menu's items.
class ShareFeature final : public QObject
{
    Q_OBJECT

public:
    // currentFile names the data file the rows were dealt from.
    ShareFeature(QWidget &window, const ShownGame &game, std::function<QString()> currentFile, PartyDialogs *dialogs,
                 MessagePresenter &messages);

    // Menu5(1..3) into the Edit menu.
    void addItems(QMenu &edit);
    QAction *copyTextItem() const { return m_menu5[1]; }
    QAction *copyPictureItem() const { return m_menu5[2]; }

    // The sentence card of the four rows as they show now.
    SentenceCard card() const;
    void copySentence();
    void copyPicture();
    void savePicture();

private:
    // Event handlers, named after their control and event.
    void Menu5_1_Click();
    void Menu5_2_Click();
    void Menu5_3_Click();

    QWidget &m_window;
    const ShownGame &m_game;
    std::function<QString()> m_currentFile;
    PartyDialogs *m_dialogs;
    MessagePresenter &m_messages;
    std::array<QAction *, 4> m_menu5{};
};

} // namespace porukano
