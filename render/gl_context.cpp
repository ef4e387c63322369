#include "render/gl_context.h"

#include <SDL2/SDL.h>
#include "render/gl_api.h"

#include <cstdlib>
#include <cstring>

namespace render {

namespace {

#ifdef __EMSCRIPTEN__
// WebGL 2 is OpenGL ES 3.0; the canvas has no samples of its own, so the scene's frame can be
// blitted onto it.
constexpr const char* kWantedContext = "WebGL 2 (OpenGL ES 3.0)";
void RequestContext() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
#else
constexpr const char* kWantedContext = "OpenGL 3.3 core";
void RequestContext() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// What the system gives when asked for any context, to name it in the error.
std::string WhatIsOffered(SDL_Window* window) {
  SDL_GL_ResetAttributes();
  SDL_GLContext any = SDL_GL_CreateContext(window);
  if (!any) return std::string("no OpenGL context at all (") + SDL_GetError() + ")";
  std::string found = "OpenGL ";
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  found += version ? version : "(unknown version)";
  found += " on ";
  found += renderer ? renderer : "(unknown renderer)";
  SDL_GL_DeleteContext(any);
  return found;
}

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsSdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GlContext> GlContext::CreateOffscreen(ContextError* error) {
  std::unique_ptr<GlContext> ctx(new GlContext());
  // The offscreen driver needs no display and still gives a real (EGL) context on Mesa.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = {std::string("cannot start SDL's offscreen video driver: ") + SDL_GetError(), 1};
    return nullptr;
  }
  ctx->ownsSdl_ = true;
  RequestContext();
  ctx->window_ =
      SDL_CreateWindow("Claw Ward (offscreen)", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!ctx->window_) {
    *error = {std::string("cannot make an offscreen OpenGL surface: ") + SDL_GetError(), 1};
    return nullptr;
  }
  if (!ctx->Finish(error)) return nullptr;
  return ctx;
}

std::unique_ptr<GlContext> GlContext::CreateWindowed(const WindowSettings& settings,
                                                     ContextError* error) {
  std::unique_ptr<GlContext> ctx(new GlContext());
  ctx->windowed_ = true;
  // With no display server to talk to, say so plainly before SDL's video probes print their
  // own complaints. (A driver picked by hand, such as kmsdrm, is left to SDL.)
#ifndef __EMSCRIPTEN__
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    *error = {"no display found (run with --offscreen to render without a window)", 2};
    return nullptr;
  }
#endif
  // Taps must not also arrive as clicks and clicks as taps: the input translation drops the
  // synthetic twins, but asking SDL not to make them keeps the event stream short.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = {std::string("no display: ") + SDL_GetError() +
                  " (run with --offscreen to render without a window)",
              2};
    return nullptr;
  }
  ctx->ownsSdl_ = true;
  if (IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
    *error = {"no display found (run with --offscreen to render without a window)", 2};
    return nullptr;
  }
  RequestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  ctx->fullscreen_ = settings.fullscreen;
  ctx->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (!ctx->window_) {
    *error = {std::string("cannot open a window: ") + SDL_GetError(), 1};
    return nullptr;
  }
  if (!ctx->Finish(error)) return nullptr;
  if (settings.vsync) {
    // Adaptive sync lets a late frame tear rather than wait a whole refresh.
    if (SDL_GL_SetSwapInterval(-1) == 0)
      ctx->vsync_ = "adaptive";
    else if (SDL_GL_SetSwapInterval(1) == 0)
      ctx->vsync_ = "on";
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return ctx;
}

bool GlContext::Finish(ContextError* error) {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::string sdlError = SDL_GetError();
    *error = {std::string(kWantedContext) + " is required, but the context request failed (" +
                  sdlError + "); found: " + WhatIsOffered(window_),
              1};
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
#ifdef __EMSCRIPTEN__
  // The browser says "OpenGL ES 3.0 (WebGL 2.0 ...)" for a WebGL 2 context.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
#else
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
#endif
    *error = {std::string(kWantedContext) + " is required; found: " + Description(), 1};
    return false;
  }
  return true;
}

void GlContext::DrawableSize(int* width, int* height) const {
  SDL_GL_GetDrawableSize(window_, width, height);
}

void GlContext::WindowSize(int* width, int* height) const {
  SDL_GetWindowSize(window_, width, height);
}

void GlContext::SetFullscreen(bool on) {
  if (!windowed_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

void GlContext::SwapBuffers() {
  if (windowed_) SDL_GL_SwapWindow(window_);
}

std::string GlContext::Description() const {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string("OpenGL ") + (version ? version : "(unknown)") + " on " +
         (renderer ? renderer : "(unknown)");
}

}  // namespace render
