#pragma once

#include "PartyContext.h"

#include <QObject>
#include <QPointer>

class QMainWindow;

namespace porukano {

class PresentationFeature;
class ShownGame;

// Everything a screen reader needs to follow a game: the rows, their Stop
// buttons and the sentence named for what they show (a spinning row is
// called spinning, not read out ten times a second), in the main window
// and in the presentation view; and the focus, which moves to the next row
// still to stop and ends on the finished sentence.
class ScreenReaderFeature final : public QObject
{
    Q_OBJECT

public:
    ScreenReaderFeature(QMainWindow &window, const RowWidgets &rows, const ShownGame &game,
                        const PresentationFeature &presentation);

    // Names every row, Stop button and the sentence for what they show now.
    void updateNames();
    // Before a game starts: where the focus is, to come back to.
    void rememberFocus();
    // The first row still to stop, in the window or the view, takes the
    // focus.
    void focusFirstStop();
    // A row stopped: the focus moves on to the next one still to stop.
    void focusAfterStop(int row);
    // The game is over: the sentence is read where the focus goes.
    void announceSentence();

private:
    // Event handlers of the presentation view's coming and going.
    void Presentation_Entering();
    void Presentation_Entered();
    void Presentation_Left();

    void nameRow(QWidget *group, QWidget *title, QWidget *item, QWidget *stop, int row) const;
    QPushButton *stopButton(int row) const;

    QMainWindow &m_window;
    RowWidgets m_rows;
    const ShownGame &m_game;
    const PresentationFeature &m_presentation;
    QPointer<QWidget> m_focusBeforeGame;
};

// The accessible name of a row: its title and what it shows.
QString rowAccessibleName(const QString &title, const QString &item);
// The accessible name of a row's Stop button ("いつを止める").
QString stopAccessibleName(const QString &title);
// What a spinning row is called instead of its changing items.
QString spinningText();

} // namespace porukano
