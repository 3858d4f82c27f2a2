#pragma once

#include <QString>

namespace porukano {

// The modal file dialog that AskDataFile shows. The window owns one dialog
// and reuses it, so that it opens where the player was the last time.
class DataFileChooser
{
public:
    virtual ~DataFileChooser() = default;

    // Shows an open dialog (save false) or a save dialog (save true), modal to
    // the main window, with title in its title bar and the data file filters
    // (dataFileNameFilters()) in their order. Result: the full path that the
    // player chose or typed, or empty text on Cancel.
    virtual QString choose(const QString &title, bool save) = 0;
};

} // namespace porukano
