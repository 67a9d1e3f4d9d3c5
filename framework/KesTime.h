// Time channels: gameplay motion multiplies the frame delta by its channel's time scale, so
// pausing (scales 0) freezes it while engine-timed waits, menus and the camera go on.
//
// KesTimeManager::Instance() is the one process-wide table; ORV_Time prepares it with three
// channels (Player 0, UI 1, Other 2) in its onBegin. Prepare only acts the first time.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesTime {
 public:
  float timeScale = 1.0f;
  /// The engine's frame delta (seconds) times this channel's scale.
  float deltaTime() const { return Time::deltaTime() * timeScale; }
};

class KesTimeManager {
 public:
  static KesTimeManager& Instance();
  /// Makes `size` channels at scale 1, unless the table exists already.
  void Prepare(int size);
  /// Channel `index`. A read before any Prepare prepares the game's three channels at scale 1
  /// (an object activated while its scene is still being built reads channels before ORV_Time
  /// has begun). An index outside the table logs one error and reads a spare channel at scale 1.
  KesTime& Item(int index) {
    if (prepared_ && index >= 0 && static_cast<size_t>(index) < timeParameters.size())
      return timeParameters[static_cast<size_t>(index)];
    return slowItem(index);
  }
  KesTime& operator[](int index) { return Item(index); }
  int Count() const { return static_cast<int>(timeParameters.size()); }
  bool Prepared() const { return prepared_; }
  /// Forgets the table, as a new process would start (tests).
  static void ResetForNewProcess();
  /// The number of channels a read before Prepare makes.
  static constexpr int kDefaultChannels = 3;

 private:
  KesTime& slowItem(int index);
  std::vector<KesTime> timeParameters;
  KesTime spare_;
  bool prepared_ = false;
  bool reportedOutOfRange_ = false;
};

class ORV_Time : public SceneBehaviour {
 public:
  static constexpr int Player = 0;
  static constexpr int UI = 1;
  static constexpr int Other = 2;
  void onBegin() override { KesTimeManager::Instance().Prepare(3); }
};

/// Waits `delay` seconds of channel time, counted at the end of each frame; stands still while
/// the channel's scale is 0. A delay of 0 or less ends at once. Use as
/// `co_await KesChannelWait(ORV_Time::Other, 2.0f);`.
inline Routine KesChannelWait(int channel, float delay) {
  float counter = 0;
  while (counter < delay) {
    counter += KesTimeManager::Instance()[channel].deltaTime();
    co_await WaitEndOfFrame{};
  }
}

}  // namespace contrail
