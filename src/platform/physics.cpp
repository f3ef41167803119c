// Colliders, triggers and queries. In this file, in order: layers and bounds;
// the world (registry, shapes kept per transform chain, the sweep that finds
// contacts, event delivery, destroys); the components' shapes and the
// character controller's move; ray and sphere queries.
#include "platform/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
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
  kOff = 0,      // not taking part this step
  kStatic,       // solid, no body
  kTrigger,      // trigger, no body
  kBody,         // solid with a body
  kBodyTrigger,  // trigger with a body
  kCategories
};

// Which categories can form a contact: a trigger on one side, a body on one side.
constexpr uint8_t kPairsWith[kCategories] = {
    0,
    1u << kBodyTrigger,
    (1u << kBody) | (1u << kBodyTrigger),
    (1u << kTrigger) | (1u << kBodyTrigger),
    (1u << kStatic) | (1u << kTrigger) | (1u << kBody) | (1u << kBodyTrigger),
};

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t PairFirst(uint64_t k) { return static_cast<uint32_t>(k >> 32); }
uint32_t PairSecond(uint64_t k) { return static_cast<uint32_t>(k & 0xFFFFFFFFu); }

bool Finite(const WorldShape& s) { return std::isfinite(s.lo.x + s.lo.y + s.lo.z + s.hi.x + s.hi.y + s.hi.z); }

// Tags as bits for the contact filters; tags past the 63rd share the last bit.
uint64_t TagBit(const std::string& tag) {
  static std::vector<std::string> known;
  for (size_t i = 0; i < known.size(); ++i)
    if (known[i] == tag) return 1ull << i;
  if (known.size() < 63) {
    known.push_back(tag);
    return 1ull << (known.size() - 1);
  }
  return 1ull << 63;
}

bool Takes(const Collider& c) {
  const GameObject* go = c.gameObject;
  return c.enabled && go && !go->destroyed() && go->activeInHierarchy();
}

glm::mat4 LocalMatrix(const Transform& t) {
  glm::mat3 r = glm::mat3_cast(t.localRotation);
  const glm::vec3& sc = t.localScale;
  return glm::mat4(glm::vec4(r[0] * sc.x, 0.0f), glm::vec4(r[1] * sc.y, 0.0f), glm::vec4(r[2] * sc.z, 0.0f),
                   glm::vec4(t.localPosition, 1.0f));
}

// Local-to-world matrix built straight from position, rotation and scale.
glm::mat4 WorldMatrix(const Transform& t) {
  glm::mat4 m = LocalMatrix(t);
  return t.parent() ? WorldMatrix(*t.parent()) * m : m;
}

// Ends the hook registration when the engine that holds the hooks goes away.
struct HookToken {
  ~HookToken();
};

}  // namespace

struct PhysicsWorld {
  struct Slot {
    Collider* collider = nullptr;  // null once removed (until the next compaction)
    uint32_t serial = 0;
    bool cached = false;  // matrix, params, shape and chain hold the last step's state
    glm::mat4 matrix{1.0f};
    float params[8] = {};
    WorldShape shape;
    // The transforms from the collider's object up to the root as they were, so an
    // unmoved volume is known without building its matrix (deeper chains: not kept).
    struct Level {
      const Transform* t = nullptr;
      float position[3] = {}, rotation[4] = {}, scale[3] = {};  // bit copies
    };
    static constexpr int kLevels = 3;
    Level chain[kLevels];
    int levels = 0;
    uint32_t bodyEpoch = 0;
    std::string tag;  // the object's tag when tagBit was taken
  };
  // What the sweep reads, packed apart from the slots.
  struct Proxy {
    glm::vec3 lo{0.0f}, hi{0.0f};
    uint64_t tagBit = 0;        // the object's tag
    uint64_t accepts = ~0ull;   // tags it makes contacts with
    const void* key = nullptr;  // the body it moves with, or null
    const GameObject* object = nullptr;  // the collider's, so a test need not look it up
    uint8_t category = kOff;
    bool still = false;  // unchanged since the last step
  };
  struct Contact {
    uint64_t key;  // pair of serials, lower first
    int a, b;      // their slots
    bool operator<(const Contact& o) const { return key < o.key; }
  };
  struct Event {
    uint64_t pair;
    bool enter;
  };

