#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace gh {

// ---- layers ----

namespace {
struct NamedLayer {
  int layer;
  const char* name;
};
constexpr NamedLayer kLayers[] = {{LayerMask::Default, "Default"},
                                  {LayerMask::TransparentFX, "TransparentFX"},
                                  {LayerMask::IgnoreRaycast, "Ignore Raycast"},
                                  {LayerMask::Water, "Water"},
                                  {LayerMask::UI, "UI"},
                                  {LayerMask::Ground, "Ground"}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  for (const auto& l : kLayers)
    if (name == l.name) return l.layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  for (const auto& l : kLayers)
    if (layer == l.layer) return l.name;
  return {};
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) mask |= Bit(NameToLayer(n));
  return mask;
}

bool Bounds::Contains(const glm::vec3& p) const {
  glm::vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  glm::vec3 alo = min(), ahi = max(), blo = o.min(), bhi = o.max();
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z && blo.z <= ahi.z;
}

// ---- the world: registry, contacts, event delivery ----

namespace {

enum Category : uint8_t {
  kOff = 0,        // not taking part this step
  kStatic,         // solid, no body: pairs only with bodied triggers
  kTrigger,        // trigger, no body: pairs with anything bodied
  kBody,           // solid with a body: pairs with triggers
  kBodyTrigger,    // trigger with a body: pairs with anything
};

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t PairFirst(uint64_t k) { return static_cast<uint32_t>(k >> 32); }
uint32_t PairSecond(uint64_t k) { return static_cast<uint32_t>(k & 0xFFFFFFFFu); }

bool Finite(const WorldShape& s) {
  return std::isfinite(s.lo.x + s.lo.y + s.lo.z + s.hi.x + s.hi.y + s.hi.z);
}

bool Takes(const Collider& c) {
  const GameObject* go = c.gameObject;
  return c.enabled && go && !go->destroyed() && go->activeInHierarchy();
}

// Ends the hook registration when the engine that holds the hooks goes away.
struct HookToken {
  ~HookToken();
};

}  // namespace

struct PhysicsWorld {
  std::vector<Collider*> colliders;  // creation order; null where one was removed
  std::vector<uint32_t> serials;     // parallel to colliders, ascending
  size_t holes = 0;
  uint32_t nextSerial = 1;
  std::vector<GameObject*> bodyOwners;  // objects carrying a Rigidbody, sorted (repeats kept)

  bool hooked = false;
  const HookToken* token = nullptr;

  // Per-step scratch, kept between steps so a step allocates nothing once warm.
  std::vector<WorldShape> shapes;
  std::vector<uint8_t> category;
  std::vector<const void*> bodyKey;
  std::vector<int> order;  // slots sorted by the low x bound (nearly sorted step to step)
  size_t ordered = 0;      // slots below this are in `order`
  std::vector<int> remap;
  std::vector<int> activeStatic, activeOther;
  std::vector<uint64_t> pairs;    // contacts found this step (sorted)
  std::vector<uint64_t> contacts; // the contact table after the last step (sorted)
  struct Event {
    uint64_t pair;
    bool enter;
  };
  std::vector<Event> events, enters;
  std::vector<std::vector<std::weak_ptr<Component>>> receivers;
  int depth = 0;
  bool stepping = false;
  uint64_t steps = 0;

  static PhysicsWorld& Get() {
    static PhysicsWorld* w = new PhysicsWorld;  // never freed: colliders may outlive static teardown
    return *w;
  }

  void EnsureHooked();
  void Register(Collider* c);
  void Unregister(Collider* c);
  Collider* Resolve(uint32_t serial) const;
  GameObject* BodyOwner(const GameObject* go) const;
  const void* BodyKeyOf(const Collider& c) const;
  void Compact();
  void Step();
  void Sweep();
  void Test(int a, int b);
  void Deliver(uint64_t pair, bool enter, const GameObject* skipSubtree = nullptr);
  void DeliverSide(Collider& self, Collider& other, uint32_t selfSerial, uint32_t otherSerial, bool enter,
                   const GameObject* skipSubtree);
  void BeforeDestroy(GameObject& root);
};

namespace {
HookToken::~HookToken() {
  PhysicsWorld& w = PhysicsWorld::Get();
  if (w.token == this) {
    w.hooked = false;
    w.token = nullptr;
  }
}
}  // namespace

