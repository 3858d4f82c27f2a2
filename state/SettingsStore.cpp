#include "SettingsStore.h"

#include "SettingNames.h"
#include "StaleStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QString readIniValue(const QString &path, const QString &name, const QString &defaultText)
{
    // A missing file is a first start: nothing to read, and nothing made.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return defaultText;
    const QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(name);
    // Only text counts. A hand-edited "a,b" reads as a list, "@Invalid()" as
    // nothing, "@ByteArray(...)" as bytes: all of them give the default.
    if (value.typeId() != QMetaType::QString)
        return defaultText;
    return value.toString();
}

// The whole parsed content of an INI file, read afresh from the disk.
// QSettings keeps every file it has parsed for the rest of the process and
// trusts its copy while the file's size and time stay the same, so the file
// is read under a name that this process has never used.
std::optional<QVariantMap> freshContent(const QString &path)
{
    const QString probe = path + u".check"_s;
    QFile::remove(probe);
    if (!QFile::copy(path, probe))
        return std::nullopt;
    QVariantMap content;
    {
        const QSettings settings(probe, QSettings::IniFormat);
        for (const QString &key : settings.allKeys())
            content.insert(key, settings.value(key));
    }
    QFile::remove(probe);
    return content;
}

// A settings file made beside the one it is to replace, under a name of its
// own; it is removed on every way out but success.
struct StagedFile
{
    QString path;
    bool keep = false;

    StagedFile() = default;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;
    ~StagedFile()
    {
        if (!keep && !path.isEmpty())
            QFile::remove(path);
    }

    // Makes the file, holding bytes, with the permissions of target.
    bool make(const QString &target, const QByteArray &bytes)
    {
        // Not a QTemporaryFile: about one name in 64 that Qt draws is six
        // small letters, and such a file is on the disk, for a kill to leave
        // where the clean-up never looks, before it could be drawn again.
        QFile staging;
        if (!openStagingFile(staging, target, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
        // The name is taken over at once, so that the file goes whatever
        // fails below.
        path = staging.fileName();
        if (!bytes.isEmpty() && (staging.write(bytes) != bytes.size() || !staging.flush()))
            return false;
        const QFileInfo targetInfo(target);
        if (targetInfo.exists())
            staging.setPermissions(targetInfo.permissions());
        // QSettings replaces the file by a rename of its own, which Windows
        // refuses while the file is still open here.
        staging.close();
        return true;
    }
};

// Sets values in the file through QSettings. The result is the whole content
// QSettings means the file to hold now, or nothing when it could not write.
std::optional<QVariantMap> setValues(const QString &path, const QVariantMap &values)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setAtomicSyncRequired(true);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    // A format error only says that the old file held a line spoilt by a
    // hand edit; the rewritten file drops it. Reading back decides.
    if (settings.status() == QSettings::AccessError)
        return std::nullopt;
    QVariantMap meant;
    for (const QString &key : settings.allKeys())
        meant.insert(key, settings.value(key));
    return meant;
}

bool isGameValue(const QString &key)
{
    return key == SettingNames::oldFile(1) || key == SettingNames::oldFile(2) || key == SettingNames::oldFile(3)
           || key == SettingNames::stopMode() || key == SettingNames::stopCount();
}

// What of the meant content read back as meant, or nothing when one of the
// game's own values did not.
std::optional<QVariantMap> soundPart(const QVariantMap &meant, const QVariantMap &found)
{
    QVariantMap sound;
    for (auto it = meant.cbegin(); it != meant.cend(); ++it) {
        const auto back = found.constFind(it.key());
        if (back != found.cend() && back.value() == it.value())
            sound.insert(it.key(), it.value());
        else if (isGameValue(it.key()))
            return std::nullopt;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!meant.contains(it.key()) && isGameValue(it.key()))
            return std::nullopt;
    return sound;
}

// Puts the staged file in the place of target, in a single rename.
bool replaceWith(StagedFile &staged, const QString &target)
{
    // A later read in this process trusts its cached copy of the old file if
    // the new one has the same size and time; give it a time of its own.
    const QFileInfo old(target);
    const QFileInfo made(staged.path);
    if (old.exists() && old.size() == made.size() && old.lastModified() == made.lastModified()) {
        QFile file(staged.path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(old.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
    }
    staged.keep = putInPlace(staged.path, target);
    return staged.keep;
}

void sayTooLargeOnce(const QString &path)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fprintf(
        stderr, "porukano: %s\n",
        u"設定ファイルが 1 MiB より大きいので、読むだけで書き換えません: %1"_s.arg(path).toLocal8Bit().constData());
}

bool writeIniValues(const QString &path, const ValueStore::Values &values)
{
    if (path.isEmpty())
        return false;
    QVariantMap changes;
    for (const auto &[name, value] : values)
        changes.insert(name, value);

    // A settings file kept elsewhere and linked here, through however many
    // links, is written where it is.
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath()))
        return false;

    // QSettings writes through a temporary file and a rename, but Qt 6.4 does
    // not notice when the disk fills up while that file is written: it renames
    // a cut-off file over the old one and reports success. So the new file is
    // made beside the old one under a name of its own, read back, and only a
    // file that holds exactly what QSettings meant to write replaces the old
    // one, in a single rename. Anything less leaves the old file whole.
    QByteArray oldBytes;
    if (targetInfo.exists() && targetInfo.size() > SettingsStore::MaxRewrittenBytes) {
        sayTooLargeOnce(target);
        return false;
    }
    if (targetInfo.exists()) {
        QFile current(target);
        if (!current.open(QIODevice::ReadOnly))
            return false;
        oldBytes = current.readAll();
        if (current.error() != QFileDevice::NoError)
            return false;
    }
    StagedFile staged;
    if (!staged.make(target, oldBytes))
        return false;
    const std::optional<QVariantMap> meant = setValues(staged.path, changes);
    if (!meant)
        return false;
    const std::optional<QVariantMap> found = freshContent(staged.path);
    if (!found)
        return false;
    if (*found == *meant)
        return replaceWith(staged, target);

