/*
 * Runs one popup at a time through spring open, wait, fade and destruction. The service outlives
 * scene loads, so it finds the canvas again by tag when its reference is empty. Callbacks hold the
 * panel through a Ref and check it, since a newer popup may have destroyed it meanwhile. The
 * tweens ignore the time scale, so a popup still leaves while the game stands still.
 */
#include "shared/TextPopup.h"

#include "shared/Timeline.h"
#include "platform/engine.h"
#include "platform/ui/ui_tweens.h"

namespace gh {

void TextPopup::Awake() {
  // A later duplicate removes its own object, and the first service stays in charge with its
  // popup.
  if (instance && instance.get() != this) {
    Destroy(gameObject);
    return;
  }
  instance = this;
  Engine::Get().DontDestroyOnLoad(gameObject);
}

void TextPopup::Show(const std::string& text) {
  if (TextPopup* p = instance.get()) p->GeneratePopup(text);
}

void TextPopup::GeneratePopup(const std::string& text) {
  Timeline::Report(TimelineEvent::WithText("popup", text));
  auto& tweens = Engine::Get().tweens();
  if (GameObject* old = popup.get()) Engine::Get().DestroyImmediate(old);
  if (!canvasObj) {
    if (GameObject* c = Engine::Get().FindWithTag("Canvas")) canvasObj = c->GetComponent<ui::RectTransform>();
  }
  if (!canvasObj || !popupTextObject) return;
  GameObject* panel = Instantiate(popupTextObject, glm::vec3(0), glm::quat(1, 0, 0, 0), &canvasObj->transform());
  if (!panel) return;
  popup = panel;
  shownOver_ = screenNow ? screenNow() : nullptr;
  leaving_ = false;
  if (auto* label = panel->GetComponentInChildren<ui::Label>(true)) label->text = text;
  Ref<GameObject> ref(panel);
  tweens.Scale(panel, glm::vec3(1), 0.5f).setEase(Ease::InOutElastic).setIgnoreTimeScale().setOnComplete([this, ref] {
    GameObject* p = ref.get();
    if (!p) return;
    // Shared by the timeout and the per-frame check so that they start one fade between them. A
    // tap shows as the panel being renamed "close".
    auto closing = std::make_shared<bool>(false);
    Tween& wait = Engine::Get().tweens().DelayedCall(p, 6.0f, [this, ref, closing] {
      if (GameObject* q = ref.get(); q && !*closing) FadeAndDestroy(q);
    });
    wait.setIgnoreTimeScale().setOnUpdate([this, ref, closing](float) {
      GameObject* q = ref.get();
      if (q && !*closing && q->name == "close") {
        *closing = true;
        FadeAndDestroy(q);
      }
    });
  });
}

void TextPopup::Dismiss(const GameObject* which) {
  TextPopup* p = instance.get();
  GameObject* shown = p ? p->popup.get() : nullptr;
  if (!shown || shown != which || p->leaving_) return;
  p->leaving_ = true;
  p->FadeAndDestroy(shown);
}

bool TextPopup::Showing(const GameObject* which) {
  TextPopup* p = instance.get();
  return which && p && p->popup.get() == which && !p->leaving_;
}

void TextPopup::Update() {
  GameObject* p = popup.get();
  if (!p || leaving_ || !screenNow || screenNow() == shownOver_) return;
  // Set before fading: Update runs again during the 0.3 seconds and would otherwise start another
  // fade each frame.
  leaving_ = true;
  FadeAndDestroy(p);
}

void TextPopup::FadeAndDestroy(GameObject* panel) {
  auto* group = panel->GetComponent<ui::UIGroup>();
  if (!group) {
    Destroy(panel);
    return;
  }
  Ref<GameObject> ref(panel);
  ui::FadeAlpha(group, 0, 0.3f).setIgnoreTimeScale().setOnComplete([ref] {
    if (GameObject* q = ref.get()) Destroy(q);
  });
}

}  // namespace gh