  std::vector<Slot> slots;     // creation order, serials ascending
  std::vector<Proxy> proxies;  // parallel to slots
  size_t holes = 0;
  uint32_t nextSerial = 1;
  std::vector<GameObject*> bodyOwners;  // objects carrying a Rigidbody, sorted (repeats kept)
  uint32_t bodyEpoch = 1;               // changes whenever a Rigidbody comes or goes

  bool hooked = false;
  const HookToken* token = nullptr;

  // Per slot: a query-only volume already taken out of the contacts, which a
  // step passes over without reading it (SetQueriesOnly clears the mark).
  std::vector<uint8_t> passOver;

  // Per-step scratch, kept between steps so a step allocates nothing once warm.
  std::vector<int> order;        // slots taking part, by the low x bound (nearly sorted step to step)
  std::vector<uint8_t> inOrder;  // per slot: listed in `order`
  std::vector<int> remap;
  // Sweep lists by kind of volume: category, moved or still, its tag and the
  // tags it takes contacts from. Which kinds can pair is worked out once per
  // kind, so a volume walks only lists whose every member it may pair with.
  struct Kind {
    uint8_t category;
    bool moved;
    uint64_t tagBit, accepts;
    std::vector<int> list;       // this step's volumes of the kind still open along x
    std::vector<uint16_t> meets;  // kinds it can pair with
    bool Is(const Proxy& p) const {
      return category == p.category && moved == !p.still && tagBit == p.tagBit && accepts == p.accepts;
    }
  };
  static constexpr size_t kMaxKinds = 64;  // past this the table starts again at the next step
  std::vector<Kind> kinds;
  std::vector<uint16_t> kindOf;  // per slot, its kind at the last step (a hint)
  uint16_t KindFor(const Proxy& p, uint16_t hint);
  std::vector<Contact> carried, fresh, merged;
  std::vector<Contact> contacts;  // the contact table after the last step (sorted)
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
  void QueriesOnlyChanged(const Collider& c);
  Slot* FindSlot(uint32_t serial);
  Collider* Resolve(uint32_t serial) {
    Slot* s = FindSlot(serial);
    return s ? s->collider : nullptr;
  }
  GameObject* BodyOwner(const GameObject* go) const;
  const void* BodyKeyOf(const Collider& c) const {
    return c.controller_ ? static_cast<const void*>(&c) : BodyOwner(c.gameObject);
  }
  // The volume as it stands now, from the last step's cache when nothing changed.
  const WorldShape& ShapeNow(const Slot& s, WorldShape& scratch) const;
  void Compact();
  void Step();
  void Refresh(size_t i);
  // The last matrix Refresh built, for the next volume hung below it (a
  // monster's detection volume under its body): nothing moves during a refresh,
  // so it is the matrix WorldMatrix would build again.
  const Transform* lastPlaced = nullptr;
  glm::mat4 lastPlacedMatrix{1.0f};
  glm::mat4 PlacedMatrix(const Transform& t) {
    const Transform* p = t.parent();
    glm::mat4 m = p == nullptr ? LocalMatrix(t) : p == lastPlaced ? lastPlacedMatrix * LocalMatrix(t) : WorldMatrix(t);
    lastPlaced = &t;
    lastPlacedMatrix = m;
    return m;
  }
  void Sweep();
  // Called by the sweep once it has checked the tags both ways and the overlap in z.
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
  Slot s;
  s.collider = c;
  s.serial = c->serial_;
  slots.push_back(s);
  proxies.emplace_back();
  passOver.push_back(0);
  inOrder.push_back(0);
}

