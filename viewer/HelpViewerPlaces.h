#pragma once

#include <QString>
#include <QStringList>

namespace porukano {

// The folders and files the help viewer works with. Tests hand in folders of
// their own; the viewer's main() takes defaultPlaces().
struct HelpViewerPlaces
{
    // Where a help file named without a folder is looked for, in order.
    QStringList searchDirs;
    // The user's private folder for the sockets that keep one viewer per
    // help file; empty when there is none, and each viewer stands alone.
    QString runtimeDir;
    // Per-user folder for the help collections the viewer builds; empty
    // when the user has none.
    QString cacheDir;

    // The viewer's own folder, the installed data folder, the data folder
    // that lies beside the viewer's bin folder, and the user's and system's
    // data folders.
    static HelpViewerPlaces defaultPlaces();
};

// The help file the viewer is to show, as an absolute path with links
// resolved, or empty text when there is none. A path with a folder is taken
// as it is; a bare name is looked for in searchDirs.
QString locateHelpFile(const QString &helpFilePath, const QStringList &searchDirs);

// True when the name has no folder part.
bool isBareHelpFileName(const QString &helpFilePath);

// A short name that stands for one help file in the runtime and cache folders.
QString helpFileKey(const QString &locatedHelpFile);

} // namespace porukano
