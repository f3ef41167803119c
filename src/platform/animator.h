#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"

namespace gh {

// Animation parameters of a body. What the parameters do to the model is up to
// the body's own animation behaviour, which reads them every frame.
class Animator : public Component {
 public:
  float speed = 1;
  // Names are looked up without building a string: animations ask every frame.
  // A body has a handful of parameters, kept side by side and searched in turn.
  void SetBool(std::string_view name, bool v) { Slot(bools_, name) = v; }
  bool GetBool(std::string_view name) const {
    const bool* v = Find(bools_, name);
    return v && *v;
  }
  void SetFloat(std::string_view name, float v) { Slot(floats_, name) = v; }
  float GetFloat(std::string_view name) const {
    const float* v = Find(floats_, name);
    return v ? *v : 0.0f;
  }
  void SetTrigger(std::string_view name) {
    ++Slot(triggers_, name);
    ++pendingTriggers_;
  }
  // Takes a pending trigger; true once per SetTrigger.
  bool ConsumeTrigger(std::string_view name) {
    if (pendingTriggers_ == 0) return false;
    int* n = Find(triggers_, name);
    if (!n || *n == 0) return false;
    --*n;
    --pendingTriggers_;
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
  struct Param {
    std::string name;
    T value{};
  };
  template <class T>
  static T* Find(std::vector<Param<T>>& list, std::string_view name) {
    for (Param<T>& p : list)
      if (p.name == name) return &p.value;
    return nullptr;
  }
  template <class T>
  static const T* Find(const std::vector<Param<T>>& list, std::string_view name) {
    for (const Param<T>& p : list)
      if (p.name == name) return &p.value;
    return nullptr;
  }
  template <class T>
  static T& Slot(std::vector<Param<T>>& list, std::string_view name) {
    if (T* v = Find(list, name)) return *v;
    list.push_back({std::string(name), T{}});
    return list.back().value;
  }
  std::vector<Param<bool>> bools_;
  std::vector<Param<float>> floats_;
  std::vector<Param<int>> triggers_;
  long pendingTriggers_ = 0;  // set and not yet taken, over every name
  std::string state_;
  int stateSerial_ = 0;
};

}  // namespace gh
