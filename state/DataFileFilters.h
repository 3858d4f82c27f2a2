#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace porukano {

// How a file system matches names against a pattern.
enum class PatternStyle {
    // Letter case does not count and "*.*" means every file.
    Windows,
    // Letter case counts and "*.*" needs a dot in the name.
    Unix,
#ifdef Q_OS_WIN
    Native = Windows,
#else
    Native = Unix,
#endif
};

// The data file filters as the common dialog takes them: description and
// pattern, separated by "|".
QString dataFileFilterList();

// A "|"-separated list of descriptions and patterns (patterns within one
// entry separated by ";") as QFileDialog name filters: each description kept
// as it is, followed by its patterns in parentheses. In the Unix style "*.*"
// becomes "*", and each letter of a pattern becomes a set of both its cases
// ("*.DAT" becomes "*.[Dd][Aa][Tt]"), so that a case-sensitive matcher (a
// native GTK dialog or a desktop portal) finds sample.dat as well as
// SAMPLE.DAT. Qt's own dialog and KDE's read the same sets.
QStringList nameFiltersFromFilterList(QStringView filterList, PatternStyle style = PatternStyle::Native);

// nameFiltersFromFilterList(dataFileFilterList()).
QStringList dataFileNameFilters(PatternStyle style = PatternStyle::Native);

} // namespace porukano
