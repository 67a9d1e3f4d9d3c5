// RenderSurface: somewhere the renderer can draw, with its own GL context: a window on the
// screen (Window.h) or an offscreen framebuffer with no display at all (OffscreenSurface.h).
//
// The backend makes the context; the renderer (Renderer.h) draws into whatever surface is
// current. Exactly one backend file implements each surface kind; nothing above platform/render
// sees GL, EGL or SDL.
#pragma once

#include <cstdint>
#include <vector>

namespace contrail {

class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  /// Makes this surface's context current and binds its framebuffer; false when it cannot.
  virtual bool makeCurrent() = 0;
  /// Size of the framebuffer in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  /// The pixels drawn so far (before presenting), RGBA, top row first; false on failure.
  virtual bool readPixels(std::vector<std::uint8_t>& rgba) = 0;
  /// Blocks until everything drawn so far is finished (benchmarks time whole frames).
  virtual void finish() = 0;
};

}  // namespace contrail
