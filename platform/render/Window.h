// Window: the game's window on the screen, with an OpenGL 3.3 core context (SDL backend).
//
// open() makes a resizable, high-DPI aware window that presents with vsync; it returns null
// with the reason when there is no display to open it on. width()/height() are the drawable
// size in pixels, which on a high-DPI screen is larger than the window's size in points.
// The window's events (close, resize, F11) arrive through the SDL input backend
// (platform/input/SdlInput.h), which calls the operations below.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/RenderSurface.h"

namespace contrail {

struct WindowOptions {
  std::string title = "Contrail";
  int width = 1280;  // points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
};

class Window : public RenderSurface {
 public:
  /// Opens the window; null (and `whyNot` set) when there is no display or no GL 3.3.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string* whyNot = nullptr);

  /// Shows what was drawn (swaps buffers; waits for the display's refresh with vsync).
  virtual void present() = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  void toggleFullscreen() { setFullscreen(!fullscreen()); }
  /// The player closed the window (or the system asked the program to end).
  virtual bool closeRequested() const = 0;
  virtual void requestClose() = 0;
  /// Size in points (the unit of mouse positions); the drawable size is width() x height().
  virtual Vec2 pointSize() const = 0;
  /// Reads the drawable size again (after a resize or a move to another screen).
  virtual void refreshSize() = 0;
  /// Whether present() waits for the display's refresh (false when the driver refused vsync).
  virtual bool vsync() const = 0;
};

}  // namespace contrail
