#include "defenders/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "battle/Tower.h"
#include "defenders/BuildSpot.h"
#include "defenders/CameraFraming.h"
#include "defenders/RopeMaker.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/look_at.h"
#include "platform/navmesh_agent.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Clamp that survives an empty range (a field too small for the zoom): the middle wins.
float ClampOrMiddle(float v, float lo, float hi) {
  if (lo > hi) return 0.5f * (lo + hi);
  return std::clamp(v, lo, hi);
}

}  // namespace

void PlayerController::Start() {
  generator_ = ProceduralGeneration::instance.get();
  if (!generator_) generator_ = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  mainCamera_ = Camera::main();
  if (!agent) agent = gameObject->GetComponent<NavMeshAgent>();
  if (!animator) animator = gameObject->GetComponentInChildren<Animator>();

  // Camera bounds around where the camera stands now, grown with the field.
  if (Camera* cam = mainCamera_.get()) {
    const glm::vec3 p = cam->transform().position();
    const float w = generator_ ? static_cast<float>(generator_->width) : 2.0f;
    const float h = generator_ ? static_cast<float>(generator_->height) : 2.0f;
    minX = p.x - 25 * (w - 2);
    maxX = p.x + 25 * (w - 2);
    minY = p.y - 25;
    maxY = p.y + 25;
    minZ = p.z - 25 * (h - 2);
    maxZ = p.z + 25 * (h - 2);
  }

  framing_ = FramingScale(Camera::screenSize());

  currentHP = hitPoints;
  health_ = transform().Find("HealthBar/Health");
  if (health_ && health_->parent()) {
    GameObject* bar = health_->parent()->gameObject;
    if (auto* look = bar->GetComponent<LookAtConstraint>()) {
      if (Camera* cam = mainCamera_.get()) look->source = cam->gameObject;
      look->weight = 1;
    }
    if (!bar->GetComponent<HealthBar>()) bar->AddComponent<HealthBar>();
    bar->SetActive(false);
  }

  turretSpawn_ = Engine::Get().FindObjectOfType<TurretSpawn>();
  ropeMaker_ = Engine::Get().FindObjectOfType<RopeMaker>();
}

void PlayerController::OnDisable() {
  // A touch in progress is forgotten with the handler.
  movePlayer = false;
  turretTouched = false;
  touchStart = glm::vec3(0);
  panFinger_ = -1;
}

bool PlayerController::PlacementMode() const { return turretSpawn_ && turretSpawn_->turretSpawnClicked; }
bool PlayerController::RopeMode() const { return ropeMaker_ && ropeMaker_->makeRope; }
bool PlayerController::MenuShown() const { return turretSpawn_ && turretSpawn_->menuShown(); }

void PlayerController::CloseMenu() {
  if (turretSpawn_) turretSpawn_->TurnOffTurretUI();
}

glm::vec3 PlayerController::NearPlanePoint(glm::vec2 screen) const {
  Camera* cam = mainCamera_.get();
  return cam ? cam->ScreenToWorldPoint(glm::vec3(screen, 0)) : glm::vec3(0);
}

bool PlayerController::Arrived() const {
  const glm::vec3 here = transform().position();
  const float stop = agent->stoppingDistance();
  if (glm::distance(here, agent->destination()) < stop) return true;
  // The tapped point itself may be out of reach (under a tree, beside the surface):
  // the walk is over once the path that the surface allows has been walked.
  if (!agent->isOnNavMesh()) return true;
  return agent->remainingDistance() <= std::max(stop, 0.01f);
}

void PlayerController::Update() {
  if (health_ && hitPoints > 0) health_->localScale = {currentHP / hitPoints, 1, 0};
  if (animator && agent && animator->GetBool("Move") && Arrived()) animator->SetBool("Move", false);

  FollowFraming();
  if (const float w = Input::wheelSteps(); w != 0) Wheel(w, Input::wheelPosition());

  const int count = Input::touchCount();
  const Touch touch = Input::GetTouch(0);
  if (count > 0 && touch.phase == TouchPhase::Began) {
    if (!TouchBegan(touch)) return;
  } else if (count > 0 && touch.phase == TouchPhase::Ended) {
    TouchEnded(touch);
  } else if (count > 0 && touch.phase == TouchPhase::Canceled) {
    // The system took the finger away: nothing it started may linger into the next touch.
    movePlayer = false;
    turretTouched = false;
  }

  if (count == 2) {
    Pinch();
    return;
  }

  // One-finger pan.
  if (count == 0 || touch.phase != TouchPhase::Moved) return;
  if (touchStart == glm::vec3(0) || touch.fingerId != panFinger_ || RopeMode() || PlacementMode() || turretTouched)
    return;
  if (MenuShown()) {
    CloseMenu();
    SFX::Cue(REVERSE_WINDOW);
  }
  Pan(touch);
}

