#pragma once
// The two rendered ways to run the world: in a window (real frame times, input from SDL) and
// offscreen (no window, a fixed 1/60 s per frame, pictures written to files).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "render/font.h"

namespace engine {
class World;
struct DrawList;
}  // namespace engine

namespace render {
class Renderer;
}

namespace app {

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Claw Ward";
  std::string fontPath = render::kDefaultFontPath;
  // Stop after this many frames; 0 runs until the window closes or the callback says stop
  // (offscreen with neither: one frame).
  uint64_t maxFrames = 0;
  // Write the last frame here when the run ends ("" = none).
  std::string screenshotPath;
  // Write <screenshotDir>/frame_000120.png every N frames (0 = never).
  int screenshotEvery = 0;
  std::string screenshotDir = ".";
  // The F3 overlay (frames per second, simulation / render time, object counts) from the start,
  // whatever the player's setting says.
  bool overlay = false;
  // A controller's Start button.
  std::function<void()> onPause;
  // After each frame, with its real length in seconds.
  std::function<void(float)> afterFrame;
};

// The debug overlay's text as draw items in the top-left corner of a screen of this size, on a
// dark backing, measured in the renderer's font; no text, no items.
void LayOutOverlay(const std::string& text, engine::Vec2 screen, render::Renderer& renderer,
                   engine::DrawList& out);

// Called before each frame with the number of frames run so far; false ends the run (the
// game's own end, an autoplayer's last move).
using FrameCallback = std::function<bool(engine::World&, uint64_t frame)>;

// Opens the window and runs the world in it until Escape, closing the window, maxFrames or
// the callback. Returns the process exit status: 0, 2 with no display (the message suggests
// --offscreen), 1 for anything else (no OpenGL 3.3, a missing font), after printing one
// clear line to stderr.
int RunWindowed(const WindowOptions& options, engine::World& world,
                const FrameCallback& callback = {});

// The same without a window, at options.width x options.height.
int RunOffscreen(const WindowOptions& options, engine::World& world,
                 const FrameCallback& callback = {});

}  // namespace app
