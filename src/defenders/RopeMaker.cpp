#include "defenders/RopeMaker.h"

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "shared/TutorialDispatch.h"
#include "battle/BattleLedger.h"
#include "battle/GoldManager.h"
#include "shared/TextPopup.h"
#include "defenders/Barrier.h"
#include "defenders/RopeBridge.h"
#include "data/Turret.h"
#include "defenders/TurretSpawn.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/physics.h"

namespace gh {

std::vector<RequiredRef> RopeMaker::RequiredRefs() const {
  return {
      {"ropeEnd1", bool(ropeEnd1)},
      {"ropeEnd2", bool(ropeEnd2)},
      {"mousePointer", mousePointer != nullptr},
      {"lightningParticle", bool(lightningParticle)},
  };
}

void RopeMaker::Start() {
  cam = Camera::main();
  if (!turretSpawn) turretSpawn = Engine::Get().FindObjectOfType<TurretSpawn>();
  if (!tutorialManager) tutorialManager = Engine::Get().FindObjectOfType<TutorialDispatch>();
  ShowPointer(makeRope);
}

namespace {
// Walks the objects in place (GetComponentsInChildren would build a list):
// the pointer is shown or hidden every frame.
void SetRenderersVisible(GameObject& o, bool on) {
  for (const auto& c : o.components())
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) r->visible = on;
  for (Transform* child : o.transform.children()) SetRenderersVisible(*child->gameObject, on);
}
}  // namespace

void RopeMaker::ShowPointer(bool on) {
  if (mousePointer) SetRenderersVisible(*mousePointer, on);
}

void RopeMaker::Update() {
  ShowPointer(makeRope);
  if (!makeRope || !mousePointer || Input::touchCount() == 0) return;
  RaycastHit hit;
  if (Physics::RaycastFromScreen(Input::GetTouch(0).position, &hit)) mousePointer->transform.SetPosition(hit.point);
}

void RopeMaker::StartRope() {
  makeRope = true;
  if (turretSpawn) turretSpawn->turretSpawnClicked = false;
}

void RopeMaker::RopeFirstPoint(const glm::vec3& p) {
  const glm::vec3 postAt(p.x, kPostHeight, p.z);
  // A finger that went down again before the last rope was finished (its lift
  // was lost) moves the standing post instead of paying for another one.
  if (firstPointSet) {
    if (GameObject* post = firstPost_.get()) {
      firstP = p;
      post->transform.SetPosition(postAt);
      if (mousePointer) mousePointer->transform.SetPosition(p);
      return;
    }
    firstPointSet = false;
  }
  GoldManager* gold = GoldManager::instance.get();
  if (!gold || gold->GoldCount - kRopeCost < 0) {
    TextPopup::Show("Not enough coins to purchase rope");
    SFX::Cue(ERROR_BTN);
    makeRope = false;
    return;
  }
  // A new player in the guided steps who spends the first turret's coins on
  // ropes has no way left to win the battle.
  if (TutorialDispatch::tutorialOn && turretSpawn && turretSpawn->turretControllers.empty()) {
    int cheapest = -1;
    for (Turret* t : turretSpawn->turrets)
      if (t && (cheapest < 0 || t->COST() < cheapest)) cheapest = t->COST();
    if (cheapest > 0 && gold->GoldCount - kRopeCost < cheapest) {
      TextPopup::Show("Keep your coins for a TURRET first");
      SFX::Cue(ERROR_BTN);
      makeRope = false;
      return;
    }
  }
  if (!ropeEnd1) {
    Log("RopeFirstPoint: no post template");
    return;
  }
  gold->UpdateGoldCount(-kRopeCost);
  BattleLedger::spentRopes += kRopeCost;
  SFX::Cue(WINDOW_BTN);
  firstP = p;
  // The loose end starts at the post, not wherever the pointer was left.
  if (mousePointer) mousePointer->transform.SetPosition(p);
  GameObject* post = Instantiate(ropeEnd1, postAt, glm::quat(1, 0, 0, 0));
  firstPost_ = post;
  rope = post ? post->GetComponentInChildren<RopeBridge>(true) : nullptr;
  if (rope) {
    rope->firstPoint = post;
    rope->secondPoint = mousePointer;
  }
  firstPointSet = true;
}

void RopeMaker::RopeSecondPoint(const glm::vec3& p) {
  if (!firstPointSet) return;
  secondP = p;
  GameObject* post = ropeEnd2 ? Instantiate(ropeEnd2, {p.x, kPostHeight, p.z}, glm::quat(1, 0, 0, 0)) : nullptr;
  if (!post) post = NewObject("Rope End");
  post->transform.SetPosition({p.x, kPostHeight, p.z});
  post->transform.LookAt(firstP);
  // Level, with the local x axis toward the first post.
  const float yaw = post->transform.localEulerAngles().y;
  post->transform.SetLocalEulerAngles({0, yaw - 90, 0});
  if (rope) {
    rope->secondPoint = post;
    rope->turnOffNow = true;
  }
  makeRope = false;
  const float d = glm::distance(firstP, secondP);
  auto* box = post->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->center = {d / 10, -0.35f, 0};
  box->size = {d / 5, 1, 0.01f};
  box->SetContactTags({"Ground"});  // it hurts ground monsters only
  auto* barrier = post->AddComponent<Barrier>();
  barrier->lightningParticle = lightningParticle;
  barrier->volumeSource = lightningSource;
  firstPointSet = false;
  firstPost_ = nullptr;
  if (TutorialDispatch::tutorialOn && tutorialManager)
    tutorialManager->PlayGameTutorial(TutorialDispatch::kBattleRopeLaid);
}

}  // namespace gh
