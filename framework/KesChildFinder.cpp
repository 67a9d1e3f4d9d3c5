/*
 * Walks the hierarchy once, at construction; each Find is then a linear scan of the stored
 * references.
 */
#include "framework/KesChildFinder.h"

namespace contrail {

KesChildFinder::KesChildFinder(SceneObject& root) { collect(root.transform()); }

void KesChildFinder::collect(const Transform& parent) {
  for (Transform* child : parent.children()) {
    // Stored before the recursion, so a child is found ahead of a descendant with the same name.
    m_childs.emplace_back(&child->sceneObject());
    collect(*child);
  }
}

SceneObject* KesChildFinder::Find(std::string_view name) const {
  for (const Ref<SceneObject>& c : m_childs)
    if (SceneObject* o = c.get(); o && o->name == name) return o;
  return nullptr;
}

}  // namespace contrail
