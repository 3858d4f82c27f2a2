#pragma once

#include "CurrentFileCaption.h"
#include "DataFileChooser.h"
#include "DataFileRoutes.h"
#include "FindFile.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "ValueStore.h"

#include <QString>

#include <optional>

namespace porukano {

// Which sentence data file is current, and every route that leads to it:
// the Load command, a recent-file item, the command line and the game's own
// request when the current file has gone. Owns CurrentFile and the
// recent-file list; shows the player the caption and the menu items only
// through the two small interfaces it is handed.
class DataFileSelection final : public DataFileRoutes
{
public:
    // appDir is the program's folder with its separator at the end.
    DataFileSelection(QString appDir, DataFileChooser &chooser, CurrentFileCaption &caption, RecentFilesMenu &menu);

    // CurrentFile: the full path of the current data file; empty when none
    // is chosen or the one given was not found.
    const QString &currentFile() const { return m_currentFile; }
    const RecentFiles &recentFiles() const { return m_recent; }

    // FindFile with the program's folder.
    FoundFile findFile(const QString &path) const;

    // Start-up: reads the recent-file list and shows its entries.
    void loadRecentFiles(const ValueStore &store);
    // Start-up, last step: the file named on the command line becomes
    // current when it exists; a relative name is completed with the
    // program's folder. A missing file leaves no file current.
    void takeCommandLineFile(const QString &named);
    // FileLoad: with empty text the player chooses a file through the open
    // dialog; otherwise File1 is tested (a copy: a recent-file entry is never
    // rewritten). A file that exists becomes current; anything else changes
    // nothing.
    void FileLoad(const QString &File1 = QString());
    // Puts CurrentFile at the top of the recent-file list.
    void OldFileChenge();
    // Shut-down: writes the recent-file list. True when all was written.
    bool saveRecentFiles(ValueStore &store) const;

    // DataFileRoutes
    std::optional<QString> findCurrentFile() override;
    std::optional<QString> askDataFile(const QString &title, DataFileMode mode) override;
    void makeCurrent(const QString &path) override;

private:
    std::optional<QString> existingFile(const QString &path) const;

    QString m_appDir;
    DataFileChooser &m_chooser;
    CurrentFileCaption &m_caption;
    RecentFiles m_recent;
    QString m_currentFile;
};

} // namespace porukano
