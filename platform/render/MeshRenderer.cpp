/*
 * Makes a renderer's private material and mesh copies on first request, and works out its world
 * box and visibility.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"

namespace contrail {

Material& MeshRenderer::material() {
  if (!own_) {
    own_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    own_->name += " (Instance)";
  }
  return *own_;
}

Mesh& MeshRenderer::ownMesh() {
  // A copied renderer starts with meshOwned_ false, so its first call here clones the mesh it
  // shares.
  if (!meshOwned_ || !mesh) {
    mesh = mesh ? std::make_shared<Mesh>(*mesh) : std::make_shared<Mesh>();
    meshOwned_ = true;
  }
  return *mesh;
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), transform().position()};
  Bounds local = mesh->bounds();
  const Mat4& m = transform().localToWorld();
  Vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // Bits of i choose max over min per axis: i = 5 gives (max.x, min.y, max.z).
    Vec3 c((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y, (i & 4) ? local.max.z : local.min.z);
    Vec3 w = Vec3(m * Vec4(c, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return {lo, hi};
}

bool MeshRenderer::visible() const { return enabled && mesh && sceneObject().activeInHierarchy(); }

}  // namespace contrail