void PhysicsWorld::QueriesOnlyChanged(const Collider& c) {
  // The next step refreshes the slot once: it leaves the contacts or rejoins them.
  if (!c.registered_) return;
  if (Slot* s = FindSlot(c.serial_)) passOver[static_cast<size_t>(s - slots.data())] = 0;
}

PhysicsWorld::Slot* PhysicsWorld::FindSlot(uint32_t serial) {
  auto it =
      std::lower_bound(slots.begin(), slots.end(), serial, [](const Slot& s, uint32_t v) { return s.serial < v; });
  return it != slots.end() && it->serial == serial ? &*it : nullptr;
}

void PhysicsWorld::Unregister(Collider* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  if (Slot* s = FindSlot(c->serial_)) {
    s->collider = nullptr;
    ++holes;
  }
  // Its contacts go silently: it may be mid-destruction and nothing of it is safe to show.
  uint32_t serial = c->serial_;
  contacts.erase(
      std::remove_if(contacts.begin(), contacts.end(),
                     [serial](const Contact& k) { return PairFirst(k.key) == serial || PairSecond(k.key) == serial; }),
      contacts.end());
}

GameObject* PhysicsWorld::BodyOwner(const GameObject* go) const {
  if (bodyOwners.empty()) return nullptr;
  for (const Transform* t = &go->transform; t; t = t->parent())
    if (std::binary_search(bodyOwners.begin(), bodyOwners.end(), t->gameObject)) return t->gameObject;
  return nullptr;
}

void PhysicsWorld::Compact() {
  size_t n = slots.size();
  remap.resize(n);
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!slots[i].collider) {
      remap[i] = -1;
      continue;
    }
    remap[i] = static_cast<int>(w);
    if (w != i) {
      slots[w] = slots[i];
      proxies[w] = proxies[i];
      passOver[w] = passOver[i];
      inOrder[w] = inOrder[i];
    }
    ++w;
  }
  slots.resize(w);
  proxies.resize(w);
  passOver.resize(w);
  inOrder.resize(w);
  size_t o = 0;
  for (int slot : order)
    if (remap[slot] >= 0) order[o++] = remap[slot];
  order.resize(o);
  for (Contact& k : contacts) {
    k.a = remap[k.a];
    k.b = remap[k.b];
  }
  holes = 0;
}

namespace {
// Bitwise: any change at all, even -0 for 0, counts as a move.
static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(glm::quat) == 4 * sizeof(float));

// The eight packed fields, bit for bit, without a library call.
bool SameParams(const float (&a)[8], const float (&b)[8]) {
  uint64_t x[4], y[4];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
}

bool ChainUnchanged(const PhysicsWorld::Slot& s, const Transform& t) {
  if (s.levels == 0) return false;
  const Transform* cur = &t;
  for (int i = 0; i < s.levels; ++i) {
    const auto& l = s.chain[i];
    if (cur != l.t || std::memcmp(&cur->localPosition, l.position, sizeof l.position) != 0 ||
        std::memcmp(&cur->localRotation, l.rotation, sizeof l.rotation) != 0 ||
        std::memcmp(&cur->localScale, l.scale, sizeof l.scale) != 0)
      return false;
    cur = cur->parent();
  }
  return cur == nullptr;
}

// The same transforms from the collider's object to the root as last step,
// whatever their values: its body is found again only when that path changed.
bool SamePath(const PhysicsWorld::Slot& s, const Transform& t) {
  if (s.levels == 0) return false;
  const Transform* cur = &t;
  for (int i = 0; i < s.levels; ++i, cur = cur->parent())
    if (cur != s.chain[i].t) return false;
  return cur == nullptr;
}

void KeepChain(PhysicsWorld::Slot& s, const Transform& t) {
  int n = 0;
  const Transform* cur = &t;
  for (; cur && n < PhysicsWorld::Slot::kLevels; ++n, cur = cur->parent()) {
    auto& l = s.chain[n];
    l.t = cur;
    std::memcpy(l.position, &cur->localPosition, sizeof l.position);
    std::memcpy(l.rotation, &cur->localRotation, sizeof l.rotation);
    std::memcpy(l.scale, &cur->localScale, sizeof l.scale);
  }
  s.levels = cur ? 0 : n;
}
}  // namespace

