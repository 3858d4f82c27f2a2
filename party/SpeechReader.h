#pragma once

#include "SpeechCommand.h"

#include <QString>

class QProcess;
class QTemporaryDir;

#include <functional>
#include <memory>

namespace porukano {

// Runs the speech program in the background. The real one is a QProcess;
// tests put a recorder in its place.
class SpeechProcess
{
public:
    virtual ~SpeechProcess() = default;
    // Starts the command and returns at once; done runs later, on this
    // thread, with true when the program ended normally with status 0. A
    // new run cancels the previous one, whose done never runs.
    virtual void run(const SpeechCommand &command, std::function<void(bool ok)> done) = 0;
    virtual void cancel() = 0;
};

// A QProcess started directly, never through a shell.
class ProgramSpeechProcess final : public SpeechProcess
{
public:
    ProgramSpeechProcess();
    ~ProgramSpeechProcess() override;
    void run(const SpeechCommand &command, std::function<void(bool ok)> done) override;
    void cancel() override;

private:
    void release(QProcess *process);

    QProcess *m_process = nullptr;
};

// Reads sentences aloud: each reading is synthesised into a WAV file of its
// own in a temporary folder inside the user's private runtime folder, made
// at the first reading (a game that never reads aloud leaves nothing
// behind), and handed to play once it is ready.
// A new reading cancels the one still being made; stopping what is already
// playing is the player's part.
class SpeechReader
{
public:
    using Play = std::function<void(const QString &wavPath)>;

    // runtimeFolder: where the readings' folder is made; the user's private
    // runtime folder when empty.
    SpeechReader(SpeechTools tools, SpeechProcess &process, Play play, QString runtimeFolder = {});
    ~SpeechReader();

    bool isAvailable() const { return m_tools.isComplete() && m_folderUsable; }
    // The readings' folder, once a reading has made it; empty before.
    QString folderPath() const;
    // The tooltip for disabled commands; empty when reading is available.
    QString unavailableText() const;
    const SpeechTools &tools() const { return m_tools; }

    // False (and nothing runs) when the tools are missing, the text is
    // empty or no folder for the readings can be made.
    bool read(const QString &text);
    void cancel();

private:
    SpeechTools m_tools;
    SpeechProcess &m_process;
    Play m_play;
    QString m_runtimeFolder;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_folderUsable = true;
    int m_readings = 0;
};

} // namespace porukano
