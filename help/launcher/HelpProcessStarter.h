#pragma once

#include <QString>
#include <QStringList>

namespace porukano {

// Starts a program that then runs on its own. Tests put a recorder here so
// that no real process is started.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    // True when the program was started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// The real thing: a detached process that outlives the caller.
class DetachedProcessStarter final : public ProcessStarter
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

} // namespace porukano
