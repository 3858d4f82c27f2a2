#include "HelpViewerPlaces.h"

#include "DataFolders.h"
#include "PrivateRuntimeFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

HelpViewerPlaces HelpViewerPlaces::defaultPlaces()
{
    HelpViewerPlaces places;
    places.searchDirs = gameDataFolders();

    places.runtimeDir = PrivateRuntimeFolder::path();
    // Without a cache folder of the user's, each viewer builds its
    // collection in a temporary folder of its own: never in a shared one,
    // where another user could leave a collection of theirs.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        places.cacheDir = cache + u"/porukano-help"_s;
    return places;
}

bool isBareHelpFileName(const QString &helpFilePath)
{
    return !helpFilePath.contains(u'/') && !helpFilePath.contains(u'\\');
}

QString locateHelpFile(const QString &helpFilePath, const QStringList &searchDirs)
{
    if (helpFilePath.isEmpty())
        return {};
    if (!isBareHelpFileName(helpFilePath)) {
        const QFileInfo given(helpFilePath);
        return given.isFile() ? given.canonicalFilePath() : QString();
    }
    for (const QString &dir : searchDirs) {
        const QFileInfo candidate(QDir(dir), helpFilePath);
        if (candidate.isFile())
            return candidate.canonicalFilePath();
    }
    return {};
}

QString helpFileKey(const QString &locatedHelpFile)
{
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(locatedHelpFile), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(24));
}

} // namespace porukano
