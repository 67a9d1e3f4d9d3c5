/*
 * Carries a chunk from activation to its return to the pool. Activate scatters the decoration and
 * switches the object on; onActivated then starts the distance routine unless the chunk is
 * persistent. That routine measures against the generator's subject until the chunk has fallen
 * behind, then hands it to the pool manager, which deactivates it. The recycle distance is shared
 * by all chunks.
 */
#include "world/MQ_MapDecentralized.h"

#include "platform/core/Log.h"
#include "world/MQ_MapGeneratorController.h"
#include "world/MQ_MapPoolmanager.h"

namespace contrail {

std::string MQ_MapDecentralized::ThemeName(Theme theme) {
  int v = static_cast<int>(theme);
  if (v >= Map1 && v <= Map8) return "Map" + std::to_string(v + 1);
  return std::to_string(v);
}

Transform& MQ_MapDecentralized::transform() const {
  // The qualified call matters: a plain transform() would call this method again without end.
  if (!m_transform) m_transform = &Component::transform();
  return *m_transform;
}

void MQ_MapDecentralized::LocateCubes() {
  for (const Ref<Transform>& entry : cubes) {
    Transform* cube = entry.get();
    if (!cube) continue;  // a destroyed decoration object: the others are still placed
    cube->setLocalPosition(postionRange.Draw());
    cube->setLocalEulerAngles(eulersRange.Draw());
    if (doScale) {
      Vec3 f = scaleRange.Draw();
      cube->setLocalScale(idealScale * f);
    }
  }
}

void MQ_MapDecentralized::Activate() {
  // Scattering comes before switching on, so a reused chunk does not appear with its previous
  // layout.
  LocateCubes();
  sceneObject().setActive(true);
}

void MQ_MapDecentralized::Deactivate() { sceneObject().setActive(false); }

void MQ_MapDecentralized::onActivated() {
  // -1 marks a distance not yet fetched. A chunk length of 20 is stored as 400, ready to compare
  // with squared distances.
  if (m_mapLengthSqred == -1) {
    MQ_MapGeneratorController* generator = MQ_MapGeneratorController::Instance();
    if (!generator) {
      Log::error("MQ_MapDecentralized: \"" + sceneObject().name +
                 "\" was activated with no active MQ_MapGeneratorController in the scene; it will not be recycled.");
      return;
    }
    m_mapLengthSqred = generator->theLengthOfMap * generator->theLengthOfMap;
  }
  if (!isPersistant) startRoutine(CheckIfDormant());
}

Routine MQ_MapDecentralized::CheckIfDormant() {
  while (true) {
    MQ_MapGeneratorController* generator = MQ_MapGeneratorController::Instance();
    Transform* subject = generator ? generator->subject.get() : nullptr;
    if (!subject) {
      Log::error("MQ_MapDecentralized: \"" + sceneObject().name +
                 "\" has no map generator subject to measure against; it stops checking.");
      co_return;
    }
    Transform& self = transform();
    Vec3 toSubject = subject->position() - self.position();
    // Only the sign of the dot product matters, so the direction needs no normalising.
    float along = glm::dot(self.forward(), toSubject);
    float distanceSquared = glm::dot(toSubject, toSubject);
    // With length 20, a subject 21 units straight ahead gives 441 > 400 and the chunk is recycled.
    // A subject still behind the origin gives a negative dot product, so the chunk stays however
    // far away it is.
    if (along > 0 && distanceSquared > m_mapLengthSqred) {
      if (MQ_MapPoolmanager* pools = MQ_MapPoolmanager::Instance())
        pools->PutMapInPool(*this);
      else
        Log::error("MQ_MapDecentralized: no active MQ_MapPoolmanager to return \"" + sceneObject().name + "\" to.");
      // The check ends with the chunk's return; its next activation starts a new one.
      co_return;
    }
    co_await WaitSeconds{0.15f};
  }
}

}  // namespace contrail
