/*
 * Builds the lists of folders in which the game looks for its data and its plugins. Candidates are
 * added in order of preference through appendOnce, without checking that they exist;
 * sampleDataFolder is what looks on the disk.
 */
#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Cleaning comes before the comparison, so "/opt/bin/../share" and "/opt/share" count as one
// folder and the earlier place is kept. Only the text is compared; symbolic links are not
// resolved.
void appendOnce(QStringList &folders, const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(folder);
    if (!folders.contains(clean))
        folders.append(clean);
}

} // namespace

QStringList gameDataFolders()
{
    QStringList folders;
    const QString ownDir = QCoreApplication::applicationDirPath();
    appendOnce(folders, ownDir);
    appendOnce(folders, QStringLiteral(PORUKANO_INSTALL_DATADIR));
    appendOnce(folders, QDir(ownDir).filePath(QStringLiteral(PORUKANO_DATADIR_FROM_BINDIR)));
    for (const QString &dataDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        appendOnce(folders, dataDir + u"/porukano"_s);
    return folders;
}

QString sampleDataFileName()
{
    return u"sample.DAT"_s;
}

QString sampleDataFolder()
{
    // The first match wins, so a sample beside the program hides an installed one.
    for (const QString &folder : gameDataFolders()) {
        if (QFileInfo(QDir(folder).filePath(sampleDataFileName())).isFile())
            return folder;
    }
    return {};
}

QStringList gamePluginFolders()
{
    // Without an application object there is no trusted place to name; an
    // empty path would mean the working folder.
    const QString ownPath = QCoreApplication::applicationDirPath();
    if (!QDir::isAbsolutePath(ownPath))
        return {};
    QStringList folders;
    const QDir ownDir(ownPath);
    // The folder beside a build comes first, so a build prefers its own plugins to installed ones.
    appendOnce(folders, ownDir.filePath(QStringLiteral(PORUKANO_PLUGINDIR_FROM_BUILD_BINDIR)));
    appendOnce(folders, ownDir.filePath(QStringLiteral(PORUKANO_PLUGINDIR_FROM_BINDIR)));
    return folders;
}

} // namespace porukano
