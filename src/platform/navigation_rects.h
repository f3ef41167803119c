#pragma once
// Walkable ground as few triangles as it can be: flat, axis-aligned rectangles
// that meet edge to edge become one. Rasterized, the merged ground gives every
// cell the very spans the pieces give (all of it is walkable and flat, so which
// triangle gave a span changes nothing), with fewer triangles to clip.
#include <vector>

#include <glm/glm.hpp>

namespace gh::nav {

struct MergedGround {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
};

// False (out untouched) unless every triangle is walkable (`walkable[i]`) and the
// merge leaves fewer triangles than it found.
bool MergeFlatRects(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles,
                    const std::vector<bool>& walkable, MergedGround* out);

}  // namespace gh::nav
