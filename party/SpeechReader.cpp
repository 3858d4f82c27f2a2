#include "SpeechReader.h"

#include "PrivateRuntimeFolder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

ProgramSpeechProcess::ProgramSpeechProcess() = default;

ProgramSpeechProcess::~ProgramSpeechProcess()
{
    if (!m_process)
        return;
    m_process->disconnect();
    // Kills a synthesis still under way.
    delete m_process;
}

void ProgramSpeechProcess::run(const SpeechCommand &command, std::function<void(bool ok)> done)
{
    cancel();
    auto *process = new QProcess;
    m_process = process;
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    // The speech program's chatter is of no use to a player.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The process object goes away only after its signal has been handled,
    // even when done starts the next reading from inside it.
    QObject::connect(process, &QProcess::finished, process,
                     [this, process, done](int exitCode, QProcess::ExitStatus status) {
                         release(process);
                         done(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [this, process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        release(process);
        done(false);
    });
    process->start(QIODevice::WriteOnly);
    process->write(command.standardInput);
    process->closeWriteChannel();
}

void ProgramSpeechProcess::release(QProcess *process)
{
    process->disconnect();
    process->deleteLater();
    if (m_process == process)
        m_process = nullptr;
}

void ProgramSpeechProcess::cancel()
{
    QProcess *process = m_process;
    if (!process)
        return;
    m_process = nullptr;
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // A killed synthesis ends at once; nothing waits for it, and the
    // process object goes once the system has reaped it.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

SpeechReader::SpeechReader(SpeechTools tools, SpeechProcess &process, Play play, QString runtimeFolder)
    : m_tools(std::move(tools))
    , m_process(process)
    , m_play(std::move(play))
    , m_runtimeFolder(std::move(runtimeFolder))
{
}

SpeechReader::~SpeechReader() = default;

QString SpeechReader::folderPath() const
{
    return m_folder ? m_folder->path() : QString();
}

QString SpeechReader::unavailableText() const
{
    if (!m_tools.isComplete())
        return speechMissingText(m_tools);
    if (!m_folderUsable)
        return u"読み上げの音声を作る一時フォルダーを作れません。"_s;
    return {};
}

bool SpeechReader::read(const QString &text)
{
    if (!isAvailable() || text.trimmed().isEmpty())
        return false;
    if (!m_folder) {
        // In the user's own runtime folder, which the session clears when it
        // ends, rather than in /tmp, where a game that dies leaves it.
        const QString runtime = m_runtimeFolder.isEmpty() ? PrivateRuntimeFolder::path() : m_runtimeFolder;
        auto folder =
            runtime.isEmpty() ? nullptr : std::make_unique<QTemporaryDir>(runtime + u"/porukano-speech-XXXXXX"_s);
        if (!folder || !folder->isValid()) {
            m_folderUsable = false;
            return false;
        }
        m_folder = std::move(folder);
    }
    cancel();
    // A fresh name each time: the player may still hold the previous file.
    const QString wavPath = m_folder->filePath(u"reading-%1.wav"_s.arg(++m_readings));
    const QString previous = m_folder->filePath(u"reading-%1.wav"_s.arg(m_readings - 2));
    QFile::remove(previous);
    m_process.run(openJTalkCommand(m_tools, text, wavPath), [this, wavPath](bool ok) {
        if (ok && m_play)
            m_play(wavPath);
    });
    return true;
}

void SpeechReader::cancel()
{
    m_process.cancel();
}

} // namespace porukano
