#include "NumberText.h"
#include "RecentFiles.h"
#include "SettingNames.h"
#include "SettingsStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace porukano;

namespace {

class NoMenu final : public RecentFilesMenu
{
public:
    void showRecentSeparator() override {}
    void showRecentItem(int) override {}
    void hideRecentItem(int) override {}
    void setRecentCaption(int, const QString &) override {}
};

#ifdef Q_OS_WIN
const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

bool keyExists(const QString &subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(subKey), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A value as the registry holds it, read past the store.
struct RawValue
{
    DWORD type = REG_NONE;
    QByteArray bytes;
};

std::optional<RawValue> rawValue(const QString &subKey, const QString &name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(subKey), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    RawValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, wide(name), nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.bytes.resize(size);
        status = RegQueryValueExW(key, wide(name), nullptr, &value.type, reinterpret_cast<BYTE *>(value.bytes.data()),
                                  &size);
        value.bytes.resize(size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool setRawValue(const QString &subKey, const QString &name, DWORD type, const QByteArray &bytes)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(subKey), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool set =
        RegSetValueExW(key, wide(name), 0, type, reinterpret_cast<const BYTE *>(bytes.constData()), DWORD(bytes.size()))
        == ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

// UTF-16 bytes of a text, with the terminating zero unless told otherwise.
QByteArray utf16Bytes(const QString &text, bool terminated = true)
{
    QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    if (terminated)
        bytes.append(2, '\0');
    return bytes;
}
#endif

} // namespace

// The settings store as Windows has it: REG_SZ values under a key of
// HKEY_CURRENT_USER. Every case works on a key of its own below
// Software\porukano-tests, which it removes again.
class tst_RegistryStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void userStoreIsTheGameKey();
    void firstStartCreatesNothing();
    void firstCloseWritesFiveTextValues();
    void nextStartReadsThemBack();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void otherTypesGiveTheDefault_data();
    void otherTypesGiveTheDefault();
    void textWithoutTerminatorReadsWhole();
    void emptyValueReadsAsEmptyText();

private:
    QString m_parent;
    QString m_key;
};

void tst_RegistryStore::initTestCase()
{
#ifndef Q_OS_WIN
    QSKIP("The registry is Windows' own; elsewhere the store is an INI file (tst_settingsstore)");
#endif
}

void tst_RegistryStore::init()
{
    m_parent = u"Software\\porukano-tests\\%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    m_key = m_parent + u"\\ぷるもなSOFT\\GAME"_s;
}

void tst_RegistryStore::cleanup()
{
#ifdef Q_OS_WIN
    RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_parent));
#endif
}

void tst_RegistryStore::userStoreIsTheGameKey()
{
    const SettingsStore store;
    QVERIFY(store.isRegistry());
    QCOMPARE(store.location(), u"HKEY_CURRENT_USER\\Software\\ぷるもなSOFT\\GAME"_s);
}

void tst_RegistryStore::firstStartCreatesNothing()
{
#ifdef Q_OS_WIN
    const SettingsStore store = SettingsStore::registryKey(m_key);
    NoMenu menu;
    RecentFiles recent(menu);
    recent.load(store);
    QCOMPARE(recent.OldFile(1), QString());
    QCOMPARE(recent.OldFile(2), QString());
    QCOMPARE(recent.OldFile(3), QString());
    QCOMPARE(readNumberValue(store, SettingNames::stopMode(), SettingNames::StopModeDefault), 1);
    QCOMPARE(readNumberValue(store, SettingNames::stopCount(), SettingNames::StopCountDefault), 0);
    QCOMPARE(store.ReadRegValue(u"OldFile1"_s, u"<default>"_s), u"<default>"_s);
    // Reading opens the key only if it is there: not even the parent appears.
    QVERIFY(!keyExists(m_parent));
#endif
}

void tst_RegistryStore::firstCloseWritesFiveTextValues()
{
#ifdef Q_OS_WIN
    SettingsStore store = SettingsStore::registryKey(m_key);
    NoMenu menu;
    RecentFiles recent(menu);
    recent.load(store);
    QVERIFY(recent.save(store));
    QVERIFY(writeNumberValue(store, SettingNames::stopMode(), SettingNames::StopModeDefault));
    QVERIFY(writeNumberValue(store, SettingNames::stopCount(), SettingNames::StopCountDefault));

    const QList<std::pair<QString, QString>> expected{
        {u"OldFile1"_s, QString()}, {u"OldFile2"_s, QString()}, {u"OldFile3"_s, QString()},
        {u"StopMode"_s, u" 1"_s},   {u"StopCount"_s, u" 0"_s},
    };
    for (const auto &[name, text] : expected) {
        const std::optional<RawValue> value = rawValue(m_key, name);
        QVERIFY2(value, qPrintable(name));
        QCOMPARE(value->type, DWORD(REG_SZ));
        // An empty slot is the terminator alone.
        QCOMPARE(value->bytes, utf16Bytes(text));
    }
#endif
}

