#include "tools/Session.h"

#include "app/Tutorial.h"
#include "content/Scenes.h"
#include "content/Turrets.h"
#include "data/ModeDetails.h"
#include "data/PlayerSettings.h"
#include "data/SkullRecord.h"
#include "lobby/RunProfile.h"
#include "battle/DifficultyCurve.h"
#include "battle/GoldManager.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/audio.h"
#include "platform/problems.h"
#include "platform/random.h"

namespace gh {

void ResetProcessState() {
  ModeDetails::currentCardOpen = -1;
  ModeDetails::difficultySelected = 0;
  ModeDetails::mainLevel = ModeDetails::subLevel = 1;
  ModeDetails::changeLevel = false;
  ModeDetails::maxMainLevel = ModeDetails::maxSubLevel = 1;
  ModeDetails::THEPLAYERLEVEL = 1;
  MainMenu::seenMonsters.clear();
  MainMenu::equippedTurrets.clear();
  MainMenu::gunPartsOwned.reset();
  MainMenu::SELECTED_GUN_INDEX = MainMenu::kNoGun;
  Tutorial::tutorialOn = false;
  Tutorial::dontPlayTutorial = false;
  PlayerSettings::Forget();
  SkullRecord::Forget();
  RunProfile::Forget();
  CashAndExp::EXPGained = CashAndExp::CashGained = 0;
  GoldManager::upgradeReadyEvent = {};
  DifficultyCurve::monsterHealth = DifficultyCurve::monsterDamage = DifficultyCurve::rewardCash = DifficultyCurve::Ones();
  Time::timeScale = 1;
  ClearRecordedPlays();
  problems::Clear();
}

void EquipDefaultTurrets() {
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
  ModeDetails::maxMainLevel = mainLevel;
  ModeDetails::maxSubLevel = subLevel;
  EquipDefaultTurrets();
  engine.LoadScene(1);
}

}  // namespace gh
