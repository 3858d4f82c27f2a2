#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace porukano {

// A per-user store of named text values, read while the main window loads and
// written while it unloads. Neither operation fails or shows anything.
class ValueStore
{
public:
    virtual ~ValueStore() = default;

    // The stored text of the value, or defaultText, unchanged, when the value
    // is absent, is not text, or cannot be read.
    virtual QString ReadRegValue(const QString &name, const QString &defaultText) const = 0;
    // Sets the value, creating the store when it is missing. True when the
    // value has reached the disk (or the registry); false otherwise.
    virtual bool WriteRegValue(const QString &name, const QString &value) = 0;

    using Values = QList<std::pair<QString, QString>>;
    // Sets several values, in their order (a later one of a name wins), as
    // one change where the store can make one: an interrupted write then
    // leaves all of them old or all new. True when all reached the store.
    virtual bool WriteRegValues(const Values &values)
    {
        bool all = true;
        for (const auto &[name, value] : values)
            all = WriteRegValue(name, value) && all;
        return all;
    }
};

// Gathers the writes of one shut-down, in their order, and hands them to the
// store in one WriteRegValues; reads go to the store as they are. A write
// is taken at once (true); commit() tells whether all reached the store.
class ValueBatch final : public ValueStore
{
public:
    explicit ValueBatch(ValueStore &store) : m_store(store) {}

    QString ReadRegValue(const QString &name, const QString &defaultText) const override
    {
        return m_store.ReadRegValue(name, defaultText);
    }
    bool WriteRegValue(const QString &name, const QString &value) override
    {
        m_values.append({name, value});
        return true;
    }
    bool commit() { return m_values.isEmpty() || m_store.WriteRegValues(m_values); }

private:
    ValueStore &m_store;
    Values m_values;
};

} // namespace porukano