    // Some line of the old file does not survive QSettings' own rewrite: it
    // reads one way and is written another (a hand edit can leave such a
    // line), so every later write would fail the same way. Unless one of
    // the game's own values is touched, the file is made afresh from what
    // reads back sound, and the line is dropped.
    const std::optional<QVariantMap> sound = soundPart(*meant, *found);
    if (!sound)
        return false;
    StagedFile fresh;
    if (!fresh.make(target, {}))
        return false;
    if (setValues(fresh.path, *sound) != sound || freshContent(fresh.path) != sound)
        return false;
    return replaceWith(fresh, target);
}

#ifdef Q_OS_WIN

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

QString readRegistryValue(const QString &subKey, const QString &name, const QString &defaultText)
{
    // QSettings opens its key with RegCreateKeyEx even to read, which would
    // make the key at the first start. RegOpenKeyEx only opens a key that
    // exists.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(subKey), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return defaultText;

    QString result = defaultText;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, wide(name), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // One spare terminator, for a value that another tool stored without
        // its own.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(size / sizeof(wchar_t) * sizeof(wchar_t));
        DWORD gotType = 0;
        if (RegQueryValueExW(key, wide(name), nullptr, &gotType, reinterpret_cast<LPBYTE>(buffer.data()), &got)
                == ERROR_SUCCESS
            && gotType == REG_SZ) {
            const std::size_t count = got / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < count && buffer[length] != L'\0')
                ++length;
            result = QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
            // QSettings marks its own encoded values with a leading "@" and
            // doubles an "@" that begins a plain text; undo the doubling so
            // that what it wrote reads back as it was.
            if (result.startsWith(u"@@"_s))
                result.remove(0, 1);
        }
    }
    RegCloseKey(key);
    return result;
}

bool writeRegistryValue(const QString &subKey, const QString &name, const QString &value)
{
    // A QString goes into the registry as REG_SZ; the key and any missing key
    // above it are created here, at the first shut-down.
    QSettings settings(u"HKEY_CURRENT_USER\\"_s + subKey, QSettings::NativeFormat);
    settings.setValue(name, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

#endif

} // namespace

SettingsStore::SettingsStore()
#ifdef Q_OS_WIN
    : SettingsStore(Kind::Registry, registrySubKey())
#else
    : SettingsStore(Kind::IniFile, userIniPath())
#endif
{
}

SettingsStore::SettingsStore(Kind kind, const QString &location) : m_kind(kind), m_location(location)
{
}

SettingsStore SettingsStore::iniFile(const QString &path)
{
    return SettingsStore(Kind::IniFile, path);
}

#ifdef Q_OS_WIN
SettingsStore SettingsStore::registryKey(const QString &subKey)
{
    return SettingsStore(Kind::Registry, subKey);
}
#endif

QString SettingsStore::ReadRegValue(const QString &name, const QString &defaultText) const
{
#ifdef Q_OS_WIN
    if (m_kind == Kind::Registry)
        return readRegistryValue(m_location, name, defaultText);
#endif
    return readIniValue(m_location, name, defaultText);
}

bool SettingsStore::WriteRegValue(const QString &name, const QString &value)
{
#ifdef Q_OS_WIN
    if (m_kind == Kind::Registry)
        return writeRegistryValue(m_location, name, value);
#endif
    return writeIniValues(m_location, {{name, value}});
}

bool SettingsStore::WriteRegValues(const Values &values)
{
#ifdef Q_OS_WIN
    if (m_kind == Kind::Registry)
        return ValueStore::WriteRegValues(values);
#endif
    return writeIniValues(m_location, values);
}

int SettingsStore::removeStaleStaging() const
{
    if (m_kind != Kind::IniFile || m_location.isEmpty())
        return 0;
    const QFileInfo info(m_location);
    return porukano::removeStaleStaging(info.exists() ? info.canonicalFilePath() : info.absoluteFilePath());
}

void SettingsStore::prepareForWritesAtExit() const
{
    // Opening the registry's key through QSettings would make it; and the
    // exit hook is for a lost display connection, which Windows has not.
    if (m_kind != Kind::IniFile || m_location.isEmpty())
        return;
    // Reads the file if there is one, as any read does; makes nothing.
    const QSettings settings(m_location, QSettings::IniFormat);
    Q_UNUSED(settings);
}

QString SettingsStore::location() const
{
    if (m_kind == Kind::Registry)
        return u"HKEY_CURRENT_USER\\"_s + m_location;
    return m_location;
}

QString SettingsStore::organisationName()
{
    return u"ぷるもなSOFT"_s;
}

QString SettingsStore::applicationName()
{
    return u"GAME"_s;
}

QString SettingsStore::userIniPath()
{
    // Named by hand rather than through QSettings' own user scope, which
    // would also read an organisation-wide file and the system-wide ones in
    // /etc/xdg: the program keeps one file per user and nothing else.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + u'/' + organisationName() + u'/' + applicationName() + u".ini"_s;
}

QString SettingsStore::registrySubKey()
{
    return u"Software\\"_s + organisationName() + u'\\' + applicationName();
}

} // namespace porukano
