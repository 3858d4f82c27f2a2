#pragma once

#include "PartyContext.h"

#include <QObject>
#include <QPixmap>

class QAction;
class QMenu;

namespace porukano {

class MessagePresenter;
class ShownGame;

// Sharing the sentence the rows show: as text or as a picture on the
// clipboard, or as a picture in a PNG file. Owns the Edit menu's items.
class ShareFeature final : public QObject
{
    Q_OBJECT

public:
    ShareFeature(QWidget &window, const RowWidgets &rows, const ShownGame &game, PartyDialogs *dialogs,
                 MessagePresenter &messages);

    // Menu5(1..3) into the Edit menu.
    void addItems(QMenu &edit);
    QAction *copyTextItem() const { return m_menu5[1]; }
    QAction *copyPictureItem() const { return m_menu5[2]; }

    // The title and item cells of the four rows as drawn.
    QPixmap rowsPicture() const;
    void copySentence();
    void copyPicture();
    void savePicture();

private:
    // Event handlers, named after their control and event.
    void Menu5_1_Click();
    void Menu5_2_Click();
    void Menu5_3_Click();

    QWidget &m_window;
    RowWidgets m_rows;
    const ShownGame &m_game;
    PartyDialogs *m_dialogs;
    MessagePresenter &m_messages;
    std::array<QAction *, 4> m_menu5{};
};

} // namespace porukano
