#pragma once
// Trigger volumes, ray casts and the hero's character controller.
//
// A few hundred spheres, capsules and boxes: no dynamics, no contact solving.
//
// Who gets trigger events. Two enabled colliders on active objects form a contact
// when their volumes overlap (touching counts), at least one of them is a trigger
// and at least one of them moves as a body: it has a Rigidbody on its object or an
// ancestor (the nearest one is its "attached" body), or it is a CharacterController.
// Colliders attached to the same body never pair. Each contact's OnTriggerEnter and
// OnTriggerExit go, for each side, to every active and enabled Behaviour on that
// side's object and, when the side is attached to a body on an ancestor, on the
// body's object too; `other` is the collider of the opposite side.
//
// When. Contacts are found once per physics step (after FixedUpdate). A volume that
// moves away, is disabled (`enabled = false`) or whose object is deactivated leaves
// at the next step; the exit then reaches only receivers that are still active. An
// object removed by Destroy() leaves at once, at the end of the frame just before it
// goes, so the survivors can still read its tag and parent; nothing inside the dying
// object hears it. Scene unloads, DestroyImmediate and removing a collider component
// drop contacts silently. Within a step exits come before enters, each in collider
// creation order of the pair. Handlers may create, disable or destroy anything.
//
// Cost. Volumes whose transforms (up to three levels) and fields are unchanged keep
// last step's placement and contacts; only moved ones are swept (along x) and tested.
//
// Queries see every enabled collider on an active object, triggers included
// (Physics::queriesHitTriggers), filtered by layer mask. A ray that starts inside a
// volume does not hit that volume.
//
// World placement follows the object: centre through the full transform, boxes
// oriented and scaled per axis, a sphere's radius by the largest scale axis, a
// capsule's radius by the larger of the two cross axes and its height by its own.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/camera.h"
#include "platform/object.h"

namespace gh {

class Rigidbody;

// Layer numbers and masks. Layer 2 is skipped by screen ray casts; buildable ground is 8.
struct LayerMask {
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;
  static constexpr int Ground = 8;

  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);

  static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
  // "Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Ground"; -1 for any other name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

// Axis-aligned box in world space.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  bool Contains(const glm::vec3& p) const;
  bool Intersects(const Bounds& other) const;
};

// A collider's volume placed in the world.
struct WorldShape {
  enum class Kind : uint8_t { Sphere, Capsule, Box };
  Kind kind = Kind::Sphere;
  glm::vec3 center{0.0f};
  float radius = 0;              // sphere, capsule
  glm::vec3 p0{0.0f}, p1{0.0f};  // capsule: ends of the core segment
  glm::mat3 axes{1.0f};          // box: unit axes as columns
  glm::vec3 half{0.0f};          // box: half extents along the axes
  glm::vec3 lo{0.0f}, hi{0.0f};  // world bounds
};

// Common base of the volumes.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  bool enabled = true;
  // Answers ray casts and overlap queries only, never trigger contacts: ground
  // tiles are there to be tapped, and hundreds of them in every turret's range
  // would only cost time. Set through the call so that a step need not read
  // every tile to learn it.
  bool queriesOnly() const { return queriesOnly_; }
  void SetQueriesOnly(bool on);
  // Makes contacts only with volumes whose object carries one of these tags
  // (empty: any). A range that only cares about monsters need not pair with every
  // other volume it overlaps; the receivers would ignore those events anyway.
  void SetContactTags(std::initializer_list<std::string_view> tags);
  // Makes contacts with volumes of any tag but these: for a volume whose
  // receivers only ever react to a few kinds of neighbour but must not miss a
  // new one, while its own kind (crowded around it) means nothing to anyone.
  void SetContactTagsExcept(std::initializer_list<std::string_view> tags);
  uint64_t contactMask() const { return contactMask_; }

  // World bounds of the volume as it stands now.
  Bounds bounds() const;
  // The nearest Rigidbody on this object or an ancestor; null when there is none.
  Rigidbody* attachedRigidbody() const;
  // Creation order among all colliders; events are ordered by it.
  uint32_t creationOrder() const { return serial_; }

  // Places the volume by the given local-to-world matrix.
  WorldShape ComputeShape(const glm::mat4& localToWorld) const {
    WorldShape s;
    PlaceShape(localToWorld, s);
    return s;
  }
  // The same into a shape kept from before (a volume's own, refreshed every step):
  // every field its kind reads is written.
  virtual void PlaceShape(const glm::mat4& localToWorld, WorldShape& out) const = 0;
  WorldShape worldShape() const;

 protected:
  void OnAttached() override;
  void OnDetached() override;
  // The fields that shape the volume, so a step can tell an unchanged one.
  virtual void PackParams(float out[8]) const = 0;
  bool controller_ = false;  // a CharacterController: a body of its own

 private:
  friend struct PhysicsWorld;
  uint32_t serial_ = 0;
  bool registered_ = false;
  bool queriesOnly_ = false;
  uint64_t contactMask_ = ~0ull;
};

class SphereCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  void PlaceShape(const glm::mat4& localToWorld, WorldShape& out) const override;

 protected:
  void PackParams(float out[8]) const override;
};

// A cylinder with hemispherical ends; `height` includes the ends.
class CapsuleCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // axis of the length: 0 x, 1 y, 2 z
  void PlaceShape(const glm::mat4& localToWorld, WorldShape& out) const override;

 protected:
  void PackParams(float out[8]) const override;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  void PlaceShape(const glm::mat4& localToWorld, WorldShape& out) const override;

 protected:
  void PackParams(float out[8]) const override;
};

// Marks its object (and the colliders below it that have no nearer body) as a moving
// body, which trigger events need on one side. Nothing is simulated: bodies move only
// when their transforms are moved, whatever the two flags say.
class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = true;

 protected:
  void OnAttached() override;
  void OnDetached() override;
};

// Upright capsule that moves its object and keeps it on the flat ground (y = 0).
// It counts as a body of its own for trigger events; it does not push or get pushed.
class CharacterController : public Collider {
 public:
  CharacterController() { controller_ = true; }
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  float skinWidth = 0.08f;  // a move that does not rise settles on the ground from this close

  // Moves the object by `delta` (world units), then puts it back onto the ground if it
  // went below (or ends within skinWidth above it without rising); grounded then.
  // Ignored while the controller is disabled or its object inactive, or for a non-finite delta.
  void Move(const glm::vec3& delta);
  bool isGrounded() const { return grounded_; }

  void PlaceShape(const glm::mat4& localToWorld, WorldShape& out) const override;

 protected:
  void PackParams(float out[8]) const override;

 private:
  bool grounded_ = false;
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;

  GameObject* gameObject() const { return collider ? collider->gameObject : nullptr; }
  Transform* transform() const { return collider ? &collider->gameObject->transform : nullptr; }
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Whether ray casts and overlap queries report trigger volumes.
  static inline bool queriesHitTriggers = true;

  // Nearest volume on a layer of the mask hit by the ray within maxDistance.
  static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit* hit);
  // Ray from the main camera through a screen point (pixels, origin top-left), on every
  // layer but IgnoreRaycast. False when nothing is hit or there is no main camera.
  static bool RaycastFromScreen(glm::vec2 screenPoint, RaycastHit* hit);
  // Volumes on a layer of the mask that overlap the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              uint32_t layerMask = LayerMask::AllLayers);

  // One physics step: finds the contacts and delivers the trigger events. The engine
  // calls it after every fixed step once the first collider exists; call it directly
  // only where no engine steps run.
  static void Step();
  // Number of steps run so far (for tests and tools).
  static uint64_t stepCount();
  // Contacts found by the last step.
  static size_t contactCount();
};

// Exact overlap of two placed volumes (touching counts). Exposed for tests and tools.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// Distance along the ray (unit direction) to the volume's surface; false when missed or
// when the origin lies inside.
bool RaycastShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                  float* distance, glm::vec3* normal);

}  // namespace gh
