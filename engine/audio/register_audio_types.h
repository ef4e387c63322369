#pragma once
// The sound types under their content names: "SoundBank" and "MusicTrack" (assets) and
// "SoundPlayer" (component).
namespace engine {

class Registry;
void RegisterAudioTypes(Registry& registry);

}  // namespace engine
