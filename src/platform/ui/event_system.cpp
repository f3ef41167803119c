/*
 * Turns touches into button presses and slider values. For each touch, Process first presses
 * pass-through buttons under a landing finger, then asks ControlAt for the target and remembers it
 * by finger id in a shared map until the touch ends; an ordinary button fires when the finger
 * lifts over it. Hit tests walk the list from DrawOrder backwards, so what is drawn last is tried
 * first. Reachable and PressByName run the same hit test at a named widget's centre, so a covered
 * widget is refused just as it would be for a finger.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <map>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/widgets.h"

namespace gh::ui {
namespace {

// One map from finger id to held widget, shared by Process and Reset. An entry whose object is
// gone reads as null, which Process checks for.
std::map<int, Ref<GameObject>>& Pressed() {
  static std::map<int, Ref<GameObject>> pressed;
  return pressed;
}

// Every widget object under the canvases, in drawing order (later draws on top).
void Collect(GameObject* obj, std::vector<GameObject*>& out) {
  // An inactive object, or a group that does not block raycasts, leaves out its whole subtree.
  // Parents go in before their children, so children count as on top.
  if (!obj->activeSelf()) return;
  if (auto* g = obj->GetComponent<UIGroup>(); g && !g->blocksRaycasts) return;
  out.push_back(obj);
  for (Transform* c : obj->transform.children()) Collect(c->gameObject, out);
}

// Fills `out` (cleared first). Asked every frame by the guided steps' pointer,
// so the buffers keep their capacity from call to call.
void DrawOrder(std::vector<GameObject*>& out) {
  struct Entry {
    int sortOrder, seen;
    GameObject* canvas;
  };
  thread_local std::vector<Entry> canvases;
  canvases.clear();
  Engine::Get().ForEachObject([&](GameObject& o) {
    if (auto* c = o.GetComponent<Canvas>(); c && o.activeInHierarchy() && !o.destroyed())
      canvases.push_back({c->sortOrder, static_cast<int>(canvases.size()), &o});
  });
  // Ties keep the order they were seen in; std::sort, unlike stable_sort, needs no buffer.
  std::sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.seen < b.seen;
  });
  out.clear();
  for (const Entry& e : canvases) Collect(e.canvas, out);
}

bool TakesTouches(GameObject* o) {
  auto* g = o->GetComponent<Graphic>();
  auto* drawnSlider = o->GetComponent<Slider>();
  // A slider marked `drawn` takes touches without a raycast graphic; any other slider needs one.
  if (drawnSlider && !drawnSlider->drawn) drawnSlider = nullptr;
  if ((!g || !g->raycastTarget) && !drawnSlider) return false;
  // Goes on above the canvas too, where Collect, starting at the canvas, has not looked.
  for (const Transform* t = &o->transform; t; t = t->parent())
    if (auto* grp = t->gameObject->GetComponent<UIGroup>(); grp && !grp->blocksRaycasts) return false;
  return true;
}

Button* ButtonOf(GameObject* o) {
  for (Transform* t = &o->transform; t; t = t->parent())
    if (auto* b = t->gameObject->GetComponent<Button>()) return b;
  return nullptr;
}

// Scaled well down (folded away, popping in): it takes no finger's width.
bool Folded(GameObject* o) {
  // Each scale is tested by itself and not multiplied: two nested scales of 0.6 do not count as
  // folded.
  for (Transform* t = &o->transform; t; t = t->parent())
    if (std::abs(t->localScale.x) < 0.5f || std::abs(t->localScale.y) < 0.5f) return true;
  return false;
}

// A finger landing on buttons that pass touches presses them at once: the
// control beneath takes the rest of the touch.
void PressPassing(glm::vec2 screen) {
  glm::vec2 p = EventSystem::ScreenToCanvas(screen);
  std::vector<Button*> hits;
  std::vector<GameObject*> order;
  DrawOrder(order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    if (!TakesTouches(o)) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt || !rt->WorldRect().Contains(p)) continue;
    Button* b = ButtonOf(o);
    // The first widget that does not pass touches stops the walk, so pass-through buttons beneath
    // it stay unpressed.
    if (!b || !b->passesTouches) break;
    if (IsInteractable(*b->gameObject)) hits.push_back(b);
  }
  // Pressed after the walk, since a listener may change the widgets being walked.
  for (Button* b : hits) b->Press();
}

// The object a player would call the widget by: the nearest named button or
// the object itself.
std::string Describe(GameObject* o) {
  if (Button* b = ButtonOf(o)) return b->gameObject->name;
  return o->name;
}
}  // namespace

glm::vec2 EventSystem::ScreenToCanvas(glm::vec2 screen) {
  glm::vec2 size = Camera::screenSize();
  // Uses the camera's size and not a CanvasScreen override. Screen y runs down and canvas y up: on
  // 1280 x 720 the scale is 2/3, so (640, 180) becomes (960, 810).
  float scale = CanvasScaleFor(Camera::screenSize()).scale;
  return {screen.x / scale, (size.y - screen.y) / scale};
}

glm::vec2 EventSystem::CanvasToScreen(glm::vec2 canvas) {
  glm::vec2 size = Camera::screenSize();
  float scale = CanvasScaleFor(Camera::screenSize()).scale;
  return {canvas.x * scale, size.y - canvas.y * scale};
}

// May return a plain picture that merely covers the point, so callers look for a button or slider
// on the result. Null means that nothing there takes the touch.
GameObject* EventSystem::ControlAt(glm::vec2 screen) {
  if (!Engine::Exists()) return nullptr;
  glm::vec2 p = ScreenToCanvas(screen);
  thread_local std::vector<GameObject*> order;
  DrawOrder(order);
  GameObject* passing = nullptr;  // the topmost hit, when it lets touches through
  GameObject* exact = nullptr;
  int exactAt = -1;
  for (int i = static_cast<int>(order.size()) - 1; i >= 0 && !exact; --i) {
    GameObject* o = order[i];
    if (!TakesTouches(o)) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt || !rt->WorldRect().Contains(p)) continue;
    // Folded to a line, it shows nothing to touch.
    if (const glm::vec2 size = glm::abs(rt->WorldRect().size()); size.x < 0.5f || size.y < 0.5f) continue;
    // A picture with a hit threshold lets touches through its clear parts.
    if (auto* img = o->GetComponent<Image>(); img && img->raycastTarget && !img->HitsPicture(p)) continue;
    Button* b = ButtonOf(o);
    if (!passing) {
      // The first solid hit ends the walk; its index later limits the search for small buttons to
      // what is drawn above it.
      if (!b || !b->passesTouches) {
        exact = o;
        exactAt = i;
        break;
      }
      passing = o;
      continue;
    }
    // Further pass-through buttons below the topmost one are skipped.
    if (b && b->passesTouches) continue;
    // Beneath a note only a control takes the touch; anything else is covered by it.
    if ((b && IsInteractable(*b->gameObject)) || o->GetComponentInParent<Slider>()) return o;
    return passing;
  }
  if (passing) return passing;
  if (exact) {
    // A disabled button or bare picture does not settle the touch, so a small button close by can
    // still win.
    Button* b = ButtonOf(exact);
    if ((b && IsInteractable(*b->gameObject)) || exact->GetComponentInParent<Slider>()) return exact;
  }
  // A small button takes a finger's width around its centre, where nothing
  // drawn above it answers the touch; the nearest such button wins.
  GameObject* best = nullptr;
  float bestDistance = 0;
  // exactAt is -1 when nothing was hit, and the whole list is then searched.
  for (int i = static_cast<int>(order.size()) - 1; i > exactAt; --i) {
    GameObject* o = order[i];
    auto* b = o->GetComponent<Button>();
    if (!b || b->passesTouches || !IsInteractable(*o) || !TakesTouches(o)) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    Rect r = rt->WorldRect();
    // A mirrored widget may have its corners swapped, so they are sorted before measuring.
    r = {glm::min(r.min, r.max), glm::max(r.min, r.max)};
    if (r.size().x <= 0 || r.size().y <= 0 || Folded(o)) continue;
    // Each side grows separately around the centre: were kMinTouchSize 80, a 40 x 200 button would
    // answer over 80 x 200.
    const glm::vec2 half = glm::max(r.size(), glm::vec2(kMinTouchSize)) * 0.5f;
    const Rect grown{r.center() - half, r.center() + half};
    if (!grown.Contains(p)) continue;
    const float d = glm::length(p - r.center());
    if (!best || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best ? best : exact;
}

// A pass-through button does not count, but a plain picture that takes touches does.
bool EventSystem::IsOverControl(glm::vec2 screen) {
  GameObject* hit = ControlAt(screen);
  if (!hit) return false;
  Button* b = ButtonOf(hit);
  return !(b && b->passesTouches);
}

void EventSystem::Process(const std::vector<Touch>& touches) {
  if (!Engine::Exists()) return;
  auto& pressed = Pressed();
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Began) {
      PressPassing(t.position);
      GameObject* hit = ControlAt(t.position);
      Button* b = hit ? ButtonOf(hit) : nullptr;
      if (b && IsInteractable(*b->gameObject)) pressed[t.fingerId] = b->gameObject;
      if (hit)
        if (auto* slider = hit->GetComponentInParent<Slider>()) pressed[t.fingerId] = slider->gameObject;
    }
    auto it = pressed.find(t.fingerId);
    // A finger that landed on neither a button nor a slider has no entry, and the rest of its
    // touch is ignored.
    if (it == pressed.end()) continue;
    GameObject* target = it->second.get();
    if (target)
      if (auto* slider = target->GetComponent<Slider>())
        if (auto* rt = target->GetComponent<RectTransform>()) {
          Rect r = rt->WorldRect();
          // The slider follows the finger in each phase, even outside its rectangle: from x 100 to
          // 300 with values 0 to 10, a touch at 250 gives 0.75 and sets 7.5. A slider without
          // width gets its minimum.
          float k = r.size().x > 0 ? (ScreenToCanvas(t.position).x - r.min.x) / r.size().x : 0;
          slider->SetValue(slider->minValue + std::clamp(k, 0.0f, 1.0f) * (slider->maxValue - slider->minValue));
        }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // Lifting over another widget, or a cancelled touch, presses nothing here.
      if (target && t.phase == TouchPhase::Ended && !target->GetComponent<Slider>()) {
        GameObject* hit = ControlAt(t.position);
        Button* b = hit ? ButtonOf(hit) : nullptr;
        if (b && b->gameObject == target && IsInteractable(*target)) b->Press();
      }
      // Erased by key because Press may run code that calls Reset, which would leave `it` invalid.
      pressed.erase(t.fingerId);
    }
  }
}

// Tries the widgets of this name in turn until one answers at its centre. `screen` is written only
// on success and `why` only on failure, with the reason of the last one that failed.
GameObject* EventSystem::Reachable(std::string_view name, glm::vec2* screen, std::string* why) {
  std::string reason;  // why the last candidate failed
  GameObject* found = nullptr;
  if (Engine::Exists()) {
    thread_local std::vector<GameObject*> candidates;
    // Collected first, because ControlAt walks the engine's objects itself and would otherwise run
    // inside this walk.
    candidates.clear();
    Engine::Get().ForEachObject([&](GameObject& o) {
      if (o.name != name || o.destroyed() || !o.activeInHierarchy()) return;
      auto* b = o.GetComponent<Button>();
      auto* s = o.GetComponent<Slider>();
      if ((b && IsInteractable(o)) || (s && s->drawn && IsInteractable(o))) candidates.push_back(&o);
    });
    const glm::vec2 size = Camera::screenSize();
    for (GameObject* o : candidates) {
      if (found) break;
      auto* rt = o->GetComponent<RectTransform>();
      if (!rt) continue;
      const glm::vec2 at = CanvasToScreen(rt->WorldRect().center());
      if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) {
        reason = "'" + std::string(name) + "' is off screen";
        continue;
      }
      GameObject* hit = ControlAt(at);
      // The hit may be a child such as a label, so it is traced to its button, or else its slider,
      // before comparing.
      GameObject* owner = hit ? (ButtonOf(hit) ? ButtonOf(hit)->gameObject : nullptr) : nullptr;
      if (hit && !owner)
        if (auto* s = hit->GetComponentInParent<Slider>()) owner = s->gameObject;
      if (owner == o) {
        found = o;
        if (screen) *screen = at;
      } else {
        reason = "'" + std::string(name) + "' is covered by '" + (hit ? Describe(hit) : std::string("nothing")) + "'";
        if (!hit) reason = "nothing takes a touch at the centre of '" + std::string(name) + "'";
      }
    }
  }
  if (!found && why)
    *why = reason.empty() ? "no visible, interactable widget named '" + std::string(name) + "'" : reason;
  return found;
}

bool EventSystem::PressByName(std::string_view name, std::string* why) {
  glm::vec2 at;
  GameObject* o = Reachable(name, &at, why);
  if (!o) return false;
  PressPassing(at);
  // A slider without a button also returns true, but its value is left as it was.
  if (auto* b = o->GetComponent<Button>()) b->Press();
  return true;
}

// Fingers still down are forgotten: their later moves and releases do nothing until they land
// again.
void EventSystem::Reset() { Pressed().clear(); }

}  // namespace gh::ui
