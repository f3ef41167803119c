#include "platform/navmesh_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace gh {
namespace {

// Baked surfaces, oldest first; a later bake of the same agent type wins.
std::vector<NavMeshSurface*>& Registry() {
  static std::vector<NavMeshSurface*> registry;
  return registry;
}

// Surfaces whose bake is still running, oldest first.
std::vector<NavMeshSurface*>& Baking() {
  static std::vector<NavMeshSurface*> baking;
  return baking;
}

void AddWalkable(const NavWalkable& w, const glm::mat4& world, nav::BakeInput& in) {
  const float hx = std::fabs(w.halfSize.x), hz = std::fabs(w.halfSize.y);
  const glm::vec3 c = w.center;
  glm::vec3 p[4] = {
      {c.x - hx, c.y, c.z - hz}, {c.x - hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z - hz}};
  for (auto& v : p) v = glm::vec3(world * glm::vec4(v, 1.0f));
  const float up = glm::cross(p[1] - p[0], p[2] - p[0]).y;
  if (!std::isfinite(up) || std::fabs(up) < 1e-6f) return;  // squashed to nothing or standing on edge
  if (up < 0) std::swap(p[1], p[3]);                        // mirrored: keep the face up
  const int base = static_cast<int>(in.vertices.size());
  for (auto& v : p) in.vertices.push_back(v);
  for (int i : {0, 1, 2, 0, 2, 3}) in.triangles.push_back(base + i);
}

void AddObstacle(const NavObstacle& o, const Transform& t, nav::BakeInput& in) {
  const glm::mat4 world = t.LocalToWorld();
  const glm::quat rot = t.rotation();
  const glm::vec3 scale = glm::abs(t.lossyScale());
  nav::Box box;
  box.center = glm::vec3(world * glm::vec4(o.center, 1.0f));
  box.halfExtents = glm::abs(o.halfExtents) * scale;
  // The box turns with its object about y; tilts are ignored (decorations stand upright).
  const glm::vec3 f = rot * (glm::angleAxis(glm::radians(o.yawDegrees), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1));
  box.yawDegrees = (f.x * f.x + f.z * f.z) > 1e-12f ? glm::degrees(std::atan2(f.x, f.z)) : o.yawDegrees;
  if (box.halfExtents.x <= 0 || box.halfExtents.z <= 0) return;
  in.AddObstacle(box);
}

}  // namespace

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
  Unregister();
  pending_.reset();
}

void NavMeshSurface::OnDestroy() { RemoveData(); }

void NavMeshSurface::Register() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  r.push_back(this);
}

void NavMeshSurface::Unregister() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  auto& b = Baking();
  b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

NavMeshSurface* NavMeshSurface::ForAgentType(int agentType) {
  // A bake still running for this agent type is waited for where it is first needed.
  if (!Baking().empty()) {
    std::vector<NavMeshSurface*> waiting;
    for (NavMeshSurface* s : Baking())
      if (s->agentTypeID == agentType) waiting.push_back(s);
    for (NavMeshSurface* s : waiting) s->TakePendingBake();
  }
  auto& r = Registry();
  for (auto it = r.rbegin(); it != r.rend(); ++it)
    if ((*it)->agentTypeID == agentType && (*it)->surface_ && (*it)->IsAlive()) return *it;
  return nullptr;
}

namespace {
// One object's part of the inputs being collected, each for its agent bit.
void CollectFrom(GameObject& o, const std::vector<std::pair<unsigned, nav::BakeInput*>>& into) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  bool any = false;
  for (const auto& c : o.components())
    if (dynamic_cast<const NavWalkable*>(c.get()) || dynamic_cast<const NavObstacle*>(c.get())) {
      any = true;
      break;
    }
  if (!any) return;
  const glm::mat4 world = o.transform.LocalToWorld();
  for (const auto& [bit, in] : into) {
    for (const auto& c : o.components())
      if (const auto* w = dynamic_cast<const NavWalkable*>(c.get()); w && (w->agentMask & bit))
        AddWalkable(*w, world, *in);
    for (const auto& c : o.components())
      if (const auto* b = dynamic_cast<const NavObstacle*>(c.get()); b && (b->agentMask & bit))
        AddObstacle(*b, o.transform, *in);
  }
}
}  // namespace

nav::BakeInput NavMeshSurface::CollectInput() const {
  auto* self = const_cast<NavMeshSurface*>(this);
  return std::move(CollectInputs({self}).front());
}

std::vector<nav::BakeInput> NavMeshSurface::CollectInputs(const std::vector<NavMeshSurface*>& surfaces) {
  std::vector<nav::BakeInput> inputs(surfaces.size());
  // Surfaces that read the whole scene share one walk over it.
  std::vector<std::pair<unsigned, nav::BakeInput*>> everywhere;
  for (size_t i = 0; i < surfaces.size(); ++i) {
    const NavMeshSurface* s = surfaces[i];
    if (!s) continue;
    const std::vector<std::pair<unsigned, nav::BakeInput*>> mine = {{NavAgentBit(s->agentTypeID), &inputs[i]}};
    if (s->collectObjects == CollectObjects::All) {
      everywhere.push_back(mine.front());
    } else if (s->gameObject) {
      std::function<void(GameObject&)> walk = [&](GameObject& o) {
        CollectFrom(o, mine);
        for (Transform* c : o.transform.children()) walk(*c->gameObject);
      };
      walk(*s->gameObject);
    }
  }
  if (!everywhere.empty()) Engine::Get().ForEachObject([&](GameObject& o) { CollectFrom(o, everywhere); });
  return inputs;
}

