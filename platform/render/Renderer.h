// Renderer: draws the scene as the main camera sees it, through OpenGL 3.3 core (kept to what
// OpenGL ES 3.0 also has, so a WebGL2 build can share it).
//
// What it draws each frame:
//  - a clear to the main camera's background colour (black with no camera);
//  - every visible MeshRenderer (enabled, with a mesh, its object active) whose world bounds
//    meet the view: vertex colour x material colour x main texture, lit by one warm sun from
//    above and slightly ahead plus an ambient of a third of it, with linear fog by distance
//    from the camera along its view direction, from the global shader values "_mainFogStart",
//    "_mainFogEnd" (world units) and "_mainFogColor" (no fog until "_mainFogEnd" is set),
//    lighting and fog both worked out per vertex. A mesh wholly beyond the fog's end is skipped
//    when the camera's background is the fog colour (it would be drawn in that colour over it).
//    Renderers that share a mesh and a texture are drawn as one instanced call (a few when
//    there are many, see flushTriangles), nearest first; materials with alpha below 1 are
//    blended after everything opaque;
//  - every enabled TextLabel on an active object, unlit, from a glyph atlas of the UI font
//    (a missing font draws no text), with its plate and shadow;
//  - then the screen layer (objects on kScreenLayer, see ScreenLayer.h): its meshes and labels
//    as above but without fog, in the nearest tenth of the depth range (the world has the rest),
//    so nothing of the world covers them.
// The view is left-handed (Camera::viewMatrix, Camera::projectionMatrix).
//
// Lifecycle: load() in a current context, drawFrame() once per frame, unload() in the same
// context before it goes. RenderSystem does this for the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace contrail {

class Font;
class RenderSurface;

/// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;   // GL draw calls
  int instances = 0;   // mesh renderers drawn
  int culled = 0;      // mesh renderers outside the view
  int triangles = 0;
  int labels = 0;      // text labels drawn
  int meshUploads = 0;          // meshes sent to GL (first drawn or changed)
  int textureUploads = 0;       // textures sent to GL
  long long uploadedBytes = 0;  // by both
};

/// The light every lit surface gets; the defaults are the game's warm sun, high and a little
/// ahead (+z) and to the right, with an ambient that is about a third of the light a face
/// turned to the sun receives.
struct Lighting {
  Vec3 towardSun = glm::normalize(Vec3(0.4f, 1.0f, 0.3f));  // unit, world space
  Vec3 sunColor{0.74f, 0.68f, 0.58f};
  Vec3 ambientColor{0.36f, 0.34f, 0.32f};
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Makes the programs, buffers and the font atlas in the current context. False (one log
  /// line) when the context lacks OpenGL 3.3. A missing font is not a failure.
  bool load();
  /// Frees everything load() made; the same context must be current.
  void unload();
  bool loaded() const;

  /// Draws one frame into the bound framebuffer of `width` x `height` pixels.
  void drawFrame(int width, int height);
  const RenderStats& stats() const;
  Lighting lighting;
  /// Mesh triangles sent between two flushes of the GL queue within a frame; 0 flushes only
  /// when the frame is presented or waited for. Software GL (Mesa's llvmpipe) shades vertices
  /// and sorts triangles into screen tiles on this thread, and its raster threads start on a
  /// batch only once it is flushed: flushing in pieces lets them fill the first pieces while
  /// this thread still prepares the rest. Big instanced runs are split to make room for it.
  /// A GPU driver takes the flushes as hints.
  int flushTriangles = 5000;
  /// Draws labels with `font` instead of the UI font (loaded once per process); an empty font
  /// draws no text. Call before load().
  void setFont(const Font* font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Small helpers for surface backends, on the current context.
namespace gl {
/// Reads the bound framebuffer's `width` x `height` pixels as RGBA, top row first.
bool readPixels(int width, int height, std::vector<std::uint8_t>& rgba);
/// glFinish.
void finish();
}  // namespace gl

/// The engine's render step: draws into an attached surface at step 8 of every frame.
/// The owner adds it with Engine::addModule, and detaches it before the surface goes.
/// The first frame drawn in the process is waited for and told at info level ("Render: the first
/// frame was drawn N ms after the start."), which the start-up benchmark reads.
class RenderSystem final : public EngineModule {
 public:
  RenderSystem();
  ~RenderSystem() override;
  /// Draws into `surface` from now on, loading the renderer in its context; false when the
  /// context cannot be made current or lacks what the renderer needs.
  bool attach(RenderSurface& surface);
  /// Frees the renderer's GL objects in the surface's context and stops drawing.
  void detach();
  RenderSurface* surface() const { return surface_; }
  /// When false the render step draws nothing (headless runs draw only the frames they keep).
  bool drawing = true;

  void render() override;
  Renderer& renderer() { return renderer_; }
  const RenderStats& stats() const { return renderer_.stats(); }

 private:
  Renderer renderer_;
  RenderSurface* surface_ = nullptr;
};

}  // namespace contrail