const WorldShape& PhysicsWorld::ShapeNow(const Slot& s, WorldShape& scratch) const {
  const Collider& c = *s.collider;
  float params[8];
  c.PackParams(params);
  bool paramsSame = SameParams(params, s.params);
  if (s.cached && paramsSame && ChainUnchanged(s, c.gameObject->transform)) return s.shape;
  glm::mat4 m = WorldMatrix(c.gameObject->transform);
  if (s.cached && paramsSame && m == s.matrix) return s.shape;
  scratch = c.ComputeShape(m);
  return scratch;
}

// Brings a slot up to date; a volume whose placement, fields and body are as they were
// keeps its shape and is marked still.
void PhysicsWorld::Refresh(size_t i) {
  Slot& s = slots[i];
  Proxy& p = proxies[i];
  Collider* c = s.collider;
  if (!c || c->queriesOnly_ || !Takes(*c)) {
    p.category = kOff;
    p.still = s.cached = false;
    passOver[i] = c && c->queriesOnly_;
    return;
  }
  if (s.tag != c->gameObject->tag || p.tagBit == 0) {
    s.tag = c->gameObject->tag;
    p.tagBit = TagBit(s.tag);
  }
  p.accepts = c->contactMask();
  float params[8];
  c->PackParams(params);
  const Transform& t = c->gameObject->transform;
  bool paramsSame = SameParams(params, s.params);
  bool trigger = c->isTrigger;
  if (s.cached && paramsSame && s.bodyEpoch == bodyEpoch &&
      trigger == (p.category == kTrigger || p.category == kBodyTrigger) && ChainUnchanged(s, t)) {
    p.still = true;
    return;
  }
  glm::mat4 m = PlacedMatrix(t);
  const void* key = s.cached && s.bodyEpoch == bodyEpoch && SamePath(s, t) ? p.key : BodyKeyOf(*c);
  uint8_t cat = trigger ? (key ? kBodyTrigger : kTrigger) : (key ? kBody : kStatic);
  bool same = s.cached && cat == p.category && key == p.key && m == s.matrix && paramsSame;
  p.still = same;
  KeepChain(s, t);
  s.bodyEpoch = bodyEpoch;
  if (same) return;
  c->PlaceShape(m, s.shape);
  s.matrix = m;
  std::copy(params, params + 8, s.params);
  p.key = key;
  if (!Finite(s.shape)) {
    p.category = kOff;
    p.still = s.cached = false;
    return;
  }
  p.category = cat;
  p.object = c->gameObject;
  p.lo = s.shape.lo;
  p.hi = s.shape.hi;
  s.cached = true;
}

void PhysicsWorld::Step() {
  if (stepping) return;  // a trigger callback asked for a step: the current one goes on
  stepping = true;
  ++steps;
  if (holes) Compact();

  size_t n = slots.size();
  lastPlaced = nullptr;
  for (size_t i = 0; i < n; ++i) {
    // Ground tiles, hundreds of them, only answer queries: passed over here.
    if (passOver[i]) continue;
    Refresh(i);
    if (proxies[i].category != kOff && !inOrder[i]) {
      inOrder[i] = 1;
      order.push_back(static_cast<int>(i));
    }
  }
  lastPlaced = nullptr;

  // Only volumes taking part are sorted and swept.
  size_t kept = 0;
  for (int slot : order) {
    if (proxies[slot].category != kOff) order[kept++] = slot;
    else inOrder[slot] = 0;
  }
  order.resize(kept);

  // Insertion sort on the low x bound: positions change little from step to step.
  auto lowX = [&](int slot) { return proxies[slot].lo.x; };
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

  // Contacts between two still volumes stand as they were; the rest are tested again.
  carried.clear();
  for (const Contact& k : contacts)
    if (proxies[k.a].still && proxies[k.b].still) carried.push_back(k);
  fresh.clear();
  Sweep();
  std::sort(fresh.begin(), fresh.end());
  merged.clear();
  std::merge(carried.begin(), carried.end(), fresh.begin(), fresh.end(), std::back_inserter(merged));

  // What changed since the last step: exits first, then enters, each in pair order.
  events.clear();
  enters.clear();
  size_t i = 0, j = 0;
  while (i < contacts.size() || j < merged.size()) {
    if (j == merged.size() || (i < contacts.size() && contacts[i].key < merged[j].key)) {
      events.push_back({contacts[i++].key, false});
    } else if (i == contacts.size() || merged[j].key < contacts[i].key) {
      enters.push_back({merged[j++].key, true});
    } else {
      ++i;
      ++j;
    }
  }
  events.insert(events.end(), enters.begin(), enters.end());
  contacts.swap(merged);

  for (size_t e = 0; e < events.size(); ++e) Deliver(events[e].pair, events[e].enter);
  stepping = false;
}