void tst_RegistryStore::nextStartReadsThemBack()
{
#ifdef Q_OS_WIN
    const QString data = u"C:\\ゲーム\\データ.DAT"_s;
    {
        SettingsStore store = SettingsStore::registryKey(m_key);
        NoMenu menu;
        RecentFiles recent(menu);
        recent.load(store);
        recent.OldFileChenge(data);
        QVERIFY(recent.save(store));
        QVERIFY(writeNumberValue(store, SettingNames::stopMode(), 0));
        QVERIFY(writeNumberValue(store, SettingNames::stopCount(), 20));
    }
    const SettingsStore next = SettingsStore::registryKey(m_key);
    NoMenu menu;
    RecentFiles recent(menu);
    recent.load(next);
    QCOMPARE(recent.OldFile(1), data);
    QCOMPARE(recent.OldFile(2), QString());
    QCOMPARE(next.ReadRegValue(u"StopCount"_s, QString()), u" 20"_s);
    QCOMPARE(readNumberValue(next, SettingNames::stopMode(), SettingNames::StopModeDefault), 0);
    QCOMPARE(readNumberValue(next, SettingNames::stopCount(), SettingNames::StopCountDefault), 20);
#endif
}

void tst_RegistryStore::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("Japanese path") << u"C:\\ユーザー\\ゲーム\\データ.DAT"_s;
    QTest::newRow("network path") << u"\\\\server\\共有\\a.DAT"_s;
    QTest::newRow("at sign first") << u"@home\\x.DAT"_s;
    QTest::newRow("two at signs first") << u"@@x"_s;
    QTest::newRow("quotes and blanks") << u"  \"q\" x  "_s;
    QTest::newRow("long path") << u"C:\\"_s + QString(1000, u'長') + u".DAT"_s;
}

void tst_RegistryStore::textsRoundTrip()
{
#ifdef Q_OS_WIN
    QFETCH(QString, text);
    SettingsStore store = SettingsStore::registryKey(m_key);
    QVERIFY(store.WriteRegValue(u"OldFile2"_s, text));
    QCOMPARE(SettingsStore::registryKey(m_key).ReadRegValue(u"OldFile2"_s, QString()), text);
    const std::optional<RawValue> value = rawValue(m_key, u"OldFile2"_s);
    QVERIFY(value);
    QCOMPARE(value->type, DWORD(REG_SZ));
#endif
}

void tst_RegistryStore::otherTypesGiveTheDefault_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");

#ifdef Q_OS_WIN
    QTest::newRow("REG_DWORD holding 0") << int(REG_DWORD) << QByteArray(4, '\0');
    QTest::newRow("REG_EXPAND_SZ") << int(REG_EXPAND_SZ) << utf16Bytes(u" 0"_s);
    QTest::newRow("REG_MULTI_SZ") << int(REG_MULTI_SZ) << utf16Bytes(u" 0"_s) + QByteArray(2, '\0');
    QTest::newRow("REG_BINARY") << int(REG_BINARY) << QByteArray(" 0", 2);
#endif
}

void tst_RegistryStore::otherTypesGiveTheDefault()
{
#ifdef Q_OS_WIN
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QVERIFY(setRawValue(m_key, u"StopMode"_s, DWORD(type), bytes));
    const SettingsStore store = SettingsStore::registryKey(m_key);
    QCOMPARE(store.ReadRegValue(u"StopMode"_s, u"<default>"_s), u"<default>"_s);
    QCOMPARE(readNumberValue(store, SettingNames::stopMode(), SettingNames::StopModeDefault), 1);
#endif
}

void tst_RegistryStore::textWithoutTerminatorReadsWhole()
{
#ifdef Q_OS_WIN
    // Another tool may leave the terminator out; nothing of the text is lost.
    QVERIFY(setRawValue(m_key, u"OldFile1"_s, REG_SZ, utf16Bytes(u"C:\\a.DAT"_s, false)));
    QCOMPARE(SettingsStore::registryKey(m_key).ReadRegValue(u"OldFile1"_s, QString()), u"C:\\a.DAT"_s);
#endif
}

void tst_RegistryStore::emptyValueReadsAsEmptyText()
{
#ifdef Q_OS_WIN
    // No bytes at all, not even the terminator: empty text, no failure.
    QVERIFY(setRawValue(m_key, u"OldFile1"_s, REG_SZ, QByteArray()));
    QCOMPARE(SettingsStore::registryKey(m_key).ReadRegValue(u"OldFile1"_s, u"<default>"_s), QString());
#endif
}

QTEST_GUILESS_MAIN(tst_RegistryStore)
#include "tst_registrystore.moc"
