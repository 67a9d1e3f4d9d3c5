/*
 * Turns argv into Options in two stages. CLI11 first matches the flags, applies the rules about
 * which ones go together and stores the numeric values as plain text; readReal, readWhole and
 * outOfRange then convert and bound that text, so each message can name the flag and quote what
 * was typed. A bad command line leaves through the refuse lambda with exit code 2, and help leaves
 * with the code CLI11 gives. When exitCode stays unset, the caller can start the run with the
 * options.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace contrail::app {

namespace {

constexpr double kLongestRun = 1e9;  // seconds of game time; about 30 years

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Numbers as a person writes them. Each returns nullopt with `why` set when the text is not one.
std::optional<double> readReal(const std::string& text, std::string& why) {
  if (text.empty()) {
    why = "an empty value is not a number";
    return std::nullopt;
  }
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it can't use, so "3x" leaves end on the x and is refused.
  // It also accepts "nan", which must be turned away here because the comparisons in outOfRange
  // are all false for NaN and would let it through.
  if (end == text.c_str() || *end != '\0' || std::isnan(v)) {
    why = quoted(text) + " is not a number";
    return std::nullopt;
  }
  // Infinity comes from a typed "inf" or from a value too big for a double, such as 1e999.
  if (std::isinf(v)) {
    why = quoted(text) + " is not a finite number";
    return std::nullopt;
  }
  return v;
}

// Tries an exact integer first, because going through double would round seeds above 2^53. Text
// that from_chars does not consume whole gets a second chance as a real: for "1e3" it stops at the
// e, readReal gives 1000, and that is whole and in range. "2.5" fails the floor test and is
// refused.
template <typename Int>
std::optional<Int> readWhole(const std::string& text, std::string& why) {
  Int v{};
  auto [ptr, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (err == std::errc() && ptr == text.data() + text.size()) return v;
  std::optional<double> real = readReal(text, why);
  if (!real) return std::nullopt;
  bool whole = *real == std::floor(*real);
  // The upper bound is exclusive because the largest 64-bit values round up when converted to
  // double: 2^64-1 becomes 2^64, and casting a double that big back would be undefined.
  if (whole && *real >= double(std::numeric_limits<Int>::min()) && *real < double(std::numeric_limits<Int>::max()))
    return static_cast<Int>(*real);  // written with an exponent, as in 1e3
  if (*real < 0 && std::numeric_limits<Int>::min() == 0)
    why = quoted(text) + " is negative";
  else if (!whole)
    why = quoted(text) + " is not a whole number";
  else
    why = quoted(text) + " is too large";
  return std::nullopt;
}

// Fifteen significant digits keep the limits used here free of exponents: 1e12 prints as
// 1000000000000.
std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// A value of `flag` must lie in [lo, hi] (or above lo when `aboveLo`); the message otherwise.
std::string outOfRange(const std::string& flag, const std::string& text, double v, double lo, bool aboveLo, double hi) {
  if (aboveLo && v <= lo) return flag + " must be more than " + number(lo) + " (got " + text + ")";
  if (v < lo) return flag + " must be at least " + number(lo) + " (got " + text + ")";
  if (v > hi) return flag + " must be at most " + number(hi) + " (got " + text + ")";
  return {};
}

}  // namespace

Parsed parseCommandLine(int argc, char** argv, const std::vector<std::string>& scenes) {
  Parsed p;
  Options& o = p.options;
  CLI::App cli{"Contrail: an endless 3D flight shooter.", "contrail"};
  cli.footer(
      "Keys: arrow keys (or A/D, or a gamepad stick) steer, F11 toggles fullscreen, Escape or P\n"
      "pauses a run, Escape quits from the main screen, closing the window ends the game.\n"
      "Without a display: contrail --headless --seconds 10 runs ten seconds of the game and prints a\n"
      "summary; contrail --screenshot shot.png --at 5 draws the picture of the fifth second.\n"
      "Exit codes: 0 done, 1 a run that failed (a screenshot not written), 2 a bad command line or\n"
      "no display, 130 and 143 ended by Ctrl+C (SIGINT) or SIGTERM.");
  std::string sceneList;
  // Three names A, B and C give "A (the default), B or C".
  for (size_t i = 0; i < scenes.size(); ++i)
    sceneList += (i == 0 ? "" : i + 1 == scenes.size() ? " or " : ", ") + scenes[i] + (i == 0 ? " (the default)" : "");
  std::string seconds, frames, seed, at, width, height;
  auto* headless = cli.add_flag("--headless", o.headless, "run with no window at a fixed frame delta of 1/60 s");
  auto* sceneOpt = cli.add_option("--scene", o.scene, "scene to start in: " + sceneList)->type_name("NAME");
  auto* secondsOpt = cli.add_option("--seconds", seconds, "stop after S seconds of game time")->type_name("S");
  auto* framesOpt = cli.add_option("--frames", frames, "stop after N frames")->type_name("N");
  secondsOpt->excludes(framesOpt);
  auto* seedOpt = cli.add_option("--seed", seed, "seed of the game's random numbers, to replay a run (0 to 2^64-1)")
                      ->type_name("N");
  auto* shot = cli.add_option("--screenshot", o.screenshot, "write what the camera sees as a PNG file")->type_name("FILE");
  auto* atOpt = cli.add_option("--at", at, "when to take the screenshot, seconds of game time (default 3)")
                    ->needs(shot)
                    ->type_name("SECONDS");
  auto* widthOpt = cli.add_option("--width", width, "window or picture width in pixels, 16 to 16384 (default 1280)")
                       ->type_name("W");
  auto* heightOpt = cli.add_option("--height", height, "window or picture height in pixels, 16 to 16384 (default 720)")
                        ->type_name("H");
  cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (window only)")->excludes(headless);
  auto* controls = cli.add_option("--controls", o.controls,
                                  "touch: tilt (arrows, A/D or a stick stand in) and taps; desktop: W/A/S/D and clicks or Right Ctrl")
                       ->check(CLI::IsMember({"touch", "desktop"}))
                       ->type_name("touch|desktop");
  auto* autopilot = cli.add_flag("--autopilot", o.autopilot,
                                 "the autopilot flies the run: it steers round obstacles, shoots enemies, takes refills");
  cli.add_option("--record-input", o.recordInput, "write the input the run received, frame by frame, to FILE")
      ->type_name("FILE");
  // The script's header already carries these four settings, so giving one beside it would be a
  // contradiction.
  cli.add_option("--replay-input", o.replayInput,
                 "play the run of an input script again: its seed, scene, controls, autopilot and every frame's input")
      ->type_name("FILE")
      ->excludes(seedOpt, sceneOpt, controls, autopilot);
  cli.add_flag("--soak", o.soak,
               "a restless player on top: random taps, pauses, resumes, new games and main menus; the summary adds "
               "memory, pool and chunk peaks");
  cli.add_flag("--verbose", o.verbose, "print the game's info log lines too (warnings and errors always show)");

  auto refuse = [&](const std::string& message) {
    std::fprintf(stderr, "contrail: %s (contrail --help lists the options)\n", message.c_str());
    p.exitCode = 2;
    return p;
  };
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError in CLI11, so its handler has to come first or --help
    // would be refused as an error. exit() prints the help and returns 0.
    p.exitCode = cli.exit(e);
    return p;
  } catch (const CLI::ParseError& e) {
    return refuse(e.what());
  }

  std::string why;
  if (secondsOpt->count()) {
    auto v = readReal(seconds, why);
    if (!v) return refuse("--seconds: " + why);
    if (auto bad = outOfRange("--seconds", seconds, *v, 0, true, kLongestRun); !bad.empty()) return refuse(bad);
    o.seconds = *v;
  }
  if (framesOpt->count()) {
    auto v = readWhole<long long>(frames, why);
    if (!v) return refuse("--frames: " + why);
    // The conversion to double is exact for every count up to the limit, as 1e12 lies well below
    // 2^53.
    if (auto bad = outOfRange("--frames", frames, double(*v), 1, false, 1e12); !bad.empty()) return refuse(bad);
    o.frames = *v;
  }
  if (seedOpt->count()) {
    auto v = readWhole<std::uint64_t>(seed, why);
    if (!v) return refuse("--seed: " + why + "; a seed is a whole number from 0 to 18446744073709551615");
    o.seed = *v;
  }
  // An empty path stands for no screenshot, so accepting one here would silently drop the request.
  if (shot->count() && o.screenshot.empty()) return refuse("--screenshot needs a file name");
  if (atOpt->count()) {
    auto v = readReal(at, why);
    if (!v) return refuse("--at: " + why);
    // Unlike --seconds, 0 is accepted here, since the lower bound is inclusive.
    if (auto bad = outOfRange("--at", at, *v, 0, false, kLongestRun); !bad.empty()) return refuse(bad);
    o.screenshotAt = *v;
  }
  // Both sizes share the same checks; the tuple holds pointers, so the write through out lands in
  // o. 16 and 16384 pass, 15 and 16385 are refused.
  for (auto [opt, text, out, flag] : {std::tuple{widthOpt, &width, &o.width, "--width"},
                                      std::tuple{heightOpt, &height, &o.height, "--height"}}) {
    if (!opt->count()) continue;
    auto v = readWhole<int>(*text, why);
    if (!v) return refuse(std::string(flag) + ": " + why);
    if (auto bad = outOfRange(flag, *text, *v, 16, false, 16384); !bad.empty()) return refuse(bad);
    *out = *v;
  }
  return p;
}

}  // namespace contrail::app
