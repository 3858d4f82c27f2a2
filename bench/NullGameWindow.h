#pragma once

#include "GameFrontEnd.h"

namespace porukano::bench {

// A window that does nothing, so that what is measured is the game alone.
class NullGameWindow final : public GameWindow
{
public:
    void setRowTitle(int, const QString &) override {}
    void setRowItem(int, const QString &text) override { lastItem = text; }
    void setStopEnabled(int, bool) override {}
    void setCommandEnabled(GameCommand, bool) override {}
    void setTimerRunning(bool, int) override {}
    void showMessage(const QString &, const QString &) override {}

    // Kept so that the draw cannot be optimised away.
    QString lastItem;
};

} // namespace porukano::bench
