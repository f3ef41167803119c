#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tools/BattleRun.h"
#include "battle/GameManager.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"

namespace gh {
namespace {

TEST(UndefendedBattle, MonstersWalkTheRoadAndTheTowerFalls) {
  BattleOptions o;
  o.seed = 1;
  BattleRun run(o);
  std::map<const MonsterController*, float> startDistance;
  std::set<const MonsterController*> reached;
  for (int frame = 0; frame < 60 * 300; ++frame) {
    run.session().host.Frame();
    GameManager* gm = GameManager::instance.get();
    for (MonsterController* m : run.session().engine.FindObjectsOfType<MonsterController>()) {
      glm::vec3 p = m->transform().position();
      float d = glm::length(glm::vec2(p.x - m->capturePoint.x, p.z - m->capturePoint.z));
      startDistance.emplace(m, d);
      if (m->attackMode) reached.insert(m);
    }
    if (gm && gm->levelEnding()) break;
  }
  for (int i = 0; i < 60 * 4; ++i) run.session().host.Frame();
  nlohmann::json s = run.Summary();
  EXPECT_EQ(s["result"], "DEFEAT");
  EXPECT_EQ(s["towerHP"], 0.0);
  EXPECT_EQ(s["pendingCash"], 0);
  EXPECT_EQ(s["pendingEXP"], 0);
  ASSERT_EQ(startDistance.size(), 4u);
  EXPECT_EQ(reached.size(), 4u) << "every monster must reach the tower and strike it";
  for (auto& [m, d] : startDistance) EXPECT_GT(d, 20.0f) << "monsters start at the road ends";
}

}  // namespace
}  // namespace gh
