// OffscreenSurface: an OpenGL 3.3 core context with no display (EGL on Mesa's surfaceless
// platform) drawing into a framebuffer object of a chosen size. Headless screenshots, render
// tests and benchmarks draw here with the same renderer as the window.
//
// create() returns null, with the reason, when the machine has no EGL driver that can make
// such a context. The surface owns its context; destroy it after detaching the renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/render/RenderSurface.h"

namespace contrail {

class OffscreenSurface final : public RenderSurface {
 public:
  /// A `width` x `height` pixel surface; null (and `whyNot` set) when it cannot be made.
  static std::unique_ptr<OffscreenSurface> create(int width, int height, std::string* whyNot = nullptr);
  ~OffscreenSurface() override;

  bool makeCurrent() override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool readPixels(std::vector<std::uint8_t>& rgba) override;
  void finish() override;
  /// Changes the framebuffer's size (pixels); false when the driver refuses it.
  bool resize(int width, int height);
  /// The GL renderer string of the context (for reports).
  std::string rendererName() const;

  struct Impl;

 private:
  explicit OffscreenSurface(std::unique_ptr<Impl> impl, int width, int height);
  std::unique_ptr<Impl> impl_;
  int width_, height_;
};

}  // namespace contrail
