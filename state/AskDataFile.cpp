#include "AskDataFile.h"

#include "FindFile.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

std::optional<DataFileMode> dataFileModeFromWord(const QString &word)
{
    const QString lower = word.toLower();
    if (lower == u"load"_s)
        return DataFileMode::Load;
    if (lower == u"save"_s)
        return DataFileMode::Save;
    return std::nullopt;
}

std::optional<QString> AskDataFile(DataFileChooser &chooser, const QString &title, DataFileMode mode,
                                   const QString &appDir)
{
    const bool save = mode == DataFileMode::Save;
    const QString chosen = chooser.choose(title, save);
    if (chosen.isEmpty())
        return std::nullopt;
    if (save)
        return chosen;

    // The open dialog lets a player type the name of a file that is not
    // there; this is where such a name is turned away.
    const FoundFile found = FindFile(chosen, appDir);
    if (!found.exists)
        return std::nullopt;
    return found.path;
}

} // namespace porukano
