#pragma once
#include <map>
#include <string>

#include "platform/behaviour.h"

namespace gh {

// Animation parameters of a body. What the parameters do to the model is up to
// the body's own animation behaviour, which reads them every frame.
class Animator : public Component {
 public:
  float speed = 1;
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
  }
  void SetTrigger(const std::string& name) { ++triggers_[name]; }
  // Takes a pending trigger; true once per SetTrigger.
  bool ConsumeTrigger(const std::string& name) {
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
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> triggers_;
  std::string state_;
  int stateSerial_ = 0;
};

}  // namespace gh
