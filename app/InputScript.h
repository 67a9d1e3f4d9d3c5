// Input scripts: the input a run received, frame by frame, so that the run can be played again
// exactly (`--record-input FILE`, `--replay-input FILE`).
//
// RecordingInput sits between the device backend and the engine's input module: every poll it
// passes the device's state through and keeps it with the frame's delta. save() writes the
// script once the run ends, to a temporary file in the target's folder that is renamed over the
// target, so an interrupted write never leaves a partial script. ReplayInput reads a whole
// script first and refuses a damaged or truncated one; it then hands out one frame per poll.
//
// A script is text: a header (format, seed, scene, controls, autopilot), one line per frame
// (delta, keys held, pointer held/pressed/released and position, acceleration, stick, screen
// size, touches; floats written exactly, in hexadecimal), and a closing line with the frame
// count and a checksum of everything above it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace contrail::app {

/// What a script says about the run it was recorded from.
struct ScriptHeader {
  std::uint64_t seed = 0;
  std::string scene;
  std::string controls = "touch";
  bool autopilot = false;
};

struct ScriptFrame {
  float delta = 0;  // seconds
  InputState state;
};

class RecordingInput final : public InputBackend {
 public:
  RecordingInput(InputBackend* device, ScriptHeader header) : device_(device), header_(std::move(header)) {}
  /// The delta of the frame about to run; the next poll records it.
  float nextDelta = 0;
  void poll(InputState& state) override;
  std::size_t frames() const { return frames_.size(); }
  /// Writes the script; false with `why` set when it cannot be written.
  bool save(const std::string& path, std::string* why) const;

 private:
  InputBackend* device_;
  ScriptHeader header_;
  std::vector<ScriptFrame> frames_;
};

class ReplayInput final : public InputBackend {
 public:
  /// Reads and checks the whole script; false with `why` set for a missing, damaged or
  /// truncated one.
  bool load(const std::string& path, std::string* why);
  const ScriptHeader& header() const { return header_; }
  /// Frames not yet handed out.
  bool finished() const { return next_ >= frames_.size(); }
  /// The delta of the next frame to run.
  float nextDelta() const { return finished() ? 0.0f : frames_[next_].delta; }
  /// Hands out the next frame (the last one again once the script is over).
  void poll(InputState& state) override;
  std::size_t frames() const { return frames_.size(); }

 private:
  ScriptHeader header_;
  std::vector<ScriptFrame> frames_;
  std::size_t next_ = 0;
};

/// The text of a script (for tests and save()).
std::string formatScript(const ScriptHeader& header, const std::vector<ScriptFrame>& frames);
/// Parses a script's text; false with `why` set when it is damaged or truncated.
bool parseScript(const std::string& text, ScriptHeader& header, std::vector<ScriptFrame>& frames, std::string* why);

}  // namespace contrail::app
