/*
 * Hands on what the rows show, each time from their present state: a card is built anew for every
 * picture and none is kept. The menu handlers only pass on to the public methods, which therefore
 * work without the menu too.
 */
#include "ShareFeature.h"

#include "CardPicture.h"
#include "MenuItem.h"
#include "ShownGame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

// The window, game and messages are held by reference and the dialogs by plain pointer, so
// whatever is passed must outlive this object.
ShareFeature::ShareFeature(QWidget &window, const ShownGame &game, std::function<QString()> currentFile,
                           PartyDialogs *dialogs, MessagePresenter &messages)
    : m_window(window)
    , m_game(game)
    , m_currentFile(std::move(currentFile))
    , m_dialogs(dialogs)
    , m_messages(messages)
{
}

void ShareFeature::addItems(QMenu &edit)
{
    // Slot 0 stays null, so that each index matches the number in its item's name.
    m_menu5[1] = addMenuItem(edit, u"文をコピー(&C)"_s, u"Menu5_1"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    m_menu5[2] =
        addMenuItem(edit, u"画像としてコピー(&P)"_s, u"Menu5_2"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_menu5[3] = addMenuItem(edit, u"画像を保存(&S)..."_s, u"Menu5_3"_s);
    connect(m_menu5[1], &QAction::triggered, this, &ShareFeature::Menu5_1_Click);
    connect(m_menu5[2], &QAction::triggered, this, &ShareFeature::Menu5_2_Click);
    connect(m_menu5[3], &QAction::triggered, this, &ShareFeature::Menu5_3_Click);
}

SentenceCard ShareFeature::card() const
{
    QStringList titles;
    for (int r = 0; r < ShownGame::RowCount; ++r)
        titles << m_game.title(r);
    // Calling an empty std::function would throw; without one the card simply gets no file name.
    const QString file = m_currentFile ? m_currentFile() : QString();
    return SentenceCard(titles, m_game.items(), file, QDateTime::currentDateTime());
}

void ShareFeature::copySentence()
{
    QApplication::clipboard()->setText(m_game.sentence());
}

void ShareFeature::copyPicture()
{
    copyCardPicture(card().render());
}

void ShareFeature::savePicture()
{
    // Without dialogs nothing is rendered or saved, and no message appears.
    if (m_dialogs)
        saveCardPicture(&m_window, card().render(), QDateTime::currentDateTime(), *m_dialogs, m_messages);
}

void ShareFeature::Menu5_1_Click()
{
    copySentence();
}

void ShareFeature::Menu5_2_Click()
{
    copyPicture();
}

void ShareFeature::Menu5_3_Click()
{
    savePicture();
}

} // namespace porukano
