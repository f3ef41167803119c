// The navigation interface in the browser: the page's build of Recast/Detour
// (web/navigation.js) bakes and answers; the agent bookkeeping (parking, stop,
// arrival, ids) is the desktop back-end's. The header's Detour pointers hold
// the page's handles here: they are never dereferenced.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/navigation.h"
#include "platform/navigation_checks.h"

namespace gh::nav {
namespace {

// The separation weight at the top avoidance priority, 99; Apply scales lower priorities down from
// it.
constexpr float kMaxSeparation = 2.0f;
// DetourCrowd's update flags and target states.
constexpr int kAnticipateTurns = 1, kObstacleAvoidance = 2, kSeparation = 4, kOptimizeVis = 8, kOptimizeTopo = 16;
constexpr int kTargetValid = 2, kTargetRequesting = 3, kTargetWaitingForQueue = 4, kTargetWaitingForPath = 5;

template <class T>
int HandleOf(T* p) {
  // Undoes AsPointer. The pointer's value is the page's handle itself, so converting there and
  // back loses nothing.
  return static_cast<int>(reinterpret_cast<uintptr_t>(p));
}
template <class T>
T* AsPointer(int handle) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
}

// Callers may pass null when they do not want the text. Failing functions use it before a comma so
// that the same statement also returns null.
void SetError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(int, GhNavBake,
      (const float* verts, int nverts, const int* tris, int nindices, const float* boxes, int nboxes,
       const float* s, float* bounds, int* polygons, char* error, int errorSize),
      {
        var nav = Module["ghNav"];
        if (!nav) {
          // Writes at most errorSize bytes, terminator included, into the caller's buffer. The 0
          // returned next is what Bake takes as failure.
          stringToUTF8("navigation bake: the page's navigation library is not loaded", error, errorSize);
          return 0;
        }
        var f = function(i) { return HEAPF32[(s >> 2) + i]; };
        var settings = {
          cellSize: f(0), cellHeight: f(1), agentRadius: f(2), agentHeight: f(3), agentMaxClimb: f(4),
          agentMaxSlope: f(5), regionMinSize: f(6), regionMergeSize: f(7), edgeMaxLength: f(8),
          edgeMaxError: f(9), detailSampleDistance: f(10), detailSampleMaxError: f(11)
        };
        var r = nav.bake(HEAPF32.subarray(verts >> 2, (verts >> 2) + nverts * 3),
                         HEAP32.subarray(tris >> 2, (tris >> 2) + nindices),
                         HEAPF32.subarray(boxes >> 2, (boxes >> 2) + nboxes * 7), settings);
        if (r.error) {
          stringToUTF8(r.error, error, errorSize);
          return 0;
        }
        for (var i = 0; i < 3; ++i) {
          // Minimum corner in the first three floats, maximum in the last three; Bake unpacks them
          // in that order.
          HEAPF32[(bounds >> 2) + i] = r.bmin[i];
          HEAPF32[(bounds >> 2) + 3 + i] = r.bmax[i];
        }
        HEAP32[polygons >> 2] = r.polygons;
        return r.handle;
      });

EM_JS(void, GhNavFreeSurface, (int handle), { Module["ghNav"].freeSurface(handle); });

// Writes the nearest point to out[0..2] and returns its polygon, 0 if none.
EM_JS(int, GhNavNearest, (int handle, const float* p, const float* half, float* out), {
  var v = function(ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; };
  var r = Module["ghNav"].nearest(handle, v(p), v(half));
  if (!r) return 0;
  for (var i = 0; i < 3; ++i) HEAPF32[(out >> 2) + i] = r.point[i];
  return r.ref | 0;
});
// clang-format on

// Corner count written to out (3 floats each, at most maxCorners), -1 when unreachable.
// JavaScript: the formatter leaves it as written.
// clang-format off
EM_JS(int, GhNavFindPath, (int handle, int startRef, int endRef, const float* a, const float* b, float* out,
                           int maxCorners),
      {
        var v = function(ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; };
        var c = Module["ghNav"].findPath(handle, startRef >>> 0, endRef >>> 0, v(a), v(b));
        if (!c) return -1;
        var n = Math.min(c.length / 3, maxCorners);
        for (var i = 0; i < n * 3; ++i) HEAPF32[(out >> 2) + i] = c[i];
        return n;
      });

// Polygon references travel as signed ints, and >>> 0 makes them unsigned again; without it a
// reference with its top bit set would reach the page as a negative number. The result is the
// fraction of the way travelled, which NavSurface::Raycast interprets.
EM_JS(float, GhNavRaycast, (int handle, int startRef, const float* a, const float* b), {
  var v = function(ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; };
  return Module["ghNav"].raycast(handle, startRef >>> 0, v(a), v(b));
});

EM_JS(int, GhNavCrowdCreate, (int surface, int maxAgents, float maxRadius),
      { return Module["ghNav"].crowdCreate(surface, maxAgents, maxRadius); });
EM_JS(void, GhNavCrowdFree, (int handle), { Module["ghNav"].crowdFree(handle); });

// Agent parameters as 8 floats: radius, height, acceleration, speed, collision
// range, path optimisation range, separation weight, update flags.
EM_JS(int, GhNavCrowdAdd, (int handle, const float* pos, const float* p), {
  var f = function(i) { return HEAPF32[(p >> 2) + i]; };
  var at = [HEAPF32[pos >> 2], HEAPF32[(pos >> 2) + 1], HEAPF32[(pos >> 2) + 2]];
  return Module["ghNav"].crowdAdd(handle, at, {
    radius: f(0), height: f(1), maxAcceleration: f(2), maxSpeed: f(3), collisionQueryRange: f(4),
    pathOptimizationRange: f(5), separationWeight: f(6), updateFlags: f(7) | 0
  });
});
// Reads the same eight floats in the same order as GhNavCrowdAdd. A change of layout must be made
// in both, and in the arrays built by Apply and Place.
EM_JS(void, GhNavCrowdSetParams, (int handle, int index, const float* p), {
  var f = function(i) { return HEAPF32[(p >> 2) + i]; };
  Module["ghNav"].crowdSetParams(handle, index, {
    radius: f(0), height: f(1), maxAcceleration: f(2), maxSpeed: f(3), collisionQueryRange: f(4),
    pathOptimizationRange: f(5), separationWeight: f(6), updateFlags: f(7) | 0
  });
});
EM_JS(void, GhNavCrowdRemove, (int handle, int index), { Module["ghNav"].crowdRemove(handle, index); });
EM_JS(void, GhNavCrowdRequestMove, (int handle, int index, int ref, const float* pos), {
  var at = [HEAPF32[pos >> 2], HEAPF32[(pos >> 2) + 1], HEAPF32[(pos >> 2) + 2]];
  Module["ghNav"].crowdRequestMove(handle, index, ref >>> 0, at);
});
EM_JS(void, GhNavCrowdHalt, (int handle, int index), { Module["ghNav"].crowdHalt(handle, index); });
// The crowd's step, then the states of the n agents at indices into out (12 floats each).
EM_JS(void, GhNavCrowdStep, (int handle, float dt, const int* indices, int n, float* out), {
  Module["ghNav"].crowdStep(handle, dt, HEAP32.subarray(indices >> 2, (indices >> 2) + n),
                            HEAPF32.subarray(out >> 2, (out >> 2) + n * 12));
});
// Gives the page a view straight into the caller's twelve floats, so they must stay in place for
// the length of the call. FromFloats defines what each one means.
EM_JS(void, GhNavCrowdAgent, (int handle, int index, float* out), {
  Module["ghNav"].crowdAgent(handle, index, HEAPF32.subarray(out >> 2, (out >> 2) + 12));
});
// clang-format on

// What the page reports of one agent (see crowdAgent in web/navigation.js).
struct AgentState {
  glm::vec3 position{0}, velocity{0};
  // One of the kTarget values above; pathEnd, partial and pathDistance are used by the crowd's
  // queries only while it is kTargetValid, except through PathDistance, which leaves that check to
  // its caller.
  int targetState = 0;
  glm::vec3 pathEnd{0};
  bool partial = false;
  float pathDistance = 0;
};

// A frame asks each agent's state several times (arrival, position, velocity,
// path), and a trip into the page's library costs far more than the read: the
// crowd's step brings back every placed agent's state at once, and the answers
// are kept until the crowd moves again or the agent is changed.
struct CachedAgent {
  AgentState state;
  // False means that the state must be fetched from the page before it is used.
  bool valid = false;
};
// Keyed by crowd handle, then by the agent's index in that crowd, not by its id.
std::unordered_map<int, std::vector<CachedAgent>>& AgentCache() {
  static std::unordered_map<int, std::vector<CachedAgent>> cache;
  return cache;
}

// Call this around any change to an agent, or the next query answers with its state from before.
// Unknown crowds and indices outside the cached range are ignored.
void Forget(int crowd, int index) {
  auto it = AgentCache().find(crowd);
  if (it != AgentCache().end() && index >= 0 && static_cast<size_t>(index) < it->second.size())
    it->second[static_cast<size_t>(index)].valid = false;
}

// Floats 0-2 are the position, 3-5 the velocity, 6 the target state, 7-9 the end of the path, 10
// the partial flag and 11 the path distance. GhNavCrowdStep and GhNavCrowdAgent must both deliver
// this order.
AgentState FromFloats(const float* f) {
  AgentState s;
  s.position = {f[0], f[1], f[2]};
  s.velocity = {f[3], f[4], f[5]};
  s.targetState = static_cast<int>(f[6]);
  s.pathEnd = {f[7], f[8], f[9]};
  s.partial = f[10] != 0;
  s.pathDistance = f[11];
  return s;
}

// Always makes the trip to the page and leaves the cache alone; ReadAgent is the cheaper way in.
AgentState FetchAgent(int crowd, int index) {
  float f[12] = {};
  GhNavCrowdAgent(crowd, index, f);
  return FromFloats(f);
}

AgentState ReadAgent(int crowd, int index) {
  // A negative index has no slot in the cache, so the question goes straight to the page.
  if (index < 0) return FetchAgent(crowd, index);
  std::vector<CachedAgent>& slots = AgentCache()[crowd];
  // Slots grow on demand up to the highest index asked for; the new ones start invalid and are
  // fetched on first use. Returning the state by value keeps it usable after a later resize.
  if (static_cast<size_t>(index) >= slots.size()) slots.resize(static_cast<size_t>(index) + 1);
  CachedAgent& c = slots[static_cast<size_t>(index)];
  if (!c.valid) {
    c.state = FetchAgent(crowd, index);
    c.valid = true;
  }
  return c.state;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// NavSurface

NavSurface::~NavSurface() {
  // The surface owns the page's mesh, which no C++ destructor would free by itself.
  if (mesh_) GhNavFreeSurface(HandleOf(mesh_));
}

// Settings and input are checked before anything is sent to the page. Geometry goes over as flat
// arrays, and the handle that comes back is wrapped in a surface that frees it. On failure the
// result is null and the reason is in *error.
std::unique_ptr<NavSurface> NavSurface::Bake(const BakeInput& input, const BakeSettings& s, std::string* error) {
  if (std::string e = CheckSettings(s); !e.empty()) return SetError(error, "navigation bake: " + e), nullptr;
  if (std::string e = CheckInput(input); !e.empty()) return SetError(error, "navigation bake: " + e), nullptr;
  std::vector<float> boxes;
  // Seven floats per obstacle, the stride by which GhNavBake measures the array: centre, half
  // extents, yaw in degrees.
  for (const Box& b : input.obstacles)
    boxes.insert(boxes.end(),
                 {b.center.x, b.center.y, b.center.z, b.halfExtents.x, b.halfExtents.y, b.halfExtents.z, b.yawDegrees});
  // The position is the only link to a setting's name: GhNavBake reads f(0) to f(11) in exactly
  // this order.
  const float settings[12] = {s.cellSize,      s.cellHeight,    s.agentRadius,          s.agentHeight,
                              s.agentMaxClimb, s.agentMaxSlope, s.regionMinSize,        s.regionMergeSize,
                              s.edgeMaxLength, s.edgeMaxError,  s.detailSampleDistance, s.detailSampleMaxError};
  float bounds[6] = {};
  int polygons = 0;
  char message[256] = {};
  const int handle =
      GhNavBake(&input.vertices[0].x, static_cast<int>(input.vertices.size()), input.triangles.data(),
                static_cast<int>(input.triangles.size()), boxes.data(), static_cast<int>(input.obstacles.size()),
                settings, bounds, &polygons, message, sizeof message);
  // No surface has been made yet, so there is nothing to release here. The text was put into
  // message by GhNavBake.
  if (handle <= 0) return SetError(error, message), nullptr;
  std::unique_ptr<NavSurface> surface(new NavSurface());
  surface->settings_ = s;
  surface->mesh_ = AsPointer<dtNavMesh>(handle);
  surface->polygonCount_ = polygons;
  surface->boundsMin_ = {bounds[0], bounds[1], bounds[2]};
  surface->boundsMax_ = {bounds[3], bounds[4], bounds[5]};
  return surface;
}

// Finds the nearest mesh point inside a box of these half extents around p. The outputs are
// written only on success, so callers must not read them after false.
bool NavSurface::Snap(glm::vec3 p, const glm::vec3& halfExtents, unsigned int* ref, glm::vec3* onMesh) const {
  if (!Finite(p)) return false;
  float out[3];
  // A vec3 lies in memory as three consecutive floats, so the address of x passes the whole
  // vector.
  const int found = GhNavNearest(HandleOf(mesh_), &p.x, &halfExtents.x, out);
  if (!found) return false;
  *ref = static_cast<unsigned int>(found);
  *onMesh = {out[0], out[1], out[2]};
  return true;
}

bool NavSurface::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>* corners) const {
  // Cleared before any check, so a failed search never leaves an earlier path behind.
  corners->clear();
  unsigned int startRef = 0, endRef = 0;
  glm::vec3 start, end;
  if (!Snap(from, settings_.snapHalfExtents, &startRef, &start) || !Snap(to, settings_.snapHalfExtents, &endRef, &end))
    return false;
  // Room for 6150 floats. GhNavFindPath copies no more corners than this, so a longer path is cut
  // at its far end and still returns true.
  constexpr int kMaxCorners = 2050;
  std::vector<float> verts(kMaxCorners * 3);
  const int n = GhNavFindPath(HandleOf(mesh_), static_cast<int>(startRef), static_cast<int>(endRef), &start.x, &end.x,
                              verts.data(), kMaxCorners);
  // Only a negative count means unreachable; a count of zero gives true with an empty list.
  if (n < 0) return false;
  for (int i = 0; i < n; ++i) corners->push_back({verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]});
  return true;
}

