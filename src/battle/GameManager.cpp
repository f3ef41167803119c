#include "battle/GameManager.h"

#include <algorithm>

#include "shared/SFX.h"
#include "shared/SceneChange.h"
#include "shared/SoundIndexes.h"
#include "shared/TutorialDispatch.h"
#include "battle/BattleFeedback.h"
#include "battle/BattleLedger.h"
#include "battle/DifficultyCurve.h"
#include "battle/LevelData.h"
#include "data/Monster.h"
#include "shared/TextPopup.h"
#include "shared/Timeline.h"
#include "battle/Tower.h"
#include "defenders/PlayerAttack.h"
#include "defenders/RopeMaker.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "data/ModeDetails.h"
#include "data/ProfileLimits.h"
#include "data/PlayerSettings.h"
#include "data/SkullRecord.h"
#include "lobby/RunProfile.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/ui/notice.h"
#include "platform/ui/ui_tweens.h"

namespace gh {

void GameManager::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  BattleLedger::Reset();
}

std::vector<int> GameManager::WaveList(int levelNumber, int difficulty) {
  if (levelNumber < 1 || levelNumber > static_cast<int>(LevelData::level.size())) return {};
  const std::vector<int>& row = LevelData::level[levelNumber - 1];
  if (difficulty != 2) return row;
  // Hardest difficulty: every wave twice, the boss of a boss level once.
  std::vector<int> doubled;
  for (size_t i = 0; i < row.size(); ++i) {
    doubled.push_back(row[i]);
    bool boss = IsBossLevel(levelNumber) && i + 1 == row.size();
    if (!boss) doubled.push_back(row[i]);
  }
  return doubled;
}

int GameManager::MonsterDifficultyMul(int levelNumber, int difficulty, int card) {
  float sixth = static_cast<float>(levelNumber) / 6.0f;
  return mathf::RoundToInt(sixth) + 3 * difficulty + 2 * card + 3;
}

void GameManager::Start() {
  // Set-up opens this frame, whose Update already counts its time down.
  setUpTime = Time::time - Time::deltaTime;
  setUp_ = true;
  currentLevel = LevelNumber(ModeDetails::mainLevel, ModeDetails::subLevel);
  monsterToSpawn = WaveList(currentLevel, ModeDetails::difficultySelected);
  waveCount = static_cast<int>(monsterToSpawn.size());
  monsterDifficultyMul = MonsterDifficultyMul(currentLevel, ModeDetails::difficultySelected, ModeDetails::currentCardOpen);
  LayOutWaveIcons();
  timer = timeUntilNextWave;
  if (GameObject* capture = Engine::Get().FindWithTag("Capture")) capturePoint = capture->transform.position();
  spawnPoints.clear();
  for (GameObject* s : Engine::Get().FindGameObjectsWithTag("Spawn")) spawnPoints.push_back(s->transform.position());
  STOP = false;
  currentWave = 0;
  gunPartsDiscovered.assign(14, 0);
  if ((tower = Engine::Get().FindObjectOfType<Tower>())) tower->gameManager = this;
  ReadTower();
  ManageUIView(true, 0);
  UpdateAllAudioSources();
  if (TutorialDispatch::tutorialOn && tutorialManager) tutorialManager->PlayGameTutorial(1);
}

