#pragma once
// The OpenGL renderer. It reads the scene (the main camera, every active MeshRenderer,
// BlendShapeMesh, ParticleEffect and LineRenderer, and the UI draw list) and never changes it.
// Frames are drawn into the renderer's own framebuffer at the size asked for; a window shows
// them with Present(), screenshots read them back.
//
// A current OpenGL 3.3 core context (see gl_context.h) is needed for every call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/ui/draw_list.h"
#include "render/font.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace render {

struct RendererOptions {
  std::string fontPath = kDefaultFontPath;
  int shadowMapSize = 1024;
  // The sun: the direction its light travels, its strength, and the ambient light from the
  // sky (faces turned up) and from the ground (faces turned down).
  engine::Vec3 lightDirection{0.35f, -1.0f, 0.45f};
  engine::Vec3 lightColor{0.62f, 0.6f, 0.56f};
  engine::Vec3 skyAmbient{0.58f, 0.6f, 0.66f};
  engine::Vec3 groundAmbient{0.38f, 0.36f, 0.34f};
  // How far from the camera shadows are drawn, in metres.
  float shadowDistance = 70;
  bool shadows = true;
  // Multisampling of the frame (smooth silhouettes); 0 or 1 for none. Off by default: on a
  // software driver 4 samples cost two to three times the frame.
  int samples = 0;
};

struct FrameStats {
  int drawCalls = 0;
  int meshRenderers = 0;        // active and enabled, drawn or not
  int meshInstances = 0;        // read from the scene (all go into the shadow map)
  int meshInstancesInView = 0;  // of those, drawn by the camera
  int particles = 0;
  int lineRenderers = 0;
  int uiItems = 0;
  // CPU time of the renderer's own work this frame: reading the scene and building the
  // batches and the UI vertices.
  double ownMilliseconds = 0;
  // The whole of Draw() on the calling thread: the above plus the GL calls, which on a
  // software driver include its vertex processing. Not the time to finish the picture.
  double cpuMilliseconds = 0;
};

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders, builds the meshes and the font. Null with `error` set on failure
  // (a missing font file, a shader the driver refuses).
  static std::unique_ptr<Renderer> Create(const RendererOptions& options, std::string* error);

  // Draws the world as it stands, seen by its main camera, with the UI on top, into a frame of
  // this size in pixels. The UI is drawn as laid out for the screen size its service was
  // given (the window loop gives it the frame's), scaled to the frame if that differs.
  void Draw(engine::World& world, int width, int height);
  // Copies the last frame to the window's framebuffer (of this size).
  void Present(int windowWidth, int windowHeight);
  // Waits until the driver has done every frame asked of it. Offscreen nothing presents a
  // frame, and without this the driver queues them all (half a megabyte each).
  void Finish();
  // Items drawn over everything in every frame from now on, in the UI's screen pixels (the
  // window loop's debug overlay); an empty list draws nothing.
  void SetOverlay(const engine::DrawList& overlay);
  // The width in pixels of one line of text in the renderer's font at this line height.
  float LineWidth(std::string_view line, float fontSize);
  // The sun's shadows on or off from the next frame (a player's setting).
  void SetShadows(bool on);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The last frame, RGBA, rows from the bottom up (OpenGL's order).
  std::vector<uint8_t> ReadPixels() const;
  // Writes the last frame as a PNG (top row first, as image viewers expect).
  bool SaveScreenshot(const std::string& path, std::string* error) const;
  const FrameStats& Stats() const { return stats_; }

 private:
  Renderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0, height_ = 0;
  FrameStats stats_;
};

// Draws the world at step 9 of every frame (the frame loop's rendering moment) through a
// renderer at a given size. Attach once; `renderer` must outlive the world's frames, or be
// detached with null.
class RenderStep : public engine::Service {
 public:
  explicit RenderStep(engine::World& world) : world_(world) {}
  void Attach(Renderer* renderer, int width, int height) {
    renderer_ = renderer;
    width_ = width;
    height_ = height;
  }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void Render() override;
  // Wall-clock milliseconds of the last Render() (the driver's work included).
  double LastMilliseconds() const { return lastMs_; }

 private:
  engine::World& world_;
  Renderer* renderer_ = nullptr;
  int width_ = 0, height_ = 0;
  double lastMs_ = 0;
};

// Writes RGBA pixels (rows bottom up) as a PNG. False with `error` naming the path on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace render
