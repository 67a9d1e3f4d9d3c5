#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace contrail::app {

Parsed parseCommandLine(int argc, char** argv) {
  Parsed p;
  Options& o = p.options;
  CLI::App cli{"Contrail: an endless 3D flight shooter.", "contrail"};
  cli.footer(
      "Keys: arrow keys (or A/D, or a gamepad stick) steer, F11 toggles fullscreen, Escape leaves\n"
      "a run for the main screen and quits from the main screen, closing the window ends the game.\n"
      "Exit codes: 0 done, 1 a run that failed (a screenshot not written), 2 a bad command line or\n"
      "no display.");
  auto* headless = cli.add_flag("--headless", o.headless, "run with no window at a fixed frame delta of 1/60 s");
  auto* scene = cli.add_option("--scene", o.scene, "scene to start in (default: the launch scene)");
  auto* seconds = cli.add_option("--seconds", o.seconds, "stop after S seconds of game time")
                      ->check(CLI::PositiveNumber)
                      ->type_name("S");
  auto* frames = cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::PositiveNumber)->type_name("N");
  seconds->excludes(frames);
  auto* seed = cli.add_option("--seed", o.seed, "seed of the game's random numbers, to replay a run")->type_name("N");
  auto* shot = cli.add_option("--screenshot", o.screenshot, "write what the camera sees as a PNG file")->type_name("FILE");
  cli.add_option("--at", o.screenshotAt, "when to take the screenshot, seconds of game time (default 3)")
      ->check(CLI::NonNegativeNumber)
      ->needs(shot)
      ->type_name("SECONDS");
  cli.add_option("--width", o.width, "window or picture width in pixels (default 1280)")->check(CLI::Range(16, 16384));
  cli.add_option("--height", o.height, "window or picture height in pixels (default 720)")->check(CLI::Range(16, 16384));
  cli.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (window only)")->excludes(headless);
  auto* controls = cli.add_option("--controls", o.controls,
                 "touch: tilt (arrows, A/D or a stick stand in) and taps; desktop: W/A/S/D and clicks or Right Ctrl")
      ->check(CLI::IsMember({"touch", "desktop"}))
      ->type_name("touch|desktop");
  auto* autopilot = cli.add_flag("--autopilot", o.autopilot, "the autopilot flies the run: it steers round obstacles, shoots enemies, takes refills");
  cli.add_option("--record-input", o.recordInput, "write the input the run received, frame by frame, to FILE")
      ->type_name("FILE");
  cli.add_option("--replay-input", o.replayInput,
                 "play the run of an input script again: its seed, scene, controls, autopilot and every frame's input")
      ->type_name("FILE")
      ->excludes(seed, scene, controls, autopilot);
  cli.add_flag("--soak", o.soak,
               "a restless player on top: random taps, pauses, resumes, new games and main menus; the summary adds "
               "memory, pool and chunk peaks");
  cli.add_flag("--verbose", o.verbose, "print the game's info log lines too (warnings and errors always show)");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    p.exitCode = cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "contrail: %s (contrail --help lists the options)\n", e.what());
    p.exitCode = 2;
  }
  return p;
}

}  // namespace contrail::app
