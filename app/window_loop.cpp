/*
 * Runs a world frame by frame, either off screen at a steady 1/60 s or in a window by the real
 * clock. Both ways attach a renderer to the world's RenderStep, so drawing happens inside
 * World::Frame, and detach it before the renderer is destroyed. FrameMeter smooths the timings,
 * and LayOutOverlay turns its text into the overlay of a later frame. A picture that cannot be
 * written does not stop a run; it is counted, and the count decides the exit code.
 */
#include "app/window_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "app/sdl_input.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/core/world.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/input/input.h"
#include "engine/save/user_settings.h"
#include "engine/ui/ui_service.h"
#include "render/gl_context.h"
#include "render/renderer.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// Pads to six digits, so frame 60 becomes frame_000060.png and names sort in frame order up to
// 999999. An empty directory means the current one.
std::string FramePicturePath(const std::string& dir, uint64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
  return (dir.empty() ? std::string(".") : dir) + "/" + name;
}

std::string StampedPicturePath(const std::string& dir) {
  std::time_t now = std::time(nullptr);
  char name[48];
  std::strftime(name, sizeof name, "clawward-%Y%m%d-%H%M%S.png", std::localtime(&now));
  return (dir.empty() ? std::string(".") : dir) + "/" + name;
}

// Pictures of this run that could not be written: a run asked for pictures that it did not
// make has not done what it was asked, and its exit code says so.
int failedPictures = 0;

void Save(const render::Renderer& renderer, const std::string& path) {
  std::string error;
  if (renderer.SaveScreenshot(path, &error)) {
    std::fprintf(stderr, "clawward: wrote %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "clawward: %s\n", error.c_str());
    ++failedPictures;
  }
}

int PicturesResult() {
  return failedPictures > 0 ? 1 : 0;
}

// Frames per second and the split of a frame, smoothed so the overlay is readable.
class FrameMeter {
 public:
  // Each frame moves the averages a tenth of the way, so a lasting change is about nine tenths
  // absorbed after 22 frames. From 16.7 ms, one frame of 36.7 ms gives 18.7.
  void Add(double frameMs, double renderMs) {
    constexpr double k = 0.1;
    frame_ += (frameMs - frame_) * k;
    render_ += (renderMs - render_) * k;
  }
  std::string Text(const engine::World& world, const render::FrameStats& s) const {
    char text[256];
    // Simulation is what is left of the frame after rendering: 16.7 ms with 4.2 of rendering shows
    // 12.5. It is held at zero should the rendering average be the larger.
    std::snprintf(text, sizeof text,
                  "%.0f fps  %.1f ms\nsimulation %.1f ms  render %.1f ms\n"
                  "objects %zu  meshes %d  particles %d\ndraw calls %d",
                  frame_ > 0 ? 1000.0 / frame_ : 0.0, frame_, std::max(0.0, frame_ - render_),
                  render_, world.ObjectCount(), s.meshInstances, s.particles, s.drawCalls);
    return text;
  }

 private:
  double frame_ = 16.7, render_ = 0;
};

// The overlay's lines in the top-left corner of the screen, on a dark backing: a line height
// of a sixtieth of the screen's height, never below a readable size.
constexpr float kOverlayLinesPerScreen = 60;
constexpr float kOverlayMinLineHeight = 14;
constexpr float kOverlayPadding = 0.4f;  // around the text, in line heights
constexpr engine::Color kOverlayBacking{0, 0, 0, 0.55f};
constexpr engine::Color kOverlayTextColor{1, 1, 1, 1};

// Fetched again at each use rather than kept, so a changed setting takes effect by the next frame.
const engine::UserSettings& Settings() {
  return engine::SettingsStore::Current().Get();
}

// A haptic pattern as one rumble of every plugged-in controller: its strongest pulse for the
// length of the whole pattern.
void Rumble(const std::vector<SDL_GameController*>& controllers,
            const std::vector<engine::HapticPulse>& pattern) {
  if (!Settings().vibration) return;
  float strength = 0, seconds = 0;
  // The gaps count towards the length: two pulses of 0.2 s, each after a delay of 0.1 s, become
  // one rumble of about 600 ms.
  for (const engine::HapticPulse& p : pattern) {
    strength = std::max(strength, p.strength);
    seconds += p.delay + p.duration;
  }
  // Clamped before scaling, because a strength outside 0 to 1 would not fit the 16-bit range. A
  // strength of 0.5 gives 32767.
  auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xffff);
  for (SDL_GameController* c : controllers)
    SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(seconds * 1000));
}

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "clawward: %s\n", message.c_str());
  return code;
}

}  // namespace

