/*
 * Samples a clip's curves at one time and writes the result to transforms. applyMotionClip() does
 * this for a single moment, gathering the components per node first; the player's coroutine calls
 * it once a frame with a time derived from the engine seconds elapsed since play().
 */
#include "platform/anim/MotionClipPlayer.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace contrail {
namespace {

// Takes one name per turn: "Body/Wing" asks the root for "Body", then that node for "Wing". A name
// not found ends the walk with null.
Transform* nodeAt(Transform& root, std::string_view path) {
  Transform* node = &root;
  while (node && !path.empty()) {
    size_t slash = path.find('/');
    node = node->find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

// A node's pose being assembled from its curves before it is written once.
struct Pose {
  Transform* node;
  Vec3 position, scale;
  Quat rotation;
  bool moved = false, turned = false, scaled = false;
};

}  // namespace

int applyMotionClip(const MotionClip& clip, Transform& root, float time) {
  std::vector<Pose> poses;
  int bound = 0;
  for (const CurveBinding& b : clip.curves) {
    std::string_view prop = b.property;
    size_t dot = prop.rfind('.');
    // The dot must be the last character but one: in "localPosition.x" it is at 13 of 15
    // characters, so 13 + 2 fits.
    if (dot == std::string_view::npos || dot + 2 != prop.size()) continue;
    std::string_view group = prop.substr(0, dot);
    char axis = prop[dot + 1];
    int i = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : axis == 'w' ? 3 : -1;
    if (i < 0 || (i == 3 && group != "localRotation")) continue;
    if (group != "localPosition" && group != "localRotation" && group != "localScale") continue;
    if (b.curve.keys().empty()) continue;  // a curve with no keys says nothing about the pose
    Transform* node = nodeAt(root, b.path);
    if (!node) continue;
    Pose* pose = nullptr;
    for (Pose& p : poses)
      if (p.node == node) pose = &p;
    if (!pose) {
      // Starts from the node's present pose, so components without a curve are written back
      // unchanged.
      poses.push_back({node, node->localPosition(), node->localScale(), node->localRotation()});
      pose = &poses.back();
    }
    float v = b.curve.evaluate(time);
    if (group == "localPosition") {
      pose->position[i] = v;
      pose->moved = true;
    } else if (group == "localScale") {
      pose->scale[i] = v;
      pose->scaled = true;
    } else {
      float* component[4] = {&pose->rotation.x, &pose->rotation.y, &pose->rotation.z, &pose->rotation.w};
      *component[i] = v;
      pose->turned = true;
    }
    ++bound;
  }
  for (Pose& p : poses) {
    if (p.moved) p.node->setLocalPosition(p.position);
    if (p.turned) {
      // Normalising needs all four components, hence after the loop. A length near zero or not
      // finite can't be divided by, so the rotation then stays as it is.
      float len = glm::length(p.rotation);
      if (len > 1e-6f && std::isfinite(len)) p.node->setLocalRotation(p.rotation / len);
    }
    if (p.scaled) p.node->setLocalScale(p.scale);
  }
  return bound;
}

void MotionClipPlayer::play() {
  // Ends any earlier run, so two coroutines never write the pose at once.
  stop();
  elapsed_ = 0;
  playing_ = true;
  // run() writes its first pose inside this call, so elapsed_ must already be reset.
  routine_ = startRoutine(run());
  if (!routine_) playing_ = false;
}

void MotionClipPlayer::stop() {
  if (routine_) stopRoutine(routine_);
  routine_ = {};
  playing_ = false;
}

float MotionClipPlayer::clipTime() const {
  float t = startTime + elapsed_ * speed;
  float length = clip ? clip->length() : 0;
  if (loop && length > 0) {
    // fmod keeps the sign, so playing backwards needs the shift: length 2 and t = -0.5 give 1.5.
    t = std::fmod(t, length);
    if (t < 0) t += length;
  }
  return t;
}

Routine MotionClipPlayer::run() {
  // Step 6 of every frame, from the frame after play() on; play() itself writes the first pose.
  while (true) {
    if (clip) applyMotionClip(*clip, transform(), clipTime());
    co_await WaitFrame{};
    elapsed_ += Time::deltaTime();
  }
}

}  // namespace contrail