void PhysicsWorld::EnsureHooked() {
  if (hooked || !Engine::Exists()) return;
  auto tok = std::make_shared<HookToken>();
  hooked = true;
  token = tok.get();
  Engine& e = Engine::Get();
  e.AddFixedStepHook([tok] { PhysicsWorld::Get().Step(); });
  e.AddPreDestroyHook([tok](GameObject& obj) { PhysicsWorld::Get().BeforeDestroy(obj); });
}

void PhysicsWorld::Register(Collider* c) {
  EnsureHooked();
  c->serial_ = nextSerial++;
  c->registered_ = true;
  colliders.push_back(c);
  serials.push_back(c->serial_);
}

Collider* PhysicsWorld::Resolve(uint32_t serial) const {
  auto it = std::lower_bound(serials.begin(), serials.end(), serial);
  if (it == serials.end() || *it != serial) return nullptr;
  return colliders[it - serials.begin()];
}

void PhysicsWorld::Unregister(Collider* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  auto it = std::lower_bound(serials.begin(), serials.end(), c->serial_);
  if (it != serials.end() && *it == c->serial_) {
    colliders[it - serials.begin()] = nullptr;
    ++holes;
  }
  // Its contacts go silently: it may be mid-destruction and nothing of it is safe to show.
  uint32_t s = c->serial_;
  contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                [s](uint64_t k) { return PairFirst(k) == s || PairSecond(k) == s; }),
                 contacts.end());
}

GameObject* PhysicsWorld::BodyOwner(const GameObject* go) const {
  if (bodyOwners.empty()) return nullptr;
  for (const Transform* t = &go->transform; t; t = t->parent())
    if (std::binary_search(bodyOwners.begin(), bodyOwners.end(), t->gameObject)) return t->gameObject;
  return nullptr;
}

const void* PhysicsWorld::BodyKeyOf(const Collider& c) const {
  if (c.controller_) return &c;
  return BodyOwner(c.gameObject);
}

void PhysicsWorld::Compact() {
  size_t n = colliders.size();
  remap.resize(n);
  size_t w = 0, knownKept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!colliders[i]) {
      remap[i] = -1;
      continue;
    }
    remap[i] = static_cast<int>(w);
    if (i < ordered) ++knownKept;
    colliders[w] = colliders[i];
    serials[w] = serials[i];
    ++w;
  }
  colliders.resize(w);
  serials.resize(w);
  size_t o = 0;
  for (int slot : order)
    if (remap[slot] >= 0) order[o++] = remap[slot];
  order.resize(o);
  ordered = knownKept;
  holes = 0;
}

void PhysicsWorld::Step() {
  if (stepping) return;  // a trigger callback asked for a step: the current one goes on
  stepping = true;
  ++steps;
  if (holes) Compact();

  size_t n = colliders.size();
  if (shapes.size() < n) {
    shapes.resize(n);
    category.resize(n);
    bodyKey.resize(n);
  }
  for (; ordered < n; ++ordered) order.push_back(static_cast<int>(ordered));

  for (size_t i = 0; i < n; ++i) {
    Collider* c = colliders[i];
    category[i] = kOff;
    if (!c || !Takes(*c)) continue;
    WorldShape& s = shapes[i];
    s = c->ComputeShape(c->gameObject->transform.LocalToWorld());
    if (!Finite(s)) continue;
    const void* key = BodyKeyOf(*c);
    bodyKey[i] = key;
    category[i] = c->isTrigger ? (key ? kBodyTrigger : kTrigger) : (key ? kBody : kStatic);
  }

  // Insertion sort on the low x bound: positions change little from step to step.
  auto lowX = [&](int slot) { return category[slot] == kOff ? Physics::kInfinity : shapes[slot].lo.x; };
  for (size_t i = 1; i < order.size(); ++i) {
    int slot = order[i];
    float key = lowX(slot);
    size_t j = i;
    while (j > 0 && lowX(order[j - 1]) > key) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = slot;
  }

  Sweep();
  std::sort(pairs.begin(), pairs.end());

  // What changed since the last step: exits first, then enters, each in pair order.
  events.clear();
  enters.clear();
  size_t i = 0, j = 0;
  while (i < contacts.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < contacts.size() && contacts[i] < pairs[j])) {
      events.push_back({contacts[i++], false});
    } else if (i == contacts.size() || pairs[j] < contacts[i]) {
      enters.push_back({pairs[j++], true});
    } else {
      ++i;
      ++j;
    }
  }
  events.insert(events.end(), enters.begin(), enters.end());
  contacts.swap(pairs);

  for (size_t e = 0; e < events.size(); ++e) Deliver(events[e].pair, events[e].enter);
  stepping = false;
}

