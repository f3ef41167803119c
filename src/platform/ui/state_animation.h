#pragma once
// Named animation states of a UI object ("On", "Off", "ScreenIn", ...): each
// state is a short sequence of tweens authored by content. Playing a state
// stops only the tweens this animator started, never anybody else's.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/tween.h"

namespace gh::ui {

struct AnimationStep {
  enum class Property {
    Alpha,             // the target's UIGroup alpha (x)
    Scale,             // local scale (xyz)
    AnchoredPosition,  // RectTransform anchored position (xy)
    Size,              // RectTransform size delta (xy)
    Active,            // shows (x > 0.5) or hides the target at the step's end
    Interactable,      // UIGroup interactable and blocking (x > 0.5) at the step's end
  };
  std::string target;  // child path from the animator's object; empty: the object itself
  Property property = Property::Alpha;
  glm::vec4 to{0};
  bool hasFrom = false;
  glm::vec4 from{0};
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Linear;
};

struct AnimationState {
  std::vector<AnimationStep> steps;
  bool realTime = true;  // menus move while the game is paused
};

class StateAnimator : public Behaviour {
 public:
  void AddState(const std::string& name, AnimationState state);
  bool HasState(const std::string& name) const { return states_.count(name) > 0; }
  // Stops this animator's running steps and starts the state's. Unknown
  // states are refused (false) and leave the object as it is.
  bool Play(const std::string& name);
  // Jumps to the state's end values at once.
  bool Jump(const std::string& name);
  const std::string& state() const { return state_; }
  bool isPlaying() const;
  // Runs when every step of a played state has finished, with its name.
  std::vector<std::function<void(const std::string&)>> onFinished;

 private:
  void Stop();
  std::map<std::string, AnimationState> states_;
  std::string state_;
  std::vector<int> running_;
  int pending_ = 0;
  int serial_ = 0;
};

}  // namespace gh::ui
