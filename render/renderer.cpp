/*
 * Draws a world into an offscreen framebuffer with OpenGL, ready to be shown, read back or saved.
 * Create loads the font, bakes the icons and builds the shaders and GL objects; Draw then collects
 * the scene, uploads its instances and runs the passes in a fixed order from shadows to UI. The
 * passes share GL state, the instance buffer and the collected scene held in Impl, so later ones
 * rely on what earlier ones set. Present and ReadPixels use the finished frame. A current OpenGL
 * context is needed from Create until destruction.
 */
#include "render/renderer.h"

#include "render/gl_api.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow=local"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/pictures.h"
#include "engine/ui/ui_service.h"
#include "engine/view/camera.h"
#include "render/atlas.h"
#include "render/icons.h"
#include "render/scene_batches.h"
#include "render/shader.h"
#include "render/shaders.h"
#include "render/ui_batch.h"

namespace render {

using engine::Mat4;
using engine::Vec3;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Attribute locations, as the shaders declare them (shaders.h).
constexpr GLuint kPositionAttribute = 0;
// A mesh instance's model matrix takes four locations, one per column, then its colour.
constexpr GLuint kInstanceModelAttribute = 2;
constexpr GLuint kInstanceColorAttribute = 6;
// The UI vertex: position, uv, local, half, colour, params, clip (UiVertex's fields in order).
constexpr GLuint kUiAttributeCount = 7;

// Texture units: the UI's glyph and icon atlas, the PNG picture of a UI range, the shadow map.
constexpr GLint kAtlasUnit = 0;
// Pictures have a unit of their own, so switching them between UI ranges leaves the atlas bound.
constexpr GLint kPictureUnit = 1;
constexpr GLint kShadowUnit = 2;

// Depth bias of the shadow map (slope factor, constant units), against shadow acne.
constexpr float kShadowSlopeBias = 1.5f;
// The bias is applied while the shadow map is drawn; the normal offset below is applied when it is
// looked up.
constexpr float kShadowConstantBias = 3.0f;
// How far along its normal a point is moved before it is looked up in the shadow map, metres.
constexpr float kShadowNormalOffset = 0.03f;
// Room around the scene's bounds in the light's box, metres, so that edges cast whole shadows.
constexpr float kShadowBoundsMargin = 3;
// Larger than any coordinate, to start a bounding box from.
constexpr float kUnbounded = 1e30f;

// The vertex array also records the index buffer binding, so binding `vao` is enough to draw with
// the indices.
struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
};

// What this frame is drawn from: its size, the main camera and the matrices it gives.
struct FrameView {
  // BeginFrame keeps both at 1 or more, so the aspect never divides by zero.
  int width = 1, height = 1;
  engine::Vec2 screen{1, 1};
  // Null when the world has no enabled main camera. The scene passes then return early, and the
  // frame holds just the background and the UI.
  const engine::Camera* camera = nullptr;
  Vec3 eye{0};
  float aspect = 1;
  Mat4 viewProjection{1};
  Mat4 lightViewProjection{1};
};

// The first enabled main camera, in hierarchy order, of this world (not of the current one).
engine::Camera* MainCamera(const engine::World& world) {
  std::vector<engine::Camera*> all;
  world.FindAll<engine::Camera>(all);
  for (engine::Camera* c : all)
    if (c->enabled() && c->isMain) return c;
  return nullptr;
}

// A negative location stands for a uniform the linked program does not have, and is skipped. glm
// stores matrices by column as OpenGL expects, so no transpose is asked for.
void UploadUniform(GLint location, const Mat4& m) {
  if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]);
}
void UploadUniform(GLint location, const Vec3& v) {
  if (location >= 0) glUniform3f(location, v.x, v.y, v.z);
}

}  // namespace

