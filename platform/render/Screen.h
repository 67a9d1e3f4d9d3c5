// Screen: the device's display settings the game can ask for. The sleep timeout says how long
// the display may stay idle before it dims (a screensaver on a desktop); kNeverSleep keeps it
// lit while the game runs. Set from any hook; with a window open (SDL video running) it takes
// effect at once. Headless, it is only remembered.
#pragma once

namespace contrail::Screen {

inline constexpr int kNeverSleep = -1;    // never dim while the game runs
inline constexpr int kSystemSetting = -2;  // the device's own timeout

void setSleepTimeout(int value);
int sleepTimeout();

}  // namespace contrail::Screen
