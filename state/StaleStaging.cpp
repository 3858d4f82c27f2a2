#include "StaleStaging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <iterator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

bool stagingNameReadsAsWord(const QString &path)
{
    const QStringView suffix = QStringView(path).right(6);
    return std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

QString drawStagingName(const QString &target)
{
    static constexpr char16_t kDrawn[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix(6, QChar());
    do {
        for (QChar &c : suffix)
            c = QChar(kDrawn[QRandomGenerator::global()->bounded(int(std::size(kDrawn)) - 1)]);
    } while (stagingNameReadsAsWord(suffix));
    return target + u'.' + suffix;
}

bool openStagingFile(QFile &file, const QString &target, QFileDevice::Permissions permissions)
{
    for (int draw = 0; draw < 16; ++draw) {
        file.setFileName(drawStagingName(target));
        // NewOnly: a file or link already there is never opened, only drawn
        // past.
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly, permissions))
            return true;
    }
    return false;
}

bool putInPlace(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    return MoveFileExW(reinterpret_cast<const wchar_t *>(nativeFrom.utf16()),
                       reinterpret_cast<const wchar_t *>(nativeTo.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

int removeStaleStaging(const QString &target)
{
    if (target.isEmpty())
        return 0;
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    // A staging file, or the one Qt writes beside it while the staging file
    // is rewritten (QSaveFile's own "<staging>.XXXXXX").
    const QRegularExpression staging(u"^"_s + QRegularExpression::escape(info.fileName())
                                     + u"\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"_s);
    const auto stagingOf = [&](const QString &name) {
        const QRegularExpressionMatch match = staging.match(name);
        if (!match.hasMatch())
            return QString();
        return match.capturedLength(1) > 0 ? name.chopped(7) : name;
    };
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    int removed = 0;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || entry.lastModified().toUTC() > old)
            continue;
        if (entry.fileName().endsWith(u".lock"_s)) {
            // The lock of a staging file that went (it was put in place, or
            // removed) but whose process was killed before it let go.
            const QString of = entry.absoluteFilePath().chopped(5);
            if (stagingOf(QFileInfo(of).fileName()) == QFileInfo(of).fileName() && !QFileInfo::exists(of)) {
                QLockFile lock(of);
                lock.setStaleLockTime(60 * 1000);
                if (lock.tryLock(0))
                    lock.unlock();
            }
            continue;
        }
        const QString owner = stagingOf(entry.fileName());
        // A name that reads as a word ("GAME.ini.backup") is the user's.
        if (owner.isEmpty() || stagingNameReadsAsWord(owner))
            continue;
        // A lock of a live process means a save still under way; one whose
        // process is gone is taken over. Qt's file beside a staging file is
        // under the staging file's lock.
        QLockFile lock(folder.filePath(owner) + u".lock"_s);
        lock.setStaleLockTime(60 * 1000);
        if (!lock.tryLock(0))
            continue;
        QFile::remove(entry.absoluteFilePath() + u".check"_s);
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
        lock.unlock();
    }
    return removed;
}

} // namespace porukano