// Owns the GL objects and the per-frame data. Font holds a pointer to `atlas`, so an Impl must not
// move once the font is loaded; Renderer keeps it on the heap.
struct Renderer::Impl {
  RendererOptions options;
  Shader mesh, depth, particle, line, ui;
  // Keyed by mesh kind and proportion and filled as shapes first appear. Map nodes stay in place,
  // so references from MeshFor survive later insertions.
  std::map<std::pair<int, float>, GpuMesh> meshes;
  GLuint instanceBuffer = 0, particleVao = 0, particleBuffer = 0, lineVao = 0, lineBuffer = 0;
  GLuint uiVao = 0, uiBuffer = 0;
  GLuint atlasTexture = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // With multisampling the frame is drawn here and resolved into sceneFbo.
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  // Above 1 the frame goes through the multisampled target; EnsureTarget sets it to 0 when the
  // driver does not accept that target.
  int samples = 0;
  int fboWidth = 0, fboHeight = 0;
  Atlas atlas;
  Icons icons;
  std::unique_ptr<Font> font;
  std::map<std::string, GLuint> pictures;
  SceneBatches scene;
  UiBatch uiBatch;
  engine::DrawList overlay;
  // This frame: where each batch's instances start in the instance buffer, the draw calls
  // made, and the CPU time of reading the scene and building the batches.
  std::vector<size_t> instanceOffsets;
  int drawCalls = 0;
  double ownMilliseconds = 0;
  bool glObjects = false;  // false until Create() reaches the GL calls

