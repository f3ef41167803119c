#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/prefab.h"
#include "platform/ui/widgets.h"

namespace gh {

// The one popup service: a panel with one text that springs open, stays six
// seconds (real time) and fades, or goes early when tapped.
class TextPopup : public Behaviour {
 public:
  static inline Ref<TextPopup> instance;

  Prefab popupTextObject;
  Ref<ui::RectTransform> canvasObj;
  Ref<GameObject> popup;

  void Awake() override;
  void GeneratePopup(const std::string& text);
  // Through the live service, if any.
  static void Show(const std::string& text);

 private:
  void FadeAndDestroy(GameObject* panel);
};

}  // namespace gh
