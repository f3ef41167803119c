// The daily reward: 2500 cash once every 24 hours of the UTC clock.
#include "app/SFX.h"
#include "app/SoundIndexes.h"
#include "battle/TextPopup.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "platform/clock.h"

namespace gh {
namespace {

void Popup(const std::string& text) {
  if (TextPopup* p = TextPopup::instance.get()) p->GeneratePopup(text);
}

}  // namespace

void MainMenu::TrustRewardMoment(const DateTime& now) {
  // A clock set back before the last collection: counted from the stored
  // moment the wait could last for years. Counting from now instead keeps
  // the full 24 hours (nothing pays twice) and the wait ends.
  if (now < rewardCollectedDateTime) rewardCollectedDateTime = now;
}

bool MainMenu::CheckIfDailyRewardIsReady() {
  const DateTime now = Clock::UtcNow();
  TrustRewardMoment(now);
  const bool ready = WholeDaysBetween(rewardCollectedDateTime, now) > 0;
  if (rewardIndicator) rewardIndicator->SetActive(ready);
  return ready;
}

void MainMenu::CollectDailyReward() {
  const DateTime now = Clock::UtcNow();
  TrustRewardMoment(now);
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
