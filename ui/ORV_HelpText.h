// ORV_HelpText: fills the text label on its object with the controls help, two lines after a
// leading control character (U+0010).
#pragma once

#include <string>

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_HelpText : public SceneBehaviour {
 public:
  void onBegin() override;

 private:
  std::string helpText = std::string("\x10") + "Tilt Device to Steer AirCraft\nTap on Screen to Shoot";
};

}  // namespace contrail
