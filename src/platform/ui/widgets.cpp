#include "platform/ui/widgets.h"

#include <cstdio>

#include "platform/time.h"

namespace gh::ui {

Rect RectTransform::WorldRect() const {
  Rect parentRect{{0, 0}, {kReferenceWidth, kReferenceHeight}};
  glm::vec2 parentScale(1);
  if (Transform* p = gameObject->transform.parent())
    if (auto* prt = p->gameObject->GetComponent<RectTransform>()) {
      parentRect = prt->WorldRect();
      for (Transform* t = p; t; t = t->parent()) parentScale *= glm::vec2(t->localScale);
    }
  glm::vec2 psize = parentRect.size();
  // Work in the parent's unscaled frame, then apply scales about our pivot.
  glm::vec2 unscaledParent = glm::vec2(parentScale.x != 0 ? psize.x / parentScale.x : 0,
                                       parentScale.y != 0 ? psize.y / parentScale.y : 0);
  glm::vec2 aMin = unscaledParent * anchorMin, aMax = unscaledParent * anchorMax;
  glm::vec2 size = (aMax - aMin) + sizeDelta;
  glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  glm::vec2 scale = parentScale * glm::vec2(gameObject->transform.localScale);
  glm::vec2 pivotWorld = parentRect.min + pivotPos * parentScale;
  Rect r;
  r.min = pivotWorld - size * pivot * scale;
  r.max = r.min + size * scale;
  return r;
}

float Graphic::EffectiveAlpha() const {
  float a = color.a;
  for (const Transform* t = &gameObject->transform; t; t = t->parent())
    if (auto* g = t->gameObject->GetComponent<UIGroup>()) a *= g->alpha;
  return a;
}

void Image::SetNativeSize() {
  if (auto* rt = gameObject->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(100, 100);
}

void Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  auto listeners = onClick;
  for (auto& fn : listeners) fn();
}

void ProgressBar::Update() {
  if (speed > 0 && current < maximum) current = std::min(maximum, current + speed * Time::deltaTime);
}

void Slider::SetValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  if (v == value_) return;
  value_ = v;
  auto listeners = onValueChanged;
  for (auto& fn : listeners) fn(v);
}

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

bool ParseHtmlColor(const std::string& html, glm::vec4* out) {
  if (html.size() != 7 && html.size() != 9) return false;
  if (html[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (html.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = html[1 + i * 2 + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      byte = byte * 16 + d;
    }
    v[i] = byte;
  }
  *out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
  return true;
}

bool IsInteractable(const GameObject& obj) {
  if (!obj.activeInHierarchy()) return false;
  if (auto* b = obj.GetComponent<Button>(); b && !b->interactable) return false;
  for (const Transform* t = &obj.transform; t; t = t->parent())
    if (auto* g = t->gameObject->GetComponent<UIGroup>(); g && (!g->interactable || !g->blocksRaycasts)) return false;
  return true;
}

}  // namespace gh::ui
