#pragma once

#include <QString>

namespace porukano {

// The folder for the game's lock and the help viewer's sockets: one that
// belongs to this user alone. A name in a folder another user can write to
// (/tmp) can be taken by them first, to keep the game from starting or to
// send the viewer requests; here nobody else can make or replace a name.
class PrivateRuntimeFolder
{
public:
    // The user's runtime folder when Qt accepts it ($XDG_RUNTIME_DIR), or
    // else "porukano-runtime" in the user's cache folder. Made when missing,
    // checked before it is trusted; empty when no such folder can be had.
    static QString path();

    // Makes `folder` (and its missing parents) with mode 0700, or checks the
    // folder that is there: a real folder (a symbolic link is not trusted),
    // owned by this user, with nothing in it that is not ours, whatever its
    // mode. A folder of ours that others may read is then closed to them; one
    // that is refused is left untouched. Returns false when the folder cannot
    // be trusted.
    static bool claim(const QString &folder);

    // Makes a file in the folder readable and writable by this user alone.
    static bool restrictToOwner(const QString &file);

    static QString fallbackName() { return QStringLiteral("porukano-runtime"); }
};

} // namespace porukano
