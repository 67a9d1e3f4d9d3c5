#include "framework/CameraMovment.h"

#include "framework/KesMethodInvoker.h"
#include "platform/core/Engine.h"

namespace contrail {

void CameraMovment::onBegin() {
  myTransform = &transform();
  KesMethodInvoker::Instance().WaitAndCall(3.0f, [] {
    Engine& e = Engine::current();
    e.loadScene(e.currentBuildIndex() + 1);  // the build index as it is when the call runs
  });
}

}  // namespace contrail
