#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gh {

class GameObject;
class Scene;
class Behaviour;
class Collider;

// Position, rotation and scale in the parent's space; x right, z up the field, y up.
// Rotations about y are clockwise seen from above for positive angles.
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* const gameObject;
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorld() const;
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  // Euler angles in degrees, applied z, then x, then y.
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void LookAt(const glm::vec3& worldTarget);
  glm::vec3 TransformPoint(const glm::vec3& local) const;

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Child by path of names separated by '/', e.g. "HealthBar/Health".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class Component {
 public:
  virtual ~Component() = default;
  GameObject* gameObject = nullptr;
  Transform& transform() const;
  bool IsAlive() const;
  // The engine asks this of every component it walks: cheaper than a dynamic_cast.
  virtual Behaviour* AsBehaviour() { return nullptr; }

 protected:
  friend class GameObject;
  friend class Scene;
  std::weak_ptr<Component> self_;
  virtual void OnAttached() {}
  virtual void OnDetached() {}

 public:
  template <class T>
  std::weak_ptr<T> WeakAs() const {
    return std::static_pointer_cast<T>(self_.lock());
  }
};

// Weak handle to a component or object: reads as missing once it is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  void Reset(T* p);
  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> token_;
};

class GameObject {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Transform transform{this};

  bool activeSelf() const { return active_; }
  // Kept up to date by SetActive and SetParent, so the many checks each frame
  // need not walk up to the root.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  Scene* scene() const { return scene_; }
  std::weak_ptr<void> token() const { return alive_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // Moves whenever a component is added or removed, so a list drawn from them can be kept.
  uint32_t componentsVersion() const { return componentsVersion_; }
  void RemoveComponent(Component* c);

  // Child object by path, e.g. "HealthBar/Health"; null when missing.
  GameObject* Find(std::string_view path) const;

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  void AttachComponent(std::shared_ptr<Component> c);
  static void MarkInherited(Behaviour& b, bool update, bool lateUpdate, bool fixedUpdate);
  void PropagateActive(bool wasActive);
  // Recomputes activeInHierarchy for this object and everything under it: run
  // right after any change to an active flag or a parent, before any callback.
  void RefreshActiveInHierarchy();
  std::vector<std::shared_ptr<Component>> components_;
  uint32_t componentsVersion_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  Scene* scene_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
};

template <class T>
void Ref<T>::Reset(T* p) {
  ptr_ = p;
  if (!p) {
    token_.reset();
  } else if constexpr (std::is_base_of_v<GameObject, T>) {
    token_ = p->token();
  } else {
    token_ = std::weak_ptr<void>(p->template WeakAs<Component>());
  }
}

// Whether T leaves an entry point as Behaviour has it (a do-nothing): the member
// a class inherits has the type of the class that declares it.
template <class T>
constexpr bool kInheritsUpdate = requires {
  requires std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
};
template <class T>
constexpr bool kInheritsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
};
template <class T>
constexpr bool kInheritsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  // Known before it is registered, so that the frame passes never list it for
  // what it does not have, even while its object waits inactive.
  if constexpr (std::is_base_of_v<Behaviour, T>)
    MarkInherited(*raw, kInheritsUpdate<T>, kInheritsLateUpdate<T>, kInheritsFixedUpdate<T>);
  AttachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform.children())
    if (auto* t = child->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform.children()) {
    auto more = child->gameObject->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform; t; t = t->parent())
    if (auto* c = t->gameObject->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace gh
