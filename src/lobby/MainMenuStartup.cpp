// The lobby's start-up, the profile load item by item, saving, the volume
// sliders and the reset of all progress.
#include <cstdint>
#include <exception>
#include <limits>
#include <functional>
#include <string>

#include "app/SceneChange.h"
#include "app/Tutorial.h"
#include "data/Card.h"
#include "data/ModeDetails.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "data/SaveSystem.h"
#include "defenders/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "lobby/TurretUpgrade.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// One profile item: runs `apply` under its own guard. A false return or an
// exception is a failure: the message is logged and what was applied stays.
void Guarded(const char* message, const std::function<bool()>& apply) {
  bool ok = false;
  try {
    ok = apply();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Log(message);
}

// Appends list[i] for each saved index in order; the first bad index ends it.
template <class T>
bool AppendByIndex(const PlayerData::Array<int>& saved, const std::vector<T*>& list, std::vector<T*>& into) {
  if (!saved) return false;
  for (int i : *saved) {
    if (i < 0 || i >= static_cast<int>(list.size())) return false;
    into.push_back(list[i]);
  }
  return true;
}

// A saved value outside its game range (a flipped byte, a hand-edited file)
// fails its item like a missing one.
template <class T>
bool InRange(T v, T lo, T hi) {
  return v >= lo && v <= hi;  // false for NaN
}

// Entry k of a saved per-turret or per-card array, if there is one.
template <class T>
bool Entry(const PlayerData::Array<T>& saved, size_t k, T& out) {
  if (!saved || k >= saved->size()) return false;
  out = (*saved)[k];
  return true;
}

}  // namespace

void MainMenu::Awake() {
  if (!instance) instance = this;
  ActivateGameServices();
}

void MainMenu::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void MainMenu::Start() {
  instance = this;
  SignIn();
  SAVE_FILE = true;
  rewardCollectedDateTime = DateTime::MinValue();
  if (!cashAndExp) cashAndExp = Engine::Get().FindObjectOfType<CashAndExp>();
  if (cashAndExp) cashAndExp->mainMenu = this;
  if (modeDetails) {
    cards = modeDetails->cards;
    if (!modeDetails->cashAndExp) modeDetails->cashAndExp = cashAndExp;
  }
  StartSelectorRoutine();
  // The two buttons with shaped pictures take touches only on the picture.
  if (upperButton) upperButton->alphaHitThreshold = 0.1f;
  if (lowerButton) lowerButton->alphaHitThreshold = 0.1f;
  if (monsterContent) {
    bookAnimation = monsterContent->GetComponent<ui::StateAnimator>();
    monsterBookCG = monsterContent->GetComponent<ui::UIGroup>();
  }
  // seenMonsters exists for the whole run; it starts empty.
  if (listObject) {
    turrets.clear();
    for (Transform* child : listObject->transform.children())
      if (auto* rect = child->gameObject->GetComponent<ui::RectTransform>()) turrets.push_back(rect);
  }
  if (displayInfo) {
    auto textAt = [this](int i) -> ui::Label* {
      Transform* c = displayInfo->transform().GetChild(i);
      return c ? c->gameObject->GetComponent<ui::Label>() : nullptr;
    };
    nameText = textAt(0);
    baseText = textAt(1);
    rateText = textAt(2);
    descText = textAt(3);
  }
  ownedTurrets.clear();
  equippedTurrets.clear();
  SELECTED_GUN_INDEX = kNoGun;
  gunsUnlocked = {};

  LoadInfo();

  Engine::Get().tweens().DelayedCall(gameObject, 0.5f, [this] { LoadSettings(); });
  if (cashAndExp) cashAndExp->SetupExpAndLvl();

  InitializeMonsterBook();
  InitializeShop();
  InitializeTurretEquipment();
  InitializeSelectedTurrets();
  InitializeWorkShopContent();
  if (modeDetails) modeDetails->SetupModeDetails();
  CheckIfDailyRewardIsReady();
  CheckAchievements();
}

