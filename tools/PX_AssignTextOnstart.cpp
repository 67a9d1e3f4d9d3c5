/*
 * Writes the asset's text over the label's once, at start; with either one missing it warns and
 * leaves the label alone.
 */
#include "tools/PX_AssignTextOnstart.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TextLabel.h"

namespace contrail {

void PX_AssignTextOnstart::onBegin() {
  auto* label = sceneObject().getComponent<TextLabel>();
  if (!label || !textData) {
    // A missing label is reported first, even when textData is missing too.
    Log::warning("PX_AssignTextOnstart: " + sceneObject().name + (label ? " has no textData." : " has no TextLabel."));
    return;
  }
  label->text = textData->text;
}

}  // namespace contrail
