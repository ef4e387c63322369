// clawward in a browser: the same content, world and renderer as the desktop window, driven by
// the browser's frame callback instead of a loop of our own (a page that blocks is frozen).
// The page (web/index.html) mounts the player's storage and decides whether this tab may save
// before this runs; it passes that and the page's parameters as arguments.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplayer.h"
#include "app/bootstrap.h"
#include "app/level_start.h"
#include "app/player_setup.h"
#include "app/sdl_input.h"
#include "app/state_snapshot.h"
#include "app/web_bench.h"
#include "app/web_file_system.h"
#include "app/web_input.h"
#include "app/window_loop.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content_library.h"
#include "engine/core/engine.h"
#include "engine/effects/haptic_feedback.h"
#include "engine/save/save_store.h"
#include "engine/save/tracking.h"
#include "engine/save/user_settings.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_service.h"
#include "game/grappler/default_grappler.h"
#include "game/ui/button_manager.h"
#include "render/gl_context.h"
#include "render/renderer.h"

namespace {

// Where the page puts things: the content packed with the build, and the player's storage.
constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";

struct PageArguments {
  bool autoplay = false;
  bool campaign = false;  // ... on through the next-level button
  bool saving = true;     // false: another tab holds the save
  int level = 0;
  uint32_t seed = 1;
  std::string bench;  // a benchmark to run instead of the game
};

PageArguments ReadArguments(int argc, char** argv) {
  PageArguments a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--autoplay")
      a.autoplay = true;
    else if (arg == "--campaign")
      a.autoplay = a.campaign = true;
    else if (arg == "--no-save")
      a.saving = false;
    else if (arg == "--level")
      a.level = std::max(0, std::atoi(value().c_str()));
    else if (arg == "--seed")
      a.seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    else if (arg == "--bench")
      a.bench = value();
  }
  return a;
}

// Everything one page's game keeps between frames. Made once and never destroyed: the page
// ends the program by closing.
struct WebGame {
  engine::World world;
  std::unique_ptr<render::GlContext> context;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<engine::AudioDevice> sound;
  std::unique_ptr<app::WebInputSink> sink;
  std::unique_ptr<app::SdlInput> translator;
  std::optional<app::Autoplayer> autoplayer;
  engine::DrawList overlay;
  double lastMs = 0;
  int pixelWidth = 0, pixelHeight = 0;
  uint64_t frame = 0;
  // Throws seen so far (the claw leaving), for the page's tests.
  int throws = 0;
  bool clawOut = false;
};

WebGame* webGame = nullptr;
std::string stateText;

const engine::UserSettings& Settings() {
  return engine::SettingsStore::Current().Get();
}

void Resize(WebGame& g) {
  int ww = 0, wh = 0;
  g.context->DrawableSize(&g.pixelWidth, &g.pixelHeight);
  g.context->WindowSize(&ww, &wh);
  g.translator->SetWindowSize(engine::Vec2(ww, wh), engine::Vec2(g.pixelWidth, g.pixelHeight));
  g.world.GetService<engine::UiService>().SetScreenSize(engine::Vec2(g.pixelWidth, g.pixelHeight));
  g.world.GetService<render::RenderStep>().Attach(g.renderer.get(), g.pixelWidth, g.pixelHeight);
}

// A page that is left (another tab, the home screen, a call) opens the pause panel, and comes
// back to it: the player resumes when ready.
void PauseForHiddenPage() {
  auto* buttons = engine::Scene::FindFirst<game::ButtonManager>();
  if (buttons && !buttons->Paused()) buttons->TogglePause();
}

void Frame() {
  WebGame& g = *webGame;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (g.translator->Handle(event)) {
      case app::WindowAction::Minimized:
        PauseForHiddenPage();
        break;
      case app::WindowAction::Resized:
        Resize(g);
        break;
      case app::WindowAction::Pause:
        if (auto* buttons = engine::Scene::FindFirst<game::ButtonManager>()) buttons->TogglePause();
        break;
      default:
        break;
    }
  }
  if (g.autoplayer) g.autoplayer->BeforeFrame();

  double now = emscripten_get_now();
  // A page that was hidden gets no frames; its return must not arrive as one giant step.
  float dt = g.lastMs > 0 ? std::min(static_cast<float>((now - g.lastMs) / 1000.0), 0.1f) : 0;
  g.lastMs = now;
  std::string overlayText;
  if (Settings().frameTimeOverlay) overlayText = app::WebFrameText(g.world, *g.renderer);
  app::LayOutOverlay(overlayText, engine::Vec2(g.pixelWidth, g.pixelHeight), *g.renderer,
                     g.overlay);
  g.renderer->SetOverlay(g.overlay);
  g.renderer->SetShadows(Settings().shadows);
  g.world.Frame(dt);
  g.renderer->Present(g.pixelWidth, g.pixelHeight);
  auto* claw = engine::Scene::FindFirst<game::DefaultGrappler>();
  bool out = claw && claw->throwed;
  if (out && !g.clawOut) ++g.throws;
  g.clawOut = out;
  app::WebFrameTimed(now, emscripten_get_now(),
                     g.world.GetService<render::RenderStep>().LastMilliseconds());
  ++g.frame;
}

