#pragma once

#include "SingleInstance.h"

#include <QString>

namespace porukano {

class MessagePresenter;

struct InitAppResult
{
    bool proceed = false; // false: another copy runs; end the process
    QString appDir;       // the program's folder, ending in "/"
    QString versionText;
};

// The first step of start-up: the single-instance test, the program folder
// and the version text. A refused second copy shows its message here and
// touches nothing else.
InitAppResult InitApp(SingleInstance &instance, MessagePresenter &messages, const QString &applicationDir);

// The program's folder with exactly one separator at its end, in the
// system's form: "/" on Linux, "\\" on Windows ("C:\\Games\\", "D:\\").
QString appDirFrom(const QString &applicationDir);

} // namespace porukano
