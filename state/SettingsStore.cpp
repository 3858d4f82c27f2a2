#include "SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>
#endif

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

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

bool writeIniValue(const QString &path, const QString &name, const QString &value)
{
    if (path.isEmpty())
        return false;

    QSettings settings(path, QSettings::IniFormat);
    // The file is replaced through a temporary file and a rename, or not at
    // all: a full disk or a crash leaves the previous file whole.
    settings.setAtomicSyncRequired(true);

    // QSettings keeps the first problem it meets. A file spoiled by a hand
    // edit reports a format error from the start, which would hide a failure
    // to write; then the file's bytes tell whether it was replaced (the
    // rewritten file never holds the spoiled lines).
    const bool spoilt = settings.status() == QSettings::FormatError;
    const QByteArray before = spoilt ? fileBytes(path) : QByteArray();
    const QVariant previous = settings.value(name);

    settings.setValue(name, value);
    settings.sync();

    bool written = settings.status() == QSettings::NoError;
    if (spoilt)
        written = fileBytes(path) != before;

    if (!written) {
        // The parsed file stays cached for the whole process with the change
        // still pending; put the old value back so that what this process
        // reads matches what is on the disk.
        if (previous.isValid())
            settings.setValue(name, previous);
        else
            settings.remove(name);
    }
    return written;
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

SettingsStore::SettingsStore(Kind kind, const QString &location)
    : m_kind(kind)
    , m_location(location)
{
}

SettingsStore SettingsStore::iniFile(const QString &path)
{
    return SettingsStore(Kind::IniFile, path);
}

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
    return writeIniValue(m_location, name, value);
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
