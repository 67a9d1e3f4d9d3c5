// MeshRenderer: draws a mesh with a material at its object's transform while it is enabled and
// its object is active.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registered.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace contrail {

class MeshRenderer : public Component, public Registered<MeshRenderer> {
 public:
  MeshRenderer() = default;
  /// A copy draws the same mesh with its own copy of any per-object material.
  MeshRenderer(const MeshRenderer& o)
      : Component(o), Registered<MeshRenderer>(o), enabled(o.enabled), mesh(o.mesh), shared_(o.shared_),
        own_(o.own_ ? std::make_shared<Material>(*o.own_) : nullptr) {}

  bool enabled = true;
  MeshPtr mesh;
  /// The shared material; writing it drops the per-object copy.
  MaterialPtr sharedMaterial() const { return shared_; }
  void setSharedMaterial(MaterialPtr m) {
    shared_ = std::move(m);
    own_.reset();
  }
  /// The renderer's own copy of its material, made from the shared one on first request.
  Material& material();
  /// What is drawn: the own copy if one was made, else the shared material (may be null).
  const Material* drawnMaterial() const { return own_ ? own_.get() : shared_.get(); }
  /// Makes the mesh this renderer's own (a copy of the shared one) and returns it.
  Mesh& ownMesh();

  /// The mesh's box in world space.
  Bounds bounds() const;
  bool visible() const;

 private:
  MaterialPtr shared_;
  MaterialPtr own_;
  bool meshOwned_ = false;
};

}  // namespace contrail
