/*
 * Samples watched nodes against a clock counted in physics steps and turns the stored samples into
 * a clip. onBegin builds the watchers and sets the clock, StartRec and PauseRec let it run or
 * stand, and Record passes its reading to each TransformExtended, which compares the node with its
 * last stored pose. Pausing stops the clock but not the sampling, so changes recorded while paused
 * share one time.
 */
#include "tools/KesIKEffecterRecorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "tools/PhysicsClock.h"

namespace contrail {

// ---- TransformExtended ---------------------------------------------------------------------

TransformExtended::TransformExtended(Transform& t)
    : transform(&t), Name(t.sceneObject().name), m_lastLocalPostion(t.localPosition()),
      m_lastLocalRotation(t.localRotation()) {}

// Compares with the last stored pose, not the last call's, so slow drift adds up until it crosses
// a threshold. The pose taken at construction is not itself a record, so the samples begin with
// the first change.
void TransformExtended::Record(float time) {
  Transform* t = transform.get();
  if (!t) return;
  Vec3 p = t->localPosition();
  Quat r = t->localRotation();
  Vec3 d = p - m_lastLocalPostion;
  bool samePosition = glm::dot(d, d) < 9.9999994e-11f;
  // For unit quaternions the dot product is the cosine of half the angle between them, so this
  // threshold is a turn of about 0.16 degrees.
  bool sameRotation = glm::dot(r, m_lastLocalRotation) > 0.99999899f;
  if (samePosition && sameRotation) {
    Log::info("No diff");
    return;
  }
  Log::info(" diff");
  m_lastLocalPostion = p;
  m_lastLocalRotation = r;
  records.emplace_back(*t, time);
}

void TransformExtended::SmoothTangents(KeyCurve& c) {
  for (int i = 0; i < c.length(); ++i) c.smoothTangents(i, 0.5f);
}

void TransformExtended::CreateAnimationClip() {
  clip = std::make_shared<MotionClip>();
  clip->name = Name;
  clip->frameRate = 1.0f / Engine::kFixedStep;
  KeyCurve curves[7];
  for (const TransformDataWithTime& s : records) {
    const float values[7] = {s.localPosition.x, s.localPosition.y, s.localPosition.z, s.localRotation.x,
                             s.localRotation.y, s.localRotation.z, s.localRotation.w};
    for (int i = 0; i < 7; ++i) curves[i].addKey({s.time, values[i], 0, 0});
  }
  static const char* const kNames[7] = {"localPosition.x", "localPosition.y", "localPosition.z", "localRotation.x",
                                        "localRotation.y", "localRotation.z", "localRotation.w"};
  // Smoothing looks at neighbouring keys, so it waits until all samples are in; it must also
  // precede the move, which gives the curve away.
  for (int i = 0; i < 7; ++i) {
    SmoothTangents(curves[i]);
    clip->setCurve("", kNames[i], std::move(curves[i]));
  }
}

// ---- KesIKEffecterRecorder -----------------------------------------------------------------

AudioSource* KesIKEffecterRecorder::track() {
  // Searches again while the reference is empty, so an audio source added after onBegin is still
  // found.
  if (!audioSource) audioSource = sceneObject().getComponent<AudioSource>();
  return audioSource.get();
}

void KesIKEffecterRecorder::onBegin() {
  audioSource = sceneObject().getComponent<AudioSource>();
  if (!audioSource)
    Log::warning("KesIKEffecterRecorder: " + sceneObject().name + " has no AudioSource; recording with no sound track.");
  recordings.clear();
  recordings.reserve(list.size());
  for (const Ref<Transform>& t : list) {
    if (Transform* node = t.get())
      recordings.emplace_back(*node);
    else
      Log::warning("KesIKEffecterRecorder: an entry of list on " + sceneObject().name + " is empty; it is not watched.");
  }
  // Starts from the physics clock's reading, not 0, and then counts its own steps, so each pause
  // leaves it further behind.
  m_customTime = PhysicsClock::now();
}

void KesIKEffecterRecorder::onPhysicsStep() {
  if (!paused) m_customTime += Engine::kFixedStep;
}

void KesIKEffecterRecorder::Record() {
  for (TransformExtended& r : recordings) r.Record(m_customTime);
}

void KesIKEffecterRecorder::StartRec() {
  paused = false;
  if (AudioSource* a = track()) a->play();
}

void KesIKEffecterRecorder::PauseRec() {
  paused = true;
  if (AudioSource* a = track()) a->pause();
}

}  // namespace contrail
