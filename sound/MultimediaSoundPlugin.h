#pragma once

#include "SoundOutputPlugin.h"

#include <QObject>

namespace porukano {

// The plugin's root object: hands out outputs that play through Qt
// Multimedia.
class MultimediaSoundPlugin final : public QObject, public SoundOutputPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PORUKANO_SOUND_OUTPUT_PLUGIN_IID)
    Q_INTERFACES(porukano::SoundOutputPlugin)

public:
    std::unique_ptr<SoundOutput> createSoundOutput() override;
};

} // namespace porukano
