#pragma once
#include <functional>

namespace gh {

class GameObject;
class Transform;

// An object template: builds a fresh object (with its children and behaviours)
// under the given parent, or at the scene root when parent is null.
using Prefab = std::function<GameObject*(Transform* parent)>;

// A picture reference: the renderer looks pictures up by name.
struct Sprite {
  const char* name = "";
  explicit operator bool() const { return name && *name; }
};

}  // namespace gh
