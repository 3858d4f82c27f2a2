#pragma once

// The values one shut-down saves, numbered: the killed saver and the test
// that kills it agree on what each generation holds, so that a file read
// back after a kill tells which save it came from, and whether wholly.

#include "SettingNames.h"
#include "ValueStore.h"

#include <optional>

namespace porukano::test {

using namespace Qt::Literals::StringLiterals;

inline ValueStore::Values savedGeneration(qint64 generation)
{
    const QString g = QString::number(generation);
    // Every value changes from one generation to the next, so that one of
    // them left over from the last save shows.
    return {{SettingNames::oldFile(1), u"/home/hanako/ことば/第"_s + g + u"回-1.DAT"_s},
            {SettingNames::oldFile(2), u"/home/hanako/ことば/第"_s + g + u"回-2.DAT"_s},
            {SettingNames::oldFile(3), u"/home/hanako/ことば/第"_s + g + u"回-3.DAT"_s},
            {SettingNames::stopMode(), generation % 2 ? u" 1"_s : u" 0"_s},
            {SettingNames::stopCount(), u" "_s + QString::number(generation % 21)},
            {SettingNames::sound(), generation % 2 ? u" 0"_s : u" 1"_s},
            {SettingNames::autoRead(), generation % 2 ? u" 1"_s : u" 0"_s}};
}

// Which generation a store holds, wholly; nothing when its values are of
// more than one save, or of none.
inline std::optional<qint64> wholeGeneration(const ValueStore &store)
{
    const QString first = store.ReadRegValue(SettingNames::oldFile(1), {});
    const qsizetype from = first.indexOf(u'第');
    const qsizetype to = first.indexOf(u'回');
    if (from < 0 || to <= from)
        return std::nullopt;
    bool ok = false;
    const qint64 generation = first.sliced(from + 1, to - from - 1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    for (const auto &[name, value] : savedGeneration(generation))
        if (store.ReadRegValue(name, u"(none)"_s) != value)
            return std::nullopt;
    return generation;
}

} // namespace porukano::test
