// The window backend of the browser build: the page's canvas with a WebGL 2 context.
//
// The canvas fills the page (its style sheet says so); its drawing buffer follows the canvas's
// CSS size times the device pixel ratio, read again at every refreshSize(), so that a turned
// phone, a resized window or a zoomed page draws sharp at its real resolution. The browser shows
// the frame when the frame callback returns, so present() has nothing to do.
#ifdef __EMSCRIPTEN__

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace contrail {

namespace {

constexpr const char* kCanvas = "#canvas";

class WebWindow final : public Window {
 public:
  explicit WebWindow(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) { refreshSize(); }
  ~WebWindow() override { emscripten_webgl_destroy_context(context_); }

  bool makeCurrent() override {
    if (emscripten_webgl_get_current_context() != context_ &&
        emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS)
      return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool readPixels(std::vector<std::uint8_t>& rgba) override {
    return makeCurrent() && gl::readPixels(width_, height_, rgba);
  }
  void finish() override {
    if (makeCurrent()) gl::finish();
  }

  void present() override {}
  void setFullscreen(bool on) override {
    // Browsers grant fullscreen only inside an input event's handler, which is where F11 arrives.
    EMSCRIPTEN_RESULT r = on ? emscripten_request_fullscreen(kCanvas, EM_FALSE) : emscripten_exit_fullscreen();
    if (r == EMSCRIPTEN_RESULT_SUCCESS || r == EMSCRIPTEN_RESULT_DEFERRED) fullscreen_ = on;
  }
  bool fullscreen() const override { return fullscreen_; }
  bool closeRequested() const override { return false; }  // a page is closed by the browser
  void requestClose() override {}
  Vec2 pointSize() const override { return points_; }
  void refreshSize() override {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0)) ratio = 1;
    points_ = {static_cast<float>(cssWidth), static_cast<float>(cssHeight)};
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (w != width_ || h != height_) {
      emscripten_set_canvas_element_size(kCanvas, w, h);
      width_ = w;
      height_ = h;
    }
  }
  bool vsync() const override { return true; }  // frames come from the browser's animation frames

 private:
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
  bool fullscreen_ = false;
  Vec2 points_{0};
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions&, std::string* whyNot) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    if (whyNot) *whyNot = "this browser offers no WebGL 2";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  return std::make_unique<WebWindow>(context);
}

}  // namespace contrail

#endif
