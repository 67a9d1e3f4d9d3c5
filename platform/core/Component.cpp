#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"

namespace contrail {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

}  // namespace contrail
