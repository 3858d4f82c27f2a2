#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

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

} // namespace porukano