// Refills `out` in place. Empty text leaves a list with no items, which is how a caller takes the
// overlay away again.
void LayOutOverlay(const std::string& text, engine::Vec2 screen, render::Renderer& renderer,
                   engine::DrawList& out) {
  out.screenSize = screen;
  out.items.clear();
  if (text.empty()) return;
  // A screen 1080 high gives lines of 18; below a height of 840 the minimum of 14 takes over.
  float size = std::max(kOverlayMinLineHeight, screen.y / kOverlayLinesPerScreen);
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  float longest = 0;
  size_t from = 0;
  // The `<=` lets a text ending in a newline have its last, empty line measured; from then passes
  // the size and the loop ends. Each line is measured alone because the backing must fit the
  // widest.
  while (from <= text.size()) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    longest =
        std::max(longest, renderer.LineWidth(std::string_view(text).substr(from, to - from), size));
    from = to + 1;
  }
  engine::DrawItem back;
  back.picture = "rectangle";
  back.color = kOverlayBacking;
  float pad = size * kOverlayPadding;
  // Heights grow upwards, so the top edge is screen.y. With four lines of 18 on a 1080 screen the
  // padding is 7.2 and the backing starts at 993.6, which leaves the text a box exactly 72 high.
  back.rect = {{0, screen.y - size * static_cast<float>(lines) - 2 * pad},
               {longest + 2 * pad, screen.y}};
  engine::DrawItem line;
  line.kind = engine::DrawItem::Kind::Text;
  line.text = text;
  line.fontSize = size;
  line.align = engine::TextAlign::TopLeft;
  line.color = kOverlayTextColor;
  line.rect = {{pad, back.rect.min.y + pad}, {screen.x, screen.y - pad}};
  // The backing goes in first, so that the text lies over it.
  out.items.push_back(back);
  out.items.push_back(line);
}

// Every frame advances the world by the same 1/60 s however long it took to draw, so the machine's
// speed does not change the steps. Returns the context's own error code, 1 for a failed renderer,
// or else the result of the pictures.
int RunOffscreen(const WindowOptions& options, engine::World& world,
                 const FrameCallback& callback) {
  render::ContextError error;
  auto context = render::GlContext::CreateOffscreen(&error);
  if (!context) return Fail(error.message, error.code);
  render::RendererOptions ro;
  ro.fontPath = options.fontPath;
  std::string why;
  auto renderer = render::Renderer::Create(ro, &why);
  if (!renderer) return Fail(why, 1);

  // A size of zero or less becomes one pixel.
  const int width = std::max(1, options.width), height = std::max(1, options.height);
  const engine::Vec2 screen(static_cast<float>(width), static_cast<float>(height));
  world.GetService<engine::UiService>().SetScreenSize(screen);
  auto& step = world.GetService<render::RenderStep>();
  step.Attach(renderer.get(), width, height);
  FrameMeter meter;
  engine::DrawList overlay;

  // A given frame count wins. Without one, a callback runs the loop until it returns false, and
  // with neither a single frame is made.
  uint64_t limit = options.maxFrames > 0 ? options.maxFrames : (callback ? UINT64_MAX : 1);
  for (uint64_t frame = 0; frame < limit; ++frame) {
    // Asked before the clock starts, so the callback's time is not in the figures, and a false
    // ends the run without another frame.
    if (callback && !callback(world, frame)) break;
    auto start = Clock::now();
    renderer->SetShadows(Settings().shadows);
    if (options.overlay || Settings().frameTimeOverlay) {
      // The text shows earlier frames' figures, because the overlay must be set before Frame
      // draws.
      LayOutOverlay(meter.Text(world, renderer->Stats()), screen, *renderer, overlay);
      renderer->SetOverlay(overlay);
    }
    world.Frame(1.f / 60.f);
    renderer->Finish();
    if (options.afterFrame) options.afterFrame(1.f / 60.f);
    meter.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
              step.LastMilliseconds());
    // Frames are counted from one here: an interval of 60 saves frames 60, 120 and so on. Zero
    // turns this off and must be tested first, as it cannot be a divisor.
    if (options.screenshotEvery > 0 && (frame + 1) % options.screenshotEvery == 0)
      Save(*renderer, FramePicturePath(options.screenshotDir, frame + 1));
  }
  if (!options.screenshotPath.empty()) Save(*renderer, options.screenshotPath);
  // The world outlives the renderer, which is destroyed on return, so the step must not keep its
  // pointer.
  step.Attach(nullptr, 0, 0);
  return PicturesResult();
}

