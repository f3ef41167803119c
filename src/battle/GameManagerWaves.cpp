// The waves: the level's list, the monsters' strength, the wave icons and
// spawning each wave.
#include "battle/GameManager.h"

#include <algorithm>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TextPopup.h"
#include "shared/Timeline.h"
#include "battle/BattleFeedback.h"
#include "battle/DifficultyCurve.h"
#include "battle/LevelData.h"
#include "data/Monster.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace gh {

std::vector<int> GameManager::WaveList(int levelNumber, int difficulty) {
  if (levelNumber < 1 || levelNumber > static_cast<int>(LevelData::level.size())) return {};
  const std::vector<int>& row = LevelData::level[levelNumber - 1];
  if (difficulty != 2) return row;
  // Hardest difficulty: every wave twice, the boss of a boss level once.
  std::vector<int> doubled;
  // Each repeat follows its original directly. On a boss level {3, 5, 8} becomes {3, 3, 5, 5, 8};
  // on another level the 8 is repeated too. The last entry counts as the boss whatever its kind.
  for (size_t i = 0; i < row.size(); ++i) {
    doubled.push_back(row[i]);
    bool boss = IsBossLevel(levelNumber) && i + 1 == row.size();
    if (!boss) doubled.push_back(row[i]);
  }
  return doubled;
}

// Divides in float so that the sixth is rounded rather than cut off: level 10, difficulty 1, card
// 2 gives 10 / 6 = 1.67, rounded to 2, then 2 + 3 + 4 + 3 = 12.
int GameManager::MonsterDifficultyMul(int levelNumber, int difficulty, int card) {
  float sixth = static_cast<float>(levelNumber) / 6.0f;
  return mathf::RoundToInt(sixth) + 3 * difficulty + 2 * card + 3;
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
  if (currentWave < static_cast<int>(waveIconPictures.size()) && !monsterToSpawn.empty())
    waveIconPictures[currentWave]->sprite = monsters[monsterToSpawn[0]]->icon;
  // A lone icon keeps its place, and returning here also keeps the division below from dividing by
  // zero. Five icons stand 250 apart, from x = -500 to 500; four stand 333 apart, so the last ends
  // at 499.
  if (waveCount == 1 || shown < 2) return;
  int spacing = 1000 / (shown - 1);
  for (int j = 0; j < shown; ++j)
    if (auto* rt = waveIcons[j]->GetComponent<ui::RectTransform>())
      rt->anchoredPosition = glm::vec2(-500 + j * spacing, -50);
}

// Once the level end has begun the routine stops at its next step: the battle is over.
Routine GameManager::GenerateMonsterWave() {
  if (levelEnding_) co_return;
  SFX::Cue(INCOMING_WAVE);
  co_await WaitForSeconds(0.5f);
  // The flag is read again after the wait, because the level may have ended while the routine was
  // suspended.
  if (levelEnding_) co_return;
  // From here currentWave counts from 1, so this wave's kind is at currentWave - 1. It must be
  // raised before the count and the reports below, which take the new number, and monsterToSpawn
  // must hold at least that many entries.
  currentWave += 1;
  monsterCount = currentMonsterCount = WaveMonsterCount(monsterDifficultyMul, currentWave);
  Timeline::Report(TimelineEvent("wave", currentWave));
  if (BattleFeedback* fb = BattleFeedback::instance.get()) fb->WaveStarted(currentWave, waveCount);
  AddToSeenMonsters(monsterToSpawn[currentWave - 1]);
  // The last wave of a boss level sends monsterCount - 1 monsters of the first wave's kind and
  // then the boss. With a count of 6, five escorts come first, and the boss follows one second
  // after the last spawn interval.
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
  // Without a body from the template, a bare object takes its place at the same spawn point, so
  // the controller has something to sit on.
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
  // Kinds are compared by pointer, and one already on the list ends here, so popup, banner and
  // sound come only at a first meeting.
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
    // The tween only serves as a timer: its value is not read, and its end hides the banner half a
    // second after the animation's length.
    Engine::Get().tweens().Value(banner, 0, 1, monsterDiscoveredAnimLength + 0.5f).setOnComplete([banner] {
      banner->SetActive(false);
    });
  }
  SFX::Cue(SURPRISE);
}

}  // namespace gh
