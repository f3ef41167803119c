/*
 * Prepares a game process for tools and tests. StartBattle writes the selection into ModeDetails'
 * statics and fills an empty turret list before loading the scene, so both are in place when the
 * battle opens.
 */
#include "tools/Session.h"

#include "content/ResetRun.h"
#include "content/Scenes.h"
#include "content/Turrets.h"
#include "data/ModeDetails.h"
#include "lobby/MainMenu.h"
#include "platform/random.h"

namespace gh {

void ResetProcessState() { content::ResetRun(); }

void EquipDefaultTurrets() {
  // An existing selection is kept whole, even if it has fewer than five turrets.
  if (!MainMenu::equippedTurrets.empty()) return;
  const auto& all = content::TurretAssets();
  for (size_t i = 0; i < all.size() && i < 5; ++i) MainMenu::equippedTurrets.push_back(all[i]);
}

Session::Session(std::optional<uint64_t> seed, float dt) : host(dt) {
  if (seed) Random::Seed(*seed);
  content::RegisterScenes(engine);
}

Session::~Session() = default;

void Session::StartBattle(int card, int difficulty, int mainLevel, int subLevel) {
  ModeDetails::currentCardOpen = card;
  ModeDetails::difficultySelected = difficulty;
  ModeDetails::mainLevel = mainLevel;
  ModeDetails::subLevel = subLevel;
  // The maximum follows the selection, replacing whatever an earlier session left.
  ModeDetails::maxMainLevel = mainLevel;
  ModeDetails::maxSubLevel = subLevel;
  EquipDefaultTurrets();
  engine.LoadScene(kBattleScene);
}

}  // namespace gh
