// KesIKEffecterRecorder: a capture tool for posing targets by hand in time with a sound track.
// It keeps its own recording clock, which advances by the physics step only while the recording
// is not paused, and starts and pauses the audio source on its own object in step with it. Each
// Record() gives every watched node that has moved or turned since its last stored sample a new
// sample stamped with that clock; a node that has not changed stores nothing. Per node a
// TransformExtended holds the samples and builds a clip of seven curves (local position x, y, z
// and rotation x, y, z, w) that plays back on the node itself (path "").
//
// Lifecycle: paused from creation; `recordings` are made once, at onBegin, one per entry of
// `list` (nodes added later are not watched); records only grow. Record(), StartRec() and
// PauseRec() are called from outside (`contrail tool record-changes` calls Record() once a frame);
// nothing in a run uses the recorder. Every Record() writes one log line per watched node:
// "No diff" or " diff".
#pragma once

#include <string>
#include <vector>

#include "platform/anim/MotionClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/Transform.h"

namespace contrail {

/// One sample: a node's local position and rotation at a time of the recording clock.
struct TransformDataWithTime {
  TransformDataWithTime() = default;
  /// Copies the local position and rotation of `t`, stamped with `time` (seconds).
  TransformDataWithTime(const Transform& t, float time)
      : localPosition(t.localPosition()), localRotation(t.localRotation()), time(time) {}

  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  float time = 0;
};

/// The samples of one watched node.
class TransformExtended {
 public:
  TransformExtended() = default;
  /// Watches `t`, starting from where it stands now.
  explicit TransformExtended(Transform& t);

  Ref<Transform> transform;
  std::string Name;
  MotionClipPtr clip;
  std::vector<TransformDataWithTime> records;

  /// Stores a sample at `time` if the node has moved (squared distance ≥ 1e-10) or turned
  /// (four-component dot product ≤ 1 − 1e-6, so a negated rotation counts as turned) since
  /// the last stored sample. A destroyed node stores nothing.
  void Record(float time);
  /// Builds `clip` from `records`: seven curves on the path "", tangents smoothed. Replaces the
  /// clip on every call.
  void CreateAnimationClip();

 private:
  static void SmoothTangents(KeyCurve& c);
  Vec3 m_lastLocalPostion{0};
  Quat m_lastLocalRotation{1, 0, 0, 0};
};

class KesIKEffecterRecorder : public SceneBehaviour {
 public:
  std::vector<Ref<Transform>> list;
  std::vector<TransformExtended> recordings;
  /// Whether the recording clock stands still.
  bool paused = true;

  void onBegin() override;
  void onPhysicsStep() override;

  /// Samples every watched node that has changed, at the clock's current reading.
  void Record();
  /// Lets the clock run and plays the sound track.
  void StartRec();
  /// Stops the clock and pauses the sound track.
  void PauseRec();

  /// The recording clock, seconds.
  float customTime() const { return m_customTime; }

 private:
  AudioSource* track();
  Ref<AudioSource> audioSource;
  float m_customTime = 0;
};

}  // namespace contrail
