#pragma once
// An OpenGL 3.3 core context from SDL2: in a window, or without one (SDL's offscreen video
// driver, a hidden 1 x 1 surface; the renderer draws into its own framebuffer either way).
#include <memory>
#include <string>

struct SDL_Window;

namespace render {

struct WindowSettings {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Claw Ward";
};

// Why a context could not be made; `code` is the exit status the app should use.
struct ContextError {
  std::string message;
  int code = 1;
};

class GlContext {
 public:
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // A context with no window. Null (and the error set) when none can be made.
  static std::unique_ptr<GlContext> CreateOffscreen(ContextError* error);
  // A resizable, high-DPI aware window. Fails with code 2 when there is no display.
  static std::unique_ptr<GlContext> CreateWindowed(const WindowSettings& settings,
                                                   ContextError* error);

  bool Windowed() const { return windowed_; }
  SDL_Window* Window() const { return window_; }
  // The window's size in pixels (not in the desktop's scaled points).
  void DrawableSize(int* width, int* height) const;
  // The window's size in the units of its mouse events.
  void WindowSize(int* width, int* height) const;
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  void SwapBuffers();
  // "adaptive", "on" or "off": what the driver accepted.
  const std::string& VsyncMode() const { return vsync_; }
  // GL_VERSION and GL_RENDERER of the context.
  std::string Description() const;

 private:
  GlContext() = default;
  bool Finish(ContextError* error);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool windowed_ = false;
  bool fullscreen_ = false;
  bool ownsSdl_ = false;
  std::string vsync_ = "off";
};

}  // namespace render
