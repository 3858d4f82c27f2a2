#pragma once

#include <QString>

namespace porukano {

// A help collection that registers one help file, so that QtHelp can show
// it. The viewer keeps one collection for each help file in its cache folder
// and registers the file again whenever it has changed.
struct HelpViewerCollection
{
    QString path;  // the collection file, when ok
    QString error; // what went wrong otherwise, for the user

    bool ok() const { return error.isEmpty() && !path.isEmpty(); }

    // helpFile: an existing help file (an absolute path). collectionDir is
    // made when missing.
    static HelpViewerCollection prepare(const QString &helpFile, const QString &collectionDir);

    // True when the file is a compressed help file QtHelp can read.
    static bool isHelpFile(const QString &helpFile);

    // Why QtHelp cannot read any help file on this system, for the user:
    // its SQLite driver, a plugin loaded at run time, is missing. Empty text
    // when it is there. Without it every help file would look broken.
    static QString missingReader();
};

} // namespace porukano
