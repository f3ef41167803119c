/*
 * Builds widgets in layers: UiRect makes the object and its rectangle, and the other builders add
 * components to that same object. A button is an image with a child label and a Button on top, and
 * the damage numbers toggle is such a button with a behaviour that redraws it from PlayerSettings.
 * The builders mostly return the component they added last, and its gameObject leads to the rest.
 */
#include "content/UiKit.h"

#include "data/PlayerSettings.h"

namespace gh::content {

GameObject* UiRect(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  GameObject* o = NewObject(name, parent);
  o->layer = 5;
  auto* rt = o->AddComponent<ui::RectTransform>();
  // Both anchors at one point, so the rectangle does not stretch with its parent and sizeDelta is
  // its plain size.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return o;
}

ui::Image* UiImage(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, float radius) {
  auto* img = UiRect(name, parent, anchor, pos, size)->AddComponent<ui::Image>();
  img->color = color;
  img->cornerRadius = radius;
  return img;
}

ui::Label* UiLabel(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   const std::string& text, float fontSize, glm::vec4 color) {
  auto* l = UiRect(name, parent, anchor, pos, size)->AddComponent<ui::Label>();
  l->text = text;
  l->fontSize = fontSize;
  l->color = color;
  return l;
}

ui::Button* UiButton(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     const std::string& text, glm::vec4 color, float fontSize) {
  // The corner radius is a fifth of the shorter side: a 300 by 100 button gets 20.
  ui::Image* img = UiImage(name, parent, anchor, pos, size, color, std::min(size.x, size.y) * 0.2f);
  auto* label = UiLabel("Text", &img->transform(), {0.5f, 0.5f}, {0, 0}, size, text, fontSize);
  // Replaces the fixed size given above, so the label fills the button's rectangle.
  label->gameObject->GetComponent<ui::RectTransform>()->Stretch();
  return img->gameObject->AddComponent<ui::Button>();
}

namespace {
// Keeps the toggle's caption and colour on the setting, wherever it was changed.
class SettingCaption : public Behaviour {
 public:
  ui::Label* label = nullptr;
  ui::Image* back = nullptr;
  void Update() override {
    const bool on = PlayerSettings::damageNumbers;
    if (label) label->text = on ? "Damage numbers: On" : "Damage numbers: Off";
    if (back) back->color = on ? Hex(0x3A8A4A) : Hex(0x4A5566);
  }
};
}  // namespace

ui::Button* DamageNumbersToggle(Transform* parent, glm::vec2 pos, glm::vec2 size, float fontSize) {
  ui::Button* b = UiButton("DamageNumbersToggle", parent, {0.5f, 0.5f}, pos, size, "", Hex(0x3A8A4A), fontSize);
  auto* caption = b->gameObject->AddComponent<SettingCaption>();
  caption->label = b->gameObject->Find("Text")->GetComponent<ui::Label>();
  caption->back = b->gameObject->GetComponent<ui::Image>();
  // The button was made with an empty text, so the caption is set now and not at the first frame's
  // Update.
  caption->Update();
  b->AddListener([caption] {
    PlayerSettings::damageNumbers = !PlayerSettings::damageNumbers;
    // Shows the new setting at once. The captured pointer is to a component on the button's own
    // object.
    caption->Update();
  });
  return b;
}

ui::UIGroup* UiGroup(GameObject* obj, float alpha, bool interactable) {
  auto* g = obj->AddComponent<ui::UIGroup>();
  g->alpha = alpha;
  // One flag sets both, so a group that cannot be used does not block raycasts either.
  g->interactable = g->blocksRaycasts = interactable;
  return g;
}

GameObject* UiCanvas(Scene& scene) {
  GameObject* c = scene.CreateObject("Canvas");
  c->tag = "Canvas";
  c->layer = 5;
  c->AddComponent<ui::Canvas>();
  c->AddComponent<ui::RectTransform>()->Stretch();
  return c;
}

}  // namespace gh::content