bool NavSurface::SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* onMesh) const {
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return false;
  // Keeps the search box from collapsing when maxDistance is 0; the distance check below still
  // uses the caller's own limit.
  const float e = std::max(maxDistance, 1e-3f);
  unsigned int ref = 0;
  glm::vec3 q;
  // The box reaches farther than the limit at its corners. With maxDistance 1, a mesh point offset
  // by 0.8 on two axes is inside the box but about 1.13 away, so it is refused.
  if (!Snap(p, glm::vec3(e), &ref, &q) || glm::distance(p, q) > maxDistance) return false;
  *onMesh = q;
  return true;
}

// Returns true when the way is blocked. A start off the mesh or a target that is not finite also
// counts as blocked, with the hit at `from`. `hit` may be null.
bool NavSurface::Raycast(glm::vec3 from, glm::vec3 to, glm::vec3* hit) const {
  unsigned int startRef = 0;
  glm::vec3 start;
  if (!Finite(to) || !Snap(from, settings_.snapHalfExtents, &startRef, &start)) {
    if (hit) *hit = from;
    return true;
  }
  const float t = GhNavRaycast(HandleOf(mesh_), static_cast<int>(startRef), &start.x, &to.x);
  // A negative fraction is a ray without an answer, reported as blocked right at the snapped
  // start.
  if (t < 0) {
    if (hit) *hit = start;
    return true;
  }
  const bool blocked = t <= 1.0f;  // Detour reports a huge t when the ray reaches its end
  // Interpolates from the snapped start, not from `from`: starting at x = 0 toward x = 10 with t =
  // 0.25, the hit is at x = 2.5.
  if (hit) *hit = blocked ? start + (to - start) * t : to;
  return blocked;
}

