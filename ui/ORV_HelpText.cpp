/*
 * Copies a fixed help string into the object's label at start.
 */
#include "ui/ORV_HelpText.h"

#include "platform/render/TextLabel.h"

namespace contrail {

void ORV_HelpText::onBegin() {
  if (auto* label = sceneObject().getComponent<TextLabel>()) label->text = helpText;
}

}  // namespace contrail