bool PlayerController::TouchBegan(const Touch& touch) {
  movePlayer = false;
  if (Input::IsPointerOverUI(touch.fingerId)) {
    touchStart = glm::vec3(0);
    panFinger_ = -1;
    return true;
  }
  touchStart = NearPlanePoint(touch.position);
  panFinger_ = touch.fingerId;
  RaycastHit hit;
  if (!Physics::RaycastFromScreen(touch.position, &hit) || !hit.gameObject()) {
    // Beyond the field (the clouds round it): no spot there either.
    if (PlacementMode() || RopeMode()) {
      Refuse(touch);
      return false;
    }
    return true;
  }
  GameObject* body = hit.gameObject();
  const bool ground = LayerMask::LayerToName(body->layer) == "Ground";

  if (PlacementMode()) {
    glm::vec3 spot;
    if (!ground || !buildspot::SpotForTap(hit.point, body, turretSpawn_.get(), &spot)) {
      Refuse(touch);
      return false;
    }
    hit.point = spot;
    HideCross();
    CloseMenu();
    turretSpawn_->turretSpawnClicked = false;
    turretSpawn_->SpawnUI(hit);
    turretTouched = true;
    SFX::Cue(WINDOW_BTN);
  } else if (RopeMode()) {
    if (!ground) {
      Refuse(touch);
      return false;
    }
    HideCross();
    ropeMaker_->RopeFirstPoint(hit.point);
    SFX::Cue(WINDOW_BTN);
  } else if (MenuShown()) {
    CloseMenu();
    SFX::Cue(REVERSE_WINDOW);
  } else if (body->CompareTag("Turret")) {
    // A turret body with no controller above it has no panel to open.
    // The panel is that of the turret on the tapped body or its nearest ancestor.
    if (auto* controller = body->GetComponentInParent<TurretController>(); controller && turretSpawn_) {
      turretTouched = true;
      turretSpawn_->TurretStats(controller);
      SFX::Cue(WINDOW_BTN);
    }
  } else {
    movePlayer = true;
    firstTouch = touch.position;
    hitPointOnTouch = hit.point;
  }
  return true;
}

void PlayerController::TouchEnded(const Touch& touch) {
  if (movePlayer && glm::distance(touch.position, firstTouch) < 1.0f) {
    if (agent) agent->SetDestination(hitPointOnTouch);
    if (animator) animator->SetBool("Move", true);
    SFX::Cue(MOVE_AROUND);
    firstTouch = glm::vec2(0);
  }
  // A finger that travelled was a drag: its tap is void, and must not fire on a later lift.
  movePlayer = false;

  // Only a rope whose first post stands can be finished; a lift after a refused or
  // unpaid first post, or the lift that pressed the rope button, has nothing to finish.
  if (RopeMode() && ropeMaker_->firstPointSet) {
    glm::vec3 end = ropeMaker_->mousePointer ? ropeMaker_->mousePointer->transform.position() : glm::vec3(0);
    if (!ropeMaker_->mousePointer) {
      RaycastHit hit;
      if (Physics::RaycastFromScreen(touch.position, &hit)) end = hit.point;
    }
    ropeMaker_->RopeSecondPoint(end);
    SFX::Cue(REVERSE_WINDOW);
  }
  turretTouched = false;
}

void PlayerController::Pinch() {
  // Two fingers make no tap, whichever of them lifts first.
  movePlayer = false;
  const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
  if (Input::IsPointerOverUI(a.fingerId) || Input::IsPointerOverUI(b.fingerId) || RopeMode() || PlacementMode() ||
      turretTouched)
    return;
  const float prev = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  const float now = glm::distance(a.position, b.position);
  if (MenuShown()) {
    CloseMenu();
    SFX::Cue(REVERSE_WINDOW);
  }
  if (Camera* cam = mainCamera_.get())
    cam->orthographicSize =
        ClampOrMiddle(cam->orthographicSize - 0.01f * (now - prev), zoomMin * framing_, zoomMax * framing_);
  // The finger left after a pinch does not pan.
  touchStart = glm::vec3(0);
  panFinger_ = -1;
}

