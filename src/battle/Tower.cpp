/*
 * Carries the tower from full hit points to the end of the game, with helpers that hide a health
 * bar and move the fog. DamageCheck lowers the hit points and shows the bar, Update scales the bar
 * to match, and the hit that empties them destroys the tower and calls GameOver.
 */
#include "battle/Tower.h"

#include <algorithm>

#include "battle/BattleFeedback.h"
#include "battle/GameManager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/look_at.h"
#include "platform/tween.h"

namespace gh {

// Full at creation, so a tower read before its first frame is not taken for fallen.
void Tower::Awake() { currentHP = hitPoints; }

void Tower::Start() {
  currentHP = hitPoints;
  towerHealth = transform().Find("HealthBar/Health");
  if (towerHealth)
    if (auto* look = towerHealth->parent()->gameObject->GetComponent<LookAtConstraint>()) {
      if (Camera* cam = Camera::main()) look->source = cam->gameObject;
      look->weight = 1;
    }
  setUp_ = true;
}

void Tower::Update() {
  if (towerHealth && hitPoints > 0) towerHealth->localScale = {currentHP / hitPoints, 1, 0};
}

void Tower::DamageCheck(float amount) {
  // A fallen tower takes no more hits, so several strikes in one frame call GameOver once.
  if (currentHP <= 0) return;
  if (towerHealth) towerHealth->parent()->gameObject->SetActive(true);
  currentHP = std::clamp(currentHP - amount, 0.0f, hitPoints);
  if (BattleFeedback* fb = BattleFeedback::instance.get()) fb->TowerStruck(*this);
  if (currentHP <= 0) {
    Destroy(gameObject);
    if (gameManager) gameManager->GameOver();
  }
}

void HealthBar::Update() {
  timer -= Time::deltaTime;
  if (timer < 0) {
    // Refilled before hiding, so the next showing starts with the full time.
    timer = setTimer;
    gameObject->SetActive(false);
  }
}

void FogHandler::Start() {
  auto& tw = Engine::Get().tweens();
  glm::vec3 s = transform().localScale;
  tw.Scale(gameObject, {s.x + 1, s.y, s.z + 1}, 10).setLoopPingPong();
  float y = transform().localPosition.y;
  tw.MoveLocalY(gameObject, y + 1, 10).setDelay(10).setLoopPingPong();
}

}  // namespace gh
