#pragma once
#include <glm/glm.hpp>

#include "platform/object.h"

namespace gh {

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

// Orthographic or perspective camera. Screen points are pixels, origin top-left.
// The view keeps x to the right and z up the screen when looking down.
class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 25;  // half the view height in world units
  float fieldOfView = 40;       // degrees, perspective only
  float nearClip = 0.5f, farClip = 1000;
  glm::vec4 backgroundColor{0.3f, 0.5f, 0.7f, 1};
  glm::vec4 fogColor{0, 0, 0, 0};  // alpha 0: no fog

  static Camera* main();  // the first active camera tagged "MainCamera"
  static glm::ivec2 screenSize();
  static void SetScreenSize(glm::ivec2 size);

  glm::mat4 View() const;
  glm::mat4 Projection(float aspect) const;
  glm::mat4 ViewProjection() const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;  // z = depth along view
  // WorldToScreenPoint for many points of one frame: the camera's matrices are
  // built once (the camera must not move or change while it is used).
  struct Projector {
    glm::mat4 viewProjection;
    glm::vec3 eye, forward;
    glm::vec2 screen;
    glm::vec3 operator()(const glm::vec3& world) const;
  };
  Projector MakeProjector() const;
  Ray ScreenPointToRay(glm::vec2 screen) const;
  // The world point under a screen point (x, y in pixels) at depth z along the view,
  // measured from the camera's position. Orthographic: a point of the plane at that depth
  // (depth 0 is the camera's own plane); perspective: a point on the ray through the pixel.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenAndDepth) const;
  // Where the ray through a screen point meets the plane y = height.
  bool ScreenToGround(glm::vec2 screen, float height, glm::vec3* out) const;
};

}  // namespace gh
