#pragma once
// A headless world with a screen, the input state and helpers to build UI elements in code.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"

namespace uitest {

constexpr float kFrame = 1.f / 60.f;

struct RectSpec {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 size{100, 100};
  engine::Vec2 position{0, 0};
};

class UiWorld : public testing::Test {
 protected:
  UiWorld()
      : input(world.GetService<engine::InputState>()), ui(world.GetService<engine::UiService>()) {
    ui.SetScreenSize({1080, 1920});
  }

  // An element under `parent` (or at the root), active, with a UIRect laid out as given.
  engine::SceneObject& Element(const char* name, const RectSpec& r,
                               engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = o.Add<engine::UIRect>();
    rect.anchorMin = r.anchorMin;
    rect.anchorMax = r.anchorMax;
    rect.pivot = r.pivot;
    rect.size = r.size;
    rect.anchoredPosition = r.position;
    return o;
  }
  // A full-screen stretch element.
  engine::SceneObject& FullScreen(const char* name, engine::SceneObject* parent = nullptr) {
    return Element(name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, parent);
  }

  void Tap(engine::Vec2 p) {
    input.PointerDown(p);
    input.PointerUp(p);
    world.Frame(kFrame);
  }

  engine::World world;
  engine::InputState& input;
  engine::UiService& ui;
};

}  // namespace uitest