// ---------------------------------------------------------------------------------------
// Crowd

std::unique_ptr<Crowd> Crowd::Create(NavSurface& surface, int maxAgents, std::string* error) {
  if (maxAgents < 1) return SetError(error, "crowd: maxAgents must be >= 1"), nullptr;
  std::unique_ptr<Crowd> crowd(new Crowd(surface));
  // Twice the baked agent radius but at least 2: a radius of 0.5 gives 2, a radius of 1.5 gives 3.
  const float maxRadius = std::max(2.0f, surface.Settings().agentRadius * 2.0f);
  const int handle = GhNavCrowdCreate(HandleOf(surface.Mesh()), maxAgents, maxRadius);
  if (handle <= 0) return SetError(error, "crowd: init failed (out of memory?)"), nullptr;
  crowd->crowd_ = AsPointer<dtCrowd>(handle);
  return crowd;
}

Crowd::~Crowd() {
  // Create can drop a crowd before it has received a handle; such a crowd has nothing to free.
  if (!crowd_) return;
  // The cache is keyed by the handle, so its entry has to go too, or a later crowd given the same
  // number would start with this one's states.
  AgentCache().erase(HandleOf(crowd_));
  GhNavCrowdFree(HandleOf(crowd_));
}

// Sends the agent's current parameters and its stopped/arrived flags to the page. Call it after
// changing any of them; for an agent without a slot it does nothing, and Place calls it once there
// is one.
void Crowd::Apply(Agent& a) {
  if (a.index < 0) return;
  const AgentParams& p = a.params;
  // A halted agent keeps its slot but gets speed 0 and neither avoids nor separates from others.
  const bool halted = a.stopped || a.arrived;
  const int priority = std::clamp(p.avoidancePriority, 0, 99);
  int flags = kAnticipateTurns | kOptimizeVis | kOptimizeTopo;
  if (!halted) {
    flags |= kObstacleAvoidance;
    if (priority > 0) flags |= kSeparation;
  }
  // The query ranges grow with the radius above a floor: radius 0.5 gives 6 and 15, radius 0.05
  // gives the floors 1 and 10. Priority 50 gives a separation weight of about 1.01.
  const float cp[8] = {p.radius,
                       std::max(p.height, 0.01f),
                       p.acceleration,
                       halted ? 0.0f : p.speed,
                       std::max(p.radius * 12.0f, 1.0f),
                       std::max(p.radius * 30.0f, 10.0f),
                       kMaxSeparation * static_cast<float>(priority) / 99.0f,
                       static_cast<float>(flags)};
  Forget(HandleOf(crowd_), a.index);
  GhNavCrowdSetParams(HandleOf(crowd_), a.index, cp);
}

