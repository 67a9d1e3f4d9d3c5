// The window backend: SDL2 with an OpenGL 3.3 core context.
//
// On X11 the window catches X errors itself: Xlib's default handler ends the program with exit 1
// and a dump of the request. An error while the window and its context are made fails open()
// with the reason; one afterwards (the window destroyed by another program, a GL driver that
// lost its drawable) ends the run as a close would, with one warning line. The last window to
// go shuts SDL down whole.
#include <SDL.h>
#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace contrail {

namespace {

// X errors since the handler was installed; the handler may only record them.
struct XErrors {
  int count = 0;
  XErrorEvent last{};
  XErrorHandler previous = nullptr;
  bool installed = false;
} g_xErrors;

int recordXError(Display*, XErrorEvent* e) {
  ++g_xErrors.count;
  g_xErrors.last = *e;
  return 0;
}

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcmp(driver, "x11") == 0;
}

void catchXErrors() {
  if (!onX11() || g_xErrors.installed) return;
  g_xErrors.previous = XSetErrorHandler(recordXError);
  g_xErrors.installed = true;
}

void releaseXErrors() {
  if (!g_xErrors.installed) return;
  XSetErrorHandler(g_xErrors.previous);
  g_xErrors = {};
}

std::string describe(const XErrorEvent& e) {
  char text[256] = "?";
  XGetErrorText(e.display, e.error_code, text, sizeof text);
  return std::string("X error ") + text + ", request " + std::to_string(e.request_code) + "." +
         std::to_string(e.minor_code);
}

// The last window to go takes SDL with it: every subsystem, and the D-Bus link SDL opened.
void quitVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    releaseXErrors();
    SDL_Quit();
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds keep the GL driver and the other system libraries loaded until the process
// ends, so that the leak report at exit can name them (see the suppressions file in .ci/).
void keepLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0] == '/') (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
void keepLibrariesLoaded() {}
#endif

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, SDL_GLContext context, Display* display, bool fullscreen, bool vsync)
      : window_(window),
        context_(context),
        display_(display),
        fullscreen_(fullscreen),
        vsync_(vsync),
        xErrorsSeen_(g_xErrors.count) {
    refreshSize();
  }
  ~SdlWindow() override {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // Errors of these last requests (a window already destroyed from outside) come to our
    // handler now, not to Xlib's default one that SDL puts back before it closes the display.
    if (display_) XSync(display_, False);
    quitVideo();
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
  bool closeRequested() const override {
    if (!closeRequested_ && g_xErrors.count != xErrorsSeen_) {
      // Whatever failed, the window cannot be drawn on as before: end as a close would.
      Log::warning("Window: the window was taken away (" + describe(g_xErrors.last) + "); ending.");
      closeRequested_ = true;
    }
    return closeRequested_;
  }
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
  Display* display_;  // null when not on X11
  bool fullscreen_;
  bool vsync_;
  mutable bool closeRequested_ = false;
  int xErrorsSeen_;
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
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program handles SIGINT and SIGTERM itself
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display (") + SDL_GetError() + ")");
  // With no display SDL falls back to drivers that show nothing; only take them when asked to.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    quitVideo();
    return fail("no display");
  }
  catchXErrors();
  int xErrorsBefore = g_xErrors.count;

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
    quitVideo();
    return fail(why);
  }
  // An X error while the window and its context were made: the driver cannot serve this display.
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  Display* display = onX11() && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11 ? wm.info.x11.display : nullptr;
  auto xFailure = [&]() -> std::string {
    if (display) XSync(display, False);
    return g_xErrors.count != xErrorsBefore ? describe(g_xErrors.last) : std::string();
  };
  SDL_GLContext context = xFailure().empty() ? SDL_GL_CreateContext(window) : nullptr;
  std::string xError = xFailure();
  if (!context || !xError.empty()) {
    std::string why = !xError.empty() ? "the display's OpenGL refused a 3.3 core context (" + xError + ")"
                                      : std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (display) XSync(display, False);
    quitVideo();
    return fail(why);
  }
  keepLibrariesLoaded();
  SDL_GL_MakeCurrent(window, context);
  bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (options.vsync && !vsync)
    Log::info(std::string("Window: no vsync (") + SDL_GetError() + "); frames are paced by the clock.");
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return std::make_unique<SdlWindow>(window, context, display, options.fullscreen, vsync);
}

}  // namespace contrail
