#include "content/IntroCamera.h"

#include <algorithm>
#include <cmath>

#include "battle/GameManager.h"
#include "defenders/CameraFraming.h"
#include "generation/ProceduralGeneration.h"
#include "platform/camera.h"
#include "platform/engine.h"

namespace gh::content {

void IntroCamera::Update() {
  auto* cam = gameObject->GetComponent<Camera>();
  if (!cam || handedOver_) return;
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->isActiveAndEnabled()) {
    // At once: from here on the size is the player's to pinch.
    handedOver_ = true;
    cam->orthographicSize = playSize * FramingScale(Camera::screenSize());
    return;
  }
  if (!generator_) generator_ = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  ProceduralGeneration* gen = generator_.get();
  if (!gen || gen->xScale <= 0) return;
  // The field seen through the tilted view: its depth shrinks by the sine of the
  // pitch; the wider of the two needs decide the size.
  float side = static_cast<float>(std::max(gen->xScale, gen->yScale)) * 10.0f;
  float pitch = glm::radians(transform().eulerAngles().x);
  glm::vec2 screen = Camera::screenSize();
  float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
  float fitHeight = side * std::abs(std::sin(pitch)) * 0.5f;
  float fitWidth = side * 0.5f / aspect;
  cam->orthographicSize = std::max({playSize * FramingScale(screen), fitHeight, fitWidth}) * margin;
}

}  // namespace gh::content