void GameManager::LayOutWaveIcons() {
  if (progressBar) {
    progressBar->gameObject->SetActive(true);
    progressBar->speed = 0;
  }
  for (GameObject* icon : waveIcons) {
    icon->SetActive(false);
    if (auto* bar = icon->GetComponentInChildren<ui::ProgressBar>(true)) bar->speed = 0;
  }
  int shown = std::min(waveCount, 5);
  shown = std::min(shown, static_cast<int>(waveIcons.size()));
  for (int j = 0; j < shown; ++j) waveIcons[j]->SetActive(true);
  if (currentWave < static_cast<int>(waveIcons.size()) && !monsterToSpawn.empty()) {
    if (Transform* pic = waveIcons[currentWave]->transform.GetChild(4))
      if (auto* img = pic->gameObject->GetComponent<ui::Image>()) img->sprite = monsters[monsterToSpawn[0]]->icon;
  }
  if (waveCount == 1 || shown < 2) return;
  int spacing = 1000 / (shown - 1);
  for (int j = 0; j < shown; ++j)
    if (auto* rt = waveIcons[j]->GetComponent<ui::RectTransform>())
      rt->anchoredPosition = glm::vec2(-500 + j * spacing, -50);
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

// Once the level end has begun the routine stops at its next step: the battle is over.
Routine GameManager::GenerateMonsterWave() {
  if (levelEnding_) co_return;
  SFX::Cue(INCOMING_WAVE);
  co_await WaitForSeconds(0.5f);
  if (levelEnding_) co_return;
  currentWave += 1;
  monsterCount = currentMonsterCount = WaveMonsterCount(monsterDifficultyMul, currentWave);
  Timeline::Report(TimelineEvent("wave", currentWave));
  if (BattleFeedback* fb = BattleFeedback::instance.get()) fb->WaveStarted(currentWave, waveCount);
  AddToSeenMonsters(monsterToSpawn[currentWave - 1]);
  if (currentWave == waveCount && IsBossLevel(currentLevel)) {
    for (int i = 0; i < monsterCount - 1 && !levelEnding_; ++i) {
      CreateMonster(monsterToSpawn[0]);
      co_await WaitForSeconds(spawnTimeInterval);
    }
    co_await WaitForSeconds(1);
    if (levelEnding_) co_return;
    CreateMonster(monsterToSpawn[currentWave - 1]);
    co_return;
  }
  for (int i = 0; i < monsterCount && !levelEnding_; ++i) {
    CreateMonster(monsterToSpawn[currentWave - 1]);
    co_await WaitForSeconds(spawnTimeInterval);
  }
}

void GameManager::CreateMonster(int kind) {
  if (levelEnding_ || kind < 0 || kind >= static_cast<int>(monsters.size()) || spawnPoints.empty()) return;
  Monster* def = monsters[kind];
  int spawn = Random::Range(0, static_cast<int>(spawnPoints.size()));
  GameObject* body = Instantiate(def->bodyTemplate, spawnPoints[spawn], glm::quat(1, 0, 0, 0));
  if (!body) {
    body = NewObject(def->name);
    body->transform.SetPosition(spawnPoints[spawn]);
  }
  auto* controller = body->AddComponent<MonsterController>();
  controller->monster = def;
  controller->capturePoint = capturePoint;
  controller->kind = kind;
  MonsterController::Stats s = MonsterController::ScaledStats(*def);
  TimelineEvent e("spawn", kind, spawn);
  e.hp = s.hitPoints;
  e.speed = s.speed;
  e.damage = s.attackDamage;
  e.gold = s.goldDrop;
  Timeline::Report(e);
}

void GameManager::AddToSeenMonsters(int index) {
  if (levelEnding_ || index < 0 || index >= static_cast<int>(monsters.size())) return;
  Monster* def = monsters[index];
  auto& seen = MainMenu::seenMonsters;
  if (std::find(seen.begin(), seen.end(), def) != seen.end()) return;
  seen.push_back(def);
  if (def->unitType == Monster::UnitType::Air)
    TextPopup::Show("These Monster Units are AIR Type, only a Turret with Target Type 'Air'/'Both' can detect them");
  if (monsterDiscoveredPopup) {
    GameObject* banner = monsterDiscoveredPopup;
    // The banner says which kind: its name and its picture, where the scene has them.
    if (Transform* n = banner->transform.Find("Name"))
      if (auto* label = n->gameObject->GetComponent<ui::Label>()) label->text = def->name;
    if (Transform* p = banner->transform.Find("Picture"))
      if (auto* img = p->gameObject->GetComponent<ui::Image>()) img->sprite = def->icon;
    banner->SetActive(true);
    Engine::Get().tweens().Value(banner, 0, 1, monsterDiscoveredAnimLength + 0.5f).setOnComplete([banner] {
      banner->SetActive(false);
    });
  }
  SFX::Cue(SURPRISE);
}

void GameManager::ManageUIView(bool turnOn, float delay) {
  float target = turnOn ? 1.0f : 0.0f;
  for (ui::UIGroup* g : {pauseButtonObj, optionObj, optionsBarObj, coinObj}) {
    if (!g) continue;
    g->interactable = turnOn;
    g->blocksRaycasts = turnOn;
  }
  for (ui::UIGroup* g : {coinObj, optionObj, optionsBarObj, pauseButtonObj})
    if (g) ui::FadeAlpha(g, target, 0.6f).setDelay(delay);
  Ref<ui::RectTransform> stages(stagesObj);
  Tween& slide = Engine::Get().tweens().Value(gameObject, turnOn ? 200.0f : 0.0f, turnOn ? 0.0f : 200.0f, 0.6f);
  int id = slide.id;
  slide.setDelay(delay).setOnUpdate([stages, id](float y) {
    if (ui::RectTransform* rt = stages.get())
      rt->anchoredPosition = glm::vec2(0, y);
    else
      Engine::Get().tweens().Cancel(id);
  });
}

void GameManager::UpdateAllAudioSources() {
  float v = SFX::EffectsVolume();
  // Hero weapon, each placed turret in placement order, then the rope effect;
  // the first one missing ends the walk.
  std::vector<AudioSource*> sources;
  if (playerAttack) {
    auto hero = playerAttack->EffectSources();
    sources.insert(sources.end(), hero.begin(), hero.end());
  } else {
    sources.push_back(nullptr);
  }
  if (turretSpawn)
    for (TurretController* tc : turretSpawn->turretControllers) {
      if (!tc) continue;
      auto own = tc->EffectSources();
      sources.insert(sources.end(), own.begin(), own.end());
    }
  sources.push_back(ropeParticle ? ropeParticle->GetComponent<AudioSource>() : nullptr);
  for (AudioSource* s : sources) {
    if (!s) {
      Log("No Audio Source");
      return;
    }
    s->volume = v;
  }
}

void GameManager::OnEnable() { LoadSettings(); }

void GameManager::OnDisable() {
  SaveSettings();
  TutorialDispatch::tutorialOn = false;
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

void GameManager::LoadSettings() {
  if (musicManager) musicManager->SetValue(PlayerSettings::music);
  if (sfxManager) sfxManager->SetValue(PlayerSettings::sfx);
}

void GameManager::SaveSettings() {
  if (musicManager) PlayerSettings::music = musicManager->value();
  if (sfxManager) PlayerSettings::sfx = sfxManager->value();
  PlayerSettings::Save();
}

void GameManager::MoveInOut() {
  if (!optionsBar) return;
  float x = optionsBar->anchoredPosition.x;
  float y;
  if (barOut) {
    SFX::Cue(TWEEN_CLOSE_TURRET);
    y = 125;
  } else {
    SFX::Cue(TWEEN_OPEN_TURRET);
    y = 820;
  }
  ui::MoveAnchored(optionsBar, {x, y}, 0.5f).setIgnoreTimeScale(true);
  barOut = !barOut;
}

void GameManager::PauseMenuToggle() {
  if (!menuOpen) {
    if (pauseMenu) {
      ui::FadeAlpha(pauseMenu, 1, 0.3f).setIgnoreTimeScale(true);
      pauseMenu->interactable = pauseMenu->blocksRaycasts = true;
    }
    if (blur) {
      blur->alpha = 1;
      blur->blocksRaycasts = true;
    }
    PauseGame();
  } else {
    if (pauseMenu) {
      ui::FadeAlpha(pauseMenu, 0, 0.3f).setIgnoreTimeScale(true);
      pauseMenu->interactable = pauseMenu->blocksRaycasts = false;
    }
    if (blur) {
      blur->alpha = 0;
      blur->blocksRaycasts = false;
    }
    PlayOrSpeedUpGame();
    if (optionExt) {
      if (pauseMenuAnimator) pauseMenuAnimator->Play("Off");
      optionExt = false;
    }
    UpdateAllAudioSources();
    // Closing keeps the volumes just set, whatever ends the run next.
    SaveSettings();
  }
  menuOpen = !menuOpen;
}

void GameManager::PauseMenuOptions(int index) {
  switch (index) {
    case 1:
      PauseMenuToggle();
      if (iconHandler) {
        // The menu icon's click: a quick bounce, in real time like the menu.
        auto& tw = Engine::Get().tweens();
        iconHandler->transform.localScale = glm::vec3(1);
        tw.Scale(iconHandler, glm::vec3(1.2f), 0.1f).setIgnoreTimeScale(true).setLoopPingPong().setLoopCount(2);
      }
      break;
    case 2:
      if (optionExt) {
        SFX::Cue(REVERSE_WINDOW);
        if (pauseMenuAnimator) pauseMenuAnimator->Play("Off");
      } else {
        SFX::Cue(WINDOW_BTN);
        if (pauseMenuAnimator) pauseMenuAnimator->Play("On");
      }
      optionExt = !optionExt;
      break;
    case 3:
      RestartLevel();
      break;
    case 4:
      // This battle's earnings reach the pending rewards only at its end, so
      // leaving now forfeits them alone; battles already won keep theirs.
      Time::timeScale = 1;
      if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(1, 0);
      SceneChange::LoadMenu();
      break;
    default:
      break;
  }
}

bool GameManager::HudAcceptsInput() const {
  if (!setUp_ || levelEnding_ || menuOpen) return false;
  if (endScreen && endScreen->blocksRaycasts) return false;
  const ui::UIGroup* bar = optionsBarObj ? optionsBarObj : optionObj;
  return !bar || bar->interactable;
}

bool GameManager::Back() {
  if (levelEnding_) return false;
  if (menuOpen) {
    PauseMenuToggle();
    return true;
  }
  TurretSpawn* spawn = turretSpawn;
  if (spawn && spawn->menuShown()) {
    spawn->TurnOffTurretUI();
    spawn->turretSpawnClicked = false;
    return true;
  }
  if (spawn && spawn->turretSpawnClicked) {
    spawn->turretSpawnClicked = false;
    return true;
  }
  RopeMaker* rope = spawn ? spawn->ropeMaker : nullptr;
  if (rope && rope->makeRope) {
    rope->makeRope = false;
    return true;
  }
  // Nothing open: back pauses, as the menu button would.
  if (!HudAcceptsInput()) return false;
  PauseMenuToggle();
  return true;
}

void GameManager::PauseGame() {
  Time::timeScale = 0;
  if (timeScaleMultiplier) timeScaleMultiplier->text = "x0";
}

void GameManager::PlayOrSpeedUpGame() {
  float s = Time::timeScale;
  const char* label = nullptr;
  if (s == 0 || s == 3) {
    Time::timeScale = 1;
    label = "x1";
  } else if (s == 1) {
    Time::timeScale = 2;
    label = "x2";
  } else if (s == 2) {
    Time::timeScale = 3;
    label = "x3";
  }
  if (label && timeScaleMultiplier) timeScaleMultiplier->text = label;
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

void GameManager::ReduceMonsterCount() {
  // Kills behind the end screen earn nothing: it counts what was granted.
  if (levelEnding_) return;
  float f = static_cast<float>(monsterDifficultyMul) / 100.0f + 1.0f;
  EXPGained += mathf::RoundToInt(f * 50.0f);
  CashGained += mathf::RoundToInt(f * 25.0f);
  int iconIndex = currentWave <= 4 ? currentWave - 1 : 4;
  GameObject* icon = (iconIndex >= 0 && iconIndex < static_cast<int>(waveIcons.size())) ? waveIcons[iconIndex] : nullptr;
  ui::ProgressBar* bar = icon ? icon->GetComponentInChildren<ui::ProgressBar>(true) : nullptr;
  if (currentMonsterCount >= 2) {
    currentMonsterCount -= 1;
    if (bar && monsterCount > 0)
      bar->current = bar->maximum * static_cast<float>(monsterCount - currentMonsterCount) / monsterCount;
    return;
  }
  currentMonsterCount = 0;
  if (bar) bar->current = bar->maximum;
  if (currentWave >= waveCount) {
    if (BattleFeedback* fb = BattleFeedback::instance.get()) fb->LastWaveCleared();
    StartLevelEnd();
    return;
  }
  if (currentWave >= 5 && waveIcons.size() >= 5) {
    for (int j = 0; j < 4; ++j) {
      auto* to = waveIcons[j]->transform.GetChild(4);
      auto* from = waveIcons[j + 1]->transform.GetChild(4);
      if (to && from) {
        auto* ti = to->gameObject->GetComponent<ui::Image>();
        auto* fi = from->gameObject->GetComponent<ui::Image>();
        if (ti && fi) ti->sprite = fi->sprite;
      }
      waveIcons[j]->transform.localScale = waveIcons[j + 1]->transform.localScale;
    }
    if (auto* b4 = waveIcons[4]->GetComponentInChildren<ui::ProgressBar>(true)) b4->current = 0;
    if (progressBar) progressBar->current = 74.71805f;
  }
  int next = std::min(currentWave, 4);
  if (next < static_cast<int>(waveIcons.size())) {
    GameObject* nextIcon = waveIcons[next];
    if (Transform* pic = nextIcon->transform.GetChild(4))
      if (auto* img = pic->gameObject->GetComponent<ui::Image>()) img->sprite = monsters[monsterToSpawn[currentWave]]->icon;
    bool boss = IsBossLevel(currentLevel) && currentWave == waveCount - 1;
    nextIcon->transform.localScale = glm::vec3(boss ? 1.25f : 1.0f);
  }
  int shown = std::min(waveCount, 5);
  if (progressBar && shown > 1) progressBar->speed = timeUntilNextWave / static_cast<float>(shown - 1);
  STOP = false;
}

void GameManager::DiscoverGunPart() {
  if (levelEnding_) return;
  float r = Random::Range(0.0f, 1.0f);
  if (r > 0.1f) return;
  int kind = gachaProbability[Random::Range(0, static_cast<int>(gachaProbability.size()))];
  if (kind >= 0 && kind < static_cast<int>(gunPartsDiscovered.size())) gunPartsDiscovered[kind] += 1;
}

void GameManager::GameOver() { StartLevelEnd(); }

// The tower can fall in the frame the last monster dies; the level ends once.
void GameManager::StartLevelEnd() {
  ReadTower();
  if (levelEnding_) return;
  levelEnding_ = true;
  StartCoroutine(LevelCompleted());
}

AudioSource* GameManager::endScreenAudio() const {
  return endScreen ? endScreen->gameObject->GetComponent<AudioSource>() : nullptr;
}

Routine GameManager::LevelCompleted() {
  Time::timeScale = 1;
  ManageUIView(false, 1);
  if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(2, 0.1f);
  co_await WaitForSecondsRealtime(3);
  float m = 1.0f + 0.5f * static_cast<float>(ModeDetails::difficultySelected) +
            0.25f * static_cast<float>(ModeDetails::currentCardOpen);
  // Cash only: experience, and so the shop's unlocks, keep their pace.
  float cash = m * DifficultyCurve::At(DifficultyCurve::rewardCash, ModeDetails::difficultySelected, ModeDetails::mainLevel);
  CashAndExp::AddCashAndEXP(false, mathf::RoundToInt(cash * static_cast<float>(CashGained)),
                            mathf::RoundToInt(m * static_cast<float>(EXPGained)));
  int total = 0;
  if (ModeDetails::THEPLAYERLEVEL >= 50) {
    if (!MainMenu::gunPartsOwned) MainMenu::gunPartsOwned.emplace();
    for (int i = 0; i < 14; ++i) {
      (*MainMenu::gunPartsOwned)[i] = AddClamped((*MainMenu::gunPartsOwned)[i], gunPartsDiscovered[i], 0, kMaxGunParts);
      total += gunPartsDiscovered[i];
    }
    if (gunPartIcon) gunPartIcon->SetActive(true);
  } else if (gunPartIcon) {
    gunPartIcon->SetActive(false);
  }
  ReadTower();
  float totalHP = towerMaxHP_, currentHP = towerHP_;
  {
    // The level played, before a victory moves the selection on.
    const float perc = totalHP > 0 ? currentHP / totalHP : 0.0f;
    const int skulls = perc >= 0.66f ? 3 : perc >= 0.33f ? 2 : 1;
    if (!SkullRecord::Record(ModeDetails::currentCardOpen, LevelNumber(ModeDetails::mainLevel, ModeDetails::subLevel),
                             skulls))
      ui::ShowNotice("Skulls not saved", "The skulls of this level could not be written.");
  }
  if (currentHP <= 0) {
    if (titleText) titleText->text = "DEFEAT";
    VICTORY = false;
    if (continueButton) continueButton->SetActive(false);
  } else {
    if (titleText) titleText->text = "VICTORY";
    VICTORY = true;
    // After the last level there is no next one to continue to.
    bool last = ModeDetails::mainLevel == 5 && ModeDetails::subLevel == 10;
    if (continueButton) continueButton->SetActive(!last);
    if (last) {
      TextPopup::Show("Congratulations! You have cleared this Biome, Unlock ??? in future!");
    } else if (LevelNumber(ModeDetails::mainLevel, ModeDetails::subLevel) >=
               LevelNumber(ModeDetails::maxMainLevel, ModeDetails::maxSubLevel)) {
      if (ModeDetails::subLevel == 10) {
        ModeDetails::mainLevel += 1;
        ModeDetails::subLevel = 1;
      } else {
        ModeDetails::subLevel += 1;
      }
      // The furthest level moves with it, apart from the selection that a
      // restart takes back; the lobby records it on the card.
      ModeDetails::maxMainLevel = ModeDetails::mainLevel;
      ModeDetails::maxSubLevel = ModeDetails::subLevel;
      ModeDetails::changeLevel = true;
      advancedSelection_ = true;
    }
  }
  Timeline::Report(TimelineEvent::WithText("levelEnd", VICTORY ? "VICTORY" : "DEFEAT"));
  // What the end screen is about to show is on disk before it shows.
  RunProfile::SaveBattleResults();
  if (blur) {
    blur->alpha = 1;
    blur->blocksRaycasts = true;
  }
  if (AudioSource* a = endScreenAudio()) a->volume = SFX::EffectsVolume();
  const BattleLedger::Table table = BattleLedger::MakeTable();
  if (tableNames) tableNames->text = table.names;
  if (tableDamage) tableDamage->text = table.damage;
  if (tableKills) tableKills->text = table.kills;
  if (tableSpent) tableSpent->text = table.spent;
  if (!endScreen) co_return;
  endScreen->interactable = true;
  endScreen->blocksRaycasts = true;
  ui::FadeAlpha(endScreen, 1, 0.3f).setOnComplete([this, totalHP, currentHP, total] {
    HealthCountDown(totalHP, currentHP, total);
  });
}

void GameManager::HealthCountDown(float totalHP, float currentHP, int gunParts) {
  float perc = totalHP > 0 ? currentHP / totalHP : 0.0f;
  AudioSource* audio = endScreenAudio();
  if (currentHP < totalHP && audio) audio->Play();
  Ref<ui::Image> health(currentHealth);
  Ref<ui::Label> text(healthText);
  auto& tw = Engine::Get().tweens();
  tw.Value(gameObject, totalHP, currentHP, 0.5f + (1.0f - perc) * 1.5f)
      .setOnUpdate([health, text, totalHP](float v) {
        if (!health || !text || totalHP <= 0) return;
        health->fillAmount = v / totalHP * 0.42f;
        text->text = std::to_string(mathf::RoundToInt(v / totalHP * 100.0f)) + "%";
      })
      .setOnComplete([this, perc, gunParts] {
        if (AudioSource* a = endScreenAudio()) a->Stop();
        AwardSkulls(perc);
        auto& t = Engine::Get().tweens();
        Ref<ui::Label> cash(cashText), exp(expText), parts(gunPartsText);
        t.Value(gameObject, 0, static_cast<float>(CashGained), 1).setOnUpdate([cash](float v) {
          if (cash) cash->text = std::to_string(mathf::RoundToInt(v));
        });
        t.Value(gameObject, 0, static_cast<float>(EXPGained), 1).setOnUpdate([exp](float v) {
          if (exp) exp->text = std::to_string(mathf::RoundToInt(v));
        });
        if (ModeDetails::THEPLAYERLEVEL >= 50 && gunPartIcon && gunPartIcon->activeSelf())
          t.Value(gameObject, 0, static_cast<float>(gunParts), 1).setOnUpdate([parts](float v) {
            if (parts) parts->text = std::to_string(mathf::RoundToInt(v));
          });
      });
}

// Each skull starts when the one before has landed.
static void SkullStep(std::vector<GameObject*> skulls, float each, size_t i) {
  if (i >= skulls.size() || !skulls[i]) return;
  GameObject* skull = skulls[i];
  skull->SetActive(true);
  SFX::Cue(PLACE_TURRET);
  Engine::Get().tweens().Scale(skull, glm::vec3(1), each).setOnComplete([skulls, each, i] {
    SkullStep(skulls, each, i + 1);
  });
}

void GameManager::AwardSkulls(float perc) {
  std::vector<GameObject*> skulls;
  float each = 0.5f;
  if (perc >= 0.66f) {
    skulls = {skull1, skull2, skull3};
    each = 0.3f;
  } else if (perc >= 0.33f) {
    skulls = {skull1, skull2};
  } else {
    skulls = {skull1};
  }
  SkullStep(skulls, each, 0);
}

}  // namespace gh
