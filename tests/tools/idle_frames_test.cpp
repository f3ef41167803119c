// Once a scene is warm, a frame in which nothing new happens allocates
// nothing: a phone's frame budget has no room for the allocator.
#include <gtest/gtest.h>

#include <string>

#include "AllocationTracker.h"
#include "battle/GameManager.h"
#include "content/BiomeTiles.h"
#include "platform/navmesh_surface.h"
#include "platform/log.h"
#include "tools/Session.h"

namespace gh {
namespace {

struct IdleCase {
  const char* name;
  bool battle;
};

// Allocations over `frames` frames after `warm` frames.
size_t AllocationsOver(Session& s, int warm, int frames) {
  s.host.Frames(warm);
  const size_t before = test::AllocationCount();
  s.host.Frames(frames);
  return test::AllocationCount() - before;
}

class IdleFrames : public ::testing::TestWithParam<IdleCase> {
 protected:
  void SetUp() override {
    SetLogSink([](std::string_view) {});
    ResetProcessState();
  }
  void TearDown() override {
    ResetProcessState();
    SetLogSink(nullptr);
  }
};

TEST_P(IdleFrames, AllocateNothingOnceWarm) {
  Session s(7);
  if (GetParam().battle) {
    EquipDefaultTurrets();
    s.StartBattle(0, 0, 1, 1);
    for (int i = 0; i < 60 * 30 && !(GameManager::instance && GameManager::instance->isSetUp()); ++i) s.host.Frame();
    ASSERT_TRUE(GameManager::instance && GameManager::instance->isSetUp());
    // The waves held: the field, tower, hero and HUD run, nothing is spawned.
    GameManager::instance->STOP = true;
    // A bake still running on its thread is no frame's doing: with the waves
    // held the monsters' surface is never asked for, so take it here.
    for (int agentType : {content::kMonsterAgentType, content::kHeroAgentType}) NavMeshSurface::ForAgentType(agentType);
  } else {
    s.engine.LoadScene(kLobbyScene);
  }
  EXPECT_EQ(AllocationsOver(s, 120, 60), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, IdleFrames, ::testing::Values(IdleCase{"Lobby", false}, IdleCase{"Battle", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gh