namespace {
bool KindsMeet(uint8_t ca, bool ma, uint64_t ta, uint64_t aa, uint8_t cb, bool mb, uint64_t tb, uint64_t ab) {
  return (ma || mb) && (kPairsWith[ca] & (1u << cb)) && (aa & tb) && (ab & ta);
}
}  // namespace

uint16_t PhysicsWorld::KindFor(const Proxy& p, uint16_t hint) {
  if (hint < kinds.size() && kinds[hint].Is(p)) return hint;
  for (size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k].Is(p)) return static_cast<uint16_t>(k);
  const uint16_t id = static_cast<uint16_t>(kinds.size());
  kinds.push_back({p.category, !p.still, p.tagBit, p.accepts, {}, {}});
  Kind& fresh = kinds.back();
  for (uint16_t k = 0; k < kinds.size(); ++k) {
    Kind& o = kinds[k];
    if (!KindsMeet(fresh.category, fresh.moved, fresh.tagBit, fresh.accepts, o.category, o.moved, o.tagBit, o.accepts))
      continue;
    fresh.meets.push_back(k);
    if (k != id) o.meets.push_back(id);
  }
  return id;
}

// Sweep along x with a list per kind of volume (see Kind): ground tiles never
// look at each other, still volumes only at moved ones, and a range only at
// what it takes contacts from and what takes contacts from it.
void PhysicsWorld::Sweep() {
  // Kinds seen long ago may fill the table: start it again (every hint misses once).
  if (kinds.size() >= kMaxKinds) kinds.clear();
  for (Kind& k : kinds) k.list.clear();
  kindOf.resize(slots.size(), 0);
  for (int slot : order) {
    const Proxy& p = proxies[slot];
    // Mostly the kind it had at the last step: checked here before a search.
    uint16_t kind = kindOf[slot];
    if (kind >= kinds.size() || !kinds[kind].Is(p)) kind = kindOf[slot] = KindFor(p, kind);
    const float lo = p.lo.x;
    for (uint16_t other : kinds[kind].meets) {
      // Through a pointer and a count of its own: Test only adds to `fresh`.
      std::vector<int>& list = kinds[other].list;
      int* items = list.data();
      size_t count = list.size();
      for (size_t k = 0; k < count;) {
        const int o = items[k];
        const Proxy& q = proxies[o];
        if (q.hi.x < lo) {
          items[k] = items[--count];
          continue;
        }
        ++k;
        if (q.lo.z > p.hi.z || p.lo.z > q.hi.z) continue;
        Test(o, slot);
      }
      list.resize(count);
    }
    kinds[kind].list.push_back(slot);
  }
}

