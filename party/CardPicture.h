#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QImage;
class QWidget;

namespace porukano {

class MessagePresenter;
class PartyDialogs;

// What the player does with a sentence card: puts it on the clipboard or
// saves it as a PNG file. The game's Edit menu and the history window share
// these, so that both copy and save alike.

// The card as PNG bytes.
QByteArray cardPng(const QImage &card);

// The card on the clipboard, as an image and as PNG bytes, which chat apps
// and image editors take alike.
void copyCardPicture(const QImage &card);

// Writes the card to path as a PNG file, whole or not at all: the reason it
// could not, or empty text when the file was saved.
QString writeCardPicture(const QImage &card, const QString &path);

// Asks where to save the card, offering a name made from time, saves it and
// tells the player when it could not, with the reason.
void saveCardPicture(QWidget *parent, const QImage &card, const QDateTime &time, PartyDialogs &dialogs,
                     MessagePresenter &messages);

} // namespace porukano
