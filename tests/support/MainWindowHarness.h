#pragma once

// A main window wired to recording fakes instead of the outside world: the
// message boxes, the file dialog, the help viewer and the settings store.

#include "CommandLine.h"
#include "DataFileChooser.h"
#include "EditorFileChooser.h"
#include "HelpLauncher.h"
#include "MainWindow.h"
#include "RandomSource.h"
#include "RecordingPresenter.h"
#include "ValueStore.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace porukano::test {

using namespace Qt::Literals::StringLiterals;

class ScriptedChooser final : public DataFileChooser
{
public:
    QString choose(const QString &title, bool save) override
    {
        titles.append(title);
        saves.append(save);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers; // empty text stands for Cancel
    QStringList titles;
    QList<bool> saves;
};

class RecordingHelp final : public HelpLauncher
{
public:
    void showContents(const QString &helpFilePath) override { calls.append(u"contents:"_s + helpFilePath); }
    void showFinder(const QString &helpFilePath) override { calls.append(u"finder:"_s + helpFilePath); }
    QStringList calls;
};

class MemoryStore final : public ValueStore
{
public:
    QString ReadRegValue(const QString &name, const QString &defaultText) const override
    {
        reads.append(name);
        return values.value(name, defaultText);
    }
    bool WriteRegValue(const QString &name, const QString &value) override
    {
        writes.append(name);
        values.insert(name, value);
        return true;
    }
    bool WriteRegValues(const Values &batch) override
    {
        batches.append(batch);
        return ValueStore::WriteRegValues(batch);
    }
    QMap<QString, QString> values;
    mutable QStringList reads;
    QStringList writes;
    QList<Values> batches; // the writes handed over together
};

struct Harness
{
    explicit Harness(QStringList arguments = {}, QString appDir = {})
    {
        dir = appDir.isEmpty() ? temp.path() + u'/' : appDir;
        args = std::move(arguments);
    }

    MainWindow &open()
    {
        const MainWindowContext context{
            .appDir = dir,
            .versionText = u"1.03"_s,
            .commandLineFile = [this] { return cmdFromArguments(args); },
            .store = storeOverride ? *storeOverride : store,
            .messages = messages,
            .chooser = chooser,
            .help = help,
            .random = random,
            .editorFiles = editorFiles,
            .party = party,
        };
        window = std::make_unique<MainWindow>(context);
        window->loadWindow();
        return *window;
    }

    // Writes a UTF-8 data file into the program folder and gives its path.
    QString writeFile(const QString &name, const QString &text) const
    {
        QString path = dir + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(text.toUtf8());
        return path;
    }

    QTemporaryDir temp;
    QString dir;
    QStringList args;
    MemoryStore store;
    ValueStore *storeOverride = nullptr; // a real store, where the file matters
    RecordingPresenter messages;
    ScriptedChooser chooser;
    RecordingHelp help;
    SeededRandom random{20261220};
    EditorFileChooser *editorFiles = nullptr; // the data file editor's dialogs
    PartyContext party; // the history, sharing, sound and speech seams; all off unless a test sets them
    std::unique_ptr<MainWindow> window;
};

// Four dealt sections with a marked one among them; a suffix on two.
inline QString fourSections()
{
    return u"=いつ\n朝\n夜\n*****\n[ENABLED]\n=予備\n雨\n*****\n=どこで\n@で\n駅\n公園\n*****\n"
           "=だれが\n@が\n猫\n犬\n*****\n=何をした\n走った\n寝た\n"_s;
}

} // namespace porukano::test