void MainMenu::LoadInfo() {
  std::optional<PlayerData> record = SaveSystem::LoadInfo();
  if (!record) {
    if (!gunPartsOwned) gunPartsOwned.emplace().fill(0);
    if (Tutorial::dontPlayTutorial) return;
    Tutorial::tutorialOn = true;
    Tutorial::dontPlayTutorial = false;
    if (tutorialManager) tutorialManager->PlayTutorial(1);
    return;
  }
  const PlayerData& d = *record;

  Guarded("Error occured while loading RewardCollectedDateTime", [&] {
    auto at = DateTime::FromParts(d.year, d.month, d.day, d.hour, d.minute, d.second);
    if (!at) return false;
    rewardCollectedDateTime = *at;
    return true;
  });
  Guarded("Error occured while loading PlayerCash", [&] {
    if (!cashAndExp || d.playerCash < 0) return false;
    cashAndExp->PlayerCash(d.playerCash);
    return true;
  });
  Guarded("Error occured while loading PlayerEXP & PlayerLVL", [&] {
    // Experience counts within the level: below that level's requirement.
    if (!cashAndExp || d.playerLVL < 1 || d.playerEXP < 0 ||
        d.playerEXP >= int64_t{d.playerLVL} * cashAndExp->EXPMultiplier)
      return false;
    cashAndExp->PlayerEXP(d.playerEXP);
    cashAndExp->PlayerLVL(d.playerLVL);
    return true;
  });
  Guarded("Error occured while loading SelectedGunIndex", [&] {
    if (!InRange(d.selectedGunIndex, 0, kNoGun)) return false;
    SELECTED_GUN_INDEX = d.selectedGunIndex;
    return true;
  });
  Guarded("Error occured while loading SeenMonsters", [&] {
    if (!seenMonsters.empty()) return true;  // met in battle since the file was written
    return AppendByIndex(d.seenMonsters, monsters, seenMonsters);
  });
  Guarded("Error occured while loading OwnedTurrets",
          [&] { return AppendByIndex(d.ownedTurrets, purchasableTurrets, ownedTurrets); });
  Guarded("Error occured while loading EquippedTurrets", [&] {
    if (d.equippedTurrets && d.equippedTurrets->size() > kEquipSlots) return false;
    return AppendByIndex(d.equippedTurrets, purchasableTurrets, equippedTurrets);
  });
  Guarded("Error occured while loading GunPartsOwned", [&] {
    if (gunPartsOwned) return true;  // found in battle since the file was written
    auto& parts = gunPartsOwned.emplace();
    parts.fill(0);
    if (!d.gunPartsOwned) return false;
    for (int v : *d.gunPartsOwned)
      if (v < 0) return false;
    for (size_t i = 0; i < d.gunPartsOwned->size(); ++i) {
      if (i >= parts.size()) return false;
      parts[i] = (*d.gunPartsOwned)[i];
    }
    return true;
  });
  Guarded("Error occured while loading GunsUnlocked", [&] {
    if (!d.gunsUnlocked) return false;
    for (size_t i = 0; i < d.gunsUnlocked->size(); ++i) {
      if (i >= gunsUnlocked.size()) return false;
      gunsUnlocked[i] = (*d.gunsUnlocked)[i];
    }
    return true;
  });
  for (size_t k = 0; k < purchasableTurrets.size(); ++k) {
    Turret* t = purchasableTurrets[k];
    if (!t) continue;
    auto stat = [&](const PlayerData::Array<float>& saved, void (Turret::*write)(float)) {
      Guarded("Error occured while loading TurretInfo", [&] {
        float v = 0;
        if (!Entry(saved, k, v) || !InRange(v, 0.0f, std::numeric_limits<float>::max())) return false;
        (t->*write)(v);
        return true;
      });
    };
    stat(d.attackSpeeds, &Turret::AttackSpeed);
    stat(d.attackRanges, &Turret::AttackRange);
    stat(d.attackDamages, &Turret::AttackDamage);
    stat(d.attackSpeedRates, &Turret::AtkSpeedRate);
    stat(d.attackRangeRates, &Turret::AtkRangeRate);
    stat(d.attackDamageRates, &Turret::AtkDamageRate);
    stat(d.exps, &Turret::EXP);
    Guarded("Error occured while loading TurretInfo", [&] {
      int v = 0;
      if (!Entry(d.specialPower, k, v) || !InRange(v, -1, 2)) return false;
      t->specialPower = v;
      return true;
    });
  }
  for (size_t k = 0; k < cards.size(); ++k) {
    Card* c = cards[k];
    if (!c) continue;
    auto item = [&](const PlayerData::Array<int>& saved, void (Card::*write)(int), int lo, int hi) {
      Guarded("Error occured while loading ModeDetails", [&] {
        int v = 0;
        if (!Entry(saved, k, v) || !InRange(v, lo, hi)) return false;
        (c->*write)(v);
        return true;
      });
    };
    item(d.difficultySelected, &Card::DifficultySelected, 0, 2);
    item(d.mainLevel, &Card::MainLevel, 1, 5);
    item(d.subLevel, &Card::SubLevel, 1, 10);
    Guarded("Error occured while loading ModeDetails", [&] {
      float v = 0;
      if (!Entry(d.progress, k, v) || !InRange(v, 0.0f, 100.0f)) return false;
      c->Progress(v);
      return true;
    });
  }
}

