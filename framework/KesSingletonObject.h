// KesSingletonObject: put on an object that must exist once for the whole process. The first
// copy to begin survives every scene load; later copies destroy their object when they begin.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesSingletonObject : public SceneBehaviour {
 public:
  static inline Ref<KesSingletonObject> Instance;
  void onBegin() override;
};

}  // namespace contrail
