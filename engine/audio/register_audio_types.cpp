/*
 * Binds two asset types and a component type to names such as the "MusicTrack" in a track's JSON.
 */
#include "engine/audio/register_audio_types.h"

#include "engine/audio/audio.h"
#include "engine/audio/music.h"
#include "engine/core/registry.h"

namespace engine {

void RegisterAudioTypes(Registry& registry) {
  registry.AddAsset<SoundBank>("SoundBank");
  registry.AddAsset<MusicTrack>("MusicTrack");
  registry.AddComponent<SoundPlayer>("SoundPlayer");
}

}  // namespace engine