void MainMenu::SaveInfo() { SaveSystem::SaveInfo(*this); }

void MainMenu::LoadSettings() {
  if (musicManager) musicManager->SetValue(PlayerSettings::music);
  if (sfxManager) sfxManager->SetValue(PlayerSettings::sfx);
}

void MainMenu::SaveSettings() {
  if (musicManager) PlayerSettings::music = musicManager->value();
  if (sfxManager) PlayerSettings::sfx = sfxManager->value();
  PlayerSettings::Save();
}

void MainMenu::OnDisable() {
  // The volumes are not part of the profile: a reset keeps them.
  SaveSettings();
  if (SAVE_FILE) SaveInfo();
}

void MainMenu::OnApplicationQuit() {
  SaveSettings();
  if (SAVE_FILE) SaveInfo();
}

void MainMenu::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveSettings();
  if (SAVE_FILE) SaveInfo();
}

void MainMenu::ResetEntireProgress() {
  SaveSystem::ResetInfo();
  SAVE_FILE = false;
  Tutorial::dontPlayTutorial = true;
  // A reset mid-way must not carry the guided steps into the next battle,
  // which would hold its waves for them.
  Tutorial::tutorialOn = false;
  if (modeDetails) modeDetails->ResetModeDetails();
  // A fresh start also forgets what lives outside the lobby: the monsters
  // met, the gun parts found and the turrets' upgrades and powers.
  seenMonsters.clear();
  gunPartsOwned.reset();
  equippedTurrets.clear();
  SELECTED_GUN_INDEX = kNoGun;
  CashAndExp::AddCashAndEXP(true, 0, 0);
  for (Turret* t : purchasableTurrets)
    if (t) TurretUpgrade::ResetToBase(*t);
  SceneChange::LoadMenu();
}

void SetUpNewPlayerLobby(MainMenu& lobby, CashAndExp& holder, std::vector<Turret*> turrets,
                         std::vector<Monster*> monsters, const std::array<Card*, 3>& cards) {
  lobby.cashAndExp = &holder;
  holder.mainMenu = &lobby;
  lobby.purchasableTurrets = std::move(turrets);
  lobby.monsters = std::move(monsters);
  lobby.cards = cards;
  lobby.rewardCollectedDateTime = DateTime::MinValue();
  MainMenu::seenMonsters.clear();
  lobby.ownedTurrets.clear();
  MainMenu::equippedTurrets.clear();
  MainMenu::SELECTED_GUN_INDEX = MainMenu::kNoGun;
  lobby.gunsUnlocked = {};
  MainMenu::gunPartsOwned.emplace();
  MainMenu::gunPartsOwned->fill(0);
}

}  // namespace gh
