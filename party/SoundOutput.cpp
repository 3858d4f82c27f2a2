#include "SoundOutput.h"

#include "DataFolders.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPluginLoader>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// Where the sound comes from is for whoever looks into a silent game
// (QT_LOGGING_RULES="porukano.sound.debug=true"), not for every start's
// standard error.
Q_LOGGING_CATEGORY(lcSound, "porukano.sound", QtInfoMsg)

class SilentSoundOutput final : public SoundOutput
{
public:
    void play(GameSound) override {}
    void playSpeech(const QString &) override {}
    void stopSpeech() override {}
};

// Stands in for the plugin's output until the first sound, which loads the
// plugin; from then on it only passes the calls on.
class PluginSoundOutput final : public SoundOutput
{
public:
    explicit PluginSoundOutput(QStringList pluginPaths) : m_pluginPaths(std::move(pluginPaths)) {}

    void play(GameSound sound) override
    {
        if (SoundOutput *output = loaded())
            output->play(sound);
    }

    void playSpeech(const QString &wavPath) override
    {
        if (SoundOutput *output = loaded())
            output->playSpeech(wavPath);
    }

    // Nothing can be playing before the plugin is there: stopping loads
    // nothing.
    void stopSpeech() override
    {
        if (m_output)
            m_output->stopSpeech();
    }

private:
    SoundOutput *loaded()
    {
        if (!m_tried) {
            m_tried = true;
            SoundPluginLoad load = loadSoundPlugin(m_pluginPaths);
            if (load.output)
                qCDebug(lcSound).noquote() << "sound output from" << load.path;
            else
                qCWarning(lcSound).noquote() << "The game stays silent:" << load.error;
            m_output = std::move(load.output);
        }
        return m_output.get();
    }

    QStringList m_pluginPaths;
    bool m_tried = false;
    std::unique_ptr<SoundOutput> m_output;
};

} // namespace

SoundPluginLoad loadSoundPlugin(const QStringList &pluginPaths)
{
    SoundPluginLoad result;
    QStringList errors;
    for (const QString &path : pluginPaths) {
        // A name alone would be looked for along Qt's library paths, which
        // the environment can extend.
        if (!QDir::isAbsolutePath(path)) {
            errors << u"%1 is not an absolute path"_s.arg(path);
            continue;
        }
        const QString shownPath = QDir::toNativeSeparators(path);
        QPluginLoader loader(path);
        QObject *root = loader.instance();
        if (!root) {
            // Qt names the file in some of its reasons, not in all.
            const QString reason = loader.errorString();
            errors << (reason.contains(path) || reason.contains(shownPath) ? reason : shownPath + u": "_s + reason);
            continue;
        }
        auto *plugin = qobject_cast<SoundOutputPlugin *>(root);
        if (!plugin) {
            // Another program's plugin, or one of another release.
            errors << u"%1 does not offer %2"_s.arg(shownPath, QLatin1StringView(PORUKANO_SOUND_OUTPUT_PLUGIN_IID));
            loader.unload();
            continue;
        }
        std::unique_ptr<SoundOutput> output = plugin->createSoundOutput();
        if (!output) {
            errors << u"%1 made no sound output"_s.arg(shownPath);
            continue;
        }
        result.output = std::move(output);
        result.path = loader.fileName();
        return result;
    }
    result.error = pluginPaths.isEmpty() ? u"no sound plugin in this build"_s : errors.join(u"; "_s);
    return result;
}

std::unique_ptr<SoundOutput> makePluginSoundOutput(QStringList pluginPaths)
{
    return std::make_unique<PluginSoundOutput>(std::move(pluginPaths));
}

QStringList soundPluginPaths()
{
    QStringList paths;
#ifdef PORUKANO_SOUND_PLUGIN_FILE_NAME
    for (const QString &folder : gamePluginFolders())
        paths << QDir(folder).filePath(QStringLiteral(PORUKANO_SOUND_PLUGIN_FILE_NAME));
#endif
    return paths;
}

std::unique_ptr<SoundOutput> makeSystemSoundOutput()
{
#ifdef PORUKANO_SOUND_PLUGIN_FILE_NAME
    return makePluginSoundOutput(soundPluginPaths());
#else
    return std::make_unique<SilentSoundOutput>();
#endif
}

} // namespace porukano
