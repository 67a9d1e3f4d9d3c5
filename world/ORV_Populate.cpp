/*
 * Scatters copies by trial: CreateOne draws a spot and a scale, tests them against the surviving
 * copies, and only then instantiates, so a refused try leaves nothing behind. The list of created
 * copies serves both the spacing test and Clear.
 */
#include "world/ORV_Populate.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace contrail {

namespace {
float footprint(const Transform& t) {
  Vec3 s = t.lossyScale();
  // The diagonal of the x and z scales: 3 and 4 give 5.
  return glm::length(Vec2(s.x, s.z));
}
}  // namespace

SceneObject* ORV_Populate::CreateOne() {
  SceneObject* source = template_.get();
  if (!source) {
    Log::error("ORV_Populate: \"" + sceneObject().name + "\" has no template to copy; set template_ first.");
    return nullptr;
  }
  float x = Random::range(randomX.x, randomX.y);
  float y = Random::range(randomY.x, randomY.y);
  float z = Random::range(randomZ.x, randomZ.y);
  float f = Random::range(randomScaleFactor.x, randomScaleFactor.y);
  Vec3 spot(x, y, z);

  float rt = footprint(source->transform());
  for (const Ref<SceneObject>& entry : created) {
    SceneObject* c = entry.get();
    if (!c) continue;  // destroyed by hand since: it takes no room any more
    float d = glm::length(c->transform().localPosition() - spot);
    float rc = footprint(c->transform());
    // The existing copy's footprint already includes its scale, while the template's still needs
    // f. With offset 4, mesh size 1, both footprints 5 and f = 2, the limit is 4 + 2.5 + 5 = 11.5.
    if (d < distanceOffset + rc * meshScaleOfObject * 0.5f + f * rt * meshScaleOfObject * 0.5f) return nullptr;
  }

  // Sharing the template's parent keeps the local positions comparable.
  SceneObject& copy = instantiate(*source, source->transform().parent());
  copy.setActive(true);
  copy.transform().setLocalScale(source->transform().localScale() * f);
  copy.transform().setLocalPosition(spot);
  created.emplace_back(&copy);
  return &copy;
}

void ORV_Populate::Clear() {
  for (const Ref<SceneObject>& entry : created)
    if (SceneObject* c = entry.get()) destroyNow(*c);
  created.clear();
}

}  // namespace contrail
