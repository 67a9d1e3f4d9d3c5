// KesChildFinder: finds a descendant of an object by name.
//
// The constructor takes a snapshot of every descendant of the root (not the root itself), depth
// first: each child in its parent's order, followed at once by all of its own descendants.
// Objects added under the root later are not found; destroyed ones are skipped.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace contrail {

class KesChildFinder {
 public:
  explicit KesChildFinder(SceneObject& root);

  /// The first collected descendant whose name equals `name` exactly (case-sensitive), or null.
  SceneObject* Find(std::string_view name) const;

 private:
  void collect(const Transform& parent);

  std::vector<Ref<SceneObject>> m_childs;
};

}  // namespace contrail
