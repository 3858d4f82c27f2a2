#pragma once

#include "ReelGame.h"

#include <array>

class QFrame;
class QWidget;

namespace porukano {

class ReelCell;
class StopButton;

// The main window's four rows, each a title cell, an item cell and its Stop
// button in an invisible holder of its own, all in one frame, placed as the
// window was designed.
struct ReelRows
{
    QFrame *frame = nullptr;
    std::array<QWidget *, ReelGame::ReelCount> groups{};
    std::array<ReelCell *, ReelGame::ReelCount> titles{};
    std::array<ReelCell *, ReelGame::ReelCount> items{};
    std::array<StopButton *, ReelGame::ReelCount> stops{};
};

// Builds the rows in the window's client area, showing the default titles
// and the sample sentence, with the Stop buttons in tab order.
ReelRows buildReelRows(QWidget &client);

} // namespace porukano
