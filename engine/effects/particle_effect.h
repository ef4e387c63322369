#pragma once
// ParticleEffect: simple point particles simulated here, headless, so that the renderer only
// draws what `Particles()` holds. Particles start at the object (a world-space position each),
// fly out at `speed` within `spread` degrees of the object's +y, fall with `gravity`, and blend
// from the start colour and size to the end ones over their lifetime.
//
// Playing: from Play() until Stop(), or, for an effect that does not loop, until its emission
// is over and its last particle has died. Stop() ends the emission at once and lets the live
// particles finish.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  Color color;
};

class ParticleEffect : public Component {
 public:
  bool playOnEnable = true;
  bool loop = false;
  // How long the effect emits at `rate`, in seconds (a loop starts again after it).
  float duration = 1;
  // Particles emitted at once on Play() (and at every loop start).
  int burst = 10;
  // Particles per second while emitting.
  float rate = 0;
  float lifetime = 1;
  float speed = 2;
  float spread = 180;  // degrees from +y; 180 is every direction
  float gravity = 0;   // metres per second squared, downward
  Color color;
  Color endColor{1, 1, 1, 0};
  float size = 0.2f;
  float endSize = 0.2f;
  int maxParticles = 200;
  // Destroy the object once the effect has finished playing (a one-shot blood splash).
  bool destroyWhenDone = false;

  void Describe(Fields& f) override;
  void Validate(FieldProblems& problems) const override;
  // Room for a showing's particles is made as the effect is created, at the level's start for
  // the scene's own effects, rather than at its first showing.
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrameUpdate() override;
  static void Operations(OperationList& ops);

  // Starts emitting (with the burst); an effect that is already playing goes on unchanged.
  void Play();
  void Stop();
  // Stops and removes the live particles too.
  void Clear();
  bool IsPlaying() const { return playing_; }
  // Makes room for as many particles as one showing has at most, so showing it does not go to
  // the heap (effects made ready ahead of play).
  void ReserveParticles();
  void Prepare() { ReserveParticles(); }  // parked switched off: see ComponentTypeOf
  const std::vector<Particle>& Particles() const { return particles_; }
  // Advances the simulation by dt seconds of game time (the frame update does this).
  void Simulate(float dt);

 private:
  void Emit(int count);
  float Next01();
  void Finish();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  bool destroyRequested_ = false;
  float elapsed_ = 0;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine
