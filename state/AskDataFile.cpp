#include "AskDataFile.h"

#include "FindFile.h"

using namespace Qt::Literals::StringLiterals;

namespace porukano {

QString AskDataFile(DataFileChooser &chooser, const QString &title, const QString &mode, const QString &appDir)
{
    bool save = false;
    if (mode.toLower() == u"save"_s)
        save = true;
    else if (mode.toLower() != u"load"_s)
        return {};

    QString chosen = chooser.choose(title, save);
    if (chosen.isEmpty())
        return {};

    // The open dialog lets a player type the name of a file that is not
    // there; this is where such a name is turned away.
    if (mode.toUpper() == u"LOAD"_s && FindFile(chosen, appDir).isEmpty())
        return {};
    return chosen;
}

} // namespace porukano
