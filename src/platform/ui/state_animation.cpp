/*
 * Plays named lists of steps on a UI object and its children by handing each step to the engine's
 * tween service. Play cancels the steps still running, starts one tween per step whose target is
 * found and counts them down in a shared callback; the last one to finish calls the listeners.
 * Every Stop raises a serial number, so a callback from an earlier run recognises itself as stale.
 * Jump skips the tweens and writes the end values directly.
 */
#include "platform/ui/state_animation.h"

#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/widgets.h"

namespace gh::ui {
namespace {

using Property = AnimationStep::Property;

// Packs any property into a vec4 so that one tween type serves them all. A target without the
// needed component reads as a neutral value: alpha 1, interactable, zero position or size.
glm::vec4 Read(GameObject* o, Property p) {
  switch (p) {
    case Property::Alpha:
      if (auto* g = o->GetComponent<UIGroup>()) return glm::vec4(g->alpha);
      return glm::vec4(1);
    case Property::Scale: return glm::vec4(o->transform.localScale, 0);
    case Property::AnchoredPosition:
      if (auto* rt = o->GetComponent<RectTransform>()) return glm::vec4(rt->anchoredPosition, 0, 0);
      return glm::vec4(0);
    case Property::Size:
      if (auto* rt = o->GetComponent<RectTransform>()) return glm::vec4(rt->sizeDelta, 0, 0);
      return glm::vec4(0);
    case Property::Active: return glm::vec4(o->activeSelf() ? 1.0f : 0.0f);
    case Property::Interactable:
      if (auto* g = o->GetComponent<UIGroup>()) return glm::vec4(g->interactable ? 1.0f : 0.0f);
      return glm::vec4(1);
  }
  return glm::vec4(0);
}

// The counterpart of Read: unused components are ignored, and a missing component makes the write
// a no-op. Interactable sets both group flags together.
void Write(GameObject* o, Property p, const glm::vec4& v) {
  switch (p) {
    case Property::Alpha:
      if (auto* g = o->GetComponent<UIGroup>()) g->alpha = v.x;
      break;
    case Property::Scale: o->transform.localScale = glm::vec3(v); break;
    case Property::AnchoredPosition:
      if (auto* rt = o->GetComponent<RectTransform>()) rt->anchoredPosition = glm::vec2(v);
      break;
    case Property::Size:
      if (auto* rt = o->GetComponent<RectTransform>()) rt->sizeDelta = glm::vec2(v);
      break;
    case Property::Active: o->SetActive(v.x > 0.5f); break;
    case Property::Interactable:
      if (auto* g = o->GetComponent<UIGroup>()) g->interactable = g->blocksRaycasts = v.x > 0.5f;
      break;
  }
}

// On/off properties have no values in between, so Play switches them at the step's end instead of
// blending.
bool Instant(Property p) { return p == Property::Active || p == Property::Interactable; }

}  // namespace

void StateAnimator::AddState(const std::string& name, AnimationState state) { states_[name] = std::move(state); }

void StateAnimator::Stop() {
  if (Engine::Exists())
    for (int id : running_) Engine::Get().tweens().Cancel(id);
  running_.clear();
  pending_ = 0;
  // Callbacks of the cancelled run compare against this number and return without touching the new
  // run's count.
  ++serial_;
}

bool StateAnimator::isPlaying() const { return pending_ > 0; }

bool StateAnimator::Play(const std::string& name) {
  auto it = states_.find(name);
  if (it == states_.end()) {
    Log("No animation state \"" + name + "\" on " + gameObject->name);
    return false;
  }
  Stop();
  state_ = name;
  const AnimationState& st = it->second;
  const int serial = serial_;
  std::weak_ptr<StateAnimator> self = WeakAs<StateAnimator>();
  // Shared by all steps of this run. It holds the animator weakly, so a tween that outlives it
  // does nothing, and only the step that brings the count to zero goes on to the listeners.
  auto done = [self, serial, name] {
    auto me = self.lock();
    if (!me || me->serial_ != serial || --me->pending_ > 0) return;
    me->running_.clear();
    // Iterates over a copy because a listener may change the list, or play another state, while
    // the loop runs.
    auto listeners = me->onFinished;
    for (auto& fn : listeners) fn(name);
  };
  std::vector<const AnimationStep*> steps;
  for (const AnimationStep& step : st.steps) steps.push_back(&step);
  // Starts at the full number of steps; each step whose target is missing is taken off again
  // below, or the state would never finish.
  pending_ = static_cast<int>(steps.size());
  TweenService& tweens = Engine::Get().tweens();
  for (const AnimationStep* step : steps) {
    GameObject* target = step->target.empty() ? gameObject : gameObject->Find(step->target);
    if (!target) {
      Log("Animation state \"" + name + "\" of " + gameObject->name + ": no child " + step->target);
      --pending_;
      continue;
    }
    const Property p = step->property;
    Ref<GameObject> ref(target);
    Tween* t = nullptr;
    if (Instant(p)) {
      glm::vec4 to = step->to;
      // A plain timer whose value nobody reads: with delay 0.2 and duration 0.3 the switch is
      // written at 0.5.
      t = &tweens.Value(gameObject, 0, 1, step->delay + step->duration);
      t->setOnComplete([ref, p, to, done] {
        if (GameObject* o = ref.get()) Write(o, p, to);
        done();
      });
    } else {
      t = &tweens.Custom(
          target, [ref, p] { return ref ? Read(ref.get(), p) : glm::vec4(0); },
          [ref, p](const glm::vec4& v) {
            if (GameObject* o = ref.get()) Write(o, p, v);
          },
          step->to, step->duration);
      t->setDelay(step->delay).setEase(step->ease).setOnComplete(done);
      if (step->hasFrom) {
        // The state starts from its authored values, also while a step waits.
        Write(target, p, step->from);
        t->setFrom(glm::vec3(step->from));
      }
    }
    t->setIgnoreTimeScale(st.realTime);
    running_.push_back(t->id);
  }
  // With no steps, or no target found for any of them, no tween will call back, so the listeners
  // run before Play returns.
  if (pending_ == 0) {
    auto listeners = onFinished;
    for (auto& fn : listeners) fn(name);
  }
  return true;
}

bool StateAnimator::Jump(const std::string& name) {
  auto it = states_.find(name);
  if (it == states_.end()) return false;
  Stop();
  state_ = name;
  // Steps apply in list order without their delays, so the last one to write a property wins. The
  // onFinished listeners are not called.
  for (const AnimationStep& step : it->second.steps)
    if (GameObject* target = step.target.empty() ? gameObject : gameObject->Find(step.target))
      Write(target, step.property, step.to);
  return true;
}

}  // namespace gh::ui
