/*
 * Holds the battle's coin count in one shared instance. Start adds the opening coins through
 * UpdateGoldCount, which changes the count at once, lets the label count towards it and then calls
 * the subscribers.
 */
#include "battle/GoldManager.h"

#include <string>

#include "data/ModeDetails.h"
#include "platform/engine.h"
#include "platform/mathf.h"
#include "platform/tween.h"

namespace gh {

void GoldManager::UpgradeReadyEvent::Remove(const void* owner) {
  for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it)
    if (it->first == owner) {
      // Erasing invalidates the iterator, so the search ends at the first match; an owner added
      // twice needs two calls.
      subscribers_.erase(it);
      return;
    }
}

void GoldManager::UpgradeReadyEvent::Raise() {
  auto copy = subscribers_;  // a subscriber may unsubscribe while it runs
  for (auto& s : copy) s.second();
}

void GoldManager::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
}

void GoldManager::Start() {
  int card = ModeDetails::currentCardOpen;
  UpdateGoldCount(card >= 0 && card < 3 ? startGoldCount[card] : 0);
}

void GoldManager::UpdateGoldCount(int amount) {
  int from = GoldCount;
  GoldCount = from + amount;
  Ref<ui::Label> text(goldCountText);
  Engine::Get()
      .tweens()
      .Value(gameObject, static_cast<float>(from), static_cast<float>(from + amount), 0.3f)
      .setOnUpdate([text](float v) {
        // The label may be gone before the 0.3 seconds are over, so it is looked up at each step.
        if (ui::Label* l = text.get()) l->text = std::to_string(mathf::RoundToInt(v));
      });
  if (!upgradeReadyEvent.empty()) upgradeReadyEvent.Raise();
}

}  // namespace gh
