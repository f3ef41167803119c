#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tools/BattleRun.h"
#include "battle/GameManager.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/navmesh_agent.h"
#include "platform/navmesh_surface.h"
#include "platform/mesh.h"
#include "platform/navigation.h"
#include "content/BiomeTiles.h"

#include <DetourNavMesh.h>
#include "platform/physics.h"

namespace gh {
namespace {

TEST(UndefendedBattle, MonstersWalkTheRoadAndTheTowerFalls) {
  BattleOptions o;
  o.seed = 1;
  BattleRun run(o);
  std::map<const MonsterController*, float> startDistance;
  std::set<const MonsterController*> reached, struck;
  for (int frame = 0; frame < 60 * 300; ++frame) {
    run.session().host.Frame();
    GameManager* gm = GameManager::instance.get();
    for (MonsterController* m : run.session().engine.FindObjectsOfType<MonsterController>()) {
      glm::vec3 p = m->transform().position();
      float d = glm::length(glm::vec2(p.x - m->capturePoint.x, p.z - m->capturePoint.z));
      startDistance.emplace(m, d);
      if (d < 10.0f) reached.insert(m);
      if (m->attackMode) struck.insert(m);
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
  EXPECT_EQ(reached.size(), 4u) << "every monster must walk the road up to the tower";
  // They strike from the plaza's edge; on a narrow road the last may wait behind the first row.
  EXPECT_GE(struck.size(), 3u) << "monsters at the tower must strike it";
  for (auto& [m, d] : startDistance) EXPECT_GT(d, 20.0f) << "monsters start at the road ends";
}

// Size is carried by the root, so navigation and triggers see it: a body drawn
// larger than a unit monster gets a larger agent and detection capsule, while
// its bar keeps one size on screen.
TEST(BattleMonsters, BodySizeReachesTheAgentAndTheDetectionCapsule) {
  BattleOptions o;
  o.seed = 1;
  BattleRun run(o);
  MonsterController* m = nullptr;
  for (int frame = 0; frame < 60 * 60 && !m; ++frame) {
    run.session().host.Frame();
    for (MonsterController* c : run.session().engine.FindObjectsOfType<MonsterController>())
      if (c->agent) m = c;
  }
  ASSERT_NE(m, nullptr);
  float s = m->transform().localScale.x;
  EXPECT_GT(s, 1.2f) << "the body's size must be on the root";
  EXPECT_FLOAT_EQ(m->agent->radius(), 0.25f * s);
  EXPECT_FLOAT_EQ(m->agent->height(), 0.5f * s);
  Bounds b = m->detectionCollider->bounds();
  EXPECT_NEAR(b.size().x, 1.0f * s, 1e-3f);
  Bounds r = m->rangeCollider->bounds();
  EXPECT_NEAR(r.size().x, 2 * m->attackRange, 1e-3f) << "the attack sphere keeps its world radius";
  Transform* bar = m->transform().Find("HealthBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->localScale.x * s, 1.0f, 1e-4f) << "the bar keeps its size on screen";
}

// Poison, slow and instant death each show their own picture over the bar, told
// apart by shape (three different meshes), each in its effect's tint.
TEST(BattleMonsters, StatusEffectsShowDistinctPictures) {
  BattleOptions o;
  o.seed = 1;
  BattleRun run(o);
  std::vector<MonsterController*> live;
  for (int frame = 0; frame < 60 * 60 && live.size() < 3; ++frame) {
    run.session().host.Frame();
    live.clear();
    for (MonsterController* c : run.session().engine.FindObjectsOfType<MonsterController>())
      if (c->agent && !c->dead) live.push_back(c);
  }
  ASSERT_GE(live.size(), 3u);
  live[0]->ApplyPoisonDoT();
  live[1]->TemporarySpeedReduction();
  live[2]->hitPoints = live[2]->currentHP = 1e12f;  // survives the blow, so its picture stays
  live[2]->InstantDeath();
  run.session().host.Frame();
  const char* expected[3] = {"PoisonIcon", "FreezeIcon", "DeathIcon"};
  std::set<const void*> meshes;
  for (int i = 0; i < 3; ++i) {
    Transform* slot = live[i]->transform().Find("HealthBar/Status Effect");
    ASSERT_NE(slot, nullptr);
    int shown = 0;
    for (Transform* child : slot->children()) {
      if (!child->gameObject->activeSelf()) continue;
      ++shown;
      EXPECT_EQ(child->gameObject->name, expected[i]);
      meshes.insert(child->gameObject->GetComponent<MeshRenderer>()->mesh.get());
    }
    EXPECT_EQ(shown, 1) << expected[i];
  }
  EXPECT_EQ(meshes.size(), 3u) << "the three pictures must differ in shape";
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// The two navigation surfaces bake side by side in the background while the
// intro plays; the battle that follows is the one they give baked one after the
// other before the intro, event for event, with the reference player moving
// the hero and placing turrets as well as with nobody playing.
TEST(BattleRun, BackgroundBakesGiveTheSameBattle) {
  BattleOptions o;
  o.card = 2, o.difficulty = 2, o.level = "2-3", o.mainLevel = 2, o.subLevel = 3, o.seed = 11;
  enum Bakes { OneAfterTheOther, SideBySideWaited, InTheBackground };
  auto play = [&](Bakes how, bool autoPlay) {
    BattleRun run(o, autoPlay);  // puts the seams back first
    NavMeshSurface::bakeSideBySide = how != OneAfterTheOther;
    NavMeshSurface::bakeInBackground = how == InTheBackground;
    run.Run(90);
    NavMeshSurface::bakeSideBySide = true;
    NavMeshSurface::bakeInBackground = true;
    return run.Summary();
  };
  for (bool autoPlay : {false, true}) {
    const nlohmann::json apart = play(OneAfterTheOther, autoPlay);
    EXPECT_GT(apart["events"].size(), 10u) << "auto " << autoPlay;
    EXPECT_EQ(play(SideBySideWaited, autoPlay), apart) << "auto " << autoPlay;
    EXPECT_EQ(play(InTheBackground, autoPlay), apart) << "auto " << autoPlay;
  }
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// Both surfaces of a battle's own field, as Detour stores them.
std::vector<std::vector<unsigned char>> BattleSurfaces(const BattleOptions& o) {
  BattleRun run(o);
  run.Run(0);  // up to the set-up: both bakes started, the hero's taken
  std::vector<std::vector<unsigned char>> bytes;
  for (int agentType : {content::kMonsterAgentType, content::kHeroAgentType}) {
    NavMeshSurface* s = NavMeshSurface::ForAgentType(agentType);
    const dtMeshTile* tile = s && s->surface() ? static_cast<const dtNavMesh*>(s->surface()->Mesh())->getTile(0) : nullptr;
    bytes.push_back(tile && tile->data ? std::vector<unsigned char>(tile->data, tile->data + tile->dataSize)
                                       : std::vector<unsigned char>{});
  }
  return bytes;
}

// The fields of every biome bake to the same surfaces, byte for byte, whether
// a bake's polygon and detail steps run on one thread or are split over several.
TEST(BattleRun, SplitBakesGiveEveryBiomeTheSameSurfaces) {
  for (int card : {0, 1, 2}) {
    BattleOptions o;
    o.card = card, o.difficulty = 2, o.level = "5-10", o.mainLevel = 5, o.subLevel = 10, o.seed = 3 + card;
    nav::bakeParts = 1;
    const auto single = BattleSurfaces(o);
    for (int parts : {3, 6}) {
      nav::bakeParts = parts;
      const auto split = BattleSurfaces(o);
      ASSERT_EQ(split.size(), single.size());
      for (size_t i = 0; i < single.size(); ++i) {
        EXPECT_FALSE(single[i].empty()) << "card " << card << " surface " << i;
        EXPECT_TRUE(split[i] == single[i]) << "card " << card << " surface " << i << ", " << parts << " parts";
      }
    }
  }
  nav::bakeParts = 0;
}

}  // namespace
}  // namespace gh