// Puts the agent into the crowd at pos. Returns false, with the agent unchanged, when the page
// gives no slot.
bool Crowd::Place(Agent& a, glm::vec3 pos) {
  // Stand-still values, just enough to create the slot; Apply sends the real ones straight after.
  const float cp[8] = {std::max(a.params.radius, 0.01f), std::max(a.params.height, 0.01f), 0, 0, 1.0f, 10.0f, 0, 0};
  const int index = GhNavCrowdAdd(HandleOf(crowd_), &pos.x, cp);
  if (index < 0) return false;
  Forget(HandleOf(crowd_), index);
  // Has to be set before Apply, which returns at once for a negative index.
  a.index = index;
  Apply(a);
  return true;
}

void Crowd::Unplace(Agent& a) {
  if (a.index < 0) return;
  // Must be read before the slot is removed. Position answers with this value for as long as the
  // agent has no slot.
  a.parkedPos = ReadAgent(HandleOf(crowd_), a.index).position;
  Forget(HandleOf(crowd_), a.index);
  GhNavCrowdRemove(HandleOf(crowd_), a.index);
  a.index = -1;
}

void Crowd::RequestTarget(Agent& a) {
  if (a.index < 0 || !a.hasDestination) return;
  // Cleared before Apply, which would otherwise send speed 0 for an agent that had arrived. The
  // stopped flag is left alone, so a stopped agent gets its target but stays at speed 0.
  a.arrived = false;
  Apply(a);
  Forget(HandleOf(crowd_), a.index);
  GhNavCrowdRequestMove(HandleOf(crowd_), a.index, static_cast<int>(a.destinationRef), &a.destination.x);
}