// Sweep along x. Solid volumes without a body (the ground tiles, mostly) never pair
// with each other, so they wait in a list of their own that only bodied triggers read.
void PhysicsWorld::Sweep() {
  pairs.clear();
  activeStatic.clear();
  activeOther.clear();
  auto scan = [&](std::vector<int>& active, int slot, bool onlyBodyTriggers) {
    float lo = shapes[slot].lo.x;
    for (size_t k = 0; k < active.size();) {
      int other = active[k];
      if (shapes[other].hi.x < lo) {
        active[k] = active.back();
        active.pop_back();
        continue;
      }
      if (!onlyBodyTriggers || category[other] == kBodyTrigger) Test(other, slot);
      ++k;
    }
  };
  for (int slot : order) {
    uint8_t cat = category[slot];
    if (cat == kOff) break;  // the rest of the order is off as well
    if (cat == kStatic) {
      scan(activeOther, slot, true);
      activeStatic.push_back(slot);
    } else {
      scan(activeOther, slot, false);
      if (cat == kBodyTrigger) scan(activeStatic, slot, false);
      activeOther.push_back(slot);
    }
  }
}

void PhysicsWorld::Test(int a, int b) {
  uint8_t ca = category[a], cb = category[b];
  bool trigger = ca == kTrigger || ca == kBodyTrigger || cb == kTrigger || cb == kBodyTrigger;
  if (!trigger) return;
  const void* ka = bodyKey[a];
  const void* kb = bodyKey[b];
  if (ca == kTrigger || ca == kStatic) ka = nullptr;
  if (cb == kTrigger || cb == kStatic) kb = nullptr;
  if ((!ka && !kb) || ka == kb) return;
  const WorldShape &sa = shapes[a], &sb = shapes[b];
  if (sa.lo.y > sb.hi.y || sb.lo.y > sa.hi.y || sa.lo.z > sb.hi.z || sb.lo.z > sa.hi.z) return;
  if (sa.lo.x > sb.hi.x || sb.lo.x > sa.hi.x) return;
  if (colliders[a]->gameObject == colliders[b]->gameObject) return;
  if (!ShapesOverlap(sa, sb)) return;
  pairs.push_back(PairKey(serials[a], serials[b]));
}

void PhysicsWorld::Deliver(uint64_t pair, bool enter, const GameObject* skipSubtree) {
  uint32_t sa = PairFirst(pair), sb = PairSecond(pair);
  Collider* a = Resolve(sa);
  Collider* b = Resolve(sb);
  if (!a || !b) return;  // one of them went during this dispatch
  DeliverSide(*a, *b, sa, sb, enter, skipSubtree);
  a = Resolve(sa);
  b = Resolve(sb);
  if (!a || !b) return;
  DeliverSide(*b, *a, sb, sa, enter, skipSubtree);
}

void PhysicsWorld::DeliverSide(Collider& self, Collider& other, uint32_t selfSerial, uint32_t otherSerial,
                               bool enter, const GameObject* skipSubtree) {
  if (static_cast<int>(receivers.size()) <= depth) receivers.resize(depth + 1);
  auto& list = receivers[depth];
  list.clear();
  GameObject* own = self.gameObject;
  GameObject* body = self.controller_ ? nullptr : BodyOwner(own);
  for (GameObject* go : {own, body == own ? nullptr : body}) {
    if (!go) continue;
    if (skipSubtree && go->transform.IsChildOf(&skipSubtree->transform)) continue;
    for (const auto& comp : go->components())
      if (dynamic_cast<Behaviour*>(comp.get())) list.push_back(comp);
  }
  ++depth;
  // Handlers may destroy, disable or add anything: each call re-checks what it touches.
  for (size_t i = 0; i < list.size(); ++i) {
    auto comp = list[i].lock();
    if (!comp) continue;
    auto* b = static_cast<Behaviour*>(comp.get());
    if (!b->isActiveAndEnabled()) continue;
    if (Resolve(otherSerial) != &other || Resolve(selfSerial) != &self) break;
    if (enter)
      b->OnTriggerEnter(other);
    else
      b->OnTriggerExit(other);
  }
  --depth;
  receivers[depth].clear();
}

