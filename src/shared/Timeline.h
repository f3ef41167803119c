#pragma once
#include <functional>
#include <string>

namespace gh {

// What happened in a battle, for the tools that print a battle's timeline.
struct TimelineEvent {
  explicit TimelineEvent(std::string type, int a = 0, int b = 0) : type(std::move(type)), a(a), b(b) {}
  static TimelineEvent WithText(std::string type, std::string text) {
    TimelineEvent e(std::move(type));
    e.text = std::move(text);
    return e;
  }
  std::string type;  // "cue", "spawn", "kill", "wave", "popup", "levelEnd", "tutorial"
  int a = 0;         // cue number, monster kind, wave number
  int b = 0;         // spawn point index
  float hp = 0, speed = 0, damage = 0;
  int gold = 0;
  std::string text;  // popup text, level result, tutorial step ("lobby 3", "battle V2", "battle End")
};

// A tool installs a sink; the game only reports. Null sink: nothing recorded.
struct Timeline {
  // Process-wide: reset by ResetRun().
  static inline std::function<void(const TimelineEvent&)> sink;
  static void ResetProcessState() { sink = nullptr; }
  static void Report(const TimelineEvent& e) {
    if (sink) sink(e);
  }
};

}  // namespace gh
