// The battle's HUD: showing and hiding it, effect volumes, the options bar,
// the pause menu, back and the game speed.
#include "battle/GameManager.h"

#include "shared/SFX.h"
#include "shared/SceneChange.h"
#include "shared/SoundIndexes.h"
#include "data/PlayerSettings.h"
#include "defenders/PlayerAttack.h"
#include "defenders/RopeMaker.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/ui_tweens.h"

namespace gh {

// Shows and hides the battle's HUD and keeps the pause menu, the game speed and the volume
// settings in step. ManageUIView switches the input flags that HudAcceptsInput later reads.
// PauseMenuToggle is the hub for pausing: opening stops time through PauseGame, closing restarts
// it through PlayOrSpeedUpGame, then applies the volumes and saves them. Back and the menu's
// resume button both go through that toggle, so menuOpen, the blur and the time scale change
// together.
void GameManager::ManageUIView(bool turnOn, float delay) {
  float target = turnOn ? 1.0f : 0.0f;
  for (ui::UIGroup* g : {pauseButtonObj, optionObj, optionsBarObj, coinObj}) {
    if (!g) continue;
    // Input switches at once while the fade waits for its delay, so a HUD on its way out already
    // refuses presses.
    g->interactable = turnOn;
    g->blocksRaycasts = turnOn;
  }
  for (ui::UIGroup* g : {coinObj, optionObj, optionsBarObj, pauseButtonObj})
    if (g) ui::FadeAlpha(g, target, 0.6f).setDelay(delay);
  Ref<ui::RectTransform> stages(stagesObj);
  Tween& slide = Engine::Get().tweens().Value(gameObject, turnOn ? 200.0f : 0.0f, turnOn ? 0.0f : 200.0f, 0.6f);
  // The callback needs the id to cancel its own tween once the stages object is gone.
  int id = slide.id;
  slide.setDelay(delay).setOnUpdate([stages, id](float y) {
    if (ui::RectTransform* rt = stages.get()) rt->anchoredPosition = glm::vec2(0, y);
    else Engine::Get().tweens().Cancel(id);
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
    // With no hero weapon this null heads the list, so the loop below stops before it sets any
    // volume.
    sources.push_back(nullptr);
  }
  if (turretSpawn)
    for (TurretController* tc : turretSpawn->turretControllers) {
      // An empty turret entry is skipped and does not end the walk, unlike a null source.
      if (!tc) continue;
      auto own = tc->EffectSources();
      sources.insert(sources.end(), own.begin(), own.end());
    }
  // Last on purpose of order: a missing rope source then costs no other source its volume.
  sources.push_back(ropeParticle ? ropeParticle->GetComponent<AudioSource>() : nullptr);
  for (AudioSource* s : sources) {
    if (!s) {
      Log("No Audio Source");
      return;
    }
    s->volume = v;
  }
}

void GameManager::LoadSettings() {
  if (musicManager) musicManager->SetValue(PlayerSettings::music);
  if (sfxManager) sfxManager->SetValue(PlayerSettings::sfx);
}

// A slider that is already gone leaves its stored setting as it was, and the settings are still
// written.
void GameManager::SaveSettings() {
  if (musicManager) PlayerSettings::music = musicManager->value();
  if (sfxManager) PlayerSettings::sfx = sfxManager->value();
  PlayerSettings::Save();
}

void GameManager::MoveInOut() {
  float x = optionsBar->anchoredPosition.x;
  float y;
  if (barOut) {
    SFX::Cue(TWEEN_CLOSE_TURRET);
    y = 125;
  } else {
    SFX::Cue(TWEEN_OPEN_TURRET);
    y = 820;
  }
  // Real time, so the bar also slides while the game is paused. barOut flips at once, so a second
  // press during the slide sends it back.
  ui::MoveAnchored(optionsBar, {x, y}, 0.5f).setIgnoreTimeScale(true);
  barOut = !barOut;
}

void GameManager::PauseMenuToggle() {
  if (!menuOpen) {
    // The fade must ignore the time scale, because PauseGame sets it to 0 a few lines on.
    ui::FadeAlpha(pauseMenu, 1, 0.3f).setIgnoreTimeScale(true);
    pauseMenu->interactable = pauseMenu->blocksRaycasts = true;
    blur->alpha = 1;
    blur->blocksRaycasts = true;
    PauseGame();
  } else {
    ui::FadeAlpha(pauseMenu, 0, 0.3f).setIgnoreTimeScale(true);
    pauseMenu->interactable = pauseMenu->blocksRaycasts = false;
    blur->alpha = 0;
    blur->blocksRaycasts = false;
    // PauseGame left the time scale at 0, so this call picks normal speed: a battle paused at x3
    // resumes at x1.
    PlayOrSpeedUpGame();
    // Folds the options panel away, so the menu next opens with the panel and optionExt agreeing.
    if (optionExt) {
      pauseMenuAnimator->Play("Off");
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
    case kPauseResume: {
      PauseMenuToggle();
      // The menu icon's click: a quick bounce, in real time like the menu.
      iconHandler->transform.localScale = glm::vec3(1);
      Engine::Get()
          .tweens()
          .Scale(iconHandler, glm::vec3(1.2f), 0.1f)
          .setIgnoreTimeScale(true)
          .setLoopPingPong()
          .setLoopCount(2);
      break;
    }
    case kPauseOptions:
      if (optionExt) {
        SFX::Cue(REVERSE_WINDOW);
        pauseMenuAnimator->Play("Off");
      } else {
        SFX::Cue(WINDOW_BTN);
        pauseMenuAnimator->Play("On");
      }
      optionExt = !optionExt;
      break;
    case kPauseRestart: RestartLevel(); break;
    case kPauseLobby:
      // This battle's earnings reach the pending rewards only at its end, so
      // leaving now forfeits them alone; battles already won keep theirs.
      Time::timeScale = 1;
      if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(1, 0);
      SceneChange::LoadMenu();
      break;
    default: break;
  }
}

bool GameManager::HudAcceptsInput() const {
  if (!setUp_ || levelEnding_ || menuOpen) return false;
  if (endScreen && endScreen->blocksRaycasts) return false;
  // ManageUIView clears interactable on this group when it hides the HUD. optionObj stands in if
  // the bar's block is absent; with neither, the press is accepted.
  const ui::UIGroup* bar = optionsBarObj ? optionsBarObj : optionObj;
  return !bar || bar->interactable;
}

// Closes at most one thing a call, testing the pause menu first, then the turret menu, placement
// and rope modes.
bool GameManager::Back() {
  if (levelEnding_) return false;
  if (menuOpen) {
    PauseMenuToggle();
    return true;
  }
  TurretSpawn* spawn = turretSpawn;
  if (spawn && spawn->menuShown()) {
    spawn->TurnOffTurretUI();
    // Ends placement together with the menu; left set, it would use up the next back press.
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
  timeScaleMultiplier->text = "x0";
}

void GameManager::PlayOrSpeedUpGame() {
  float s = Time::timeScale;
  const char* label = nullptr;
  // Steps 1, 2, 3 and back to 1, with 0 resuming at 1. Exact comparison works because these whole
  // numbers are exact in a float. Any other scale leaves speed and label untouched.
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
  if (label) timeScaleMultiplier->text = label;
}

}  // namespace gh
