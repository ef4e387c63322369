#pragma once
// Small scenes for the renderer's tests and benchmarks, built in code: the arena seen from the
// game's camera (above and behind), and a crowd of zombies made of four parts each.
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/view/camera.h"

namespace render_scenes {

inline engine::MeshRenderer& AddMesh(engine::World& world, engine::Transform* parent,
                                     const std::string& name, engine::MeshKind kind,
                                     engine::Vec3 size, engine::Vec3 position,
                                     engine::Color color) {
  engine::SceneObject& o = world.CreateObject(name, parent);
  o.transform().SetLocalPosition(position);
  auto& mr = o.Add<engine::MeshRenderer>();
  mr.mesh = kind;
  mr.size = size;
  mr.color = color;
  return mr;
}

// The game's view: from above and behind the arena, looking down at about 45 degrees.
inline engine::Camera& AddCamera(engine::World& world, engine::Vec3 position = {0, 12, -11},
                                 engine::Vec3 target = {0, 0, 2}, float fov = 50) {
  engine::SceneObject& o = world.CreateObject("Main Camera");
  o.transform().SetPosition(position);
  o.transform().SetRotation(engine::LookRotation(target - position));
  auto& cam = o.Add<engine::Camera>();
  cam.fieldOfView = fov;
  return cam;
}

inline void AddGround(engine::World& world, float size = 40) {
  AddMesh(world, nullptr, "Ground", engine::MeshKind::Plane, {size, 1, size}, {0, 0, 0},
          {0.56f, 0.74f, 0.42f, 1});
}

// A zombie: capsule body, sphere head, two box arms reaching forward (+z).
inline engine::SceneObject& AddZombie(engine::World& world, engine::Vec3 position,
                                      float headingDegrees = 0) {
  engine::SceneObject& root = world.CreateObject("Zombie");
  root.transform().SetPosition(position);
  root.transform().SetRotation(engine::EulerDegrees({0, headingDegrees, 0}));
  engine::Transform* t = &root.transform();
  const engine::Color skin{0.55f, 0.78f, 0.45f, 1}, shirt{0.35f, 0.45f, 0.75f, 1};
  AddMesh(world, t, "Body", engine::MeshKind::Capsule, {0.6f, 1.3f, 0.6f}, {0, 0.65f, 0}, shirt);
  AddMesh(world, t, "Head", engine::MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, {0, 1.5f, 0}, skin);
  AddMesh(world, t, "ArmL", engine::MeshKind::Box, {0.16f, 0.16f, 0.62f}, {-0.38f, 1.05f, 0.28f},
          skin);
  AddMesh(world, t, "ArmR", engine::MeshKind::Box, {0.16f, 0.16f, 0.62f}, {0.38f, 1.05f, 0.28f},
          skin);
  return root;
}

// `count` zombies on rings around the landmark in the middle, all walking toward it.
inline void AddCrowd(engine::World& world, int count) {
  for (int i = 0; i < count; ++i) {
    float ring = 3.f + static_cast<float>(i % 12);
    float angle = static_cast<float>(i) * 2.39996f;  // the golden angle spreads them evenly
    engine::Vec3 p(std::sin(angle) * ring, 0, std::cos(angle) * ring + 2);
    float heading = engine::HeadingDegrees(engine::Vec3(0, 0, 2) - p);
    AddZombie(world, p, heading);
  }
}

inline void AddLandmark(engine::World& world) {
  engine::SceneObject& root = world.CreateObject("Landmark");
  root.transform().SetPosition({0, 0, 2});
  AddMesh(world, &root.transform(), "Base", engine::MeshKind::Cylinder, {2.4f, 1.2f, 2.4f},
          {0, 0.6f, 0}, {0.93f, 0.9f, 0.84f, 1});
  AddMesh(world, &root.transform(), "Roof", engine::MeshKind::Cone, {2.8f, 1.4f, 2.8f},
          {0, 1.9f, 0}, {0.86f, 0.32f, 0.28f, 1});
}

}  // namespace render_scenes