// Tells the page to halt the agent without giving up its slot; hasDestination and the other flags
// are left to the caller.
void Crowd::Halt(Agent& a) {
  if (a.index < 0) return;
  Forget(HandleOf(crowd_), a.index);
  GhNavCrowdHalt(HandleOf(crowd_), a.index);
}

// Unlike Unplace it saves no parked position and does not check the index, so the agent must hold
// a slot and the caller must look after parkedPos.
void Crowd::RemoveSlot(Agent& a) {
  Forget(HandleOf(crowd_), a.index);
  GhNavCrowdRemove(HandleOf(crowd_), a.index);
  a.index = -1;
}

void Crowd::StepAgents(float dt) {
  const int crowd = HandleOf(crowd_);
  // Static so that their memory is reused from one step to the next; both are refilled on each
  // call.
  static std::vector<int> indices;
  static std::vector<float> states;
  indices.clear();
  for (const auto& [id, a] : agents_)
    if (a.index >= 0) indices.push_back(a.index);
  // Sized before the call because the page writes straight into this memory, twelve floats for
  // each agent in the order of indices.
  states.resize(indices.size() * 12);
  GhNavCrowdStep(crowd, dt, indices.data(), static_cast<int>(indices.size()), states.data());
  std::vector<CachedAgent>& slots = AgentCache()[crowd];
  // Slots whose agents have left are not in this step's answer; dropping everything first keeps
  // their old states from being served.
  for (CachedAgent& c : slots) c.valid = false;
  for (size_t i = 0; i < indices.size(); ++i) {
    const auto index = static_cast<size_t>(indices[i]);
    if (index >= slots.size()) slots.resize(index + 1);
    // The i-th block belongs to indices[i], not to slot i: the third agent listed takes floats 24
    // to 35, whatever its index.
    slots[index] = {FromFloats(&states[i * 12]), true};
  }
}

