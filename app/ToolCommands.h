// `contrail tool ...`: the authoring and capture tools on the command line.
//
//   contrail tool record --scene NAME --object PATH --seconds S --out FILE
//   contrail tool record-changes --scene NAME --object PATH --seconds S --out FILE
//   contrail tool play-clip --scene NAME --object PATH --clip FILE [--screenshot FILE --at T]
//
// Each runs the scene headless at the game's fixed frame delta. The recorders attach their
// behaviour (Transform2Animation, or KesIKEffecterRecorder with Record() once a frame) to the
// object found at PATH, record for S seconds, build the clip and store it as a JSON motion clip
// (platform/anim/MotionClipFile.h); play-clip plays such a file on an object and can take a
// screenshot. Exit codes: 0 done; 1 a file that cannot be read or written, a damaged clip, a
// screenshot not taken; 2 a bad command line, an unknown scene or object. Every failure prints
// one line on stderr, and a failed recording leaves no file behind.
#pragma once

namespace contrail::app {

/// True when the command line asks for a tool (its first argument is "tool").
bool isToolCommand(int argc, char** argv);
/// Runs the tool named after "tool" in argv; returns the process exit code.
int runToolCommand(int argc, char** argv);

}  // namespace contrail::app
