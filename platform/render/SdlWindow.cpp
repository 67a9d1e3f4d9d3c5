// The window backend: SDL2 with an OpenGL 3.3 core context.
#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace contrail {

namespace {

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, SDL_GLContext context, bool fullscreen, bool vsync)
      : window_(window), context_(context), fullscreen_(fullscreen), vsync_(vsync) {
    refreshSize();
  }
  ~SdlWindow() override {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool makeCurrent() override {
    if (SDL_GL_GetCurrentContext() != context_ && SDL_GL_MakeCurrent(window_, context_) != 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool readPixels(std::vector<std::uint8_t>& rgba) override {
    if (!makeCurrent()) return false;
    glReadBuffer(GL_BACK);
    return gl::readPixels(width_, height_, rgba);
  }
  void finish() override {
    if (makeCurrent()) gl::finish();
  }

  void present() override { SDL_GL_SwapWindow(window_); }
  void setFullscreen(bool on) override {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    refreshSize();
  }
  bool fullscreen() const override { return fullscreen_; }
  bool closeRequested() const override { return closeRequested_; }
  void requestClose() override { closeRequested_ = true; }
  Vec2 pointSize() const override {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  void refreshSize() override { SDL_GL_GetDrawableSize(window_, &width_, &height_); }
  bool vsync() const override { return vsync_; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  bool fullscreen_;
  bool vsync_;
  bool closeRequested_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* whyNot) {
  auto fail = [&](std::string why) -> std::unique_ptr<Window> {
    if (whyNot) *whyNot = std::move(why);
    return nullptr;
  };
  if (options.width <= 0 || options.height <= 0)
    return fail("the size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " is not a window");
  // A Wayland display lives in XDG_RUNTIME_DIR; without one, trying it only prints an error.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("XDG_RUNTIME_DIR") && !(wayland && wayland[0] == '/'))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen,dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display (") + SDL_GetError() + ")");
  // With no display SDL falls back to drivers that show nothing; only take them when asked to.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display");
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    std::string why = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::string why = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GL_MakeCurrent(window, context);
  bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (options.vsync && !vsync)
    Log::info(std::string("Window: no vsync (") + SDL_GetError() + "); frames are paced by the clock.");
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return std::make_unique<SdlWindow>(window, context, options.fullscreen, vsync);
}

}  // namespace contrail
