// The level's end: victory or defeat, rewards granted and saved, the end
// screen's table and health count-down.
#include "battle/GameManager.h"

#include "shared/SFX.h"
#include "shared/TextPopup.h"
#include "shared/Timeline.h"
#include "battle/BattleLedger.h"
#include "battle/DifficultyCurve.h"
#include "data/ModeDetails.h"
#include "data/ProfileLimits.h"
#include "data/SkullRecord.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "lobby/RunProfile.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/mathf.h"
#include "platform/tween.h"
#include "platform/ui/notice.h"
#include "platform/ui/ui_tweens.h"

namespace gh {

// Ends a battle and pays it out. GameOver and the last kill both go through one latch that starts
// a single coroutine. It waits, grants cash, experience and gun parts, records the skulls, reads
// the outcome from the tower's health and saves before it fills the end screen. The screen's fade
// then starts the health count-down, and that starts the skulls and the earnings counters, so each
// stage is launched by the end of the one before.
void GameManager::GameOver() { StartLevelEnd(); }

// The tower can fall in the frame the last monster dies; the level ends once.
void GameManager::StartLevelEnd() {
  // Runs ahead of the latch so a repeated call still refreshes the last known values. With the
  // tower gone, the previous copy stays.
  ReadTower();
  if (levelEnding_) return;
  // Set before the wait below begins: kills and found parts check this flag, so the earnings no
  // longer change while the coroutine sleeps.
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
  // Real seconds, so the time scale cannot stretch or stall the wait.
  co_await WaitForSecondsRealtime(3);
  // Difficulty 2 with card 1 gives 1 + 1.0 + 0.25 = 2.25, so 100 experience is granted as 225.
  float m = 1.0f + 0.5f * static_cast<float>(ModeDetails::difficultySelected) +
            0.25f * static_cast<float>(ModeDetails::currentCardOpen);
  // Cash only: experience, and so the shop's unlocks, keep their pace.
  float cash =
      m * DifficultyCurve::At(DifficultyCurve::rewardCash, ModeDetails::difficultySelected, ModeDetails::mainLevel) *
      DifficultyCurve::AtCard(DifficultyCurve::cardCash, ModeDetails::difficultySelected, ModeDetails::currentCardOpen);
  CashAndExp::AddCashAndEXP(false, mathf::RoundToInt(cash * static_cast<float>(CashGained)),
                            mathf::RoundToInt(m * static_cast<float>(EXPGained)));
  int total = 0;
  if (ModeDetails::THEPLAYERLEVEL >= 50) {
    // The loop dereferences the optional, so it must hold a value first.
    if (!MainMenu::gunPartsOwned) MainMenu::gunPartsOwned.emplace();
    for (int i = 0; i < MainMenu::kGunParts; ++i) {
      (*MainMenu::gunPartsOwned)[i] = AddClamped((*MainMenu::gunPartsOwned)[i], gunPartsDiscovered[i], 0, kMaxGunParts);
      // Counts the parts found, even those the clamp above cuts off at the owned maximum.
      total += gunPartsDiscovered[i];
    }
    // HealthCountDown also checks that this icon is active before it counts the parts up.
    if (gunPartIcon) gunPartIcon->SetActive(true);
  } else if (gunPartIcon) {
    gunPartIcon->SetActive(false);
  }
  // Read again because the tower may have lost health during the wait; the skulls and the outcome
  // use this later value.
  ReadTower();
  float totalHP = towerMaxHP_, currentHP = towerHP_;
  {
    // The level played, before a victory moves the selection on.
    const float perc = totalHP > 0 ? currentHP / totalHP : 0.0f;
    // The same thresholds as AwardSkulls, so keep the two in step. 350 of 500 hit points is 0.7
    // and three skulls, 200 of 500 is 0.4 and two.
    const int skulls = perc >= 0.66f ? 3 : perc >= 0.33f ? 2 : 1;
    if (!SkullRecord::Record(ModeDetails::currentCardOpen, LevelNumber(ModeDetails::mainLevel, ModeDetails::subLevel),
                             skulls))
      ui::ShowNotice("Skulls not saved", "The skulls of this level could not be written.");
  }
  // Only the tower's health decides, not which call ended the level: if the tower and the last
  // monster fall together, it is a defeat.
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
      // Reached only when the level won is at or past the furthest unlocked; replaying an earlier
      // one leaves the selection alone. Winning 2-10 selects 3-1, winning 2-4 selects 2-5.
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
      // RestartLevel steps the selection back when this is set, and LoadNextLevel skips its own
      // step, which would otherwise jump a level.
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
  // UpdateAllAudioSources does not cover this source, so it takes the effects volume here.
  if (AudioSource* a = endScreenAudio()) a->volume = SFX::EffectsVolume();
  const BattleLedger::Table table = BattleLedger::MakeTable();
  if (tableNames) tableNames->text = table.names;
  if (tableDamage) tableDamage->text = table.damage;
  if (tableKills) tableKills->text = table.kills;
  if (tableSpent) tableSpent->text = table.spent;
  // Without an end screen the routine can stop here: rewards and progress are already saved.
  if (!endScreen) co_return;
  endScreen->interactable = true;
  endScreen->blocksRaycasts = true;
  // The values are captured by copy because the coroutine and its locals may be gone when the fade
  // completes.
  ui::FadeAlpha(endScreen, 1, 0.3f).setOnComplete([this, totalHP, currentHP, total] {
    HealthCountDown(totalHP, currentHP, total);
  });
}

void GameManager::HealthCountDown(float totalHP, float currentHP, int gunParts) {
  float perc = totalHP > 0 ? currentHP / totalHP : 0.0f;
  AudioSource* audio = endScreenAudio();
  if (currentHP < totalHP && audio) audio->Play();
  // Weak handles: the tween may outlive the widgets, and the callback checks them each time.
  Ref<ui::Image> health(currentHealth);
  Ref<ui::Label> text(healthText);
  auto& tw = Engine::Get().tweens();
  // The more health lost, the longer the run, from 0.5 to 2 seconds: with 40 % left it takes 0.5 +
  // 0.6 * 1.5 = 1.4.
  tw.Value(gameObject, totalHP, currentHP, 0.5f + (1.0f - perc) * 1.5f)
      .setOnUpdate([health, text, totalHP](float v) {
        if (!health || !text || totalHP <= 0) return;
        // Half health fills 0.5 * 0.42 = 0.21 of the image while the label reads 50%.
        health->fillAmount = v / totalHP * kHealthFillShare;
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

}  // namespace gh
