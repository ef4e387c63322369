/*
 * Runs a small particle simulation on the CPU. Play() resets the clock and emits the burst, and
 * each frame's Simulate() ages and moves the live particles, removes the dead, then emits new ones
 * for the time passed. Two flags steer it: emitting_ covers the span in which particles are born,
 * playing_ lasts until the final one has died. When both are over, Finish() parks or destroys the
 * object if asked to.
 */
#include "engine/effects/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/effects/effect_pool.h"

namespace engine {

void ParticleEffect::Describe(Fields& f) {
  f("playOnEnable", playOnEnable);
  f("loop", loop);
  f("duration", duration);
  f("burst", burst);
  f("rate", rate);
  f("lifetime", lifetime);
  f("speed", speed);
  f("spread", spread);
  f("gravity", gravity);
  f("color", color);
  f("endColor", endColor);
  f("size", size);
  f("endSize", endSize);
  f("maxParticles", maxParticles);
  f("destroyWhenDone", destroyWhenDone);
}

void ParticleEffect::Validate(FieldProblems& problems) const {
  if (!(duration > 0)) problems.push_back({"duration", "the duration must be above 0"});
  if (burst < 0) problems.push_back({"burst", "a burst cannot be negative"});
  if (!(rate >= 0)) problems.push_back({"rate", "a rate cannot be negative"});
  if (!(lifetime > 0)) problems.push_back({"lifetime", "a lifetime must be above 0"});
  if (!(spread >= 0 && spread <= 180))
    problems.push_back({"spread", "the spread is an angle within 0..180 degrees"});
  if (!(size >= 0) || !(endSize >= 0)) problems.push_back({"size", "a size cannot be negative"});
  if (maxParticles < 1) problems.push_back({"maxParticles", "at least one particle is needed"});
}

void ParticleEffect::Operations(OperationList& ops) {
  ops.Add("Play", &ParticleEffect::Play);
  ops.Add("Stop", &ParticleEffect::Stop);
}

void ParticleEffect::OnCreate() {
  ReserveParticles();
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  // A pooled effect comes back clean: nothing left over from its last showing.
  Clear();
}

void ParticleEffect::OnFrameUpdate() {
  Simulate(Time::FrameTime());
}

void ParticleEffect::Play() {
  // Stop() clears this flag, so Play() after a Stop() starts anew while older particles may still
  // be alive, and those count against maxParticles.
  if (playing_) return;
  playing_ = emitting_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
  // Every effect begins with the same seed, so the slot is mixed in to make effects in different
  // slots scatter differently.
  rng_ ^= SlotIndex() * 0x85ebca6bu;
  Emit(burst);
}

void ParticleEffect::ReserveParticles() {
  int most = maxParticles;
  // Burst 10, rate 20 and duration 1.5 reserve 10 + 30 + 1 = 41. A loop reserves the full cap,
  // since particles of several rounds can be alive together.
  if (!loop) most = std::min(most, burst + static_cast<int>(std::ceil(rate * duration)) + 1);
  particles_.reserve(static_cast<size_t>(std::max(most, 0)));
}

void ParticleEffect::Stop() {
  playing_ = emitting_ = false;
}

void ParticleEffect::Clear() {
  Stop();
  particles_.clear();
}

float ParticleEffect::Next01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits over 2^24 fit a float exactly, so the result stays below 1.
  return (rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleEffect::Emit(int count) {
  // With 195 of 200 alive, a request for 10 emits 5; the other 5 are dropped, not owed.
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  // Directions within `spread` of the object's up, uniform over that cap of the sphere.
  Vec3 up = object().InWorld() ? transform().Up() : Vec3(0, 1, 0);
  // Near-vertical up vectors are crossed with x instead, because crossing with a nearly parallel y
  // would give a vector too short to normalize.
  Vec3 side = std::abs(up.y) < 0.9f ? glm::normalize(glm::cross(up, Vec3(0, 1, 0)))
                                    : glm::normalize(glm::cross(up, Vec3(1, 0, 0)));
  Vec3 other = glm::cross(up, side);
  float cosMax = std::cos(spread * kDegToRad);
  Vec3 origin = transform().Position();
  for (int i = 0; i < count; ++i) {
    // Even steps in the cosine cover equal areas of the sphere. A spread of 180 runs cz from 1
    // down to -1, and 0 keeps it at 1, straight up.
    float cz = 1 - Next01() * (1 - cosMax);
    float sz = std::sqrt(std::max(0.f, 1 - cz * cz));
    float phi = Next01() * 6.2831853f;
    Vec3 dir = up * cz + (side * std::cos(phi) + other * std::sin(phi)) * sz;
    Particle p;
    p.position = origin;
    p.velocity = dir * speed;
    p.lifetime = lifetime;
    p.size = size;
    p.color = color;
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (dt < 0) dt = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    p.size = size + (endSize - size) * t;
    p.color = Color::Lerp(color, endColor, t);
  }
  // Removed before emitting, so the dead make room under the cap and newborns start at age 0.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float before = elapsed_;
    elapsed_ += dt;
    // Counts only the part of the step inside the duration: from 0.9 with dt 0.3 and duration 1,
    // that is 0.1 seconds.
    float emitTime = std::min(elapsed_, duration) - std::min(before, duration);
    // Fractions carry over between frames, so rate 10 at 0.016 seconds a frame yields a particle
    // about every seventh frame instead of none.
    emitDebt_ += rate * emitTime;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    Emit(n);
    if (elapsed_ >= duration) {
      if (loop) {
        elapsed_ = std::fmod(elapsed_, duration);
        Emit(burst);
      } else {
        emitting_ = false;
      }
    }
  }
  // Reached only by an effect that ran out by itself, as Stop() has already cleared playing_.
  if (playing_ && !emitting_ && particles_.empty()) Finish();
}

void ParticleEffect::Finish() {
  playing_ = false;
  if (destroyWhenDone && !destroyRequested_ && object().InWorld()) {
    // A copy from the effect pool goes back there to be shown again.
    World& world = World::Require();
    if (EffectPool* pool = world.FindService<EffectPool>(); pool && pool->Owns(object())) {
      // Returns without setting destroyRequested_, so the same copy can be parked again after its
      // next showing.
      pool->Park(object());
      return;
    }
    destroyRequested_ = true;
    world.Destroy(object());
  }
}

}  // namespace engine
