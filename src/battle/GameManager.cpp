// The battle driver's life: set-up, the wave clock, saving on quit and leaving
// the battle. Waves, HUD, rewards and the end are in GameManager*.cpp.
#include "battle/GameManager.h"

#include "shared/SFX.h"
#include "shared/SceneChange.h"
#include "shared/TutorialDispatch.h"
#include "battle/BattleLedger.h"
#include "battle/Tower.h"
#include "data/ModeDetails.h"
#include "lobby/MainMenu.h"
#include "lobby/RunProfile.h"
#include "platform/engine.h"

namespace gh {

std::vector<RequiredRef> GameManager::RequiredRefs() const {
  return {
      {"ropeParticle", ropeParticle != nullptr},
      {"waveIcons", !waveIcons.empty()},
      {"waveIconPictures", waveIconPictures.size() == waveIcons.size() && !waveIconPictures.empty()},
      {"progressBar", progressBar != nullptr},
      {"monsterDiscoveredPopup", monsterDiscoveredPopup != nullptr},
      {"optionsBar", optionsBar != nullptr},
      {"timeScaleMultiplier", timeScaleMultiplier != nullptr},
      {"pauseMenu", pauseMenu != nullptr},
      {"pauseMenuAnimator", pauseMenuAnimator != nullptr},
      {"optionsBarObj", optionsBarObj != nullptr},
      {"iconHandler", iconHandler != nullptr},
      {"musicManager", bool(musicManager)},
      {"sfxManager", bool(sfxManager)},
      {"blur", blur != nullptr},
      {"playerAttack", playerAttack != nullptr},
      {"turretSpawn", turretSpawn != nullptr},
      {"endScreen", endScreen != nullptr},
      {"currentHealth", currentHealth != nullptr},
      {"titleText", titleText != nullptr},
      {"healthText", healthText != nullptr},
      {"skull1", skull1 != nullptr},
      {"skull2", skull2 != nullptr},
      {"skull3", skull3 != nullptr},
      {"cashText", cashText != nullptr},
      {"expText", expText != nullptr},
      {"gunPartsText", gunPartsText != nullptr},
      {"tableNames", tableNames != nullptr},
      {"tableDamage", tableDamage != nullptr},
      {"tableKills", tableKills != nullptr},
      {"tableSpent", tableSpent != nullptr},
      {"coinObj", coinObj != nullptr},
      {"optionObj", optionObj != nullptr},
      {"pauseButtonObj", pauseButtonObj != nullptr},
      {"stagesObj", stagesObj != nullptr},
      {"continueButton", continueButton != nullptr},
      {"gunPartIcon", gunPartIcon != nullptr},
      {"tutorialManager", tutorialManager != nullptr},
  };
}

void GameManager::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  BattleLedger::Reset();
}

void GameManager::Start() {
  // Set-up opens this frame, whose Update already counts its time down.
  setUpTime = Time::time - Time::deltaTime;
  setUp_ = true;
  currentLevel = LevelNumber(ModeDetails::mainLevel, ModeDetails::subLevel);
  monsterToSpawn = WaveList(currentLevel, ModeDetails::difficultySelected);
  waveCount = static_cast<int>(monsterToSpawn.size());
  monsterDifficultyMul =
      MonsterDifficultyMul(currentLevel, ModeDetails::difficultySelected, ModeDetails::currentCardOpen);
  LayOutWaveIcons();
  timer = timeUntilNextWave;
  if (GameObject* capture = Engine::Get().FindWithTag("Capture")) capturePoint = capture->transform.position();
  spawnPoints.clear();
  for (GameObject* s : Engine::Get().FindGameObjectsWithTag("Spawn")) spawnPoints.push_back(s->transform.position());
  STOP = false;
  currentWave = 0;
  gunPartsDiscovered.assign(MainMenu::kGunParts, 0);
  if ((tower = Engine::Get().FindObjectOfType<Tower>())) tower->gameManager = this;
  ReadTower();
  ManageUIView(true, 0);
  UpdateAllAudioSources();
  if (TutorialDispatch::tutorialOn && tutorialManager)
    tutorialManager->PlayGameTutorial(TutorialDispatch::kBattleSetUp);
}

void GameManager::Update() {
  if (STOP || levelEnding_ || TutorialDispatch::tutorialOn) return;
  timer -= Time::deltaTime;
  if (timer > 0) return;
  STOP = true;
  if (progressBar) progressBar->speed = 0;
  timer = timeUntilNextWave;
  StartCoroutine(GenerateMonsterWave());
}

void GameManager::OnEnable() { LoadSettings(); }

void GameManager::OnDisable() {
  SaveSettings();
  TutorialDispatch::tutorialOn = false;
  // A restart or the next level plays at the card's own difficulty.
  ModeDetails::EndGuidedBattle();
}

// The lobby is away: the profile it left, with what battles have added since
// (this one's earnings only once its end has granted them).
void GameManager::OnApplicationQuit() {
  SaveSettings();
  RunProfile::SaveBattleResults();
}

void GameManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveSettings();
  RunProfile::SaveBattleResults();
}

float GameManager::towerHitPoints() const {
  if (Tower* t = tower.get()) return t->hitPoints;
  return towerMaxHP_;
}

float GameManager::towerCurrentHP() const {
  if (Tower* t = tower.get()) return t->currentHP;
  return towerHP_;
}

namespace {
// Leaving the battle: normal speed, the music fades, the scene loads behind it.
void LeaveBattleFor(int buildIndex) {
  Time::timeScale = 1;
  if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(1, 0);
  SceneChange::Load(buildIndex);
}
}  // namespace

// The level unlocked by this battle's victory stays unlocked (changeLevel
// stays set for the lobby); only the selection goes back to the level won.
void GameManager::RestartLevel() {
  if (advancedSelection_) {
    if (ModeDetails::subLevel == 1) {
      ModeDetails::mainLevel -= 1;
      ModeDetails::subLevel = 10;
    } else {
      ModeDetails::subLevel -= 1;
    }
    advancedSelection_ = false;
  }
  LeaveBattleFor(1);
}

void GameManager::LoadNextLevel() {
  if (!advancedSelection_) {
    // There is no level after 5-10: the button replays it.
    if (ModeDetails::subLevel == 10 && ModeDetails::mainLevel < 5) {
      ModeDetails::mainLevel += 1;
      ModeDetails::subLevel = 1;
    } else if (ModeDetails::subLevel < 10) {
      ModeDetails::subLevel += 1;
    }
  }
  LeaveBattleFor(1);
}

void GameManager::LoadMenu() { LeaveBattleFor(0); }

void GameManager::ReadTower() {
  if (Tower* t = tower.get()) {
    towerMaxHP_ = t->hitPoints;
    towerHP_ = t->currentHP;
  }
}

}  // namespace gh
