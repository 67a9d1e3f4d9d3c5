// Shared fixture: a fresh engine per test, quiet log capture, a fixed seed, and the static
// game state of a new process.
#pragma once

#include <gtest/gtest.h>

#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace contrail::testing {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    KesTimeManager::ResetForNewProcess();
    Random::seed(1);
  }

  /// Makes an empty scene current, so objects made by the test belong to it.
  void startEmptyScene(const std::string& name = "Test") {
    engine.addScene(name, [] {});
    engine.loadSceneNow(engine.sceneIndex(name));
  }

  /// Prepares the three time channels as ORV_Time does.
  void prepareChannels() { KesTimeManager::Instance().Prepare(3); }

  LogCapture log;  // before the engine, so lines written while it shuts down are captured
  Engine engine;
};

}  // namespace contrail::testing
