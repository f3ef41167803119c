/*
 * Builds two kinds of overlay straight from UI objects, each on its own canvas that is kept across
 * scene loads. The notice runs on tweens alone: it slides in, fades and destroys its canvas
 * without input. The alert stays until its button destroys the canvas. Neither keeps state here;
 * object names looked up in the engine tell whether one is already open, so renaming an object
 * breaks replacement, joining or AlertShowing.
 */
#include "platform/ui/notice.h"

#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"

namespace gh::ui {
namespace {

// Both anchors sit on one point, so sizeDelta is the plain size of the rectangle and pos is an
// offset from that point of the parent.
GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  GameObject* o = NewObject(name, parent);
  o->layer = 5;
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return o;
}

Label* Text(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size, const std::string& text,
            float fontSize, glm::vec4 color) {
  auto* l = MakeRect(name, parent, {0.5f, 0.5f}, pos, size)->AddComponent<Label>();
  l->text = text;
  l->fontSize = fontSize;
  l->color = color;
  return l;
}

}  // namespace

void ShowNotice(const std::string& title, const std::string& text, float seconds) {
  // Objects live in the engine, so without one the notice is dropped silently.
  if (!Engine::Exists()) return;
  // A newer notice takes the place of one still showing.
  if (GameObject* old = Engine::Get().FindByName("NoticeCanvas")) Engine::Get().DestroyImmediate(old);
  GameObject* canvas = NewObject("NoticeCanvas");
  canvas->layer = 5;
  canvas->AddComponent<Canvas>()->sortOrder = 1000;
  canvas->AddComponent<RectTransform>()->Stretch();
  Engine::Get().DontDestroyOnLoad(canvas);

  // Starts at 90 above the anchor on the top edge; the move tween below brings it to 110 under
  // that edge.
  GameObject* notice = MakeRect("Notice", &canvas->transform, {0.5f, 1}, {0, 90}, {900, 150});
  auto* group = notice->AddComponent<UIGroup>();
  // Starts invisible, since the fade-in tween raises the group's alpha to 1.
  group->alpha = 0;
  group->interactable = group->blocksRaycasts = false;  // never in the way of a tap
  auto* back = notice->AddComponent<Image>();
  back->color = glm::vec4(0.06f, 0.1f, 0.14f, 0.95f);
  back->cornerRadius = 30;
  back->raycastTarget = false;
  auto* stripe = MakeRect("Stripe", &notice->transform, {0, 0.5f}, {22, 0}, {16, 110})->AddComponent<Image>();
  stripe->color = glm::vec4(1, 0.82f, 0.29f, 1);
  stripe->cornerRadius = 8;
  stripe->raycastTarget = false;
  Text("Title", &notice->transform, {0, 30}, {840, 60}, title, 46, glm::vec4(1, 0.82f, 0.29f, 1));
  Text("Text", &notice->transform, {0, -32}, {840, 50}, text, 34, glm::vec4(0.86f, 0.87f, 0.88f, 1));

  auto* rect = notice->GetComponent<RectTransform>();
  TweenService& tweens = Engine::Get().tweens();
  // Real time is used for all four tweens, so a paused or slowed game does not hold the notice up.
  MoveAnchored(rect, {0, -110}, 0.35f).setEase(Ease::OutBack).setIgnoreTimeScale();
  FadeAlpha(group, 1, 0.25f).setIgnoreTimeScale();
  // With seconds = 3 the slide ends at 0.35 s, the fade-out runs from 3.35 to 3.75 s, and the
  // canvas goes at 3.8 s, just after it has become invisible.
  FadeAlpha(group, 0, 0.4f).setDelay(0.35f + seconds).setIgnoreTimeScale();
  // A newer notice may have destroyed this canvas before the tween completes, so the callback
  // checks the reference instead of holding a raw pointer.
  Ref<GameObject> ref(canvas);
  tweens.Value(canvas, 0, 1, 0.8f + seconds).setIgnoreTimeScale().setOnComplete([ref] {
    if (GameObject* c = ref.get()) Destroy(c);
  });
}

void ShowAlert(const std::string& title, const std::string& text) {
  if (!Engine::Exists()) return;
  // A second problem while one shows joins it: none is hidden by another.
  if (GameObject* open = Engine::Get().FindByName("AlertText")) {
    auto* label = open->GetComponent<Label>();
    const std::string more = title + ": " + text;
    // Skips a repeat: a joined problem is found by its "title: text" line, while the first one is
    // stored without its title and so is compared with the bare text.
    if (label && label->text.find(more) == std::string::npos && label->text != text) label->text += "\n" + more;
    return;
  }
  GameObject* canvas = NewObject("AlertCanvas");
  canvas->layer = 5;
  // One above the notice's 1000, so an alert covers a notice showing at the same time.
  canvas->AddComponent<Canvas>()->sortOrder = 1001;
  canvas->AddComponent<RectTransform>()->Stretch();
  Engine::Get().DontDestroyOnLoad(canvas);
  // The dimmed screen takes every touch until the player closes the notice.
  auto* dim = canvas->AddComponent<Image>();
  dim->color = glm::vec4(0, 0, 0, 0.55f);

  GameObject* panel = MakeRect("Alert", &canvas->transform, {0.5f, 0.5f}, {0, 40}, {1200, 560});
  auto* back = panel->AddComponent<Image>();
  back->color = glm::vec4(0.06f, 0.1f, 0.14f, 0.97f);
  back->cornerRadius = 30;
  auto* stripe = MakeRect("Stripe", &panel->transform, {0.5f, 1}, {0, -14}, {1120, 12})->AddComponent<Image>();
  stripe->color = glm::vec4(0.93f, 0.36f, 0.3f, 1);
  stripe->cornerRadius = 6;
  stripe->raycastTarget = false;
  Text("AlertTitle", &panel->transform, {0, 200}, {1120, 70}, title, 52, glm::vec4(0.98f, 0.55f, 0.45f, 1));
  Text("AlertText", &panel->transform, {0, 20}, {1100, 260}, text, 36, glm::vec4(0.9f, 0.91f, 0.92f, 1));

  GameObject* ok = MakeRect("AlertOk", &panel->transform, {0.5f, 0}, {0, 90}, {320, 120});
  auto* okBack = ok->AddComponent<Image>();
  okBack->color = glm::vec4(0.25f, 0.62f, 0.36f, 1);
  okBack->cornerRadius = 24;
  Text("Text", &ok->transform, {0, 0}, {320, 120}, "OK", 48, glm::vec4(1, 1, 1, 1));
  Ref<GameObject> ref(canvas);
  ok->AddComponent<Button>()->AddListener([ref] {
    if (GameObject* c = ref.get()) Destroy(c);
  });
}

// The panel exists exactly as long as its canvas, so its name serves as the open flag.
bool AlertShowing() { return Engine::Exists() && Engine::Get().FindByName("Alert") != nullptr; }

}  // namespace gh::ui
