/*
 * Samples the local transforms of a list of nodes and turns the samples into animation curves.
 * StartRecording launches one of two routines, which notes the start time, rebuilds recordElements
 * and then appends samples frame by frame or step by step until isRecording is cleared.
 * BuildAnimationClip later reads those samples, thins and smooths the curve of each chosen
 * property and files it under the node's path. Nodes and their samples are matched by index
 * between _recordList and recordElements.
 */
#include "tools/Transform2Animation.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "tools/PhysicsClock.h"
#include "tools/PointSimplifier.h"

namespace contrail {

// ---- RecordElement -------------------------------------------------------------------------

void RecordElement::addKey(float clock) {
  Transform* t = transform.get();
  if (!t) return;
  // Times are kept relative to the start: a clock of 12.5 in a recording begun at 12 gives 0.5.
  ListOfDataTransform.push_back({t->localPosition(), t->localRotation(), t->localScale(), clock - _timeStarted});
}

void RecordElement::AddKey_DeltaTime() { addKey(Time::time()); }

void RecordElement::AddKey_FixDeltaTime() { addKey(PhysicsClock::now()); }

KeyCurve RecordElement::GetAnimationCurve(const std::string& mode) const {
  auto pick = [&](const DataOfTransform& d) -> float {
    if (mode == "localPosition.x") return d.LocalPosition.x;
    if (mode == "localPosition.y") return d.LocalPosition.y;
    if (mode == "localPosition.z") return d.LocalPosition.z;
    if (mode == "localRotation.x") return d.LocalRotation.x;
    if (mode == "localRotation.y") return d.LocalRotation.y;
    if (mode == "localRotation.z") return d.LocalRotation.z;
    if (mode == "localRotation.w") return d.LocalRotation.w;
    if (mode == "localScale.x") return d.LocalScale.x;
    if (mode == "localScale.y") return d.LocalScale.y;
    if (mode == "localScale.z") return d.LocalScale.z;
    return 0;
  };
  std::vector<Vec2> points;
  points.reserve(ListOfDataTransform.size());
  for (const DataOfTransform& d : ListOfDataTransform) points.emplace_back(d.time, pick(d));
  // With Accuracy 0.1 the threshold is 0.9, so a stretch whose farthest sample lies 0.5 off the
  // line between its ends keeps only those ends. With no samples the result is empty, and so is
  // the curve.
  std::vector<Vec2> kept = PointSimplifier::RamerDouglasPeucker(points, 1 - Accuracy, 0, -1);
  // Keys go in one by one, so that the second copy of a lone sample stays a key of its own.
  KeyCurve curve;
  for (Vec2 p : kept) curve.addKey({p.x, p.y, 0, 0});
  SmoothCurve(curve);
  return curve;
}

void RecordElement::SmoothCurve(KeyCurve& curve) {
  for (int i = 0; i < curve.length(); ++i) curve.smoothTangents(i, 0.5f);
}

std::string RecordElement::RelativePath(const Transform& mainParent) const {
  std::string path;
  // Climbs from the node and puts each name in front, so C under B under mainParent gives "B/C".
  // The null test ends the climb at the root for a node that is not below mainParent.
  for (const Transform* t = transform.get(); t && t != &mainParent; t = t->parent())
    path = path.empty() ? t->sceneObject().name : t->sceneObject().name + "/" + path;
  return path;
}

// ---- Transform2Animation -------------------------------------------------------------------

void Transform2Animation::StartRecording() {
  // A second routine would clear the samples of the first and then append to the same elements.
  if (isRecording) return;
  isRecording = true;
  if (currentRecordInterval == FixedDeltaTime)
    startRoutine(Record_FixedDeltaTime());
  else
    startRoutine(Record_DeltaTime());
}

void Transform2Animation::InitRecordElements(float timeStarted) {
  recordElements.clear();
  recordElements.reserve(_recordList.size());
  for (const Ref<Transform>& t : _recordList) {
    recordElements.emplace_back(t.get(), timeStarted);
    recordElements.back().Accuracy = Accuracy;
  }
}

void Transform2Animation::AddRecordKey_DeltaTime() {
  // Both sizes bound the loop, so a list that has grown since InitRecordElements cannot index past
  // the sample sets.
  for (size_t i = 0; i < _recordList.size() && i < recordElements.size(); ++i) recordElements[i].AddKey_DeltaTime();
}

void Transform2Animation::AddRecordKey_FixedDeltaTime(bool inStep) {
  // PhysicsClock has not yet counted a step that is still under way: inside the eleventh step it
  // reads ten, and the added step stamps the sample as eleven.
  float clock = PhysicsClock::now() + (inStep ? Engine::kFixedStep : 0.0f);
  for (size_t i = 0; i < _recordList.size() && i < recordElements.size(); ++i) recordElements[i].addKey(clock);
}

Routine Transform2Animation::Record_DeltaTime() {
  timeRecordingStarted = Time::time();
  InitRecordElements(timeRecordingStarted);
  while (isRecording) {
    AddRecordKey_DeltaTime();
    co_await WaitEndOfFrame{};
  }
}

Routine Transform2Animation::Record_FixedDeltaTime() {
  // Read from the same clock as the samples, so that the first one gets time 0.
  timeRecordingStarted = PhysicsClock::now();
  InitRecordElements(timeRecordingStarted);
  // The first sample is taken between steps; the others in the step that resumed the routine,
  // after its onPhysicsStep pass.
  bool inStep = false;
  while (isRecording) {
    AddRecordKey_FixedDeltaTime(inStep);
    co_await WaitPhysicsStep{};
    inStep = true;
  }
}

void Transform2Animation::BuildAnimationClip() {
  // A new clip is made for each build, so one handed out earlier keeps its curves.
  generatedAnimationClip = std::make_shared<MotionClip>();
  MotionClip& clip = *generatedAnimationClip;
  clip.name = sceneObject().name;
  clip.frameRate = currentRecordInterval == FixedDeltaTime ? 1.0f / Engine::kFixedStep : 60.0f;
  static const char* const kPosition[] = {"localPosition.x", "localPosition.y", "localPosition.z"};
  static const char* const kRotation[] = {"localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w"};
  static const char* const kScale[] = {"localScale.x", "localScale.y", "localScale.z"};
  for (const RecordElement& e : recordElements) {
    std::string path = e.RelativePath(transform());
    if (recordLocalPosition)
      for (const char* p : kPosition) clip.setCurve(path, p, e.GetAnimationCurve(p));
    if (recordLocalRotation)
      for (const char* p : kRotation) clip.setCurve(path, p, e.GetAnimationCurve(p));
    if (recordLocalScale)
      for (const char* p : kScale) clip.setCurve(path, p, e.GetAnimationCurve(p));
  }
}

}  // namespace contrail
