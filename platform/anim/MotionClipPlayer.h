// MotionClipPlayer: plays a MotionClip on its object and the nodes below it.
//
// Each curve is bound to a node path below the player's object ("" is the object itself,
// "Body/Wing" a grandchild) and one of the transform properties "localPosition.x|y|z",
// "localRotation.x|y|z|w" and "localScale.x|y|z"; a node without a curve for a component keeps
// that component as it stands, and rotations are normalised after the curves are read. Curves
// of other paths or properties are left alone.
//
// Lifecycle: play() starts from time 0 (or `startTime`); the player then writes the clip's pose
// once a frame in step 6 of the frame (after every onFrame, before every onLateFrame), so the
// clip has the last word over behaviours that move the object in onFrame and a chase camera
// following in onLateFrame sees the pose of this frame. Without `loop` the last pose holds once
// the clip has ended. Deactivating the object stops the playing; play() starts it again.
#pragma once

#include "platform/anim/MotionClip.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class Transform;

/// Writes the pose of `clip` at `time` (seconds) onto `root` and the nodes below it.
/// Returns how many curves found their node and property.
int applyMotionClip(const MotionClip& clip, Transform& root, float time);

class MotionClipPlayer : public SceneBehaviour {
 public:
  MotionClipPtr clip;
  bool loop = false;
  float speed = 1.0f;      // clip seconds per second of engine time
  float startTime = 0.0f;  // clip seconds at which play() starts

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  /// Clip seconds reached (wrapped into the clip's length while looping).
  float clipTime() const;

 private:
  Routine run();
  float elapsed_ = 0;  // engine seconds since play()
  bool playing_ = false;
  RoutineHandle routine_;
};

}  // namespace contrail
