#pragma once
#include <glm/glm.hpp>

namespace gh {

// One relaxation pass over a chain of points (each with `posNow`): neighbours
// are pulled toward `restLength` apart. The first point is pinned, so the pull
// on the first link moves only the second point.
template <class Segments>
void RelaxChain(Segments& segments, float restLength) {
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    auto& a = segments[i];
    auto& b = segments[i + 1];
    const glm::vec3 d = a.posNow - b.posNow;
    const float dist = glm::length(d);
    if (dist < 1e-6f) continue;
    const glm::vec3 change = d / dist * (dist - restLength);
    if (i != 0) {
      a.posNow -= change * 0.5f;
      b.posNow += change * 0.5f;
    } else {
      b.posNow += change;
    }
  }
}

}  // namespace gh
