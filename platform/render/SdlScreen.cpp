// The SDL backend of Screen: the screensaver switch.
#include <SDL.h>

#include "platform/render/Screen.h"

namespace contrail::Screen {

namespace {
int g_sleepTimeout = kSystemSetting;
}  // namespace

void setSleepTimeout(int value) {
  g_sleepTimeout = value;
  // Without SDL video there is no display to keep awake; SDL's own default on a window that
  // opens later is to keep the screen awake as well.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (value == kNeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int sleepTimeout() { return g_sleepTimeout; }

}  // namespace contrail::Screen
