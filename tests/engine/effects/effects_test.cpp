/*
 * Checks particle effects, their pooled copies, blend shapes, haptics and lines through what each
 * reports to its caller. The particle tests rest on timing: Effect builds a switched-off object
 * with short, known times, activating it starts the effect, and Frames steps the world at 60
 * frames a second to a moment where the particle count is known. The pool test instead copies a
 * detached template through ShowEffect and follows the copies as they are parked and shown again.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/effects/blend_shape_mesh.h"
#include "engine/effects/effect_pool.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_effect.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

class Effects : public testing::Test {
 protected:
  ParticleEffect& Effect(bool loop, int burst, float rate) {
    SceneObject& o = world.CreateObject("Sparks");
    // Switched off before the component is added, since an effect plays on enable and would
    // otherwise start before the fields below are set.
    o.SetActive(false);
    auto& p = o.Add<ParticleEffect>();
    p.loop = loop;
    p.burst = burst;
    p.rate = rate;
    p.duration = 0.5f;
    p.lifetime = 0.25f;
    p.speed = 2;
    return p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  World world;
};

TEST_F(Effects, AOneShotBurstPlaysUntilItsLastParticleDies) {
  ParticleEffect& p = Effect(false, 12, 0);
  p.object().transform().SetPosition({1, 2, 3});
  p.object().SetActive(true);  // plays on enable
  EXPECT_TRUE(p.IsPlaying());
  ASSERT_EQ(p.Particles().size(), 12u);
  Frames(6);  // 0.1 s at 2 m/s: every particle is 0.2 m from where it started
  for (const Particle& q : p.Particles())
    EXPECT_NEAR(glm::length(q.position - Vec3(1, 2, 3)), 0.2f, 1e-3);
  // With the 6 frames above this makes 36, or 0.6 s, past both times.
  Frames(30);  // emission over (0.5 s) and particles dead (0.25 s)
  EXPECT_TRUE(p.Particles().empty());
  EXPECT_FALSE(p.IsPlaying());
}

TEST_F(Effects, StopEndsPlayingAtOnceAndLetsParticlesFinish) {
  ParticleEffect& p = Effect(true, 0, 60);
  p.object().SetActive(true);
  Frames(10);
  // At 60 particles a second each frame adds about one, and a lifetime of 0.25 s is 15 frames, so
  // none has died after 10. The margin of one allows for rounding.
  EXPECT_NEAR(static_cast<float>(p.Particles().size()), 10, 1);
  p.Play();  // already playing: nothing restarts
  EXPECT_TRUE(p.IsPlaying());
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  size_t left = p.Particles().size();
  world.Frame(kFrame);
  EXPECT_LE(p.Particles().size(), left);  // no new ones
  EXPECT_FALSE(p.Particles().empty());
  p.object().SetActive(false);  // back to the pool: clean
  EXPECT_TRUE(p.Particles().empty());
}

TEST_F(Effects, AnEffectMarkedToDestroyItselfGoesWhenDone) {
  ParticleEffect& p = Effect(false, 3, 0);
  p.destroyWhenDone = true;
  Ref<SceneObject> splash(p.object());
  p.object().SetActive(true);
  // One second, well past the 0.5 s of emission and the 0.25 s a particle lives.
  Frames(60);
  EXPECT_FALSE(splash);
}

TEST_F(Effects, PooledSplashIsShownAgainInsteadOfCopiedAfresh) {
  auto splash = SceneObject::CreateDetached("Splash");
  auto& p = splash->Add<ParticleEffect>();
  p.burst = 4;
  p.duration = 0.1f;
  p.lifetime = 0.2f;
  p.destroyWhenDone = true;
  TemplateRef effect{splash.get(), "splash"};
  auto& pool = world.GetService<EffectPool>();

  SceneObject& first = ShowEffect(effect, {1, 0, 0}, Quat(1, 0, 0, 0));
  auto* shown = first.Get<ParticleEffect>();
  EXPECT_TRUE(shown->IsPlaying());
  EXPECT_EQ(shown->Particles().size(), 4u);
  // Two at once: the second is a copy of its own.
  SceneObject& second = ShowEffect(effect, {2, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_NE(&second, &first);
  // 0.5 s covers the 0.1 s of emission and 0.2 s of lifetime, so both copies have finished and are
  // parked.
  Frames(30);
  EXPECT_FALSE(first.ActiveSelf()) << "switched off when done, not destroyed";
  EXPECT_EQ(pool.ParkedCount(), 2u);

  size_t roots = world.Roots().size();
  SceneObject& again = ShowEffect(effect, {5, 0, 3}, Quat(1, 0, 0, 0));
  // Either parked copy will do; the test does not fix the order of reuse.
  EXPECT_TRUE(&again == &first || &again == &second);
  EXPECT_EQ(world.Roots().size(), roots);
  EXPECT_TRUE(again.ActiveSelf());
  EXPECT_EQ(again.transform().Position(), Vec3(5, 0, 3));
  EXPECT_EQ(again.Get<ParticleEffect>()->Particles().size(), 4u) << "plays afresh";
  // The burst must start at the new place, so the copy has to be moved before it plays.
  EXPECT_EQ(again.Get<ParticleEffect>()->Particles()[0].position, Vec3(5, 0, 3));
  EXPECT_EQ(pool.ParkedCount(), 1u);

  // A parked copy that went with its scene is not handed out again.
  SceneObject& other = (&again == &first) ? second : first;
  Ref<SceneObject> gone(other);
  world.Destroy(other);
  world.Frame(kFrame);
  EXPECT_FALSE(gone);
  // One copy is destroyed and the other, shown a frame ago, is still playing, so the pool has none
  // to reuse and must make a new one.
  SceneObject& fresh = ShowEffect(effect, {0, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_NE(&fresh, &again);
  EXPECT_TRUE(fresh.Get<ParticleEffect>()->IsPlaying());
}

TEST_F(Effects, BlendShapeWeightsScaleTheMesh) {
  auto& mesh = world.CreateObject("Ice").Add<BlendShapeMesh>();
  mesh.shapes = {{Vec3(0, 0, 0), 100}};
  EXPECT_EQ(mesh.ScaleFactor(), Vec3(0));
  mesh.SetWeight(0, 25);
  mesh.SetWeight(3, 50);  // no such shape: ignored
  EXPECT_FLOAT_EQ(mesh.GetWeight(0), 25);
  EXPECT_FLOAT_EQ(mesh.GetWeight(3), 0);
  // The shape scales to 0 at weight 100, so weight 25 goes a quarter of the way from 1: 1 - 0.25 =
  // 0.75.
  EXPECT_EQ(mesh.ScaleFactor(), Vec3(0.75f));
}

TEST_F(Effects, EveryHapticPlayIsRecordedAndReachesTheBackend) {
  Haptics::ClearPlays();
  int rumbles = 0;
  Haptics::SetBackend([&](const std::vector<HapticPulse>& pattern) { rumbles += pattern.size(); });
  auto& h = world.CreateObject("MediumHaptic").Add<HapticFeedback>();
  h.pattern = {{0, 0.05f, 0.5f}, {0.05f, 0.1f, 0.8f}};
  h.Play();
  world.Frame(kFrame);
  h.Type().FindOperation("Play")->invoke(h, {});  // as a button would
  // The backend holds a reference to the local rumbles, so it is removed before the ASSERT below,
  // which can leave the test early.
  Haptics::SetBackend(nullptr);
  ASSERT_EQ(Haptics::Plays().size(), 2u);
  EXPECT_EQ(Haptics::Plays()[0].object, "MediumHaptic");
  EXPECT_EQ(Haptics::Plays()[1].frame, Haptics::Plays()[0].frame + 1);
  EXPECT_EQ(rumbles, 4);
}

TEST_F(Effects, LinePointsInTheObjectsSpaceMoveWithIt) {
  auto& line = world.CreateObject("Guide").Add<LineRenderer>();
  line.useWorldSpace = false;
  line.SetPositionCount(3);
  line.SetPosition(2, {0, 0, 2});
  line.object().transform().SetPosition({5, 0, 0});
  std::vector<Vec3> pts = line.WorldPoints();
  ASSERT_EQ(pts.size(), 3u);
  // Point 0 was never set, so it sits at the object's own origin.
  EXPECT_EQ(pts[0], Vec3(5, 0, 0));
  EXPECT_EQ(pts[2], Vec3(5, 0, 2));
}

}  // namespace