// An object is about to be destroyed: its contacts end now, while the survivors can
// still read it. Nothing inside the dying subtree hears about it.
void PhysicsWorld::BeforeDestroy(GameObject& root) {
  std::vector<uint32_t> dying;
  std::vector<const GameObject*> stack{&root};
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    for (const auto& comp : go->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->registered_) dying.push_back(c->serial_);
    for (const Transform* child : go->transform.children()) stack.push_back(child->gameObject);
  }
  if (dying.empty()) return;
  std::sort(dying.begin(), dying.end());
  auto isDying = [&](uint32_t s) { return std::binary_search(dying.begin(), dying.end(), s); };
  std::vector<uint64_t> ended;
  for (uint64_t k : contacts)
    if (isDying(PairFirst(k)) || isDying(PairSecond(k))) ended.push_back(k);
  if (ended.empty()) return;
  contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                [&](uint64_t k) { return isDying(PairFirst(k)) || isDying(PairSecond(k)); }),
                 contacts.end());
  for (uint64_t k : ended) Deliver(k, false, &root);
}

// ---- components ----

Collider::Collider() = default;

Collider::~Collider() { PhysicsWorld::Get().Unregister(this); }

void Collider::OnAttached() { PhysicsWorld::Get().Register(this); }
void Collider::OnDetached() { PhysicsWorld::Get().Unregister(this); }

WorldShape Collider::worldShape() const {
  if (!gameObject) return ComputeShape(glm::mat4(1.0f));
  return ComputeShape(gameObject->transform.LocalToWorld());
}

Bounds Collider::bounds() const {
  WorldShape s = worldShape();
  return {(s.lo + s.hi) * 0.5f, (s.hi - s.lo) * 0.5f};
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject ? gameObject->GetComponentInParent<Rigidbody>() : nullptr; }

void Rigidbody::OnAttached() {
  auto& owners = PhysicsWorld::Get().bodyOwners;
  owners.insert(std::upper_bound(owners.begin(), owners.end(), gameObject), gameObject);
}

void Rigidbody::OnDetached() {
  auto& owners = PhysicsWorld::Get().bodyOwners;
  auto it = std::lower_bound(owners.begin(), owners.end(), gameObject);
  if (it != owners.end() && *it == gameObject) owners.erase(it);
}

namespace {

float ColumnLength(const glm::mat4& m, int i) { return glm::length(glm::vec3(m[i])); }

void SphereBounds(WorldShape& s) {
  s.lo = s.center - glm::vec3(s.radius);
  s.hi = s.center + glm::vec3(s.radius);
}

void CapsuleBounds(WorldShape& s) {
  s.lo = glm::min(s.p0, s.p1) - glm::vec3(s.radius);
  s.hi = glm::max(s.p0, s.p1) + glm::vec3(s.radius);
}

void MakeCapsule(WorldShape& s, const glm::vec3& center, const glm::vec3& unitAxis, float radius, float length) {
  s.kind = WorldShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  float half = std::max(0.0f, length * 0.5f - radius);
  s.p0 = center - unitAxis * half;
  s.p1 = center + unitAxis * half;
  CapsuleBounds(s);
}

}  // namespace

WorldShape SphereCollider::ComputeShape(const glm::mat4& m) const {
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = glm::vec3(m * glm::vec4(center, 1.0f));
  float scale = std::max({ColumnLength(m, 0), ColumnLength(m, 1), ColumnLength(m, 2)});
  s.radius = std::fabs(radius) * scale;
  SphereBounds(s);
  return s;
}

WorldShape CapsuleCollider::ComputeShape(const glm::mat4& m) const {
  int axis = std::clamp(direction, 0, 2);
  glm::vec3 col(m[axis]);
  float along = glm::length(col);
  glm::vec3 unit = along > 1e-20f ? col / along : glm::vec3(axis == 0, axis == 1, axis == 2);
  float across = std::max(ColumnLength(m, (axis + 1) % 3), ColumnLength(m, (axis + 2) % 3));
  WorldShape s;
  MakeCapsule(s, glm::vec3(m * glm::vec4(center, 1.0f)), unit, std::fabs(radius) * across,
              std::fabs(height) * along);
  return s;
}

