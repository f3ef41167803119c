#include "platform/look_at.h"

#include "platform/camera.h"

namespace gh {

void LookAtConstraint::LateUpdate() {
  GameObject* s = source.get();
  if (!s || weight <= 0) return;
  Camera* camera = sourceCamera_.get();
  if (!camera || camera->gameObject != s) {
    camera = s->GetComponent<Camera>();
    sourceCamera_ = camera;
  }
  if (camera) {
    // Face the camera plane: the same orientation as the camera itself.
    transform().SetRotation(s->transform.rotation());
    return;
  }
  transform().LookAt(s->transform.position());
}

}  // namespace gh
