#include "world/MQ_MapGeneratorController.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "world/MQ_MapPoolmanager.h"

namespace contrail {

MQ_MapGeneratorController* MQ_MapGeneratorController::Instance() {
  if (!m_instance) m_instance = Engine::current().findObjectOfType<MQ_MapGeneratorController>();
  return m_instance.get();
}

void MQ_MapGeneratorController::ResumeMapCreationWithThis(MQ_MapDecentralized& fromMap) {
  m_lastMap = &fromMap;
  m_pauseCreation = false;
  m_counterMap = 0;
  currentTheme = fromMap.currentMapTheme;
  m_noTurn = true;
}

void MQ_MapGeneratorController::onBegin() {
  Camera* camera = Camera::main();
  if (!camera) {
    Log::error("MQ_MapGeneratorController: the scene has no main camera to take the view distance from; no map is generated.");
    return;
  }
  currentTheme = MQ_MapDecentralized::Map1;
  FarView = camera->farClipPlane + 2;
  movmentDirection = Vec3(0, 0, 1);
  swipeGlobalOffset = 0;
  m_FarViewSquared = FarView * FarView;
  MQ_MapPoolmanager* pools = MQ_MapPoolmanager::Instance();
  if (!pools) {
    Log::error("MQ_MapGeneratorController: the scene has no active MQ_MapPoolmanager; no map is generated.");
    return;
  }
  pools->Init();
  startRoutine(GenerateMap());
  if (changeThemeOverTime) startRoutine(ChangeTheme());
}

int MQ_MapGeneratorController::themeCount() const {
  MQ_MapPoolmanager* pools = MQ_MapPoolmanager::Instance();
  return pools ? static_cast<int>(pools->maps.size()) : 0;
}

Routine MQ_MapGeneratorController::GenerateMap() {
  co_await WaitEndOfFrame{};
  while (true) {
    if (!m_pauseCreation) {
      Transform* follow = subject.get();
      if (!follow || !m_lastMap) {
        Log::error(std::string("MQ_MapGeneratorController: ") + (follow ? "the newest chunk (m_lastMap)" : "the subject") +
                   " is missing; the map stops growing.");
        co_return;
      }
      // What the subject covered since the last step it will likely cover again before the
      // next one: the chain is kept that much longer, so that it is still FarView long then.
      const Vec3 at = follow->position();
      const float travel = m_subjectSeen ? glm::length(at - m_subjectAtLastStep) : 0.0f;
      m_subjectAtLastStep = at;
      m_subjectSeen = true;
      const float lead = FarView + travel;
      const float leadSquared = travel > 0 ? lead * lead : m_FarViewSquared;
      for (int placed = 0; placed < std::max(1, maxChunksPerStep); ++placed) {
        MQ_MapDecentralized* last = m_lastMap.get();
        if (!last) break;
        Transform& lastTransform = last->transform();
        Vec3 d = at - lastTransform.position();
        // A subject that has flown past the newest chunk also needs the next one: testing the
        // distance alone would stop the chain for good once it is FarView behind a fast subject.
        bool behindSubject = glm::dot(lastTransform.forward(), d) > 0;
        if (!(glm::dot(d, d) < leadSquared || behindSubject)) break;
        MQ_MapPoolmanager* pools = MQ_MapPoolmanager::Instance();
        int count = themeCount();
        if (!pools || count == 0) {
          Log::error("MQ_MapGeneratorController: there are no chunk templates to take chunks from; the map stops growing.");
          co_return;
        }
        if (!changeThemeOverTime) currentTheme = static_cast<MQ_MapDecentralized::Theme>(Random::range(0, count));
        MQ_MapDecentralized* chunk = pools->GetMapFromPool(isfixedTheme ? fixTheme : currentTheme);
        if (!chunk) {
          Log::error("MQ_MapGeneratorController: no chunk came from the pools; the map stops growing.");
          co_return;
        }
        Transform& t = chunk->transform();
        t.setPosition(lastTransform.position() + lastTransform.forward() * theLengthOfMap);
        t.setEulerAngles(lastTransform.eulerAngles());
        chunk->Activate();
        m_lastMap = chunk;
        ++m_counterMap;
      }
    }
    co_await WaitSeconds{0.2f};
  }
}

Routine MQ_MapGeneratorController::ChangeTheme() {
  co_await WaitEndOfFrame{};
  while (true) {
    // The player's video-recording hold (20 s) joins here once the player exists in the game.
    co_await WaitSeconds{Random::range(themeChangeTime.x, themeChangeTime.y)};
    int count = themeCount();
    if (count > 0) currentTheme = static_cast<MQ_MapDecentralized::Theme>((static_cast<int>(currentTheme) + 1) % count);
  }
}

}  // namespace contrail
