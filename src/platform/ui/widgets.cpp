/*
 * Works out where widgets stand on the canvas, how opaque they are and whether a touch reaches
 * them, and runs the small behaviours of buttons, bars and sliders. Positions, alpha and
 * interactability are computed on demand by walking up the transform chain, with nothing cached,
 * so a change to an ancestor counts at the next call.
 */
#include "platform/ui/widgets.h"

#include <cstdio>

#include "platform/time.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/sprites.h"

namespace gh::ui {

// Recurses to the parent's rectangle first. If the direct parent has no RectTransform, the whole
// canvas serves as parent and ancestor scales are left out.
Rect RectTransform::WorldRect() const {
  // The root covers the whole screen, which is at least the reference size.
  Rect parentRect{{0, 0}, CanvasSize()};
  glm::vec2 parentScale(1);
  if (Transform* p = gameObject->transform.parent())
    if (auto* prt = p->gameObject->GetComponent<RectTransform>()) {
      parentRect = prt->WorldRect();
      // The parent's rectangle already includes these scales; their product is divided out below
      // so that anchors and sizeDelta work on unscaled sizes. A parent 400 wide at scale 2 counts
      // as 200; stretched with sizeDelta -20 the child is 180, drawn 360 wide.
      for (Transform* t = p; t; t = t->parent()) parentScale *= glm::vec2(t->localScale);
    }
  glm::vec2 psize = parentRect.size();
  // Work in the parent's unscaled frame, then apply scales about our pivot.
  glm::vec2 unscaledParent =
      glm::vec2(parentScale.x != 0 ? psize.x / parentScale.x : 0, parentScale.y != 0 ? psize.y / parentScale.y : 0);
  glm::vec2 aMin = unscaledParent * anchorMin, aMax = unscaledParent * anchorMax;
  glm::vec2 size = (aMax - aMin) + sizeDelta;
  glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  glm::vec2 scale = parentScale * glm::vec2(gameObject->transform.localScale);
  glm::vec2 pivotWorld = parentRect.min + pivotPos * parentScale;
  Rect r;
  // Offsets from the pivot carry the object's own scale, so the pivot point stays put while the
  // object grows or shrinks.
  r.min = pivotWorld - size * pivot * scale;
  r.max = r.min + size * scale;
  return r;
}

float Graphic::EffectiveAlpha() const {
  float a = color.a;
  // Starts at the object itself, so a group on the same object counts too.
  for (const Transform* t = &gameObject->transform; t; t = t->parent())
    if (auto* g = t->gameObject->GetComponent<UIGroup>()) a *= g->alpha;
  return a;
}

void Image::SetNativeSize() {
  glm::ivec2 size = sprite ? SpriteSize(sprite.name) : glm::ivec2(0);
  if (size.x <= 0 || size.y <= 0) return;  // no picture: keep the authored size
  if (auto* rt = gameObject->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(size);
}

bool Image::HitsPicture(glm::vec2 p) const {
  if (alphaHitThreshold <= 0) return true;
  auto* rt = gameObject->GetComponent<RectTransform>();
  if (!rt) return false;
  Rect r = rt->WorldRect();
  if (!r.Contains(p)) return false;
  auto picture = sprite ? FindSprite(sprite.name) : nullptr;
  // A plain colour, or a picture not drawn yet, is one alpha all over.
  if (!picture) return color.a >= alphaHitThreshold;
  glm::vec2 size = r.size();
  if (size.x <= 0 || size.y <= 0) return false;
  int x = std::clamp(static_cast<int>((p.x - r.min.x) / size.x * picture->width), 0, picture->width - 1);
  // Pixel rows run from the top while canvas y grows upwards, hence max.y minus p.y. Contains
  // accepts the far edges, where the quotient reaches the full width or height; the clamp brings
  // that back to the last pixel.
  int y = std::clamp(static_cast<int>((r.max.y - p.y) / size.y * picture->height), 0, picture->height - 1);
  float alpha = picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4 + 3] / 255.0f;
  return alpha * color.a >= alphaHitThreshold;
}

void Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A copy, so that a listener may add or remove listeners while this loop runs.
  auto listeners = onClick;
  for (auto& fn : listeners) fn();
}

void ProgressBar::Update() {
  if (speed > 0 && current < maximum) current = std::min(maximum, current + speed * Time::deltaTime);
}

void Slider::SetValue(float v) {
  v = std::clamp(v, minValue, maxValue);
  // Compared after clamping, so dragging on past either end does not notify again.
  if (v == value_) return;
  value_ = v;
  auto listeners = onValueChanged;
  for (auto& fn : listeners) fn(v);
}

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

// Accepts #RRGGBB and #RRGGBBAA in either case; without AA the colour is opaque. "#FF8000" gives
// 255, 128, 0, 255, each divided by 255. On failure *out is left untouched.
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
  // One blocking group anywhere up the chain, the object's own included, is enough to refuse.
  for (const Transform* t = &obj.transform; t; t = t->parent())
    if (auto* g = t->gameObject->GetComponent<UIGroup>(); g && (!g->interactable || !g->blocksRaycasts)) return false;
  return true;
}

}  // namespace gh::ui
