/*
 * Collects the drawable meshes of an object tree, each with its tint and its placement relative to
 * the root.
 */
#include "platform/ui/icons.h"

#include <functional>

namespace gh::ui {

std::vector<IconPart> IconPartsOf(const GameObject& root) {
  std::vector<IconPart> parts;
  // Cancels the root's own world pose, so meshes on the root itself get the identity placement.
  const glm::mat4 toRoot = glm::inverse(root.transform.LocalToWorld());
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    // Leaving here skips the whole branch below; an inactive root gives no parts.
    if (!o.activeSelf() || o.destroyed()) return;
    glm::mat4 placement = toRoot * o.transform.LocalToWorld();
    for (const auto& c : o.components())
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get()); mr && mr->visible && mr->mesh && !mr->billboard)
        parts.push_back({mr->mesh, placement, mr->tint});
    for (Transform* child : o.transform.children()) walk(*child->gameObject);
  };
  walk(root);
  return parts;
}

}  // namespace gh::ui