// navigator.vibrate's pattern: off and on times in milliseconds, starting with off.
void Vibrate(const std::vector<engine::HapticPulse>& pattern) {
  if (!Settings().vibration || pattern.empty()) return;
  std::vector<int> ms;
  for (const engine::HapticPulse& p : pattern) {
    ms.push_back(static_cast<int>(p.delay * 1000));
    ms.push_back(std::max(1, static_cast<int>(p.duration * 1000)));
  }
  // clang-format off
  EM_ASM({
    if (!navigator.vibrate) return;
    var times = [];
    for (var i = 0; i < $1; ++i) times.push(HEAP32[($0 >> 2) + i]);
    try { navigator.vibrate(times); } catch (e) {}
  }, ms.data(), static_cast<int>(ms.size()));
  // clang-format on
}

void OpenPlayerData(bool saving) {
  app::WebFileSystem& fs = app::WebFileSystem::Instance();
  if (saving) {
    engine::SaveStore::Install(std::make_unique<engine::SaveStore>(kDataDir, fs));
    engine::Tracking::Open(kDataDir, fs);
    engine::SettingsStore::Install(std::make_unique<engine::SettingsStore>(kDataDir, fs));
  } else {
    // Another tab holds the save: this one plays from memory, and the page has said so.
    engine::SaveStore::Install(std::make_unique<engine::SaveStore>());
    engine::SettingsStore::Install(nullptr);
  }
  engine::SettingsStore::Current().SetListener([](const engine::UserSettings& s) {
    engine::Audio::SetMuted(!s.sound);
    engine::Audio::SetVolume(static_cast<float>(s.volume) / 100.f);
  });
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "clawward: %s\n", message.c_str());
  // clang-format off
  EM_ASM({ if (Module.clawwardFailed) Module.clawwardFailed(UTF8ToString($0)); }, message.c_str());
  // clang-format on
  return 1;
}

}  // namespace

// The game's state as the desktop's --state-out writes it, for the page's tests, and under "page"
// what only a live page has: the throws so far and whether the pause panel is open.
extern "C" EMSCRIPTEN_KEEPALIVE const char* clawward_state_json() {
  if (!webGame) return "{}";
  nlohmann::json state = app::StateSnapshot(webGame->world);
  auto* buttons = engine::Scene::FindFirst<game::ButtonManager>();
  state["page"] = {{"throws", webGame->throws}, {"paused", buttons && buttons->Paused()}};
  stateText = state.dump();
  return stateText.c_str();
}

// The page calls this on a touch the system took away (a call, a notification): the finger's
// coming lift lets go of the stick without a throw.
extern "C" EMSCRIPTEN_KEEPALIVE void clawward_touch_cancelled() {
  if (webGame) webGame->sink->CancelNextLift();
}

int main(int argc, char** argv) {
  PageArguments args = ReadArguments(argc, argv);
  app::RegisterAllTypes();
  if (!args.bench.empty()) return app::RunWebBench(args.bench);
  engine::Random::Seed(args.seed);

  std::unique_ptr<engine::ContentLibrary> content;
  try {
    engine::Pictures::SetContentRoot(kContentDir);
    content = std::make_unique<engine::ContentLibrary>(kContentDir);
    app::AddGameSceneChecks(*content);
    app::CheckPlayableBuild(*content);
    app::LoadSounds(*content, kContentDir);
  } catch (const engine::ContentError& e) {
    return Fail(e.what());
  }
  OpenPlayerData(args.saving);

  webGame = new WebGame();
  WebGame& g = *webGame;
  render::WindowSettings ws;
  ws.title = "Claw Ward";
  render::ContextError error;
  g.context = render::GlContext::CreateWindowed(ws, &error);
  if (!g.context) return Fail(error.message);
  render::RendererOptions ro;
  std::string why;
  g.renderer = render::Renderer::Create(ro, &why);
  if (!g.renderer) return Fail(why);
  // The browser keeps the sound suspended until the first touch; the page resumes it then.
  std::string noSound;
  g.sound = engine::AudioDevice::Open(engine::Audio::CurrentMixer(), &noSound);
  if (!g.sound) std::printf("clawward: %s; playing without sound\n", noSound.c_str());
  engine::Haptics::SetBackend(Vibrate);

  g.sink = std::make_unique<app::WebInputSink>(g.world.GetService<engine::InputState>());
  g.translator = std::make_unique<app::SdlInput>(*g.sink);
  try {
    g.world.SetSceneSource(content.release());
    Resize(g);
    app::EnterLevel(g.world, args.level);
  } catch (const engine::ContentError& e) {
    return Fail(e.what());
  }
  app::AutoplayOptions autoplay;
  autoplay.campaign = args.campaign;
  if (args.autoplay) g.autoplayer.emplace(g.world, autoplay);
  // clang-format off
  EM_ASM({ if (Module.clawwardStarted) Module.clawwardStarted(); });
  // clang-format on
  // 0 frames per second: the browser's own frame rate; the world's fixed steps do the rest.
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
