#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/widgets.h"

namespace gh {

// The battle's coins: the count, its counting display and the event turrets
// listen to for their upgrade markers.
class GoldManager : public Behaviour {
 public:
  using UpgradeReady = std::function<void()>;
  // Subscribers keyed by their owner, so each can remove itself.
  class UpgradeReadyEvent {
   public:
    void Add(const void* owner, UpgradeReady fn) { subscribers_.push_back({owner, std::move(fn)}); }
    void Remove(const void* owner);
    bool empty() const { return subscribers_.empty(); }
    size_t size() const { return subscribers_.size(); }
    void Raise();

   private:
    std::vector<std::pair<const void*, UpgradeReady>> subscribers_;
  };

  static inline Ref<GoldManager> instance;
  // Process-wide: reset by ResetRun().
  static inline UpgradeReadyEvent upgradeReadyEvent;
  static void ResetProcessState() { upgradeReadyEvent = {}; }

  int GoldCount = 0;
  std::array<int, 3> startGoldCount{200, 250, 300};
  ui::Label* goldCountText = nullptr;

  void Awake() override;
  void Start() override;
  void UpdateGoldCount(int amount);
};

}  // namespace gh
