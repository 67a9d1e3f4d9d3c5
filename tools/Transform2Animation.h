// Transform2Animation: a capture tool for content authors. It samples the local position,
// rotation and scale of a list of nodes while something moves them (physics, a script, a person
// at the controls), once per rendered frame or once per physics step, and turns the samples into
// a MotionClip whose curves replay that motion: each property's curve thinned by the
// Ramer–Douglas–Peucker simplification (PointSimplifier) at 1 − Accuracy, its tangents smoothed.
//
// Lifecycle: idle until StartRecording; recording until StopRecording (the routine then ends at
// its next step without another sample); the samples stay in recordElements until the next
// StartRecording, and BuildAnimationClip can build from them any number of times. Deactivating
// the object stops the routine but leaves IsRecording true, so StartRecording does nothing until
// StopRecording has been called. Nothing in a run uses it: `contrail tool record` drives it from
// the command line and stores the clip with saveMotionClip.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/MotionClip.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/Transform.h"

namespace contrail {

/// One sample of a node.
struct DataOfTransform {
  Vec3 LocalPosition{0};
  Quat LocalRotation{1, 0, 0, 0};
  Vec3 LocalScale{1};
  float time = 0;  // seconds since the recording began
};

/// The samples of one recorded node.
class RecordElement {
 public:
  RecordElement() = default;
  /// Records `trans`, with sample times measured from `timeStarted` (seconds of the clock used).
  RecordElement(Transform* trans, float timeStarted) : transform(trans), _timeStarted(timeStarted) {}

  Ref<Transform> transform;
  std::vector<DataOfTransform> ListOfDataTransform;
  float Accuracy = 0.1f;

  /// Appends a sample timed by the frame clock / the physics clock (the latest step's time). A
  /// node that has been destroyed gives no sample.
  void AddKey_DeltaTime();
  void AddKey_FixDeltaTime();
  /// The simplified, smoothed curve of one property ("localPosition.x" ... "localScale.z");
  /// any other name reads 0 in every sample.
  KeyCurve GetAnimationCurve(const std::string& mode) const;
  /// Smooths the tangents of every key of `curve` with weight 0.5.
  static void SmoothCurve(KeyCurve& curve);
  /// The names from the first node below `mainParent` down to the recorded node, joined by
  /// "/"; "" for `mainParent` itself. A node outside `mainParent` gives its path from its root.
  std::string RelativePath(const Transform& mainParent) const;

 private:
  friend class Transform2Animation;
  void addKey(float clock);
  float _timeStarted = 0;
};

class Transform2Animation : public SceneBehaviour {
 public:
  enum RecordInterval { DeltaTime = 0, FixedDeltaTime = 1 };

  RecordInterval currentRecordInterval = DeltaTime;
  /// The simplification keeps a point at least 1 − Accuracy off the simplified line (seconds and
  /// property units together). At 1 or more every point off the line is kept.
  float Accuracy = 0.1f;
  bool recordLocalPosition = true;
  bool recordLocalRotation = true;
  bool recordLocalScale = false;
  /// The nodes to record: this object's own node or nodes below it. Must not change while
  /// recording.
  std::vector<Ref<Transform>> _recordList;
  MotionClipPtr generatedAnimationClip;
  std::vector<RecordElement> recordElements;

  bool IsRecording() const { return isRecording; }
  /// Starts a recording unless one is running.
  void StartRecording();
  /// Ends the running recording.
  void StopRecording() { isRecording = false; }
  /// Builds generatedAnimationClip from the samples of the last recording.
  void BuildAnimationClip();

  /// The clock reading at which the current recording began (seconds).
  float TimeRecordingStarted() const { return timeRecordingStarted; }

 private:
  void InitRecordElements(float timeStarted);
  void AddRecordKey_DeltaTime();
  /// `inStep`: called from inside a physics step, whose time is one step past the latest.
  void AddRecordKey_FixedDeltaTime(bool inStep = false);
  Routine Record_DeltaTime();
  Routine Record_FixedDeltaTime();

  bool isRecording = false;
  float timeRecordingStarted = 0;
};

}  // namespace contrail
