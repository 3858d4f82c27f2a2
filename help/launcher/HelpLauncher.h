#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace porukano {

class ProcessStarter;

// The two help commands of the Help menu. The help viewer runs beside the
// game: these calls return at once, whatever becomes of the viewer, and the
// viewer reports a missing help file itself.
class HelpLauncher
{
public:
    virtual ~HelpLauncher() = default;

    // The contents topic (context number 1).
    virtual void showContents(const QString &helpFilePath) = 0;
    // The viewer with its keyword index shown.
    virtual void showFinder(const QString &helpFilePath) = 0;
};

// Starts the help viewer porukano-help as a process of its own, which stays
// open when the game ends. The viewer is looked for beside the game first,
// then on PATH.
class ProcessHelpLauncher final : public HelpLauncher
{
public:
    // appDir: the game's own folder. Without a starter the viewer is started
    // detached for real.
    explicit ProcessHelpLauncher(const QString &appDir, ProcessStarter *starter = nullptr);
    ~ProcessHelpLauncher() override;

    void showContents(const QString &helpFilePath) override;
    void showFinder(const QString &helpFilePath) override;

    // The program that the commands start.
    QString viewerProgram() const;

    static QString viewerName();
    static QStringList contentsArguments(const QString &helpFilePath);
    static QStringList finderArguments(const QString &helpFilePath);

private:
    QString m_appDir;
    std::unique_ptr<ProcessStarter> m_ownStarter;
    ProcessStarter *m_starter = nullptr;
};

} // namespace porukano
