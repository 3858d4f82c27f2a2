/*
 * Gives the caller sole ownership of a new EffectSoundOutput at every call.
 */
#include "MultimediaSoundPlugin.h"

#include "EffectSoundOutput.h"

namespace porukano {

std::unique_ptr<SoundOutput> MultimediaSoundPlugin::createSoundOutput()
{
    return std::make_unique<EffectSoundOutput>();
}

} // namespace porukano
