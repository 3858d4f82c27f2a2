#pragma once

#include "ValueStore.h"

namespace porukano {

// The store the program keeps its settings in. On Windows it is the registry
// key HKEY_CURRENT_USER\Software\ぷるもなSOFT\GAME with REG_SZ values; elsewhere
// an INI file, ぷるもなSOFT/GAME.ini in the user's configuration directory.
//
// Every operation opens the store, handles one value and closes it again, so
// nothing is held between the reads at start-up and the writes at shut-down;
// the values of one shut-down are written together, in one rewrite.
// Reading never creates the file, its directory or the key. A write replaces
// the INI file whole or leaves the old one as it was, and reports which.
class SettingsStore final : public ValueStore
{
public:
    // The user's own store.
    SettingsStore();
    // An INI file at path, on any system. An empty path is a store that has
    // nothing: every read gives its default and every write fails.
    static SettingsStore iniFile(const QString &path);
#ifdef Q_OS_WIN
    // The registry key HKEY_CURRENT_USER\<subKey>, kept as the user's own
    // store is: for tests, which must leave the game's key alone.
    static SettingsStore registryKey(const QString &subKey);
#endif

    QString ReadRegValue(const QString &name, const QString &defaultText) const override;
    bool WriteRegValue(const QString &name, const QString &value) override;
    // All the values in one staged rewrite of the INI file.
    bool WriteRegValues(const Values &values) override;

    // A settings file past this size (made by hand) is read but never
    // rewritten: each write would copy and parse it whole.
    static constexpr qint64 MaxRewrittenBytes = qint64(1) << 20;

    // Removes what a save killed half-way left beside the INI file: staging
    // files of the store's own naming older than a minute that no live
    // process holds. How many went.
    int removeStaleStaging() const;

    // Readies the store for a write from an exit hook registered after this
    // call. Qt destroys at exit, before such a hook runs, what it made first
    // after the hook was registered; QSettings' cache of parsed files is made
    // here, so that it is still there for the hook's write.
    void prepareForWritesAtExit() const;

    // The INI file's path, or the registry key's full name.
    QString location() const;
    bool isRegistry() const
    {
        return m_kind == Kind::Registry;
    }

    static QString organisationName();
    static QString applicationName();
    // <config>/ぷるもなSOFT/GAME.ini, where <config> is $XDG_CONFIG_HOME or
    // ~/.config; empty when no configuration directory can be named.
    static QString userIniPath();
    // The registry key, below HKEY_CURRENT_USER.
    static QString registrySubKey();

private:
    enum class Kind { IniFile, Registry };
    SettingsStore(Kind kind, const QString &location);

    Kind m_kind;
    QString m_location;
};

} // namespace porukano