void PhysicsWorld::Test(int a, int b) {
  const Proxy &pa = proxies[a], &pb = proxies[b];
  if (pa.key && pa.key == pb.key) return;  // parts of one body
  if (pa.lo.y > pb.hi.y || pb.lo.y > pa.hi.y) return;
  if (pa.lo.x > pb.hi.x || pb.lo.x > pa.hi.x) return;
  if (pa.object == pb.object) return;
  const Slot &sa = slots[a], &sb = slots[b];
  if (!ShapesOverlap(sa.shape, sb.shape)) return;
  if (sa.serial < sb.serial) fresh.push_back({PairKey(sa.serial, sb.serial), a, b});
  else fresh.push_back({PairKey(sa.serial, sb.serial), b, a});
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

void PhysicsWorld::DeliverSide(Collider& self, Collider& other, uint32_t selfSerial, uint32_t otherSerial, bool enter,
                               const GameObject* skipSubtree) {
  if (static_cast<int>(receivers.size()) <= depth) receivers.resize(depth + 1);
  auto& list = receivers[depth];
  list.clear();
  GameObject* own = self.gameObject;
  GameObject* body = self.controller_ ? nullptr : BodyOwner(own);
  for (GameObject* go : {own, body == own ? nullptr : body}) {
    if (!go) continue;
    if (skipSubtree && go->transform.IsChildOf(&skipSubtree->transform)) continue;
    for (const auto& comp : go->components())
      if (comp->AsBehaviour()) list.push_back(comp);
  }
  ++depth;
  // Handlers may destroy, disable or add anything: each call re-checks what it touches.
  for (size_t i = 0; i < list.size(); ++i) {
    auto comp = list[i].lock();
    if (!comp) continue;
    auto* b = static_cast<Behaviour*>(comp.get());
    if (!b->isActiveAndEnabled()) continue;
    if (Resolve(otherSerial) != &other || Resolve(selfSerial) != &self) break;
    if (enter) b->OnTriggerEnter(other);
    else b->OnTriggerExit(other);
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
  auto ends = [&](const Contact& k) {
    return std::binary_search(dying.begin(), dying.end(), PairFirst(k.key)) ||
           std::binary_search(dying.begin(), dying.end(), PairSecond(k.key));
  };
  std::vector<uint64_t> ended;
  for (const Contact& k : contacts)
    if (ends(k)) ended.push_back(k.key);
  if (ended.empty()) return;
  contacts.erase(std::remove_if(contacts.begin(), contacts.end(), ends), contacts.end());
  for (uint64_t k : ended) Deliver(k, false, &root);
}

// ---- components ----

Collider::Collider() = default;

void Collider::SetQueriesOnly(bool on) {
  if (on == queriesOnly_) return;
  queriesOnly_ = on;
  PhysicsWorld::Get().QueriesOnlyChanged(*this);
}

void Collider::SetContactTags(std::initializer_list<std::string_view> tags) {
  if (tags.size() == 0) {
    contactMask_ = ~0ull;
    return;
  }
  contactMask_ = 0;
  for (std::string_view t : tags) contactMask_ |= TagBit(std::string(t));
}

void Collider::SetContactTagsExcept(std::initializer_list<std::string_view> tags) {
  contactMask_ = ~0ull;
  // Tags past the 63rd share the last bit: refusing one there would refuse them all.
  for (std::string_view t : tags)
    if (uint64_t bit = TagBit(std::string(t)); bit != 1ull << 63) contactMask_ &= ~bit;
}

Collider::~Collider() { PhysicsWorld::Get().Unregister(this); }

void Collider::OnAttached() { PhysicsWorld::Get().Register(this); }
void Collider::OnDetached() { PhysicsWorld::Get().Unregister(this); }

WorldShape Collider::worldShape() const {
  if (!gameObject) return ComputeShape(glm::mat4(1.0f));
  return ComputeShape(WorldMatrix(gameObject->transform));
}

Bounds Collider::bounds() const {
  WorldShape s = worldShape();
  return {(s.lo + s.hi) * 0.5f, (s.hi - s.lo) * 0.5f};
}

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject ? gameObject->GetComponentInParent<Rigidbody>() : nullptr;
}

void SphereCollider::PackParams(float out[8]) const {
  std::fill(out, out + 8, 0.0f);
  out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius;
}

void CapsuleCollider::PackParams(float out[8]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius;
  out[4] = height, out[5] = static_cast<float>(direction), out[6] = out[7] = 0;
}

void BoxCollider::PackParams(float out[8]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z;
  out[3] = size.x, out[4] = size.y, out[5] = size.z, out[6] = out[7] = 0;
}

void CharacterController::PackParams(float out[8]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius;
  out[4] = height, out[5] = out[6] = out[7] = 0;
}

void Rigidbody::OnAttached() {
  ++PhysicsWorld::Get().bodyEpoch;
  auto& owners = PhysicsWorld::Get().bodyOwners;
  owners.insert(std::upper_bound(owners.begin(), owners.end(), gameObject), gameObject);
}

void Rigidbody::OnDetached() {
  ++PhysicsWorld::Get().bodyEpoch;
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

void SphereCollider::PlaceShape(const glm::mat4& m, WorldShape& s) const {
  s.kind = WorldShape::Kind::Sphere;
  s.center = glm::vec3(m * glm::vec4(center, 1.0f));
  float scale = std::max({ColumnLength(m, 0), ColumnLength(m, 1), ColumnLength(m, 2)});
  s.radius = std::fabs(radius) * scale;
  SphereBounds(s);
}

void CapsuleCollider::PlaceShape(const glm::mat4& m, WorldShape& s) const {
  int axis = std::clamp(direction, 0, 2);
  glm::vec3 col(m[axis]);
  float along = glm::length(col);
  glm::vec3 unit = along > 1e-20f ? col / along : glm::vec3(axis == 0, axis == 1, axis == 2);
  float across = std::max(ColumnLength(m, (axis + 1) % 3), ColumnLength(m, (axis + 2) % 3));
  MakeCapsule(s, glm::vec3(m * glm::vec4(center, 1.0f)), unit, std::fabs(radius) * across, std::fabs(height) * along);
}

void BoxCollider::PlaceShape(const glm::mat4& m, WorldShape& s) const {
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
}

void CharacterController::PlaceShape(const glm::mat4& m, WorldShape& s) const {
  // Always upright, whatever the object's rotation.
  float across = std::max(ColumnLength(m, 0), ColumnLength(m, 2));
  MakeCapsule(s, glm::vec3(m * glm::vec4(center, 1.0f)), glm::vec3(0, 1, 0), std::fabs(radius) * across,
              std::fabs(height) * ColumnLength(m, 1));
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

namespace {
// Slab test of a ray against world bounds: can the ray reach them within maxDistance?
bool RayMeetsBounds(const glm::vec3& o, const glm::vec3& inv, const WorldShape& s, float maxDistance) {
  float tmin = 0, tmax = maxDistance;
  for (int k = 0; k < 3; ++k) {
    float t1 = (s.lo[k] - o[k]) * inv[k], t2 = (s.hi[k] - o[k]) * inv[k];
    if (std::isnan(t1) || std::isnan(t2)) continue;  // parallel and on a face plane
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
  }
  return tmin <= tmax;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit* hit) {
  float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z) ||
      !(maxDistance >= 0))
    return false;
  glm::vec3 dir = ray.direction / len;
  glm::vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
  const PhysicsWorld& w = PhysicsWorld::Get();
  bool found = false;
  RaycastHit best;
  WorldShape scratch;
  for (const auto& slot : w.slots) {
    Collider* c = slot.collider;
    if (!Queryable(c, layerMask)) continue;
    const WorldShape& s = w.ShapeNow(slot, scratch);
    float reach = found ? best.distance : maxDistance;
    if (!Finite(s) || !RayMeetsBounds(ray.origin, inv, s, reach)) continue;
    float t;
    glm::vec3 n;
    if (!RaycastShape(s, ray.origin, dir, reach, &t, &n)) continue;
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
  const PhysicsWorld& w = PhysicsWorld::Get();
  WorldShape scratch;
  for (const auto& slot : w.slots) {
    Collider* c = slot.collider;
    if (!Queryable(c, layerMask)) continue;
    const WorldShape& s = w.ShapeNow(slot, scratch);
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