// Here a maxFrames of 0 means no limit: the loop then runs until a quit event or until the
// callback returns false.
int RunWindowed(const WindowOptions& options, engine::World& world, const FrameCallback& callback) {
  render::WindowSettings ws;
  ws.width = options.width;
  ws.height = options.height;
  ws.fullscreen = options.fullscreen;
  ws.vsync = options.vsync;
  ws.title = options.title;
  render::ContextError error;
  auto context = render::GlContext::CreateWindowed(ws, &error);
  if (!context) return Fail(error.message, error.code);
  render::RendererOptions ro;
  ro.fontPath = options.fontPath;
  // Smooth edges where a graphics card makes them cheap; a software driver cannot afford them.
  std::string driver = context->Description();
  bool software =
      driver.find("llvmpipe") != std::string::npos || driver.find("softpipe") != std::string::npos;
  ro.samples = software ? 0 : 4;
  std::string why;
  auto renderer = render::Renderer::Create(ro, &why);
  if (!renderer) return Fail(why, 1);

  std::string noSound;
  // Held in a local so that the device stays open for the whole run.
  auto sound = engine::AudioDevice::Open(engine::Audio::CurrentMixer(), &noSound);
  if (!sound) std::fprintf(stderr, "clawward: %s; playing without sound\n", noSound.c_str());
  // Controllers present at start are announced as added, like those plugged in later.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "clawward: no game controllers: %s\n", SDL_GetError());

  engine::InputState& input = world.GetService<engine::InputState>();
  engine::UiService& ui = world.GetService<engine::UiService>();
  InputStateSink sink(input);
  SdlInput translator(sink);
  // The backend refers to the local translator, so it has to be replaced before this function
  // returns.
  engine::Haptics::SetBackend([&translator](const std::vector<engine::HapticPulse>& pattern) {
    Rumble(translator.Controllers(), pattern);
  });
  FocusPause pause;
  auto& step = world.GetService<render::RenderStep>();
  int pw = 0, ph = 0;
  // The window's size and the drawable's differ on high-density screens, for example 800 by 600
  // against 1600 by 1200. The translator needs both to relate them, while the interface and the
  // renderer work in pixels. pw and ph stay outside the lambda for Present and the overlay.
  auto resize = [&] {
    int ww = 0, wh = 0;
    context->DrawableSize(&pw, &ph);
    context->WindowSize(&ww, &wh);
    translator.SetWindowSize(engine::Vec2(ww, wh), engine::Vec2(pw, ph));
    ui.SetScreenSize(engine::Vec2(pw, ph));
    step.Attach(renderer.get(), pw, ph);
  };
  // Needed before the first frame, which would otherwise have no renderer attached and a size of
  // zero.
  resize();

  engine::DrawList overlay;
  FrameMeter meter;
  auto last = Clock::now();
  for (uint64_t frame = 0; options.maxFrames == 0 || frame < options.maxFrames; ++frame) {
    // Events only set these flags. Quit is acted on once the queue is empty and before another
    // frame, the screenshot after the frame has been drawn.
    bool quit = false, screenshot = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (translator.Handle(event)) {
        case WindowAction::Quit:
          quit = true;
          break;
        case WindowAction::ToggleFullscreen:
          context->SetFullscreen(!context->Fullscreen());
          break;
        case WindowAction::Screenshot:
          screenshot = true;
          break;
        case WindowAction::ToggleOverlay: {
          // Kept in the settings, as the settings panel's switch is.
          engine::UserSettings s = Settings();
          // Changed on a copy and handed to Set, because Settings gives only a const reference.
          // With options.overlay on, the overlay shows whatever this switch says.
          s.frameTimeOverlay = !s.frameTimeOverlay;
          engine::SettingsStore::Current().Set(s);
          break;
        }
        case WindowAction::Pause:
          if (options.onPause) options.onPause();
          break;
        case WindowAction::FocusLost:
          // Focus and minimising are passed on separately, as a window can lose focus while still
          // visible.
          pause.SetFocused(false, world.time().scale);
          break;
        case WindowAction::FocusGained:
          pause.SetFocused(true, world.time().scale);
          break;
        case WindowAction::Minimized:
          pause.SetMinimized(true, world.time().scale);
          break;
        case WindowAction::Restored:
          pause.SetMinimized(false, world.time().scale);
          break;
        case WindowAction::Resized:
          resize();
          break;
        case WindowAction::None:
          break;
      }
    }
    if (quit) break;
    if (callback && !callback(world, frame)) break;

    // Read at the same point of every frame, so the drawing, the buffer swap and any delay at the
    // end of one frame are part of the next dt.
    auto now = Clock::now();
    // A long stall (a dragged window, a debugger) must not arrive as one giant step.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    bool showOverlay = options.overlay || Settings().frameTimeOverlay;
    // A hidden overlay is laid out from empty text and still set, which clears the one from the
    // frame before.
    LayOutOverlay(showOverlay ? meter.Text(world, renderer->Stats()) : std::string(),
                  engine::Vec2(pw, ph), *renderer, overlay);
    renderer->SetOverlay(overlay);
    renderer->SetShadows(Settings().shadows);
    world.Frame(dt);
    if (options.afterFrame) options.afterFrame(dt);
    auto presented = Clock::now();
    renderer->Present(pw, ph);
    context->SwapBuffers();
    // Rendering is the draw inside the frame plus showing it; the rest of the frame is the
    // simulation.
    auto end = Clock::now();
    // The frame runs from `now` to the end of the swap. Saving pictures and the pacing delay come
    // later and are in neither figure, so with a delay the fps shown can be higher than the real
    // pace.
    meter.Add(std::chrono::duration<double, std::milli>(end - now).count(),
              step.LastMilliseconds() +
                  std::chrono::duration<double, std::milli>(end - presented).count());

    if (screenshot) Save(*renderer, StampedPicturePath(options.screenshotDir));
    if (options.screenshotEvery > 0 && (frame + 1) % options.screenshotEvery == 0)
      Save(*renderer, FramePicturePath(options.screenshotDir, frame + 1));

    // A hidden window needs no frames at full speed; without vsync the game's target rate
    // paces the loop.
    int target = world.time().targetFrameRate;
    // A pause comes before the target rate: its 30 ms delay keeps the loop to about 33 frames a
    // second at most.
    if (pause.Paused()) {
      SDL_Delay(30);
    } else if (target > 0 && context->VsyncMode() == "off") {
      auto budget = std::chrono::duration<double>(1.0 / target);
      auto spent = Clock::now() - now;
      // At a target of 60 the budget is 16.7 ms, so a frame that took 10 ms sleeps for 6, the
      // fraction being dropped. Without this test a slow frame's negative remainder would be
      // converted to an unsigned delay.
      if (spent < budget)
        SDL_Delay(
            static_cast<Uint32>(std::chrono::duration<double, std::milli>(budget - spent).count()));
    }
  }
  // Taken before the renderer is detached, and also when the loop ended by quitting.
  if (!options.screenshotPath.empty()) Save(*renderer, options.screenshotPath);
  step.Attach(nullptr, 0, 0);
  // Drops the function that refers to the translator, which is destroyed on return.
  engine::Haptics::SetBackend({});
  return PicturesResult();
}

}  // namespace app
