/*
 * Implements the `save` command: `dump` prints a profile file as a table or as JSON, and `new`
 * writes the profile of a fresh player. Command-line parsing fills shared strings and flags, then
 * the chosen callback runs Dump or New and stores the result in exitCode. Dump lets
 * PlayerData::ForEachField hand it one field at a time and decides at compile time how to print
 * it. Both output forms send floats through FloatText, so they show the same digits.
 */
#include "tools/SaveCommand.h"

#include "tools/CliOptions.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "data/Monster.h"
#include "content/Catalog.h"
#include "content/Turrets.h"
#include "data/Card.h"
#include "data/PlayerData.h"
#include "data/SaveSystem.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"

namespace gh {
namespace {

// A generic lambda sees its field as a const reference; this strips both so the type can be
// compared with int.
template <class F>
using Plain = std::remove_cvref_t<F>;

// Whatever is neither int nor float is reported as bool, so a list with another element type needs
// its own case here.
template <class T>
const char* TypeName() {
  if constexpr (std::is_same_v<T, int>) return "int";
  if constexpr (std::is_same_v<T, float>) return "float";
  return "bool";
}

std::string Text(int v) { return std::to_string(v); }
std::string Text(bool v) { return v ? "true" : "false"; }
std::string Text(float v) { return FloatText(v); }

nlohmann::ordered_json Json(int v) { return v; }
nlohmann::ordered_json Json(bool v) { return v; }
nlohmann::ordered_json Json(float v) {
  if (!std::isfinite(v)) return nullptr;  // JSON has no NaN or infinity
  // Going through the shortest text keeps 0.1f as 0.1; widening it directly to double would print
  // 0.10000000149011612.
  return std::strtod(FloatText(v).c_str(), nullptr);
}

// Returns the process exit code. A plain int field is printed as it is; the other fields are lists
// that may be absent, which show as null.
int Dump(const std::string& file, bool json) {
  PlayerData data;
  std::string reason;
  if (SaveSystem::ReadRecord(file, data, &reason) != SaveSystem::ReadResult::Ok) {
    std::cerr << "gridhold: " << file << " is not a profile: " << reason << "\n";
    return 1;
  }
  if (json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    PlayerData::ForEachField(data, [&](const char* name, const auto& field) {
      if constexpr (std::is_same_v<Plain<decltype(field)>, int>) {
        out[name] = field;
      } else if (!field) {
        out[name] = nullptr;
      } else {
        auto list = nlohmann::ordered_json::array();
        // The cast to the list's element type makes overload resolution pick the matching Json,
        // even if the container hands out proxy elements.
        for (auto v : *field) list.push_back(Json(static_cast<typename Plain<decltype(*field)>::value_type>(v)));
        out[name] = std::move(list);
      }
    });
    std::cout << out.dump() << "\n";
    return 0;
  }
  std::ostringstream table;
  PlayerData::ForEachField(data, [&](const char* name, const auto& field) {
    char head[32];
    // Pads names to 19 columns so the values line up; a name longer than 31 characters would be
    // cut to fit head.
    std::snprintf(head, sizeof head, "%-19s", name);
    table << head;
    if constexpr (std::is_same_v<Plain<decltype(field)>, int>) {
      table << field;
    } else if (!field) {
      table << "null";
    } else {
      using T = typename Plain<decltype(*field)>::value_type;
      // A list of three floats reads, for example, float[3] [1.5, 2, 0.25].
      table << TypeName<T>() << "[" << field->size() << "] [";
      for (size_t i = 0; i < field->size(); ++i) table << (i ? ", " : "") << Text(static_cast<T>((*field)[i]));
      table << "]";
    }
    table << "\n";
  });
  std::cout << table.str();
  return 0;
}

int New(const std::string& file) {
  const auto& catalogCards = content::CardAssets();
  std::array<Card*, 3> cards{};
  // Bounded by both sizes: extra catalog cards are ignored, and slots without a card stay null.
  for (size_t i = 0; i < cards.size() && i < catalogCards.size(); ++i) cards[i] = catalogCards[i];
  CashAndExp holder;
  MainMenu lobby;
  SetUpNewPlayerLobby(lobby, holder, content::TurretAssets(), content::MonsterAssets(), cards);
  PlayerData record;
  // Checked before writing, so an incomplete profile leaves the target file untouched.
  if (!PlayerData::Build(lobby, record)) {
    std::cerr << "gridhold: the content does not make a complete profile\n";
    return 1;
  }
  std::string error;
  if (!SaveSystem::WriteRecord(file, record, &error)) {
    std::cerr << "gridhold: cannot write " << file << ": " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

std::string FloatText(float v) {
  // NaN has to be handled first: it compares unequal to itself, so no text could ever pass the
  // exact test below.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  // Tests both ways of reading, because going through a double rounds twice and could land on a
  // neighbouring float.
  auto exact = [v](const char* text) {
    return std::strtof(text, nullptr) == v && static_cast<float>(std::strtod(text, nullptr)) == v;
  };
  char buf[64];
  // Plain decimals as a person writes them (210, not 2.1e+02), fewest digits first;
  // only the very large and the very small keep an exponent.
  const double a = std::fabs(static_cast<double>(v));
  // Zero would fail the lower bound, so it is let in by name and prints as 0. For 0.1f, "0" fails
  // the test and "0.1" passes. At 1e-4, twelve decimals still give nine significant digits.
  if (a == 0 || (a >= 1e-4 && a < 1e15))
    for (int decimals = 0; decimals <= 12; ++decimals) {
      std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
      if (exact(buf)) return buf;
    }
  // Nine significant digits are enough to identify any float, so this loop ends with an exact
  // text; 1e20f becomes 1e+20 at the first digit.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (exact(buf)) break;
  }
  return buf;
}

void AddSaveCommand(CLI::App& app, int& exitCode) {
  CLI::App* save = app.add_subcommand("save", "Inspect or create a profile file (player.save)");
  save->require_subcommand(1);

  // The options write into these strings and flags after this function has returned, so they live
  // on the heap and the callbacks share ownership. exitCode is captured by reference and must
  // outlive the parsing.
  auto dumpFile = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  CLI::App* dump = save->add_subcommand("dump", "Print every field of a profile file");
  dump->add_option("FILE", *dumpFile, "the profile file")->required()->check(RegularFile());
  dump->add_flag("--json", *json, "one JSON object keyed by field name");
  dump->callback([&exitCode, dumpFile, json] { exitCode = Dump(*dumpFile, *json); });

  auto newFile = std::make_shared<std::string>();
  CLI::App* make = save->add_subcommand("new", "Write the profile of a brand-new player");
  // Unlike dump's FILE, this one has no file check, as it need not exist yet.
  make->add_option("FILE", *newFile, "the file to write")->required();
  make->callback([&exitCode, newFile] { exitCode = New(*newFile); });
}

}  // namespace gh
