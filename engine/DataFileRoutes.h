#pragma once

#include <QString>

#include <optional>

namespace porukano {

// Which file dialog a request for a data file shows.
enum class DataFileMode { Load, Save };

// What the game needs of the data file selection. The selection owns the
// current data file; the game only asks for it and, when it had to ask the
// player, hands the choice back to be made current.
class DataFileRoutes
{
public:
    virtual ~DataFileRoutes() = default;

    // FindFile on the current data file. When the file exists the current
    // file takes the completed path, which is returned; otherwise nothing is
    // returned and the current file is left as it was.
    virtual std::optional<QString> findCurrentFile() = 0;
    // AskDataFile: the chosen path, or nothing on Cancel or a missing file.
    virtual std::optional<QString> askDataFile(const QString &title, DataFileMode mode) = 0;
    // The one way a file becomes current: the current file, the caption and
    // the top of the recent-file list (OldFileChenge).
    virtual void makeCurrent(const QString &path) = 0;
};

} // namespace porukano
