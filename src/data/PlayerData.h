#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace gh {

class MainMenu;

// The save record: the player's whole progress, in the order the save file
// holds its fields. Turrets and monsters are stored by their index in the
// lobby's lists, so the order of those lists is part of the file format.
struct PlayerData {
  // An array field: absent (null in the file) or a list, possibly empty.
  template <class T>
  using Array = std::optional<std::vector<T>>;

  int playerCash = 0;
  int playerEXP = 0;
  int playerLVL = 0;
  Array<int> seenMonsters;
  Array<int> ownedTurrets;
  Array<int> equippedTurrets;
  Array<int> gunPartsOwned;
  Array<bool> gunsUnlocked;
  int selectedGunIndex = 0;
  Array<float> attackSpeeds;
  Array<float> attackRanges;
  Array<float> attackDamages;
  Array<float> attackSpeedRates;
  Array<float> attackRangeRates;
  Array<float> attackDamageRates;
  Array<float> exps;
  Array<int> specialPower;
  Array<int> difficultySelected;
  Array<int> mainLevel;
  Array<int> subLevel;
  Array<float> progress;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  static constexpr int kFieldCount = 27;

  // Every field left at its default: 0, or no array.
  PlayerData() = default;
  // Builds the record from the lobby's live state. A failure part-way logs
  // "Error occured while saving PlayerData" and leaves the rest at defaults.
  explicit PlayerData(const MainMenu& lobby);
  // As the constructor; returns false when the record could not be filled in full.
  static bool Build(const MainMenu& lobby, PlayerData& out);

  bool operator==(const PlayerData&) const = default;

  // Calls f(name, field) for the 27 fields in file order; `field` is an int&,
  // Array<int>&, Array<float>& or Array<bool>& (const for a const record).
  template <class Self, class F>
  static void ForEachField(Self& d, F&& f) {
    f("playerCash", d.playerCash);
    f("playerEXP", d.playerEXP);
    f("playerLVL", d.playerLVL);
    f("seenMonsters", d.seenMonsters);
    f("ownedTurrets", d.ownedTurrets);
    f("equippedTurrets", d.equippedTurrets);
    f("gunPartsOwned", d.gunPartsOwned);
    f("gunsUnlocked", d.gunsUnlocked);
    f("selectedGunIndex", d.selectedGunIndex);
    f("attackSpeeds", d.attackSpeeds);
    f("attackRanges", d.attackRanges);
    f("attackDamages", d.attackDamages);
    f("attackSpeedRates", d.attackSpeedRates);
    f("attackRangeRates", d.attackRangeRates);
    f("attackDamageRates", d.attackDamageRates);
    f("exps", d.exps);
    f("specialPower", d.specialPower);
    f("difficultySelected", d.difficultySelected);
    f("mainLevel", d.mainLevel);
    f("subLevel", d.subLevel);
    f("progress", d.progress);
    f("year", d.year);
    f("month", d.month);
    f("day", d.day);
    f("hour", d.hour);
    f("minute", d.minute);
    f("second", d.second);
  }
};

}  // namespace gh
