/*
 * Gives save tests a lobby built on assets it owns, a guard that puts the lobby's static lists
 * back, and a scratch folder with whole-file reads and writes. The lobby works on raw pointers
 * into the fixture, and its statics are shared by the process. The guard copies them in its
 * constructor, so it has to be created before a test changes them.
 */
#pragma once
// A small lobby for save tests: its own assets, and the process-wide lobby
// state reset around each test.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

#include "data/Monster.h"
#include "data/Card.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"

namespace gh::test {

// The assets are declared before the lobby, so they are destroyed after it and its pointers stay
// valid to the end.
struct TestLobby {
  std::vector<std::unique_ptr<Turret>> turrets;
  std::vector<std::unique_ptr<Monster>> monsterAssets;
  std::array<Card, 3> cardAssets;
  CashAndExp holder;
  MainMenu lobby;

  explicit TestLobby(int turretCount = 3, int monsterCount = 4) {
    for (int i = 0; i < turretCount; ++i) {
      auto t = std::make_unique<Turret>();
      t->name = "T" + std::to_string(i);
      // The values differ by index, so mixed-up turrets show: turret 2 gets speed 3.5, range 12.25
      // and experience 0.25.
      t->AttackSpeed(1.5f + i);
      t->AttackRange(10.25f + i);
      t->AttackDamage(20.5f + i);
      t->AtkSpeedRate(0.1f);
      t->AtkRangeRate(0.5f + i);
      t->AtkDamageRate(2.25f);
      t->EXP(0.125f * i);
      turrets.push_back(std::move(t));
    }
    for (int i = 0; i < monsterCount; ++i) {
      monsterAssets.push_back(std::make_unique<Monster>());
      monsterAssets.back()->name = "M" + std::to_string(i);
    }
    std::vector<Turret*> list;
    for (auto& t : turrets) list.push_back(t.get());
    std::vector<Monster*> monsters;
    for (auto& m : monsterAssets) monsters.push_back(m.get());
    SetUpNewPlayerLobby(lobby, holder, list, monsters, {&cardAssets[0], &cardAssets[1], &cardAssets[2]});
  }
  // There is no range check, and the TestLobby keeps ownership.
  Turret* turret(int i) { return turrets[i].get(); }
  Monster* monster(int i) { return monsterAssets[i].get(); }
};

// Saves and restores the statics a test may change.
class LobbyStatics {
 public:
  LobbyStatics()
      : seen_(MainMenu::seenMonsters),
        equipped_(MainMenu::equippedTurrets),
        gun_(MainMenu::SELECTED_GUN_INDEX),
        parts_(MainMenu::gunPartsOwned) {}
  // Runs also when a failed ASSERT leaves the test early.
  ~LobbyStatics() {
    MainMenu::seenMonsters = seen_;
    MainMenu::equippedTurrets = equipped_;
    MainMenu::SELECTED_GUN_INDEX = gun_;
    MainMenu::gunPartsOwned = parts_;
  }

 private:
  std::vector<Monster*> seen_;
  std::vector<Turret*> equipped_;
  int gun_;
  std::optional<std::array<int, 14>> parts_;
};

// A fresh folder under the system temp folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X in place, so the buffer must be writable and the path is read
    // back afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "gridhold-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the process.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gh::test
