/*
 * Shrinks the window first, then moves it, since the move is worked out from the resulting frame.
 */
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace porukano {

void fitOnScreen(QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // The frame's own border comes on top of the client area.
    const QSize border = window.frameGeometry().size() - window.geometry().size();
    // The window's minimum size wins, even over a smaller screen.
    const QSize room = (area.size() - border.expandedTo(QSize(0, 0))).expandedTo(window.minimumSize());
    const QSize size = window.size().boundedTo(room);
    if (size != window.size())
        window.resize(size);
    QRect frame = window.frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1: in an area 1920 wide from 0, a frame of
    // 800 starts at 1120 at most.
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    if (frame.topLeft() != window.frameGeometry().topLeft())
        window.move(frame.topLeft());
}

} // namespace porukano
