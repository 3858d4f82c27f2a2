#include "HelpLauncher.h"

#include "HelpProcessStarter.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

ProcessHelpLauncher::ProcessHelpLauncher(const QString &appDir, ProcessStarter *starter)
    : m_appDir(appDir)
    , m_starter(starter)
{
    if (!m_starter) {
        m_ownStarter = std::make_unique<DetachedProcessStarter>();
        m_starter = m_ownStarter.get();
    }
}

ProcessHelpLauncher::~ProcessHelpLauncher() = default;

QString ProcessHelpLauncher::viewerName()
{
#ifdef Q_OS_WIN
    return u"porukano-help.exe"_s;
#else
    return u"porukano-help"_s;
#endif
}

QStringList ProcessHelpLauncher::contentsArguments(const QString &helpFilePath)
{
    // "--" keeps a file name that starts with a dash from reading as an option.
    return {u"--context"_s, u"1"_s, u"--"_s, helpFilePath};
}

QStringList ProcessHelpLauncher::finderArguments(const QString &helpFilePath)
{
    return {u"--finder"_s, u"--"_s, helpFilePath};
}

QString ProcessHelpLauncher::viewerProgram() const
{
    QString dir = m_appDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    const QFileInfo beside(dir + viewerName());
    if (!dir.isEmpty() && beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    QString onPath = QStandardPaths::findExecutable(viewerName());
    if (!onPath.isEmpty())
        return onPath;
    // Nowhere to be found: the start fails, which the game ignores as it
    // ignores every outcome of a help command.
    return viewerName();
}

void ProcessHelpLauncher::showContents(const QString &helpFilePath)
{
    m_starter->startDetached(viewerProgram(), contentsArguments(helpFilePath));
}

void ProcessHelpLauncher::showFinder(const QString &helpFilePath)
{
    m_starter->startDetached(viewerProgram(), finderArguments(helpFilePath));
}

} // namespace porukano
