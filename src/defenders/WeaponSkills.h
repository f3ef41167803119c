#pragma once
#include "platform/behaviour.h"

namespace gh {

namespace ui {
class Image;
class Label;
class RectTransform;
}  // namespace ui

// A round gauge of 0-100: a radial fill and, optionally, the number in its middle.
class RadialDial : public Behaviour {
 public:
  float value = 0;
  ui::Image* fill = nullptr;
  ui::Label* label = nullptr;
  void Redraw();
};

// Gauges of the three guns' speed, range and damage beside a scrolling gun list: the
// gun the list shows fills its gauges up, the others drain.
class WeaponSkills : public Behaviour {
 public:
  RadialDial* s1 = nullptr;
  RadialDial* r1 = nullptr;
  RadialDial* d1 = nullptr;
  RadialDial* s2 = nullptr;
  RadialDial* r2 = nullptr;
  RadialDial* d2 = nullptr;
  RadialDial* s3 = nullptr;
  RadialDial* r3 = nullptr;
  RadialDial* d3 = nullptr;
  ui::RectTransform* listRT = nullptr;

  // Where each set's gauges stop: speed, range, damage.
  static constexpr float kCaps[3][3] = {{80, 72, 62.5f}, {100, 40, 37.5f}, {40, 100, 100}};
  static constexpr float kStep = 2;  // per frame

  void Update() override;
};

}  // namespace gh
