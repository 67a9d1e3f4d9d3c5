// The browser backend of Screen: kNeverSleep holds a screen wake lock where the browser has one
// (secure pages only), taken again whenever the page comes back into view, since browsers drop
// it when the page is hidden; any other value lets it go. Without the API, the value is only
// remembered.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "platform/render/Screen.h"

namespace contrail::Screen {

namespace {
int g_sleepTimeout = kSystemSetting;
}  // namespace

void setSleepTimeout(int value) {
  g_sleepTimeout = value;
  EM_ASM(
      {
        var wanted = $0 != 0;
        if (!navigator.wakeLock) return;
        if (!Module.contrailWakeLock) {
          Module.contrailWakeLock = {};  // (no comma outside parentheses in a macro argument)
          Module.contrailWakeLock.wanted = false;
          Module.contrailWakeLock.lock = null;
          Module.contrailWakeLock.take = function() {
            var w = Module.contrailWakeLock;
            if (!w.wanted || w.lock || document.hidden) return;
            navigator.wakeLock.request('screen').then(function(lock) {
              w.lock = lock;
              lock.addEventListener('release', function() { w.lock = null; });
              if (!w.wanted) lock.release();
            }).catch(function() {});  // refused (an insecure page, low battery): the screen may dim
          };
          document.addEventListener('visibilitychange', Module.contrailWakeLock.take);
        }
        var w = Module.contrailWakeLock;
        w.wanted = wanted;
        if (wanted) w.take();
        else if (w.lock) w.lock.release();
      },
      value == kNeverSleep);
}

int sleepTimeout() { return g_sleepTimeout; }

}  // namespace contrail::Screen

#endif
