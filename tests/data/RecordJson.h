#pragma once
// A record as the `save dump --json` shape: keys are the field names, arrays
// are lists, absent arrays null.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "data/PlayerData.h"

namespace gh::test {

// Builds a record from such an object; a key that is not there keeps the default.
inline PlayerData RecordFromJson(const nlohmann::ordered_json& j) {
  PlayerData d;
  PlayerData::ForEachField(d, [&](const char* name, auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    if (!j.contains(name)) return;
    const auto& v = j.at(name);
    if constexpr (std::is_same_v<F, int>) {
      field = v.get<int>();
    } else {
      using T = typename F::value_type::value_type;
      if (v.is_null()) return;
      auto& list = field.emplace();
      for (const auto& e : v) {
        if constexpr (std::is_same_v<T, float>) list.push_back(static_cast<float>(e.get<double>()));
        else list.push_back(e.get<T>());
      }
    }
  });
  return d;
}

inline nlohmann::ordered_json ParseJson(const std::string& text) {
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << text;
  return j;
}

}  // namespace gh::test
