// The offscreen backend: EGL on Mesa's surfaceless platform, drawing into a framebuffer object.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"

namespace contrail {

// Holds the GL and EGL names without a destructor, so whoever drops an Impl must first free the
// targets and destroy the context by hand.
struct OffscreenSurface::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint framebuffer = 0, color = 0, depth = 0;

  // Binds the context with no draw or read surface, which is why create() insists on
  // EGL_KHR_surfaceless_context. It leaves the framebuffer binding alone; makeCurrent() adds that.
  bool current() {
    if (eglGetCurrentContext() == context) return true;
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
  }
  // The context must be current, since the names belong to it. Zeroing them makes a second call do
  // nothing.
  void freeTargets() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
  }
  // The old targets go first, so their picture is lost even when the new ones fail. On failure the
  // incomplete objects stay in the fields for the caller to free or replace; on success the new
  // framebuffer is left bound.
  bool makeTargets(int w, int h) {
    freeTargets();
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
};

namespace {

// Matches whole names in a space-separated list: "EGL_foo" is not found inside "EGL_foo_bar",
// because the character after the match is neither a space nor the end. A null list, as a failed
// query gives, has no extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// One display for the process: terminating it would pull it from under other live surfaces.
EGLDisplay surfacelessDisplay(std::string& why) {
  // The outcome of the first try is kept for the whole process: a failure is not retried, and
  // later callers get the same reason.
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    // Client extensions are asked for without a display, because they decide whether the
    // surfaceless one can be opened at all.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    } else {
      EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      EGLint major = 0, minor = 0;
      if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor))
        failure = "EGL cannot open its surfaceless display";
      else
        display = d;
    }
  }
  why = failure;
  return display;
}

}  // namespace

OffscreenSurface::OffscreenSurface(std::unique_ptr<Impl> impl, int width, int height)
    : impl_(std::move(impl)), width_(width), height_(height) {}

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int width, int height, std::string* whyNot) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenSurface> {
    if (whyNot) *whyNot = why;
    return nullptr;
  };
  // Checked before any EGL call, so a bad size costs nothing and leaves no state behind.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    return fail("the size " + std::to_string(width) + "x" + std::to_string(height) + " is not drawable");
  std::string why;
  EGLDisplay display = surfacelessDisplay(why);
  if (display == EGL_NO_DISPLAY) return fail(why);
  if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
    return fail("EGL cannot make a context without a surface (EGL_KHR_surfaceless_context)");
  // Selects which API eglCreateContext makes a context for; EGL's default is OpenGL ES, not
  // desktop OpenGL.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL does not offer desktop OpenGL");

  // The surface type is named because EGL otherwise looks for configs that can draw to windows. No
  // depth size is asked for: the depth buffer is a renderbuffer of our own.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,    8,               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
    return fail("EGL has no config for OpenGL into a pixel buffer");
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail("EGL cannot make an OpenGL 3.3 core context");

  auto impl = std::make_unique<Impl>();
  impl->display = display;
  impl->context = context;
  // From here each failure has to undo by hand what was made before it.
  if (!impl->current()) {
    eglDestroyContext(display, context);
    return fail("EGL cannot make its context current");
  }
  if (!impl->makeTargets(width, height)) {
    impl->freeTargets();
    // The context is released before it is destroyed, because EGL puts off destroying one that is
    // still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    return fail("the framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
  }
  return std::unique_ptr<OffscreenSurface>(new OffscreenSurface(std::move(impl), width, height));
}

// If the context cannot be made current, the targets are not deleted one by one; they go with the
// context, which shares its objects with no other. The display stays open for other surfaces.
OffscreenSurface::~OffscreenSurface() {
  if (impl_->current()) impl_->freeTargets();
  eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(impl_->display, impl_->context);
}

// Binds the framebuffer each time, since the context may already be current with another one
// bound.
bool OffscreenSurface::makeCurrent() {
  if (!impl_->current()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
  return true;
}

// The size fields change only on success. On failure targets of the old size are made again, but
// what was drawn in them is gone.
bool OffscreenSurface::resize(int width, int height) {
  if (width <= 0 || height <= 0 || !impl_->current()) return false;
  if (!impl_->makeTargets(width, height)) {
    impl_->makeTargets(width_, height_);
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

bool OffscreenSurface::readPixels(std::vector<std::uint8_t>& rgba) {
  // Reading takes the bound framebuffer, so this surface's own must be bound first.
  if (!makeCurrent()) return false;
  return gl::readPixels(width_, height_, rgba);
}

void OffscreenSurface::finish() {
  if (impl_->current()) gl::finish();
}

std::string OffscreenSurface::rendererName() const {
  if (!impl_->current()) return {};
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace contrail