void PlayerController::Wheel(float steps, glm::vec2 at) {
  if (ui::EventSystem::IsOverControl(at) || RopeMode() || PlacementMode() || turretTouched) return;
  if (MenuShown()) {
    CloseMenu();
    SFX::Cue(REVERSE_WINDOW);
  }
  if (Camera* cam = mainCamera_.get())
    cam->orthographicSize =
        ClampOrMiddle(cam->orthographicSize - kWheelStep * framing_ * steps, zoomMin * framing_, zoomMax * framing_);
}

void PlayerController::Pan(const Touch& touch) {
  Camera* cam = mainCamera_.get();
  if (!cam) return;
  glm::vec3 delta = touchStart - NearPlanePoint(touch.position);
  // Slide the move along the view axis onto the horizontal: an orthographic view looks
  // the same from anywhere on that axis, so the touched point stays under the finger,
  // and the camera keeps its height instead of climbing out of its bounds.
  const glm::vec3 forward = cam->transform().forward();
  if (std::abs(forward.y) > 1e-4f) delta -= forward * (delta.y / forward.y);
  Transform& t = cam->transform();
  t.SetPosition(t.position() + delta);
  ClampCamera();
}

void PlayerController::ClampCamera() {
  Camera* cam = mainCamera_.get();
  if (!cam) return;
  const float margin = 2 * (cam->orthographicSize - 25 * framing_);
  glm::vec3 p = cam->transform().position();
  p.x = ClampOrMiddle(p.x, minX + margin, maxX - margin);
  p.y = ClampOrMiddle(p.y, minY + margin, maxY - margin);
  p.z = ClampOrMiddle(p.z, minZ + margin, maxZ - margin);
  cam->transform().SetPosition(p);
}

void PlayerController::FollowFraming() {
  const float k = FramingScale(Camera::screenSize());
  if (k == framing_) return;
  if (Camera* cam = mainCamera_.get()) cam->orthographicSize *= k / framing_;
  framing_ = k;
}

void PlayerController::Refuse(const Touch& touch) {
  if (!CROSS) {
    SFX::Cue(ERROR_BTN);
    return;
  }
  if (auto* rt = CROSS->GetComponent<ui::RectTransform>()) {
    // The cross hangs from the canvas's bottom-left corner: canvas units are its position.
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    // Whole on screen, however near an edge the refused tap was.
    const glm::vec2 half = glm::abs(rt->sizeDelta) * 0.5f, canvas = ui::CanvasSize();
    rt->anchoredPosition =
        glm::clamp(ui::EventSystem::ScreenToCanvas(touch.position), half, glm::max(half, canvas - half));
  }
  CROSS->SetActive(true);
  TweenService& tweens = Engine::Get().tweens();
  tweens.Cancel(CROSS);
  // Grows from nothing to full size over 1 s, shaking as it comes. A plain shaking ease
  // would settle back on the start, scale 0, and the cross would vanish again.
  CROSS->transform.localScale = glm::vec3(0);
  Ref<GameObject> cross(CROSS);
  tweens.Value(CROSS, 0, 1, 1).setOnUpdate([cross](float t) {
    if (!cross) return;
    const float grow = std::min(1.0f, 4 * t);
    const float shake = 1 + 0.3f * Evaluate(Ease::Shake, t);
    cross->transform.localScale = glm::vec3(grow * shake);
  });
  SFX::Cue(ERROR_BTN);
}

void PlayerController::HideCross() {
  if (!CROSS) return;
  Engine::Get().tweens().Cancel(CROSS);
  CROSS->SetActive(false);
}

void PlayerController::DamageCheck(float amount) {
  if (currentHP <= 0 || !std::isfinite(amount)) return;
  if (health_ && health_->parent()) health_->parent()->gameObject->SetActive(true);
  currentHP = std::clamp(currentHP - amount, 0.0f, hitPoints);
}

}  // namespace gh
