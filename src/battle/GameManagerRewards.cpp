// What a battle earns as it goes: kills, found gun parts, and the skulls the
// end screen awards.
#include "battle/GameManager.h"

#include <algorithm>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "battle/BattleFeedback.h"
#include "battle/DifficultyCurve.h"
#include "data/Monster.h"
#include "lobby/CashAndExp.h"
#include "platform/engine.h"
#include "platform/mathf.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace gh {

// Books each kill's experience and cash and moves the battle from wave to wave. The kill that
// clears a wave either starts the level's end or prepares the next wave's icon and clears STOP,
// which lets Update count down again. Found gun parts gather in gunPartsDiscovered until
// LevelCompleted grants them, and the skulls follow the end screen's health count-down.
void GameManager::ReduceMonsterCount() {
  // Kills behind the end screen earn nothing: it counts what was granted.
  if (levelEnding_) return;
  // A multiplier of 20 gives f = 1.2, so a kill earns 60 experience and 30 cash.
  float f = static_cast<float>(monsterDifficultyMul) / 100.0f + 1.0f;
  EXPGained += mathf::RoundToInt(f * 50.0f);
  CashGained += mathf::RoundToInt(f * 25.0f);
  // Waves 1 to 4 use icons 0 to 3 and later waves share the fifth. Before the first wave the index
  // is -1, which the range check rejects.
  int iconIndex = currentWave <= 4 ? currentWave - 1 : 4;
  GameObject* icon =
      (iconIndex >= 0 && iconIndex < static_cast<int>(waveIcons.size())) ? waveIcons[iconIndex] : nullptr;
  ui::ProgressBar* bar = icon ? icon->GetComponentInChildren<ui::ProgressBar>(true) : nullptr;
  // Others remain after this kill. With 8 in the wave and 6 left, the count drops to 5 and the bar
  // shows 3/8.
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
  // The five icons are a window on the waves: from wave 5 on, pictures and sizes shift left by one
  // and the fifth icon is emptied for the next wave.
  if (currentWave >= 5 && waveIcons.size() >= 5 && waveIconPictures.size() >= 5) {
    for (int j = 0; j < 4; ++j) {
      waveIconPictures[j]->sprite = waveIconPictures[j + 1]->sprite;
      waveIcons[j]->transform.localScale = waveIcons[j + 1]->transform.localScale;
    }
    if (auto* b4 = waveIcons[4]->GetComponentInChildren<ui::ProgressBar>(true)) b4->current = 0;
    if (progressBar) progressBar->current = kBarAtFourthIcon;
  }
  // currentWave counts from 1, so as an index from 0 it already names the next wave; the last-wave
  // return above keeps it in range.
  int next = std::min(currentWave, 4);
  if (next < static_cast<int>(waveIcons.size()) && next < static_cast<int>(waveIconPictures.size())) {
    GameObject* nextIcon = waveIcons[next];
    waveIconPictures[next]->sprite = monsters[monsterToSpawn[currentWave]]->icon;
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
  // Repeated entries are the weights: kind 0 holds 3 of the 26 slots, kind 13 only one.
  int kind = gachaProbability[Random::Range(0, static_cast<int>(gachaProbability.size()))];
  if (kind >= 0 && kind < static_cast<int>(gunPartsDiscovered.size())) gunPartsDiscovered[kind] += 1;
}

// Each skull starts when the one before has landed.
static void SkullStep(std::vector<GameObject*> skulls, float each, size_t i) {
  // A missing skull ends the chain, so those after it stay unshown.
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