WorldShape BoxCollider::ComputeShape(const glm::mat4& m) const {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = glm::vec3(m * glm::vec4(center, 1.0f));
  // Scale per axis from the matrix columns; any shear from odd parent scales is dropped.
  glm::vec3 cols[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
  for (int i = 0; i < 3; ++i) {
    glm::vec3 v = cols[i];
    for (int k = 0; k < i; ++k) v -= s.axes[k] * glm::dot(v, s.axes[k]);
    float len = glm::length(v);
    if (len > 1e-20f) {
      s.axes[i] = v / len;
    } else if (i == 2) {
      s.axes[2] = glm::cross(s.axes[0], s.axes[1]);
    } else {
      // Flattened axis: pick any direction square to the ones before.
      glm::vec3 guess = std::fabs(s.axes[0].x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
      if (i == 0) guess = glm::vec3(1, 0, 0);
      for (int k = 0; k < i; ++k) guess -= s.axes[k] * glm::dot(guess, s.axes[k]);
      s.axes[i] = glm::normalize(guess);
    }
    s.half[i] = std::fabs(size[i]) * 0.5f * glm::length(cols[i]);
  }
  glm::vec3 ext{0.0f};
  for (int i = 0; i < 3; ++i) ext += glm::abs(s.axes[i]) * s.half[i];
  s.lo = s.center - ext;
  s.hi = s.center + ext;
  return s;
}

WorldShape CharacterController::ComputeShape(const glm::mat4& m) const {
  // Always upright, whatever the object's rotation.
  float across = std::max(ColumnLength(m, 0), ColumnLength(m, 2));
  WorldShape s;
  MakeCapsule(s, glm::vec3(m * glm::vec4(center, 1.0f)), glm::vec3(0, 1, 0), std::fabs(radius) * across,
              std::fabs(height) * ColumnLength(m, 1));
  return s;
}

void CharacterController::Move(const glm::vec3& delta) {
  if (!Takes(*this)) return;
  if (!std::isfinite(delta.x + delta.y + delta.z)) return;
  Transform& t = gameObject->transform;
  t.SetPosition(t.position() + delta);
  WorldShape s = worldShape();
  float bottom = std::min(s.p0.y, s.p1.y) - s.radius;
  constexpr float kGround = 0.0f;
  // Below the ground: back onto it. Just above it and not rising: settle onto it, so a
  // walker neither hovers nor flickers between grounded and falling.
  grounded_ = bottom < kGround || (delta.y <= 0 && bottom <= kGround + skinWidth);
  if (grounded_) t.SetPosition(t.position() + glm::vec3(0, kGround - bottom, 0));
}

// ---- queries ----

namespace {
bool Queryable(const Collider* c, uint32_t mask) {
  if (!c || !Takes(*c)) return false;
  if (c->isTrigger && !Physics::queriesHitTriggers) return false;
  return (LayerMask::Bit(c->gameObject->layer) & mask) != 0;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit* hit) {
  float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z) ||
      !(maxDistance >= 0))
    return false;
  glm::vec3 dir = ray.direction / len;
  const PhysicsWorld& w = PhysicsWorld::Get();
  bool found = false;
  RaycastHit best;
  for (Collider* c : w.colliders) {
    if (!Queryable(c, layerMask)) continue;
    WorldShape s = c->worldShape();
    if (!Finite(s)) continue;
    float t;
    glm::vec3 n;
    if (!RaycastShape(s, ray.origin, dir, found ? best.distance : maxDistance, &t, &n)) continue;
    if (found && !(t < best.distance)) continue;  // ties go to the older volume
    found = true;
    best.distance = t;
    best.normal = n;
    best.point = ray.origin + dir * t;
    best.collider = c;
  }
  if (found && hit) *hit = best;
  return found;
}

bool Physics::RaycastFromScreen(glm::vec2 screenPoint, RaycastHit* hit) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  return Raycast(cam->ScreenPointToRay(screenPoint), kInfinity, LayerMask::DefaultRaycastLayers, hit);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask) {
  std::vector<Collider*> out;
  if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) return out;
  WorldShape probe;
  probe.kind = WorldShape::Kind::Sphere;
  probe.center = center;
  probe.radius = radius;
  SphereBounds(probe);
  for (Collider* c : PhysicsWorld::Get().colliders) {
    if (!Queryable(c, layerMask)) continue;
    WorldShape s = c->worldShape();
    if (!Finite(s)) continue;
    if (s.lo.x > probe.hi.x || probe.lo.x > s.hi.x || s.lo.y > probe.hi.y || probe.lo.y > s.hi.y ||
        s.lo.z > probe.hi.z || probe.lo.z > s.hi.z)
      continue;
    if (ShapesOverlap(probe, s)) out.push_back(c);
  }
  return out;
}

void Physics::Step() { PhysicsWorld::Get().Step(); }
uint64_t Physics::stepCount() { return PhysicsWorld::Get().steps; }
size_t Physics::contactCount() { return PhysicsWorld::Get().contacts.size(); }

}  // namespace gh
