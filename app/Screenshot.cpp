/*
 * Picks the frame to photograph, saves it, and ties an offscreen renderer's place in the engine to
 * one object's lifetime.
 */
#include "app/Screenshot.h"

#include <cstdint>
#include <vector>

#include "platform/render/Png.h"

namespace contrail::app {

bool Screenshot::due(const Engine& e, float dt) const {
  // Time plus dt is the frame's end; the 1e-6 keeps rounding in the summed deltas from delaying
  // the picture by a frame.
  return !path.empty() && !taken && e.timePrecise() + dt >= at - 1e-6;
}

bool Screenshot::take(RenderSurface& surface, std::string* why) {
  taken = true;
  std::vector<std::uint8_t> rgba;
  // Set up front because readPixels is given no way to pass back a reason.
  if (why) *why = "the picture cannot be read back";
  failed = !surface.readPixels(rgba) || !writePng(path, surface.width(), surface.height(), rgba, why);
  return !failed;
}

OffscreenFrames::OffscreenFrames(Engine& engine, int width, int height, std::string* why) : engine_(engine) {
  surface_ = OffscreenSurface::create(width, height, why);
  if (!surface_) return;
  if (!render_.attach(*surface_)) {
    if (why && why->empty()) *why = "the renderer did not start";
    return;
  }
  attached_ = true;
  render_.drawing = false;
  engine_.addModule(render_);
}

OffscreenFrames::~OffscreenFrames() {
  if (!attached_) return;
  render_.detach();
  engine_.removeModule(render_);
}

}  // namespace contrail::app
