// The command line of `contrail`: what a run is asked to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace contrail::app {

struct Options {
  bool headless = false;
  std::string scene;                   // empty: the default scene
  std::optional<double> seconds;       // stop after this much game time (seconds)
  std::optional<long long> frames;     // stop after this many frames
  std::optional<std::uint64_t> seed;   // empty: a fresh seed, printed in the summary
  std::string screenshot;              // PNG to write, empty for none
  double screenshotAt = 3.0;           // seconds of game time
  int width = 1280, height = 720;      // pixels of the window (points) or the offscreen picture
  bool fullscreen = false;
  std::string controls = "touch";      // the run's input source: "touch" or "desktop"
  bool verbose = false;                // print the game's info lines too, not only warnings and errors
  bool autopilot = false;              // the autopilot flies the run
  std::string recordInput;             // input script to write, empty for none
  std::string replayInput;             // input script to play back, empty for none
  bool soak = false;                   // add random taps, pauses and screen clicks; report memory and pools
};

/// Parses argv; `scenes` are the names --scene takes (named in --help). Returns the options, or
/// the process exit code when the program must end now: 0 after --help, 2 (with one message on
/// stderr) for a bad command line.
struct Parsed {
  Options options;
  std::optional<int> exitCode;
};
Parsed parseCommandLine(int argc, char** argv, const std::vector<std::string>& scenes);

}  // namespace contrail::app
