// The daily reward: 2500 cash once every 24 hours of the UTC clock.
#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TextPopup.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/clock.h"

namespace gh {
namespace {

void Popup(const std::string& text) {
  if (TextPopup* p = TextPopup::instance.get()) p->GeneratePopup(text);
}

}  // namespace

bool MainMenu::CheckIfDailyRewardIsReady() {
  // A clock behind the stored moment reads as not ready: the moment is never
  // moved back, or putting the clock right would pay the same day again.
  const DateTime now = Clock::UtcNow();
  const bool ready = WholeDaysBetween(rewardCollectedDateTime, now) > 0;
  rewardIndicator->SetActive(ready);
  return ready;
}

void MainMenu::CollectDailyReward() {
  const DateTime now = Clock::UtcNow();
  if (rewardCollectedDateTime == DateTime::MinValue() || WholeDaysBetween(rewardCollectedDateTime, now) > 0) {
    if (cashAndExp) cashAndExp->ChangeInCashAmount(kDailyReward);
    rewardCollectedDateTime = now;
    SFX::Cue(SURPRISE);
    Popup("Daily Reward collected! Don't forget to check back tomorrow!");
  } else {
    SFX::Cue(ERROR_BTN);
    Popup("Daily Reward already collected! Come back tomorrow!");
  }
  CheckIfDailyRewardIsReady();
}

}  // namespace gh
