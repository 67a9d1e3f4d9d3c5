// Screenshot: the picture of one frame of a run, saved as a PNG once the run reaches its time,
// and OffscreenFrames, the surface and renderer of a run without a window that draws only the
// frames it is asked to. The game's runs (headless and in a window) and the tools' clip player
// use them; each words its own messages.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"

namespace contrail::app {

struct Screenshot {
  std::string path;  // none: no screenshot
  double at = 0;     // seconds of engine time
  bool taken = false, failed = false;

  /// Whether the frame about to run, `dt` long, is the one to save.
  bool due(const Engine& e, float dt) const;
  /// Saves what `surface` shows and marks the screenshot taken; false, with the reason in
  /// `why`, when the picture cannot be read back or written.
  bool take(RenderSurface& surface, std::string* why);
};

class OffscreenFrames {
 public:
  /// A `width` × `height` surface with the renderer on it, added to `engine` and drawing nothing
  /// until asked; ok() is false, with the reason in `why`, when either cannot start.
  OffscreenFrames(Engine& engine, int width, int height, std::string* why);
  ~OffscreenFrames();
  OffscreenFrames(const OffscreenFrames&) = delete;
  OffscreenFrames& operator=(const OffscreenFrames&) = delete;

  bool ok() const { return attached_; }
  OffscreenSurface& surface() { return *surface_; }
  /// Whether the frames from now on are drawn.
  void draw(bool on) { render_.drawing = on; }

 private:
  Engine& engine_;
  std::unique_ptr<OffscreenSurface> surface_;
  RenderSystem render_;
  bool attached_ = false;
};

}  // namespace contrail::app
