#include "battle/GameManager.h"

#include <algorithm>

#include "app/SFX.h"
#include "app/SoundIndexes.h"
#include "app/Tutorial.h"
#include "battle/LevelData.h"
#include "battle/Monster.h"
#include "battle/TextPopup.h"
#include "battle/Timeline.h"
#include "battle/Tower.h"
#include "data/ModeDetails.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/ui/ui_tweens.h"

namespace gh {

void GameManager::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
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
  ManageUIView(true, 0);
  UpdateAllAudioSources();
  if (Tutorial::tutorialOn && tutorialManager) tutorialManager->PlayGameTutorial(1);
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
  if (STOP || Tutorial::tutorialOn) return;
  timer -= Time::deltaTime;
  if (timer > 0) return;
  STOP = true;
  if (progressBar) progressBar->speed = 0;
  timer = timeUntilNextWave;
  StartCoroutine(GenerateMonsterWave());
}

Routine GameManager::GenerateMonsterWave() {
  SFX::Cue(INCOMING_WAVE);
  co_await WaitForSeconds(0.5f);
  currentWave += 1;
  monsterCount = currentMonsterCount = WaveMonsterCount(monsterDifficultyMul, currentWave);
  Timeline::Report({"wave", currentWave});
  AddToSeenMonsters(monsterToSpawn[currentWave - 1]);
  if (currentWave == waveCount && IsBossLevel(currentLevel)) {
    for (int i = 0; i < monsterCount - 1; ++i) {
      CreateMonster(monsterToSpawn[0]);
      co_await WaitForSeconds(spawnTimeInterval);
    }
    co_await WaitForSeconds(1);
    CreateMonster(monsterToSpawn[currentWave - 1]);
    co_return;
  }
  for (int i = 0; i < monsterCount; ++i) {
    CreateMonster(monsterToSpawn[currentWave - 1]);
    co_await WaitForSeconds(spawnTimeInterval);
  }
}

void GameManager::CreateMonster(int kind) {
  if (kind < 0 || kind >= static_cast<int>(monsters.size()) || spawnPoints.empty()) return;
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
  TimelineEvent e{"spawn", kind, spawn};
  e.hp = s.hitPoints;
  e.speed = s.speed;
  e.damage = s.attackDamage;
  e.gold = s.goldDrop;
  Timeline::Report(e);
}

void GameManager::AddToSeenMonsters(int index) {
  if (index < 0 || index >= static_cast<int>(monsters.size())) return;
  Monster* def = monsters[index];
  auto& seen = MainMenu::seenMonsters;
  if (std::find(seen.begin(), seen.end(), def) != seen.end()) return;
  seen.push_back(def);
  if (def->unitType == Monster::UnitType::Air)
    TextPopup::Show("These Monster Units are AIR Type, only a Turret with Target Type 'Air'/'Both' can detect them");
  if (monsterDiscoveredPopup) {
    GameObject* banner = monsterDiscoveredPopup;
    banner->SetActive(true);
    Engine::Get().tweens().Value(banner, 0, 1, monsterDiscoveredAnimLength + 0.5f).setOnComplete([banner] {
      banner->SetActive(false);
    });
  }
  SFX::Cue(SURPRISE);
}

void GameManager::ManageUIView(bool turnOn, float delay) {
  float target = turnOn ? 1.0f : 0.0f;
  for (ui::UIGroup* g : {pauseButtonObj, optionObj, coinObj}) {
    if (!g) continue;
    g->interactable = turnOn;
    g->blocksRaycasts = turnOn;
  }
  for (ui::UIGroup* g : {coinObj, optionObj, pauseButtonObj})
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
  // The hero's weapon comes first; without it nothing else is reached.
  if (!playerAttack) {
    Log("No Audio Source");
    return;
  }
}

}  // namespace gh