  ~Impl() {
    // When the font fails to load, Create gives up before any GL call, and none may be made here
    // either.
    if (!glObjects) return;
    for (auto& [key, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vertices);
      glDeleteBuffers(1, &m.indices);
    }
    // Deleting name 0 does nothing in OpenGL, so a renderer that stopped halfway through Create is
    // cleaned up by the same code.
    GLuint buffers[] = {instanceBuffer, particleBuffer, lineBuffer, uiBuffer};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {particleVao, lineVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    for (auto& [name, tex] : pictures) glDeleteTextures(1, &tex);
    GLuint textures[] = {atlasTexture, shadowTexture, sceneColor};
    glDeleteTextures(3, textures);
    GLuint renderbuffers[] = {sceneDepth, msColor, msDepth};
    glDeleteRenderbuffers(3, renderbuffers);
    GLuint fbos[] = {shadowFbo, sceneFbo, msFbo};
    glDeleteFramebuffers(3, fbos);
  }

  // The proportion is compared exactly, so it has to arrive quantised as MeshFit promises; a
  // freely varying one would build a new mesh for each value.
  const GpuMesh& MeshFor(const MeshFit& fit) {
    auto key = std::make_pair(static_cast<int>(fit.kind), fit.proportion);
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    MeshData data = BuildMesh(fit.kind, fit.proportion);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.positions.size() * sizeof(engine::Vec3)),
                 data.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vec3), nullptr);
    glGenBuffers(1, &m.indices);
    // The bound vertex array remembers this binding, so it must be made after glBindVertexArray
    // and before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Enables the five instance attributes, 2 to 6, and steps them once per instance. Their
    // addresses are left to PointInstances, as they change with each batch.
    for (GLuint a = kInstanceModelAttribute; a <= kInstanceColorAttribute; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // Leaves no mesh bound, which is why DrawBatches binds the vertex array after calling MeshFor.
    glBindVertexArray(0);
    return meshes.emplace(key, m).first->second;
  }

  // Points the instance attributes of the bound mesh at a batch inside the instance buffer.
  void PointInstances(size_t offset) {
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
    // buffer must be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(MeshInstance);
    // Moving the pointers stands in for a base instance, which OpenGL 3.3 and ES 3.0 do not offer.
    // The matrix comes first in MeshInstance, so a batch at byte 160 has its columns at 160, 176,
    // 192 and 208.
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kInstanceModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset + c * 4 * sizeof(float)));
    glVertexAttribPointer(kInstanceColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(MeshInstance, color)));
  }

  // The objects are created once and keep their names; a change of size only gives them new
  // storage. Calling it with an unchanged size returns at once.
  void EnsureTarget(int width, int height) {
    if (sceneFbo && width == fboWidth && height == fboHeight) return;
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenTextures(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    if (samples > 1) {
      if (!msFbo) {
        glGenFramebuffers(1, &msFbo);
        glGenRenderbuffers(1, &msColor);
        glGenRenderbuffers(1, &msDepth);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, msColor);
      // Colour and depth must have the same sample count, or the framebuffer is incomplete.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
      // On failure the frame falls back to plain drawing: ClearFrame then binds sceneFbo, and
      // Resolve has nothing to copy.
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) samples = 0;
    }
    fboWidth = width;
    fboHeight = height;
  }

  // Loads a picture the first time it is drawn and caches it by name. It binds textures on
  // whichever unit is active, so the caller selects the picture unit first.
  GLuint PictureTexture(const std::string& name) {
    auto it = pictures.find(name);
    if (it != pictures.end()) return it->second;
    const std::string& root = engine::Pictures::ContentRoot();
    std::string path = root.empty() ? name : root + "/" + name;
    int w = 0, h = 0, channels = 0;
    // Checked again here, as the content check does: a picture named from code, or one changed
    // since, never leads out of the content folder nor past the pixel limit.
    std::string refused;
    unsigned char* pixels = nullptr;
    // A name that is refused leaves `pixels` null and takes the same path as a file that cannot be
    // decoded. Asking for 4 channels makes the data match GL_RGBA whatever the file holds.
    if (engine::Pictures::IsKnown(name, &refused))
      pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (pixels) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      stbi_image_free(pixels);
    } else {
      // A missing picture shows as the plain colour of its image, once warned about.
      engine::Log::Warning("picture " + path + " cannot be read" +
                           (refused.empty() ? "" : " (" + refused + ")") +
                           "; drawing a plain rectangle");
      const unsigned char white[4] = {255, 255, 255, 255};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    // The default minifying filter expects mipmaps; since none are made here, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pictures.emplace(name, tex);
    return tex;
  }

  // Builds the box the sun renders from, fitted in light space. It reads the scene's bounds, so
  // CollectScene must have run for this frame.
  Mat4 LightViewProjection(const engine::Camera& camera, float aspect) const {
    Vec3 dir = glm::normalize(options.lightDirection);
    // lookAt needs an up vector that is not parallel to the view direction, so a light pointing
    // nearly along z uses y instead.
    Vec3 up = std::abs(dir.z) > 0.99f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    // The eye is at the origin, so this only turns the world; the box's limits below do the
    // placing.
    Mat4 view = glm::lookAtLH(Vec3(0), dir, up);
    // The light's box holds what the camera sees up to the shadow distance, cut down to where
    // there is anything at all.
    const engine::Transform& t = camera.transform();
    Vec3 eye = t.Position(), fwd = t.Forward(), right = t.Right(), camUp = t.Up();
    float tanHalf = std::tan(camera.fieldOfView * engine::kDegToRad * 0.5f);
    float far = std::min(camera.farClip, options.shadowDistance);
    Vec3 lo(kUnbounded), hi(-kUnbounded);
    // Takes the eight corners of the visible volume into light space. At a field of view of 60
    // degrees, aspect 0.5625 and distance 10, a corner lies 5.77 up or down and 3.25 to the side.
    for (float d : {camera.nearClip, far}) {
      for (float sx : {-1.f, 1.f}) {
        for (float sy : {-1.f, 1.f}) {
          Vec3 p = eye + fwd * d + right * (sx * tanHalf * aspect * d) + camUp * (sy * tanHalf * d);
          Vec3 l = Vec3(view * engine::Vec4(p, 1));
          lo = glm::min(lo, l);
          hi = glm::max(hi, l);
        }
      }
    }
    Vec3 slo(kUnbounded), shi(-kUnbounded);
    // The three bits of i choose min or max on each axis: i = 5 is max x, min y, max z.
    for (int i = 0; i < 8; ++i) {
      Vec3 p((i & 1) ? scene.boundsMax.x : scene.boundsMin.x,
             (i & 2) ? scene.boundsMax.y : scene.boundsMin.y,
             (i & 4) ? scene.boundsMax.z : scene.boundsMin.z);
      Vec3 l = Vec3(view * engine::Vec4(p, 1));
      slo = glm::min(slo, l - Vec3(kShadowBoundsMargin));
      shi = glm::max(shi, l + Vec3(kShadowBoundsMargin));
    }
    // Only x and y are cut to the overlap of view and scene, which spends the map's texels on the
    // area where both exist.
    lo.x = std::max(lo.x, slo.x), lo.y = std::max(lo.y, slo.y);
    hi.x = std::min(hi.x, shi.x), hi.y = std::min(hi.y, shi.y);
    // When the view and the scene do not overlap, the limits would be empty or reversed and the
    // projection unusable, so the whole scene box is taken.
    if (hi.x <= lo.x || hi.y <= lo.y) lo = slo, hi = shi;
    // Casters may stand between the light and the visible part: reach back to the scene's.
    float nearZ = std::min(lo.z, slo.z) - 1, farZ = std::max(hi.z, shi.z) + 1;
    // The NO variant maps depth to -1..1, the default clip range of OpenGL.
    return glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, nearZ, farZ) * view;
  }

  void DrawBatches(bool transparent, bool shadowPass) {
    for (size_t i = 0; i < scene.batches.size(); ++i) {
      const MeshBatch& b = scene.batches[i];
      // The shadow pass draws every instance, since one outside the view can still cast a shadow
      // into it. The other passes draw the first `visible` ones, so CullToView must leave those at
      // the front.
      size_t count = shadowPass ? b.instances.size() : b.visible;
      if (count == 0 || b.transparent != transparent) continue;
      const GpuMesh& m = MeshFor(b.mesh);
      glBindVertexArray(m.vao);
      // Offsets pair with batches by index, so the batch list must not change between
      // UploadInstances and the last pass.
      PointInstances(instanceOffsets[i]);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(count));
      ++drawCalls;
    }
  }

  // ---- the passes of a frame, in order ----

  FrameView BeginFrame(int width, int height) {
    FrameView view;
    // A window reported with size 0 still gets a 1 x 1 target.
    view.width = std::max(width, 1);
    view.height = std::max(height, 1);
    view.screen = engine::Vec2(static_cast<float>(view.width), static_cast<float>(view.height));
    view.aspect = view.screen.x / view.screen.y;
    drawCalls = 0;
    EnsureTarget(view.width, view.height);
    return view;
  }

  // The main camera, what it sees, and the sun's view for the shadows.
  void ReadScene(const engine::World& world, FrameView& view) {
    // Without a camera the scene is still collected, with the eye at the origin, so the counts in
    // the statistics stay filled.
    view.camera = MainCamera(world);
    view.eye = view.camera ? view.camera->transform().Position() : Vec3(0);
    auto ownStart = Clock::now();
    CollectScene(world, view.eye, scene);
    if (view.camera) {
      view.viewProjection = view.camera->ProjectionMatrix(view.aspect) * view.camera->ViewMatrix();
      // Culling must come before UploadInstances, because the draws depend on the order it leaves
      // the instances in.
      CullToView(scene, view.viewProjection);
    }
    // Covers collecting and culling; UiPass later adds the time of building the UI.
    ownMilliseconds = MillisecondsSince(ownStart);
    // With shadows off, the zero scale collapses every point and the translation then puts it at
    // (4, 4, 4), beyond the -1..1 range.
    if (view.camera) {
      // Without shadows every point falls outside the map, where the shader calls it lit.
      view.lightViewProjection =
          options.shadows ? LightViewProjection(*view.camera, view.aspect)
                          : glm::translate(Mat4(1), Vec3(4, 4, 4)) * glm::scale(Mat4(1), Vec3(0));
    }
  }

  // One upload for every batch of instances this frame.
  void UploadInstances() {
    instanceOffsets.assign(scene.batches.size(), 0);
    size_t total = 0;
    for (size_t i = 0; i < scene.batches.size(); ++i) {
      // Offsets are in bytes: with batches of 3 and 2 instances, the second starts at 3 *
      // sizeof(MeshInstance). Instances out of view are uploaded too, for the shadow pass.
      instanceOffsets[i] = total;
      total += scene.batches[i].instances.size() * sizeof(MeshInstance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Passing null gives the buffer fresh storage, so the driver need not wait for the last
    // frame's draws to finish with the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STREAM_DRAW);
    for (size_t i = 0; i < scene.batches.size(); ++i) {
      const auto& inst = scene.batches[i].instances;
      if (!inst.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceOffsets[i]),
                        static_cast<GLsizeiptr>(inst.size() * sizeof(MeshInstance)), inst.data());
    }
  }

  // The sun's depth, for the shadows.
  void ShadowPass(const FrameView& view) {
    if (!view.camera || !options.shadows) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so it has to be on before the clear below.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The sun's view is left-handed too; culling halves the triangles the driver sets up.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Positive values push the stored depth away from the sun, so a lit surface does not shadow
    // itself through rounding.
    glPolygonOffset(kShadowSlopeBias, kShadowConstantBias);
    depth.Use();
    UploadUniform(depth.Uniform("uLightViewProjection"), view.lightViewProjection);
    // Transparent batches are left out, so see-through meshes cast no shadow.
    DrawBatches(false, true);
    // Left on, the offset would also shift the depths of the passes that follow.
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // The frame's target, cleared to the camera's background.
  void ClearFrame(const FrameView& view) {
    // The passes up to and including the UI draw into the framebuffer bound here; none of them
    // binds another.
    glBindFramebuffer(GL_FRAMEBUFFER, samples > 1 ? msFbo : sceneFbo);
    glViewport(0, 0, view.width, view.height);
    engine::Color bg = view.camera ? view.camera->backgroundColor : engine::kDefaultSky;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The solid meshes, lit by the sun and shadowed.
  void OpaquePass(const FrameView& view) {
    if (!view.camera) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Outward faces wind counter-clockwise in a right-handed sense; the left-handed view
    // shows them clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Uniform values stay with the program, so TransparentPass draws with the same shader without
    // uploading them again.
    mesh.Use();
    UploadUniform(mesh.Uniform("uViewProjection"), view.viewProjection);
    UploadUniform(mesh.Uniform("uEye"), view.eye);
    UploadUniform(mesh.Uniform("uLightViewProjection"), view.lightViewProjection);
    // The option holds the direction the light travels; the shader is given the opposite one,
    // towards the light.
    UploadUniform(mesh.Uniform("uToLight"), -glm::normalize(options.lightDirection));
    UploadUniform(mesh.Uniform("uLightColor"), options.lightColor);
    UploadUniform(mesh.Uniform("uSky"), options.skyAmbient);
    UploadUniform(mesh.Uniform("uGround"), options.groundAmbient);
    glUniform1f(mesh.Uniform("uShadowTexel"), 1.f / static_cast<float>(options.shadowMapSize));
    glUniform1f(mesh.Uniform("uNormalOffset"), kShadowNormalOffset);
    // The shadow map stays on this unit for TransparentPass. The unit also stays active until
    // UiPass selects the atlas unit.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(mesh.Uniform("uShadowMap"), kShadowUnit);
    DrawBatches(false, false);
  }

  // Blended over what is drawn, testing depth; `cull` drops back faces.
  static void BlendedState(bool writeDepth, bool cull) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent over alpha
    // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    if (cull)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }

  // The line renderers' ribbons (the claw's cable).
  void LinePass(const FrameView& view) {
    if (!view.camera || scene.lines.empty()) return;
    // Ribbons are flat, so both sides are drawn. They write depth, so the transparent meshes and
    // particles drawn later are hidden behind them.
    BlendedState(true, false);
    line.Use();
    UploadUniform(line.Uniform("uViewProjection"), view.viewProjection);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.lines.size() * sizeof(LineVertex)),
                 scene.lines.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scene.lines.size()));
    ++drawCalls;
  }

  // See-through meshes (the ice) over the solid ones, without hiding each other.
  void TransparentPass(const FrameView& view) {
    if (!view.camera) return;
    // Depth testing, the culled side and the winding are still those set in OpaquePass; only
    // blending, depth writing and culling are switched here.
    BlendedState(false, true);
    mesh.Use();
    DrawBatches(true, false);
  }

  // The particles, as quads facing the camera.
  void ParticlePass(const FrameView& view) {
    if (!view.camera) return;
    // Depth is tested but not written, so particles vanish behind solid meshes without cutting
    // holes in one another.
    BlendedState(false, false);
    if (!scene.particles.empty()) {
      particle.Use();
      UploadUniform(particle.Uniform("uViewProjection"), view.viewProjection);
      UploadUniform(particle.Uniform("uRight"), view.camera->transform().Right());
      UploadUniform(particle.Uniform("uUp"), view.camera->transform().Up());
      glBindVertexArray(particleVao);
      glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(scene.particles.size() * sizeof(ParticleInstance)),
                   scene.particles.data(), GL_STREAM_DRAW);
      // One buffer entry per particle, each drawn as a strip of four vertices.
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(scene.particles.size()));
      ++drawCalls;
    }
    // Switched back on even when there are no particles, because TransparentPass and this pass
    // turned it off.
    glDepthMask(GL_TRUE);
  }

  // The canvas on top, then the overlay over everything. Returns the UI's draw list (null for
  // a world without a UI).
  const engine::DrawList* UiPass(engine::World& world, const FrameView& view) {
    engine::UiService* canvas = world.FindService<engine::UiService>();
    auto ownStart = Clock::now();
    const engine::DrawList* list = canvas ? &canvas->BuildDrawList() : nullptr;
    // The canvas and the overlay go into one batch, and the overlay is added last so that it is
    // drawn on top.
    uiBatch.Clear();
    if (list) BuildUiBatch(*list, *font, icons, uiBatch);
    if (!overlay.items.empty()) BuildUiBatch(overlay, *font, icons, uiBatch);
    ownMilliseconds += MillisecondsSince(ownStart);
    // Has to follow both BuildUiBatch calls: text that uses a character for the first time bakes
    // it into the atlas while the batch is built.
    if (atlas.dirty) {
      // Binds on whichever unit happens to be active; the atlas is bound again on its own unit
      // before drawing.
      glBindTexture(GL_TEXTURE_2D, atlasTexture);
      // Atlas rows are packed one byte to a pixel. The default alignment of 4 would misread rows
      // whose length is not a multiple of 4.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Size(), atlas.Size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.Pixels().data());
      atlas.dirty = false;
    }
    // The atlas is uploaded before this return, so glyphs baked this frame reach the GPU even when
    // there is nothing to draw.
    if (uiBatch.vertices.empty()) return list;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    // The UI is laid out for the screen the window loop gave it; the frame may differ.
    engine::Vec2 listSize = list && list->screenSize.x > 0 ? list->screenSize : view.screen;
    // Converts frame pixels to layout units: a list laid out 540 wide on a frame 1080 wide gives a
    // factor of 0.5.
    glUniform2f(ui.Uniform("uScreen"), listSize.x, listSize.y);
    glUniform2f(ui.Uniform("uFragmentToScreen"), listSize.x / view.screen.x,
                listSize.y / view.screen.y);
    glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glUniform1i(ui.Uniform("uAtlas"), kAtlasUnit);
    glUniform1i(ui.Uniform("uPicture"), kPictureUnit);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(uiBatch.vertices.size() * sizeof(UiVertex)),
                 uiBatch.vertices.data(), GL_STREAM_DRAW);
    // Ranges are drawn in list order, which is what stacks later items over earlier ones, as the
    // depth test is off.
    for (const UiBatch::Range& range : uiBatch.ranges) {
      if (range.count == 0) continue;
      if (!range.png.empty()) {
        // The picture unit is selected before PictureTexture runs, as a first load binds its new
        // texture there; otherwise it would replace the atlas binding.
        glActiveTexture(GL_TEXTURE0 + kPictureUnit);
        glBindTexture(GL_TEXTURE_2D, PictureTexture(range.png));
        glActiveTexture(GL_TEXTURE0 + kAtlasUnit);
      }
      glDrawArrays(GL_TRIANGLES, range.first, range.count);
      ++drawCalls;
    }
    return list;
  }

  // With multisampling, the samples resolved into the frame that is shown and read back.
  void Resolve(const FrameView& view) {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    if (samples <= 1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo);
    // Source and target rectangles are equal because a multisampled blit cannot scale in OpenGL ES
    // 3.0. Any stretching is left to Present.
    glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, view.width, view.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void CountFrame(const engine::DrawList* ui, FrameStats& stats) const {
    // Counts the shadow pass as well, so a solid batch in view adds two calls when shadows are on.
    stats.drawCalls = drawCalls;
    stats.meshRenderers = scene.meshRenderers;
    stats.meshInstances = 0;
    stats.meshInstancesInView = 0;
    for (const MeshBatch& b : scene.batches) {
      stats.meshInstances += static_cast<int>(b.instances.size());
      stats.meshInstancesInView += static_cast<int>(b.visible);
    }
    stats.particles = static_cast<int>(scene.particles.size());
    stats.lineRenderers = scene.lineRenderers;
    // Only the canvas's own items are counted; those of the overlay are not.
    stats.uiItems = ui ? static_cast<int>(ui->items.size()) : 0;
    stats.ownMilliseconds = ownMilliseconds;
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// Returns null with `error` set at the first step that fails. What was already made is released as
// `r` goes out of scope.
std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  Impl& m = *r->impl_;
  m.options = options;
  m.samples = options.samples;
  // The font and icons are baked on the CPU, so this part needs no OpenGL; UiPass sends the atlas
  // to the GPU.
  m.font = Font::Load(options.fontPath, m.atlas, error);
  if (!m.font) return nullptr;
  m.icons.Bake(m.atlas);
  // Set before the first shader is built, so that a failure from here on still frees GL objects.
  m.glObjects = true;
  using namespace shaders;
  // The chain stops at the first program that does not build, so `error` describes that one.
  if (!m.mesh.Build("mesh", kMeshVertex, kMeshFragment, error) ||
      !m.depth.Build("shadow depth", kDepthVertex, kDepthFragment, error) ||
      !m.particle.Build("particle", kParticleVertex, kParticleFragment, error) ||
      !m.line.Build("line", kLineVertex, kLineFragment, error) ||
      !m.ui.Build("ui", kUiVertex, kUiFragment, error))
    return nullptr;

  glGenBuffers(1, &m.instanceBuffer);

  glGenVertexArrays(1, &m.particleVao);
  glBindVertexArray(m.particleVao);
  glGenBuffers(1, &m.particleBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.particleBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
  // Both particle attributes step once per instance, so the four strip vertices of a particle
  // share the same values.
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(1, 1);

  glGenVertexArrays(1, &m.lineVao);
  glBindVertexArray(m.lineVao);
  glGenBuffers(1, &m.lineBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.lineBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<void*>(offsetof(LineVertex, color)));

  glGenVertexArrays(1, &m.uiVao);
  glBindVertexArray(m.uiVao);
  glGenBuffers(1, &m.uiBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiBuffer);
  // The position in this table is the attribute location, so its order must follow the UI shader's
  // declarations. Each entry gives the number of floats and the byte offset in UiVertex.
  const std::pair<int, size_t> uiAttributes[] = {
      {2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, uv)},
      {2, offsetof(UiVertex, local)},    {2, offsetof(UiVertex, half)},
      {4, offsetof(UiVertex, color)},    {4, offsetof(UiVertex, params)},
      {4, offsetof(UiVertex, clip)}};
  static_assert(sizeof(uiAttributes) / sizeof(uiAttributes[0]) == kUiAttributeCount);
  for (GLuint a = 0; a < kUiAttributeCount; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, uiAttributes[a].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(uiAttributes[a].second));
  }
  glBindVertexArray(0);

  glGenTextures(1, &m.atlasTexture);
  glBindTexture(GL_TEXTURE_2D, m.atlasTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenTextures(1, &m.shadowTexture);
  glBindTexture(GL_TEXTURE_2D, m.shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowMapSize, options.shadowMapSize,
               0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns a comparison instead of a depth: a point at 0.4 against a stored 0.6 passes
  // and is lit, while one at 0.7 fails. Linear filtering then blends neighbouring results, which
  // softens the edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &m.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTexture, 0);
  // A depth-only target: glDrawBuffers is the spelling OpenGL ES 3.0 shares with desktop.
  const GLenum noColor = GL_NONE;
  glDrawBuffers(1, &noColor);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return r;
}

// The order matters: instances are uploaded before the first pass that draws them, solid meshes
// fill the depth buffer before anything blends, and the UI goes on before the samples are
// resolved.
void Renderer::Draw(engine::World& world, int width, int height) {
  auto start = Clock::now();
  Impl& m = *impl_;
  FrameView view = m.BeginFrame(width, height);
  // Keeps the clamped size of the frame, which Present, ReadPixels and SaveScreenshot use.
  width_ = view.width;
  height_ = view.height;
  m.ReadScene(world, view);
  m.UploadInstances();
  m.ShadowPass(view);
  m.ClearFrame(view);
  m.OpaquePass(view);
  m.LinePass(view);
  m.TransparentPass(view);
  m.ParticlePass(view);
  const engine::DrawList* ui = m.UiPass(world, view);
  m.Resolve(view);
  m.CountFrame(ui, stats_);
  // Time on the CPU for reading, building and submitting; the GPU may still be working on the
  // frame.
  stats_.cpuMilliseconds = MillisecondsSince(start);
}

// Keeps a copy that is drawn in each following frame until it is replaced; an empty list takes the
// overlay away.
void Renderer::SetOverlay(const engine::DrawList& overlay) {
  impl_->overlay = overlay;
}

// Uses the font that draws the UI, so measured and drawn widths agree. Measuring new characters
// also bakes them into the atlas.
float Renderer::LineWidth(std::string_view line, float fontSize) {
  return impl_->font->LineWidth(line, fontSize);
}

void Renderer::Present(int windowWidth, int windowHeight) {
  if (!impl_->sceneFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Stretches the frame over the whole window, so a different aspect distorts the picture.
  // Swapping the buffers is left to the caller.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> Renderer::ReadPixels() const {
  // Four bytes a pixel: 540 x 960 takes 2,073,600 bytes. Rows come bottom first, as OpenGL reads
  // them. Without a target the buffer is returned as it is, all zeros.
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
  if (!impl_->sceneFbo) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->sceneFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return pixels;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) const {
  if (width_ == 0) {
    *error = "no frame has been drawn yet, so there is nothing to write to " + path;
    return false;
  }
  return WritePng(path, width_, height_, ReadPixels(), error);
}

// Expects `rgba` to hold at least width * height * 4 bytes with the bottom row first.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  const int stride = width * 4;
  // Opaque: the framebuffer's alpha is a by-product of blending, not part of the picture.
  std::vector<uint8_t> flipped(rgba.size());
  // PNG rows run from the top, so the order is reversed: with height 3, output row 0 comes from
  // source row 2.
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
    uint8_t* dst = flipped.data() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < stride; x += 4) {
      dst[x] = src[x], dst[x + 1] = src[x + 1], dst[x + 2] = src[x + 2], dst[x + 3] = 255;
    }
  }
  // Encoded in memory, then written and checked to its close: stb's own file writer reports
  // nothing of a full disk, which left an empty picture behind a "wrote".
  std::string png;
  // stb may hand over the data in several pieces, so each one is appended. The lambda captures
  // nothing, which lets it serve as a C callback, and the string travels through `context`.
  auto collect = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(collect, &png, width, height, 4, flipped.data(), stride)) {
    *error = "cannot encode the picture " + path;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "cannot write the picture " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // The flush stands to the left of &&, so it runs even after a short write.
  written = std::fflush(file) == 0 && written;
  // Saved before fclose, which can change errno.
  const int why = errno;
  // Here too the call comes first, so the file is closed whatever happened before. A failure to
  // close counts as a failed write.
  written = std::fclose(file) == 0 && written;
  if (!written) {
    *error = "cannot write the picture " + path + ": " + std::strerror(why ? why : errno);
    return false;
  }
  return true;
}

void RenderStep::Render() {
  // Without a renderer the step does nothing and lastMs_ keeps its value.
  if (!renderer_) return;
  auto start = Clock::now();
  renderer_->Draw(world_, width_, height_);
  lastMs_ = MillisecondsSince(start);
}

void Renderer::Finish() {
  // Blocks until the GPU has completed the commands issued so far.
  glFinish();
}

void Renderer::SetShadows(bool on) {
  // Takes effect at the next Draw. Create makes the shadow map whatever this option says, so
  // switching allocates nothing.
  impl_->options.shadows = on;
}

}  // namespace render
