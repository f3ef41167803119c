#pragma once
// The real battle scene on the headless host, driven by injected touches, with the
// hero in play: what the hero's tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "tools/Session.h"
#include "battle/GoldManager.h"
#include "shared/Timeline.h"
#include "content/UiKit.h"
#include "defenders/PlayerAttack.h"
#include "defenders/PlayerController.h"
#include "defenders/RopeMaker.h"
#include "defenders/TurretSpawn.h"
#include "lobby/MainMenu.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/navmesh_agent.h"
#include "platform/navmesh_surface.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"

namespace gh::hero_test {

inline float Flat(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class HeroBattle : public ::testing::Test {
 protected:
  // Gun the lobby chose; 3 (none) keeps the hero from turning toward monsters.
  virtual int Gun() const { return MainMenu::kNoGun; }
  virtual int MainLevel() const { return 1; }

  void SetUp() override {
    ResetProcessState();
    Input::Reset();
    ui::EventSystem::Reset();
    MainMenu::SELECTED_GUN_INDEX = Gun();
    Timeline::sink = [this](const TimelineEvent& e) {
      if (e.type == "cue") cues.push_back(e.a);
    };
    session = std::make_unique<Session>(11);
    session->StartBattle(0, 0, MainLevel(), 1);
    for (int i = 0; i < 5000 && !hero; ++i) {
      session->host.Frame();
      hero = Engine::Get().FindObjectOfType<PlayerController>();
    }
    ASSERT_NE(hero, nullptr) << "the intro never handed over to the hero";
    Frames(2);
    camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The scene's own menu and rope maker: a stand-in would hide their wiring.
    menu = Engine::Get().FindObjectOfType<TurretSpawn>();
    rope = Engine::Get().FindObjectOfType<RopeMaker>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(rope, nullptr);
    cues.clear();
  }

  void TearDown() override {
    Timeline::sink = nullptr;
    session.reset();
    Input::Reset();
    ui::EventSystem::Reset();
    ResetProcessState();
  }

  void Frames(int n) { session->host.Frames(n); }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
  glm::vec3 GroundUnder(glm::vec2 screen) const {
    glm::vec3 g(0);
    camera->ScreenToGround(screen, 0, &g);
    return g;
  }

  void Down(glm::vec2 p, int finger = 0) {
    Input::FingerDown(finger, p);
    Frames(1);
  }
  void MoveTo(glm::vec2 p, int finger = 0) {
    Input::FingerMove(finger, p);
    Frames(1);
  }
  void Up(glm::vec2 p, int finger = 0) {
    Input::FingerUp(finger, p);
    Frames(1);
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
    Frames(1);
  }
  // Down at `from`, `steps` moves to `to`, up at `to`.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 8) {
    Down(from);
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / steps));
    Up(to);
    Frames(1);
  }

  // First screen point, from the centre outward, off every control, whose ray hit passes.
  bool FindSpot(const std::function<bool(const RaycastHit&, glm::vec2)>& pred, glm::vec2* out) const {
    const glm::vec2 size = Camera::screenSize();
    std::vector<glm::vec2> points;
    for (float y = 60; y < size.y - 60; y += 25)
      for (float x = 60; x < size.x - 60; x += 25) points.push_back({x, y});
    const glm::vec2 c = size * 0.5f;
    std::stable_sort(points.begin(), points.end(),
                     [c](glm::vec2 a, glm::vec2 b) { return glm::distance(a, c) < glm::distance(b, c); });
    for (glm::vec2 p : points) {
      if (ui::EventSystem::IsOverControl(p)) continue;
      RaycastHit hit;
      if (Physics::RaycastFromScreen(p, &hit) && hit.gameObject() && pred(hit, p)) {
        *out = p;
        return true;
      }
    }
    return false;
  }
  static bool IsRoad(const RaycastHit& hit) {
    GameObject* o = hit.gameObject();
    if (o->layer == LayerMask::Ground || o->CompareTag("Tower")) return false;
    for (NavWalkable* w : o->GetComponents<NavWalkable>())
      if (w->agentMask == NavAgentBit(0)) return true;  // a road strip of the monsters
    return false;
  }
  // The hero can stand there: the point lies on his baked surface.
  static bool OnHeroSurface(const glm::vec3& p) {
    NavMeshSurface* s = NavMeshSurface::ForAgentType(1);
    glm::vec3 on;
    return s && s->surface() && s->surface()->SamplePosition(p, 0.5f, &on) && Flat(on, p) < 0.05f;
  }
  static bool IsBuildable(const RaycastHit& hit) { return hit.gameObject()->layer == LayerMask::Ground; }
  // Buildable, and far enough from the tower's plaza for a turret's base.
  static bool IsPlaceable(const RaycastHit& hit) {
    if (!IsBuildable(hit)) return false;
    const glm::vec3 p = hit.point;
    const float dx = std::max(std::abs(p.x) - 4.0f, 0.0f), dz = std::max(std::abs(p.z) - 4.0f, 0.0f);
    return dx * dx + dz * dz > 3.5f * 3.5f;
  }

  glm::vec3 HeroPos() const { return hero->transform().position(); }
  bool Moving() const { return hero->animator && hero->animator->GetBool("Move"); }
  int CueCount(int cue) const { return static_cast<int>(std::count(cues.begin(), cues.end(), cue)); }

  std::unique_ptr<Session> session;
  PlayerController* hero = nullptr;
  Camera* camera = nullptr;
  TurretSpawn* menu = nullptr;
  RopeMaker* rope = nullptr;
  std::vector<int> cues;
};

}  // namespace gh::hero_test
