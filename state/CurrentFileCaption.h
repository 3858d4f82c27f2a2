#pragma once

#include <QString>

namespace porukano {

// The window's caption as the data file selection draws it: once a file is
// current, the caption names it (the caption rule), and it never goes back.
class CurrentFileCaption
{
public:
    virtual ~CurrentFileCaption() = default;

    virtual void showCurrentFile(const QString &path) = 0;
};

} // namespace porukano
