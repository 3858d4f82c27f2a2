#pragma once

#include "PathStyle.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace porukano {

// The data file filters as the common dialog takes them: description and
// pattern, separated by "|".
QString dataFileFilterList();

// A "|"-separated list of descriptions and patterns (patterns within one
// entry separated by ";") as QFileDialog name filters: each description kept
// as it is, followed by its patterns in parentheses. In the Unix style "*.*"
// becomes "*", and each letter of a pattern becomes a set of both its cases
// ("*.DAT" becomes "*.[Dd][Aa][Tt]"), so that a case-sensitive matcher (a
// native GTK dialog, whose patterns Qt passes on as they are, or a desktop
// portal) finds sample.dat as well as SAMPLE.DAT. Qt's own dialog reads the
// same sets. Shown with QFileDialog::HideNameFilterDetails, the dialog's list
// offers the descriptions alone, exactly as given.
QStringList nameFiltersFromFilterList(QStringView filterList, PathStyle style = PathStyle::Native);

// nameFiltersFromFilterList(dataFileFilterList()).
QStringList dataFileNameFilters(PathStyle style = PathStyle::Native);

} // namespace porukano
