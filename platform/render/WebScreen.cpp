// The browser backend of Screen: a page cannot hold the display awake by itself (a wake lock
// needs the player's consent each visit), so the timeout is only remembered.
#ifdef __EMSCRIPTEN__

#include "platform/render/Screen.h"

namespace contrail::Screen {

namespace {
int g_sleepTimeout = kSystemSetting;
}  // namespace

void setSleepTimeout(int value) { g_sleepTimeout = value; }
int sleepTimeout() { return g_sleepTimeout; }

}  // namespace contrail::Screen

#endif
