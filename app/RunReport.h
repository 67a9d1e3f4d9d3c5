// What a headless run reports at its end: how long the plane flew before it crashed, a hash of
// the final game state (so two runs can be compared: the same seed and input give the same
// hash), and, for soak runs, the peaks of memory, pools and chunks.
//
// The app calls RunWatch::afterFrame after every engine frame and reads the figures once the
// run is over.
#pragma once

#include <cstdint>
#include <string>

namespace contrail {
class Engine;
}

namespace contrail::app {

/// A hash of the game's state: the player's transform, distance, kills and shots, every active
/// object's name and transform, and the random generator's state.
std::uint64_t gameStateHash(const Engine& engine);

class RunWatch {
 public:
  /// Notes the frame just run, which lasted `delta` seconds.
  void afterFrame(const Engine& engine, float delta);

  /// Seconds of flight (the player's time channel running, the plane not crashed) in the last
  /// run of the game scene; 0 when none was played.
  float survived() const { return survived_; }
  /// Runs of the game scene begun, the longest flight among them, and the flights of all.
  int runs() const { return runs_; }
  float longest() const { return longest_; }
  float totalFlown() const { return total_; }

  /// Soak figures, sampled once a second of frames: the most copies made by one pool, the most
  /// chunks the world held, and the process's peak and current resident memory (KiB).
  int largestPool() const { return largestPool_; }
  std::string largestPoolName() const { return largestPoolName_; }
  int mostChunks() const { return mostChunks_; }
  static long peakRssKiB();
  static long rssKiB();
  bool sampleSoak = false;

 private:
  void sample(const Engine& engine);
  int sceneToken_ = -1;
  int runs_ = 0;
  float survived_ = 0, longest_ = 0, total_ = 0;
  long long frames_ = 0;
  int largestPool_ = 0, mostChunks_ = 0;
  std::string largestPoolName_;
};

}  // namespace contrail::app
