// RunInputs: the input a run is played with, between the device backend (SDL in a window, a
// still scripted input headless) and the engine's input module: a replayed script in place of
// the device (--replay-input), the soak's restless player over it (--soak), and a recording of
// whatever reaches the engine (--record-input). main() builds one per run, asks it for each
// frame's delta, and saves the recording when the run is over.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/SoakInput.h"

namespace contrail::app {

class RunInputs {
 public:
  /// `replay` is a loaded script or null; `header` describes this run for a recording.
  RunInputs(const Options& o, ScriptHeader header, std::unique_ptr<ReplayInput> replay);

  /// The backend to give the engine, built over `device`.
  InputBackend* attach(InputBackend* device);
  /// The delta the next frame must run with: the script's while replaying, else `wanted`.
  float delta(float wanted);
  /// A replayed script has run out of frames.
  bool finished() const { return replay_ && replay_->finished(); }
  /// Writes the recording, if one was asked for; false (with one message) when it cannot be.
  bool save() const;

  const SoakInput* soak() const { return soak_.get(); }

 private:
  std::string recordPath_;
  ScriptHeader header_;
  std::unique_ptr<ReplayInput> replay_;
  std::unique_ptr<InputBackend> replayOverDevice_;
  std::unique_ptr<SoakInput> soak_;
  std::unique_ptr<RecordingInput> recorder_;
  bool wantSoak_ = false;
};

}  // namespace contrail::app
