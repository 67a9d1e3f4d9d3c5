// PX_AssignTextOnstart: at start (onBegin) fills the TextLabel on its object with the whole text
// of a text asset (credits, licences), so long texts live in files rather than in scenes.
#pragma once

#include <memory>
#include <string>

#include "platform/core/SceneBehaviour.h"

namespace contrail {

/// A text file carried by the app: its name and its whole text.
struct TextAsset {
  std::string name;
  std::string text;
};
using TextAssetPtr = std::shared_ptr<const TextAsset>;

class PX_AssignTextOnstart : public SceneBehaviour {
 public:
  TextAssetPtr textData;
  void onBegin() override;
};

}  // namespace contrail
