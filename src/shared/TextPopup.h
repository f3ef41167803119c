#pragma once
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/prefab.h"
#include "platform/ui/widgets.h"

namespace gh {

// The one popup service: a panel with one text that springs open, stays six
// seconds (real time) and fades, or goes early when tapped, or when the screen
// it was shown over goes.
class TextPopup : public Behaviour {
 public:
  static inline Ref<TextPopup> instance;
  // What the player looks at now (the lobby's panel in front, its mode
  // selection, its home screen), compared only; set by a scene with screens.
  // A popup belongs to the screen it was shown over: it goes when that does,
  // so it never lies over the next screen's controls.
  // Process-wide: reset by ResetRun().
  static inline std::function<const void*()> screenNow;
  static void ResetProcessState() { screenNow = nullptr; }

  Prefab popupTextObject;
  Ref<ui::RectTransform> canvasObj;
  Ref<GameObject> popup;

  void Awake() override;
  void Update() override;
  void GeneratePopup(const std::string& text);
  // Through the live service, if any.
  static void Show(const std::string& text);
  // Fades `which` out now if it is still the popup showing.
  static void Dismiss(const GameObject* which);
  // `which` is the popup showing, and not on its way out for its screen.
  static bool Showing(const GameObject* which);

 private:
  void FadeAndDestroy(GameObject* panel);
  const void* shownOver_ = nullptr;  // the screen the popup belongs to
  bool leaving_ = false;             // fading since its screen went
};

}  // namespace gh
