// The world under the main screen and the run: the same endless world, in stretches of one place,
// its chunks kept behind the plane for the camera's farthest view.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "EngineTest.h"
#include "content/Scenes.h"
#include "framework/InputX.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderGlobals.h"
#include "world/MQ_MapDecentralized.h"
#include "world/MQ_MapGeneratorController.h"
#include "world/TrailingMarker.h"

namespace contrail::testing {
namespace {

class SceneWorldTest : public EngineTest {
 protected:
  void SetUp() override {
    MQ_MapDecentralized::ResetForNewProcess();
    ShaderGlobals::clear();
    InputX::isEnabled = true;
    registerScenes(engine);
    Input::system().setBackend(&input);
  }
  void TearDown() override { ShaderGlobals::clear(); }

  ScriptedInput input;
};

TEST_F(SceneWorldTest, MainScreenAndRunFlyThroughStretchesOfOnePlace) {
  struct Case {
    const char* scene;
    const char* plane;
  };
  for (Case c : {Case{scenes::kMain, "MenuFighter"}, Case{scenes::kGame, "Player"}}) {
    SCOPED_TRACE(c.scene);
    engine.loadSceneNow(engine.sceneIndex(c.scene));
    SceneObject* plane = engine.find(c.plane);
    ASSERT_NE(plane, nullptr);
    MQ_MapGeneratorController* generator = MQ_MapGeneratorController::Instance();
    ASSERT_NE(generator, nullptr);
    // The generator follows a marker trailing the plane by more than the game-over view.
    Transform* subject = generator->subject.get();
    ASSERT_NE(subject, nullptr);
    auto* marker = subject->sceneObject().getComponent<TrailingMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->target.get(), &plane->transform());
    EXPECT_GT(marker->trail, 141.07f);

    // Twenty seconds in, a theme change at the earliest 30 s away: every chunk in use, from far
    // behind the plane to the end of the chain, is of the first place.
    engine.runSeconds(20, 1.0f / 30);
    std::set<int> themes;
    engine.forEachObject([&](SceneObject& o) {
      if (o.isTemplate() || !o.activeInHierarchy()) return;
      if (auto* chunk = o.getComponent<MQ_MapDecentralized>()) themes.insert(chunk->currentMapTheme);
    });
    EXPECT_EQ(themes, std::set<int>{MQ_MapDecentralized::Map1});
    EXPECT_GT(generator->placedCount(), 10) << "the chain went on growing";
  }
}

}  // namespace
}  // namespace contrail::testing