namespace {
// One surface's bake, apart from the engine: safe on any thread.
struct Baked {
  std::unique_ptr<nav::NavSurface> surface;
  std::unique_ptr<nav::Crowd> crowd;
  std::string error;
  double ms = 0;
};

Baked BakeOne(const nav::BakeInput& in, const nav::BakeSettings& settings, int maxAgents) {
  const auto t0 = std::chrono::steady_clock::now();
  Baked b;
  b.surface = nav::NavSurface::Bake(in, settings, &b.error);
  if (b.surface) {
    b.crowd = nav::Crowd::Create(*b.surface, maxAgents, &b.error);
    if (!b.crowd) b.surface.reset();
  }
  b.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return b;
}
}  // namespace

struct NavMeshSurface::PendingBake {
  std::future<Baked> bake;  // its destructor waits for the thread
};

void NavMeshSurface::StartNavMeshBakes(const std::vector<NavMeshSurface*>& surfaces) {
#ifdef __EMSCRIPTEN__
  BuildNavMeshes(surfaces);  // the page runs on one thread
#else
  if (!bakeInBackground || !bakeSideBySide) {
    BuildNavMeshes(surfaces);
    return;
  }
  for (NavMeshSurface* s : surfaces)
    if (s) s->TakePendingBake();  // one bake at a time per surface, taken in order
  // What they read is taken here, on the engine's thread, all in one walk; each bake owns its copy.
  std::vector<nav::BakeInput> inputs = CollectInputs(surfaces);
  for (size_t i = 0; i < surfaces.size(); ++i) {
    NavMeshSurface* s = surfaces[i];
    if (!s) continue;
    auto pending = std::make_unique<PendingBake>();
    pending->bake = std::async(std::launch::async, [in = std::move(inputs[i]), settings = s->settings,
                                                    maxAgents = s->maxAgents] { return BakeOne(in, settings, maxAgents); });
    s->pending_ = std::move(pending);
    Baking().push_back(s);
  }
#endif
}

void NavMeshSurface::TakePendingBake() const {
  if (!pending_) return;
  auto* self = const_cast<NavMeshSurface*>(this);
  Baked b = pending_->bake.get();
  pending_.reset();
  auto& waiting = Baking();
  waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
  self->TakeBake(std::move(b.surface), std::move(b.crowd), b.error, b.ms);
}

nav::NavSurface* NavMeshSurface::surface() const {
  TakePendingBake();
  return surface_.get();
}

nav::Crowd* NavMeshSurface::crowd() const {
  TakePendingBake();
  return crowd_.get();
}

const std::string& NavMeshSurface::lastError() const {
  TakePendingBake();
  return lastError_;
}

double NavMeshSurface::lastBakeMs() const {
  TakePendingBake();
  return lastBakeMs_;
}

bool NavMeshSurface::BuildNavMesh() { return BuildNavMeshes({this}) == 1; }

int NavMeshSurface::BuildNavMeshes(const std::vector<NavMeshSurface*>& surfaces) {
  for (NavMeshSurface* s : surfaces)
    if (s) s->TakePendingBake();  // an older bake still running is taken first, as it would have been
  // What each reads is taken here, on the engine's thread; the bakes only read it.
  const std::vector<nav::BakeInput> inputs = CollectInputs(surfaces);
  std::vector<Baked> baked(surfaces.size());
  auto bake = [&](size_t i) {
    if (surfaces[i]) baked[i] = BakeOne(inputs[i], surfaces[i]->settings, surfaces[i]->maxAgents);
  };
#ifdef __EMSCRIPTEN__
  // The page runs on one thread.
  for (size_t i = 0; i < surfaces.size(); ++i) bake(i);
#else
  std::vector<std::thread> others;
  for (size_t i = 1; i < surfaces.size(); ++i) {
    if (bakeSideBySide) others.emplace_back(bake, i);
    else bake(i);
  }
  if (!surfaces.empty()) bake(0);
  for (std::thread& t : others) t.join();
#endif
  int built = 0;
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i])
      built +=
          surfaces[i]->TakeBake(std::move(baked[i].surface), std::move(baked[i].crowd), baked[i].error, baked[i].ms);
  return built;
}

bool NavMeshSurface::TakeBake(std::unique_ptr<nav::NavSurface> baked, std::unique_ptr<nav::Crowd> crowd,
                              const std::string& error, double ms) {
  lastBakeMs_ = ms;
  if (!baked) {
    lastError_ = error.empty() ? "navigation bake failed" : error;
    Log("NavMeshSurface " + (gameObject ? gameObject->name : std::string("?")) + " (agent type " +
        std::to_string(agentTypeID) + "): " + lastError_);
    return false;
  }
  lastError_.clear();
  crowd_.reset();
  surface_ = std::move(baked);
  crowd_ = std::move(crowd);
  Register();
  return true;
}

void NavMeshSurface::RemoveData() {
  Unregister();
  pending_.reset();  // waits for a running bake and drops it
  crowd_.reset();
  surface_.reset();
}

void NavMeshSurface::StepCrowdThisFrame() {
  // Every agent asks, the first one each frame steps.
  if (steppedFrame_ == Time::frameCount) return;
  // A new bake replaces the crowd; with none before it, no agent can be waiting to move.
  if (pending_) {
    if (!crowd_) return;
    TakePendingBake();
  }
  if (!stepCrowd || !crowd_ || !isActiveAndEnabled() || Time::deltaTime <= 0) return;
  steppedFrame_ = Time::frameCount;
  if (!crowdStepMs) {
    crowd_->Update(Time::deltaTime);
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  crowd_->Update(Time::deltaTime);
  *crowdStepMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void NavMeshSurface::LateUpdate() { StepCrowdThisFrame(); }

}  // namespace gh
