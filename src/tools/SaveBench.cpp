/*
 * Times the profile code on a made-up, well-filled lobby. MeasureSave builds that lobby from local
 * objects, points the static lobby state and the save path at test values, and takes the figures
 * in order: encode, decode, save, load. Decode needs the bytes that encode left, and load needs
 * the file that save wrote. The static state is put back at the end.
 */
#include "tools/SaveBench.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/Monster.h"
#include "data/Card.h"
#include "data/PlayerDataCodec.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"

namespace gh {
namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy because sorting reorders it. The list must not be empty; nine runs give the
// element at index 4.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each run times a whole batch and divides by its size, which spreads the cost of reading the
// clock over 2000 calls in the in-memory cases. The median keeps one slow run from shifting the
// result.
template <class F>
double MedianMicros(int repetitions, int batch, F&& f) {
  std::vector<double> runs;
  for (int r = 0; r < repetitions; ++r) {
    const auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) f();
    const std::chrono::duration<double, std::micro> d = Clock::now() - t0;
    runs.push_back(d.count() / batch);
  }
  return Median(runs);
}

}  // namespace

SaveBenchFigures MeasureSave(const std::filesystem::path& dir) {
  // A late-game profile.
  std::vector<std::unique_ptr<Turret>> turrets(6);
  std::vector<std::unique_ptr<Monster>> monsters(24);
  std::vector<std::unique_ptr<Card>> cards(3);
  // The lobby holds raw pointers to these objects, so they are declared before it and outlive it.
  CashAndExp holder;
  MainMenu lobby;
  holder.playerCash = 123456;
  holder.playerEXP = 4321;
  holder.playerLVL = 57;
  lobby.cashAndExp = &holder;
  for (size_t i = 0; i < turrets.size(); ++i) {
    turrets[i] = std::make_unique<Turret>();
    Turret& t = *turrets[i];
    t.AttackSpeed(1.25f + i);
    t.AttackRange(20.5f + i);
    t.AttackDamage(30.75f + i);
    t.AtkSpeedRate(0.12f);
    t.AtkRangeRate(1.05f);
    t.AtkDamageRate(2.5f);
    t.EXP(0.7f);
    t.specialPower = static_cast<int>(i % 3);
    lobby.purchasableTurrets.push_back(&t);
    lobby.ownedTurrets.push_back(&t);
  }
  for (auto& m : monsters) {
    m = std::make_unique<Monster>();
    lobby.monsters.push_back(m.get());
  }
  for (size_t i = 0; i < cards.size(); ++i) {
    cards[i] = std::make_unique<Card>();
    cards[i]->mainLevel = 5;
    cards[i]->subLevel = static_cast<int>(3 + i);
    // Runs after both levels are set, since it works from the card's current state.
    cards[i]->RecomputeProgress();
    lobby.cards[i] = cards[i].get();
  }
  lobby.rewardCollectedDateTime = DateTime::FromParts(2024, 6, 30, 23, 59, 58).value();
  lobby.gunsUnlocked = {true, false, true};

  // These copies matter beyond tidiness: the static lists are about to point at local turrets and
  // monsters, which are gone once this function returns.
  const auto savedSeen = MainMenu::seenMonsters;
  const auto savedEquipped = MainMenu::equippedTurrets;
  const auto savedGun = MainMenu::SELECTED_GUN_INDEX;
  const auto savedParts = MainMenu::gunPartsOwned;
  const auto savedPath = SaveSystem::path;
  MainMenu::seenMonsters.assign(lobby.monsters.rbegin(), lobby.monsters.rend());
  MainMenu::equippedTurrets.assign(lobby.ownedTurrets.begin(), lobby.ownedTurrets.begin() + 5);
  MainMenu::SELECTED_GUN_INDEX = 2;
  MainMenu::gunPartsOwned = std::array<int, MainMenu::kGunParts>{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7};

  SaveBenchFigures out;
  const PlayerData record(lobby);
  std::vector<uint8_t> bytes;
  out.encode_us = MedianMicros(9, 2000, [&] { EncodePlayerData(record, bytes); });
  PlayerData decoded;
  out.record = bytes;
  out.decode_us = MedianMicros(9, 2000, [&] { DecodePlayerData(bytes.data(), bytes.size(), decoded, nullptr); });

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  SaveSystem::path = dir / "player.save";
  // A batch of one, as each call goes to disk; dividing by 1000 turns microseconds into
  // milliseconds.
  out.save_ms = MedianMicros(9, 1, [&] { SaveSystem::SaveInfo(lobby); }) / 1000.0;
  out.load_ms = MedianMicros(9, 1, [&] { (void)SaveSystem::LoadInfo(); }) / 1000.0;
  // Must come before the path is restored, or it would delete the file at the real save path.
  std::filesystem::remove(SaveSystem::path, ec);

  SaveSystem::path = savedPath;
  MainMenu::seenMonsters = savedSeen;
  MainMenu::equippedTurrets = savedEquipped;
  MainMenu::SELECTED_GUN_INDEX = savedGun;
  MainMenu::gunPartsOwned = savedParts;
  return out;
}

}  // namespace gh