// False while the path is still being worked out or has failed, with both outputs untouched. The
// agent must hold a slot.
bool Crowd::TargetValid(const Agent& a, glm::vec3* at, glm::vec3* end) const {
  const AgentState s = ReadAgent(HandleOf(crowd_), a.index);
  if (s.targetState != kTargetValid) return false;
  *at = s.position;
  *end = s.pathEnd;
  return true;
}

float Crowd::PathDistance(const Agent& a) const { return ReadAgent(HandleOf(crowd_), a.index).pathDistance; }

// An unknown id gives the origin, which callers cannot tell from an agent really standing there.
glm::vec3 Crowd::Position(int id) const {
  const Agent* a = Find(id);
  if (!a) return glm::vec3(0.0f);
  return a->index < 0 ? a->parkedPos : ReadAgent(HandleOf(crowd_), a->index).position;
}

// Agents without a slot do not move, so they report zero, as do unknown ids.
glm::vec3 Crowd::Velocity(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0) return glm::vec3(0.0f);
  return ReadAgent(HandleOf(crowd_), a->index).velocity;
}

// Overlaps with PathPending: an agent waiting for the queue or for its path is true in both, one
// still requesting is only pending, and one with a valid target only has a path.
bool Crowd::HasPath(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0 || !a->hasDestination) return false;
  const int s = ReadAgent(HandleOf(crowd_), a->index).targetState;
  return s == kTargetValid || s == kTargetWaitingForQueue || s == kTargetWaitingForPath;
}

bool Crowd::PathPending(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0 || !a->hasDestination) return false;
  const int s = ReadAgent(HandleOf(crowd_), a->index).targetState;
  return s == kTargetRequesting || s == kTargetWaitingForQueue || s == kTargetWaitingForPath;
}

bool Crowd::IsPathPartial(int id) const {
  const Agent* a = Find(id);
  if (!a || a->index < 0 || !a->hasDestination) return false;
  const AgentState s = ReadAgent(HandleOf(crowd_), a->index);
  // The partial flag counts only once the target is valid; before that the answer is false, not
  // unknown.
  return s.targetState == kTargetValid && s.partial;
}

// Length along the path once it is valid. Until then, and for a parked agent, it is the straight
// line to the destination, so the value can jump up when a path with detours arrives. Without a
// destination it is 0.
float Crowd::RemainingDistance(int id) const {
  const Agent* a = Find(id);
  if (!a || !a->hasDestination) return 0.0f;
  if (a->index < 0) return glm::distance(a->parkedPos, a->destination);
  const AgentState s = ReadAgent(HandleOf(crowd_), a->index);
  if (s.targetState != kTargetValid) return glm::distance(s.position, a->destination);
  return s.pathDistance;
}

}  // namespace gh::nav
