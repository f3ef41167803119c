/*
 * Turns a camera's transform and lens settings into matrices, and maps points between world and
 * screen with them. World to screen multiplies by the view-projection; screen to world inverts it
 * into a ray, which the depth and ground queries then follow. Both directions read the one shared
 * screen size, so it must match the window before either is used.
 */
#include "platform/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"

namespace gh {
namespace {
glm::ivec2 g_screen{1280, 720};
}

glm::ivec2 Camera::screenSize() { return g_screen; }
void Camera::SetScreenSize(glm::ivec2 size) { g_screen = size; }

Camera* Camera::main() {
  if (!Engine::Exists()) return nullptr;
  // Asked for many times a frame: the one found stays the answer while it is
  // still an active, tagged camera, instead of a walk over every object.
  static Ref<Camera> found;
  if (Camera* c = found.get()) {
    const GameObject* o = c->gameObject;
    if (o && !o->destroyed() && o->tag == "MainCamera" && o->activeInHierarchy()) return c;
  }
  for (GameObject* o : Engine::Get().FindGameObjectsWithTag("MainCamera"))
    if (auto* c = o->GetComponent<Camera>()) {
      found = c;
      return c;
    }
  found = nullptr;
  return nullptr;
}

glm::mat4 Camera::View() const {
  const Transform& t = gameObject->transform;
  glm::vec3 eye = t.position();
  // Left-handed: x right, y up, z forward, as the world is laid out.
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::Projection(float aspect) const {
  if (orthographic) {
    // The height is fixed and the width follows the aspect: size 25 at aspect 1.6 gives w = 40, a
    // view 80 by 50 units.
    float h = orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::ViewProjection() const {
  float aspect = g_screen.y > 0 ? static_cast<float>(g_screen.x) / g_screen.y : 1.0f;
  return Projection(aspect) * View();
}

Camera::Projector Camera::MakeProjector() const {
  return {ViewProjection(), gameObject->transform.position(), gameObject->transform.forward(), glm::vec2(g_screen)};
}

glm::vec3 Camera::Projector::operator()(const glm::vec3& world) const {
  glm::vec4 clip = viewProjection * glm::vec4(world, 1);
  // A point in the eye's own plane has w = 0 in perspective and no place on the screen; the guard
  // avoids the division.
  if (clip.w == 0) return glm::vec3(0);
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // Depth is measured along the view in world units, because a perspective ndc.z is not linear in
  // distance.
  float depth = glm::dot(world - eye, forward);
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (1 - (ndc.y * 0.5f + 0.5f)) * screen.y, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const { return MakeProjector()(world); }

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  glm::vec2 ndc(screen.x / g_screen.x * 2 - 1, 1 - screen.y / g_screen.y * 2);
  glm::mat4 inv = glm::inverse(ViewProjection());
  // The NO projections map near and far to z -1 and 1, so a lies on the near plane and b on the
  // far one.
  glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
  glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenAndDepth) const {
  const Ray r = ScreenPointToRay(glm::vec2(screenAndDepth));
  const glm::vec3 forward = gameObject->transform.forward();
  // The ray starts on the near plane, already nearClip deep, so that part is taken off; depth 0
  // steps back to the camera's plane.
  if (orthographic) return r.origin + forward * (screenAndDepth.z - nearClip);
  const float along = glm::dot(r.direction, forward);
  const glm::vec3 eye = gameObject->transform.position();
  // Off-centre rays must run further to reach the same depth: at along = 0.8, depth 8 lies 10
  // units down the ray.
  return along > 1e-6f ? eye + r.direction * (screenAndDepth.z / along) : eye;
}

bool Camera::ScreenToGround(glm::vec2 screen, float height, glm::vec3* out) const {
  Ray r = ScreenPointToRay(screen);
  if (std::abs(r.direction.y) < 1e-6f) return false;
  float t = (height - r.origin.y) / r.direction.y;
  if (t < 0) return false;
  *out = r.origin + r.direction * t;
  return true;
}

}  // namespace gh
