/*
 * Keeps a tree of objects whose poses are stored relative to their parents, works out world poses
 * by walking up to the root on each call, and carries activation down the same tree. A change of
 * parent or active flag follows one order: note the old effective state, let
 * RefreshActiveInHierarchy rewrite the cached flags of the subtree, then let PropagateActive
 * notify. Callbacks therefore read settled flags. Activation is handed to the engine, while
 * deactivation is carried out here, behaviour by behaviour.
 */
#include "platform/object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/behaviour.h"
#include "platform/engine.h"

namespace gh {

// ---- Transform ----

glm::mat4 Transform::LocalMatrix() const {
  // Built as translate * rotate * scale, so a point is scaled first, then turned, then moved.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

glm::mat4 Transform::LocalToWorld() const { return parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix(); }

glm::vec3 Transform::position() const {
  return parent_ ? glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
  // Undoes the parent's whole matrix: under an unrotated parent at (10, 0, 0) with scale 2, world
  // (14, 0, 0) is stored as (2, 0, 0).
  localPosition = parent_ ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const glm::quat& world) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

namespace {
// Sine and cosine, exact without the library call for a zero angle (most
// turns are about y alone).
void SinCos(float a, float& s, float& c) {
  if (a == 0) {
    s = a;  // keeps the sign of a zero
    c = 1;
  } else {
    s = std::sin(a);
    c = std::cos(a);
  }
}

// glm::eulerAngleYXZ term for term, so every bit matches it.
glm::mat4 EulerYXZ(float yaw, float pitch, float roll) {
  float sh, ch, sp, cp, sb, cb;
  SinCos(yaw, sh, ch);
  SinCos(pitch, sp, cp);
  SinCos(roll, sb, cb);
  glm::mat4 m(1.0f);
  m[0][0] = ch * cb + sh * sp * sb;
  m[0][1] = sb * cp;
  m[0][2] = -sh * cb + ch * sp * sb;
  m[0][3] = 0;
  m[1][0] = -ch * sb + sh * sp * cb;
  m[1][1] = cb * cp;
  m[1][2] = sb * sh + ch * sp * cb;
  m[1][3] = 0;
  // The third column is where local +z ends up. A positive pitch gives it a negative y, so it tips
  // the object downward.
  m[2][0] = sh * cp;
  m[2][1] = -sp;
  m[2][2] = ch * cp;
  m[2][3] = 0;
  return m;
}

glm::quat FromEuler(const glm::vec3& deg) {
  glm::vec3 r = glm::radians(deg);
  // The vector holds pitch, yaw, roll in x, y, z, while EulerYXZ takes yaw first.
  return glm::quat_cast(EulerYXZ(r.y, r.x, r.z));
}
float Wrap360(float d) {
  // fmod leaves anything under a turn as it is.
  if (!(std::abs(d) < 360.0f)) d = std::fmod(d, 360.0f);
  // Brings negatives into range, so -90 becomes 270. A tiny negative such as -0.0001 lands just
  // under 360, and the next line turns it into 0 rather than a near-full turn.
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0;
  return d;
}
// atan2 without the library call where its answer is exact: a zero over a
// positive x is that zero, sign kept (an upright body's tilt and roll).
float Atan2(float y, float x) { return y == 0 && x > 0 ? y : std::atan2(y, x); }
// glm::extractEulerAngleYXZ term for term, so every bit matches it.
glm::vec3 ToEuler(const glm::quat& q) {
  const glm::mat4 m = glm::mat4_cast(q);
  const float yaw = Atan2(m[2][0], m[2][2]);
  // Both terms carry the cosine of pitch, so the root is its absolute value and pitch comes out
  // between -90 and 90 before wrapping.
  const float c2 = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  const float pitch = Atan2(-m[2][1], c2);
  float s1, c1;
  SinCos(yaw, s1, c1);
  // With yaw undone, the two arguments reduce to the sine and cosine of roll. Neither depends on
  // the cosine of pitch, so roll can still be read when looking straight up or down.
  const float roll = Atan2(s1 * m[1][2] - c1 * m[1][0], c1 * m[0][0] - s1 * m[0][2]);
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}
}  // namespace

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = FromEuler(degrees); }

// A product per axis that leaves rotations out, so it can't express the skew of a turned child
// under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& worldTarget) {
  glm::vec3 dir = worldTarget - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // Yaw then pitch, keeping the object upright (no roll).
  float yaw = std::atan2(dir.x, dir.z);
  // Rounding in normalize can push y slightly past 1, where asin would return NaN. The minus sign
  // is there because positive pitch looks down.
  float pitch = -std::asin(glm::clamp(dir.y, -1.0f, 1.0f));
  SetRotation(glm::quat_cast(EulerYXZ(yaw, pitch, 0.0f)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // The world pose and active state must be read before relinking, since they all depend on
  // parent_.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  bool wasActive = gameObject->activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  gameObject->RefreshActiveInHierarchy();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // Divides out the new parent's scale: world 6 under a parent of 2 is stored as 3. A zero
    // parent axis keeps the world value instead of dividing by zero.
    localScale =
        glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // Comes last, so OnDisable handlers see the new parent and the final pose.
  gameObject->PropagateActive(wasActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Clamping
  // lets SetAsLastSibling pass a huge index.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Takes the first child matching each name and never backtracks to a later one of the same name.
// Inactive children match too, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// The walk starts at this transform, so it counts as its own child; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// ---- Component ----

Transform& Component::transform() const { return gameObject->transform; }
// self_ is set only by AttachComponent, so a component that was never attached reads as not alive.
bool Component::IsAlive() const { return !self_.expired() && gameObject && !gameObject->destroyed(); }

// ---- GameObject ----

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() {
  for (auto& c : components_) c->OnDetached();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform.parent();
  const bool was = activeInHierarchy_;
  activeInHierarchy_ = active_ && (!p || p->gameObject->activeInHierarchy_);
  if (activeInHierarchy_ && !was) Behaviour::MayRun();
  // Parents come before children, because each child reads its parent's cached flag.
  for (Transform* child : transform.children_) child->gameObject->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active == active_ || destroyed_) return;
  bool was = activeInHierarchy();
  active_ = active;
  RefreshActiveInHierarchy();
  PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  // Nothing is sent when the effective state is unchanged, as when an object under an inactive
  // parent is switched on.
  if (now == wasActive) return;
  if (now) {
    Engine::Get().NotifyActivated(this);
  } else {
    for (auto& c : components_)
      if (auto* b = c->AsBehaviour()) {
        Engine::Get().StopRoutines(b);
        if (b->enabledCalled_) {
          // Cleared before the call, so a nested deactivation from inside OnDisable doesn't
          // disable the same behaviour twice.
          b->enabledCalled_ = false;
          b->OnDisable();
        }
      }
  }
  // Walks a copy, since callbacks may reparent children. A child switched off itself was already
  // inactive, so its branch is skipped.
  for (Transform* child : std::vector<Transform*>(transform.children()))
    if (child->gameObject->active_) child->gameObject->PropagateActive(wasActive);
}

void GameObject::MarkInherited(Behaviour& b, bool update, bool lateUpdate, bool fixedUpdate) {
  if (update) b.skips_ |= Behaviour::kSkipUpdate;
  if (lateUpdate) b.skips_ |= Behaviour::kSkipLateUpdate;
  if (fixedUpdate) b.skips_ |= Behaviour::kSkipFixedUpdate;
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
  // The owner and weak handle are set before OnAttached, so the hook can already use transform()
  // and IsAlive().
  c->gameObject = this;
  c->self_ = c;
  components_.push_back(c);
  ++componentsVersion_;
  c->OnAttached();
}

void GameObject::RemoveComponent(Component* c) {
  for (auto it = components_.begin(); it != components_.end(); ++it)
    if (it->get() == c) {
      // Holds a reference so the component outlives its erasure from the list until OnDetached has
      // run.
      auto keep = *it;
      components_.erase(it);
      ++componentsVersion_;
      keep->OnDetached();
      return;
    }
}

GameObject* GameObject::Find(std::string_view path) const {
  Transform* t = transform.Find(path);
  return t ? t->gameObject : nullptr;
}

}  // namespace gh
