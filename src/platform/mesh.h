#pragma once
// Procedural low-poly meshes with flat colours. Game and content code builds
// bodies from these; the renderer draws every MeshRenderer it finds.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object.h"

namespace gh {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // per face corner: flat shading
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;
  glm::vec3 boundsMin{0}, boundsMax{0};
  void ComputeBounds();
};
using MeshRef = std::shared_ptr<const MeshData>;

namespace mesh {
// All centred on the origin unless said otherwise; y up.
MeshRef Box(glm::vec3 size, glm::vec4 color);
MeshRef Cylinder(float radius, float height, int segments, glm::vec4 color);  // base at y=0
MeshRef Cone(float radius, float height, int segments, glm::vec4 color);      // base at y=0
MeshRef Sphere(float radius, int rings, int segments, glm::vec4 color);
MeshRef Quad(float sizeX, float sizeZ, glm::vec4 color);    // flat on y=0, facing up
MeshRef Disc(float radius, int segments, glm::vec4 color);  // flat on y=0

// Builds one mesh out of parts, each placed by a matrix (fewer draw calls).
class Builder {
 public:
  Builder& Add(const MeshRef& part, const glm::mat4& placement);
  Builder& Add(const MeshRef& part, glm::vec3 offset, float yawDegrees = 0, glm::vec3 scale = glm::vec3(1));
  MeshRef Build() const;

 private:
  MeshData data_;
};
}  // namespace mesh

class MeshRenderer : public Component {
 public:
  MeshRef mesh;
  glm::vec4 tint{1, 1, 1, 1};  // multiplied with vertex colours; alpha < 1 draws blended
  bool visible = true;
  bool billboard = false;  // turned to face the camera (health bars, icons)
  bool unlit = false;      // drawn in its flat colours without lighting
  // Alpha > 0: where something nearer hides it, its shape shows in this colour.
  glm::vec4 showThrough{0};
};

}  // namespace gh
