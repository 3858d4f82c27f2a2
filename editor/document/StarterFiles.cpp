#include "StarterFiles.h"

#include "SectionReader.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString starterTheme(const QString &text)
{
    const QString lead = u";テーマ:"_s;
    const qsizetype end = text.indexOf(u'\n');
    QString first = end < 0 ? text : text.left(end);
    if (first.endsWith(u'\r'))
        first.chop(1);
    if (!first.startsWith(lead))
        return {};
    return first.sliced(lead.size()).trimmed();
}

QList<StarterFile> findStarterFiles(const QStringList &dirs)
{
    for (const QString &dir : dirs) {
        const QFileInfoList found = QDir(dir).entryInfoList({u"starter-*.DAT"_s}, QDir::Files, QDir::Name);
        QList<StarterFile> starters;
        for (const QFileInfo &info : found) {
            const DataFileBytes read = readDataFileBytes(info.filePath());
            if (!read.ok)
                continue;
            QString theme = starterTheme(decodeDataFile(read.bytes).text);
            if (theme.isEmpty())
                theme = info.completeBaseName();
            starters.append({theme, info.filePath()});
        }
        if (!starters.isEmpty())
            return starters;
    }
    return {};
}

} // namespace porukano
