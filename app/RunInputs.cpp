/*
 * Stacks input backends over the device, each layer wrapping the one below: replay, then soak,
 * then the recorder on the outside, so a recording holds what the engine receives. attach() comes
 * first; delta() must then be called ahead of each frame's poll.
 */
#include "app/RunInputs.h"

#include <cstdio>

namespace contrail::app {

RunInputs::RunInputs(const Options& o, ScriptHeader header, std::unique_ptr<ReplayInput> replay)
    : recordPath_(o.recordInput), header_(std::move(header)), replay_(std::move(replay)), wantSoak_(o.soak) {}

namespace {
// While replaying, the device is still polled (a window keeps answering, and its close button
// works), but what it reports is dropped for the script's frame.
class DeviceThenReplay final : public InputBackend {
 public:
  DeviceThenReplay(InputBackend* device, ReplayInput& replay) : device_(device), replay_(replay) {}
  void poll(InputState& state) override {
    if (device_) device_->poll(scratch_);
    replay_.poll(state);
  }

 private:
  InputBackend* device_;
  ReplayInput& replay_;
  InputState scratch_;
};
}  // namespace

InputBackend* RunInputs::attach(InputBackend* device) {
  InputBackend* b = device;
  if (replay_) {
    replayOverDevice_ = std::make_unique<DeviceThenReplay>(device, *replay_);
    b = replayOverDevice_.get();
  }
  // A replayed script already contains the taps of a soak it was recorded from, so no second
  // player is added.
  if (wantSoak_ && !replay_) {
    soak_ = std::make_unique<SoakInput>(b, header_.seed);
    b = soak_.get();
  }
  if (!recordPath_.empty()) {
    recorder_ = std::make_unique<RecordingInput>(b, header_);
    b = recorder_.get();
  }
  return b;
}

float RunInputs::delta(float wanted) {
  float d = replay_ ? replay_->nextDelta() : wanted;
  // Hands the recorder the same delta the frame runs with, so its next poll stores the matching
  // pair.
  if (recorder_) recorder_->nextDelta = d;
  return d;
}

bool RunInputs::save() const {
  if (!recorder_) return true;
  std::string why;
  if (recorder_->save(recordPath_, &why)) return true;
  std::fprintf(stderr, "contrail: cannot write the input script \"%s\": %s\n", recordPath_.c_str(), why.c_str());
  return false;
}

}  // namespace contrail::app
