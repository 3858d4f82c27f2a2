/*
 * Saves the guests' words as a data file after checking that the target is not the file being
 * played. The comparison goes from the cheapest test to the strongest: cleaned paths, then
 * resolved links, then the identity on disk.
 */
#include "GuestWordsFile.h"

#include "DataDocument.h"
#include "DataFileFormat.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    if (QDir::cleanPath(first.absoluteFilePath()).compare(QDir::cleanPath(second.absoluteFilePath()), kCase) == 0)
        return true;
    // canonicalFilePath() is empty for a missing file, so two missing files with different names
    // would compare equal below without this test.
    if (!first.exists() || !second.exists())
        return false;
    if (first.canonicalFilePath().compare(second.canonicalFilePath(), kCase) == 0)
        return true;
    const DiskStamp one = DiskStamp::of(a);
    const DiskStamp other = DiskStamp::of(b);
    // An inode of 0 counts as unknown and proves nothing. The device must match too, as inode
    // numbers repeat across file systems.
    return one.inode != 0 && one.device == other.device && one.inode == other.inode;
}

GuestWordsSaved saveGuestWords(const QString &path, const QString &currentFile, const QList<RowOfWords> &rows)
{
    GuestWordsSaved saved;
    if (path.isEmpty()) {
        saved.reason = u"保存先のファイルの名前がありません。"_s;
        return saved;
    }
    // Checked before anything is built or written, so a refusal leaves both counts at 0.
    if (isSameFile(path, currentFile)) {
        saved.reason =
            u"今遊んでいるデータファイルには上書きできません。ゲストの言葉は別の名前のファイルに保存してください: %1"_s
                .arg(path);
        return saved;
    }
    RowsDocument built = documentFromRows(rows);
    saved.wordsWritten = built.wordsWritten;
    saved.wordsLeftOut = built.wordsLeftOut;
    const DataDocument::SaveResult result = built.document.saveAs(path, DataFileFormat::newFileDefault());
    saved.ok = result.ok;
    saved.reason = result.message;
    return saved;
}

} // namespace porukano
