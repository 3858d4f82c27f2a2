/*
 * Builds, or finds ready, a QtHelp collection file that registers a single help file. The
 * collection is named after the help file's key, so the same file leads back to the same
 * collection on the next start. A stamp of path, size and modification time, stored inside the
 * collection, decides whether the file must be registered again. Failures come back as text in the
 * result.
 */
#include "HelpViewerCollection.h"

#include "HelpViewerPlaces.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QSqlDatabase>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kSourceKey = u"porukano-help/source"_s;

// What the collection remembers of the registered file, to notice a new one.
QString fileStamp(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    return u"%1|%2|%3"_s.arg(helpFile).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString HelpViewerCollection::missingReader()
{
    if (QSqlDatabase::isDriverAvailable(u"QSQLITE"_s))
        return {};
    return u"ヘルプの表示に必要な Qt の SQLite ドライバー (QSQLITE) が見つかりません。"
           u"Debian では libqt6sql6-sqlite パッケージに入っています。"_s;
}

bool HelpViewerCollection::isHelpFile(const QString &helpFile)
{
    return !QHelpEngineCore::namespaceName(helpFile).isEmpty();
}

HelpViewerCollection HelpViewerCollection::prepare(const QString &helpFile, const QString &collectionDir)
{
    HelpViewerCollection result;
    const QString helpNamespace = QHelpEngineCore::namespaceName(helpFile);
    if (helpNamespace.isEmpty()) {
        result.error = u"ヘルプ ファイルとして読み込めません。"_s;
        return result;
    }
    if (!QDir().mkpath(collectionDir)) {
        result.error = u"作業用のフォルダー「%1」を作れません。"_s.arg(QDir::toNativeSeparators(collectionDir));
        return result;
    }

    const QString path = QDir(collectionDir).filePath(helpFileKey(helpFile) + u".qhc"_s);
    QHelpEngineCore core(path);
    // Has to come before setupData(): registering the file and storing the stamp both write to the
    // collection.
    core.setReadOnly(false);
    if (!core.setupData()) {
        result.error =
            orDefault(core.error(), u"ヘルプ コレクション「%1」を開けません。"_s.arg(QDir::toNativeSeparators(path)));
        return result;
    }
    const QString stamp = fileStamp(helpFile);
    const QStringList registered = core.registeredDocumentations();
    // Registration is skipped only if this namespace is the sole one, the stamp matches and the
    // registered path resolves to this file. helpFile must be canonical already, as it is compared
    // with a canonical path.
    const bool current = registered == QStringList{helpNamespace} && core.customValue(kSourceKey).toString() == stamp
                         && QFileInfo(core.documentationFileName(helpNamespace)).canonicalFilePath() == helpFile;
    if (!current) {
        for (const QString &old : registered)
            core.unregisterDocumentation(old);
        if (!core.registerDocumentation(helpFile)) {
            result.error = orDefault(core.error(), u"ヘルプ ファイルを登録できません。"_s);
            return result;
        }
        // A failed registration has returned by now, so the stamp is stored only for a file that
        // was registered.
        core.setCustomValue(kSourceKey, stamp);
    }
    result.path = path;
    return result;
}

} // namespace porukano
