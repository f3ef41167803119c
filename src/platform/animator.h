#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/behaviour.h"

namespace gh {

// Animation parameters of a body. What the parameters do to the model is up to
// the body's own animation behaviour, which reads them every frame.
class Animator : public Component {
 public:
  float speed = 1;
  // Names are looked up without building a string: animations ask every frame.
  void SetBool(std::string_view name, bool v) { Slot(bools_, name) = v; }
  bool GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetFloat(std::string_view name, float v) { Slot(floats_, name) = v; }
  float GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
  }
  void SetTrigger(std::string_view name) { ++Slot(triggers_, name); }
  // Takes a pending trigger; true once per SetTrigger.
  bool ConsumeTrigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || it->second == 0) return false;
    --it->second;
    return true;
  }
  void Play(const std::string& state) {
    state_ = state;
    ++stateSerial_;
  }
  const std::string& state() const { return state_; }
  int stateSerial() const { return stateSerial_; }

 private:
  template <class T>
  static T& Slot(std::map<std::string, T, std::less<>>& m, std::string_view name) {
    auto it = m.find(name);
    if (it == m.end()) it = m.emplace(std::string(name), T{}).first;
    return it->second;
  }
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> triggers_;
  std::string state_;
  int stateSerial_ = 0;
};

}  // namespace gh
