// MQ_MapTurnDecentralized: a turn piece, a chunk from which the chain could go on along a left or
// a right branch chunk (MQ_MapGeneratorController::ResumeMapCreationWithThis with either one).
// The generator never lays one out by itself; a scene may place them.
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {

class MQ_MapTurnDecentralized : public SceneBehaviour {
 public:
  /// The piece's own transform, looked up once and cached.
  Transform& transform() const;

  float sizeOfMap = 0;                 // size of the turn piece, world units
  Ref<MQ_MapDecentralized> leftMap;    // chunk on the left branch
  Ref<MQ_MapDecentralized> rightmap;   // chunk on the right branch

  void Activate() { sceneObject().setActive(true); }
  void Deactivate() { sceneObject().setActive(false); }

  void onBegin() override {}

 private:
  mutable Ref<Transform> m_transform;
};

}  // namespace contrail
