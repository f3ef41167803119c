#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"

namespace gh {

// A loaded scene: owns its objects. Objects kept across loads live in the
// engine's persistent scene.
class Scene {
 public:
  Scene(int buildIndex, std::string name) : buildIndex(buildIndex), name(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const int buildIndex;
  const std::string name;

  // New active object at the root or under parent (local position zero).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }
  // One line per required reference its behaviours have unset, e.g.
  // "scene Battle, object GameManager, field GameManager.progressBar not set". The engine
  // runs it once a builder is done, before any Awake.
  std::vector<std::string> CheckWiring() const;

 private:
  friend class Engine;
  friend class GameObject;
  void Adopt(std::shared_ptr<GameObject> obj);
  std::shared_ptr<GameObject> Release(GameObject* obj);
  std::vector<std::shared_ptr<GameObject>> objects_;
};

}  // namespace gh
