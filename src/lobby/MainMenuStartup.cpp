// The lobby's start-up, the profile load item by item, saving, the volume
// sliders and the reset of all progress.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <functional>
#include <string>

#include "shared/SFX.h"
#include "shared/SceneChange.h"
#include "shared/SoundIndexes.h"
#include "shared/TutorialDispatch.h"
#include "data/SkullRecord.h"
#include "data/TutorialRecord.h"
#include "data/Card.h"
#include "data/ModeDetails.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "data/ProfileLimits.h"
#include "lobby/RunProfile.h"
#include "data/SaveSystem.h"
#include "data/Turret.h"
#include "lobby/CashAndExp.h"
#include "lobby/MainMenu.h"
#include "lobby/TurretUpgrade.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/problems.h"
#include "platform/tween.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// One profile item: runs `apply` under its own guard. A false return or an
// exception is a failure: the message is logged and what was applied stays.
bool Guarded(const char* message, const std::function<bool()>& apply) {
  bool ok = false;
  try {
    ok = apply();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Log(message);
  return ok;
}

// Appends list[i] for each saved index in order; the first bad index (outside
// the list, a second time, or refused by `allowed`) ends it.
template <class T>
bool AppendByIndex(const PlayerData::Array<int>& saved, const std::vector<T*>& list, std::vector<T*>& into,
                   const std::function<bool(T*)>& allowed = nullptr) {
  if (!saved) return false;
  for (int i : *saved) {
    if (i < 0 || i >= static_cast<int>(list.size())) return false;
    if (std::find(into.begin(), into.end(), list[i]) != into.end()) return false;
    if (allowed && !allowed(list[i])) return false;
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

template <class List>
bool AllSet(const List& list) {
  return std::all_of(list.begin(), list.end(), [](const auto* p) { return p != nullptr; });
}

}  // namespace

std::vector<RequiredRef> MainMenu::RequiredRefs() const {
  return {
      {"cashAndExp", cashAndExp != nullptr},
      {"modeDetails", modeDetails != nullptr},
      {"infoBar", infoBar != nullptr},
      {"selectorSlider", selectorSlider != nullptr},
      {"nextButton", nextButton != nullptr},
      {"upperButton", upperButton != nullptr},
      {"lowerButton", lowerButton != nullptr},
      {"lobby", lobby != nullptr},
      {"monsters", !monsters.empty()},
      {"monsterContent", monsterContent != nullptr},
      {"monsterPage", monsterPage != nullptr},
      {"noMonsters", noMonsters != nullptr},
      {"bookAnimation", bookAnimation != nullptr},
      {"monsterBookCG", monsterBookCG != nullptr},
      {"monsterName", monsterName != nullptr},
      {"stat1", stat1 != nullptr},
      {"stat2", stat2 != nullptr},
      {"stat3", stat3 != nullptr},
      {"desc", desc != nullptr},
      {"monsterIcon", monsterIcon != nullptr},
      {"monsterPower1", monsterPower1 != nullptr},
      {"monsterPower2", monsterPower2 != nullptr},
      {"listObject", listObject != nullptr},
      {"purchasableTurrets", !purchasableTurrets.empty()},
      {"shopEntries", !shopEntries.empty()},
      {"displayInfo", displayInfo != nullptr},
      {"nameText", nameText != nullptr},
      {"baseText", baseText != nullptr},
      {"rateText", rateText != nullptr},
      {"descText", descText != nullptr},
      {"purchaseButton", purchaseButton != nullptr},
      {"turretSelector", turretSelector != nullptr},
      {"displayImage", displayImage != nullptr},
      {"turretsContent", turretsContent != nullptr},
      {"gunsContent", gunsContent != nullptr},
      {"turretList", turretList != nullptr},
      {"noTurrets", noTurrets != nullptr},
      {"gunList", gunList != nullptr},
      {"noGuns", noGuns != nullptr},
      {"turretExp", turretExp != nullptr},
      {"power1", power1 != nullptr},
      {"power2", power2 != nullptr},
      {"power3", power3 != nullptr},
      {"power1CG", power1CG != nullptr},
      {"power2CG", power2CG != nullptr},
      {"power3CG", power3CG != nullptr},
      {"powerIcon1CG", powerIcon1CG != nullptr},
      {"powerIcon2CG", powerIcon2CG != nullptr},
      {"powerIcon3CG", powerIcon3CG != nullptr},
      {"info1", info1 != nullptr},
      {"info2", info2 != nullptr},
      {"turretSwapButton", turretSwapButton != nullptr},
      {"gunSwapButton", gunSwapButton != nullptr},
      {"tabs", tabs.size() == 4},
      {"selectedTurrets", AllSet(selectedTurrets)},
      {"upgradeAmounts", AllSet(upgradeAmounts)},
      {"unlockables", unlockables != nullptr},
      {"button", button != nullptr},
      {"noWorkshopContent", noWorkshopContent != nullptr},
      {"workshopContent", workshopContent != nullptr},
      {"gunsWorkshop", gunsWorkshop != nullptr},
      {"towerWorkshop", towerWorkshop != nullptr},
      {"gunSwapWorkshopButton", gunSwapWorkshopButton != nullptr},
      {"towerSwapWorkshopButton", towerSwapWorkshopButton != nullptr},
      {"gunPartsGO", AllSet(gunPartsGO)},
      {"guns", AllSet(guns)},
      {"gunUnlockButtons", AllSet(gunUnlockButtons)},
      {"settingsMenu", settingsMenu != nullptr},
      {"blur", blur != nullptr},
      {"musicManager", bool(musicManager)},
      {"sfxManager", bool(sfxManager)},
      {"tutorialManager", tutorialManager != nullptr},
      {"quitQuestion", bool(quitQuestion)},
      {"rewardIndicator", rewardIndicator != nullptr},
  };
}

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
  upperButton->alphaHitThreshold = 0.1f;
  lowerButton->alphaHitThreshold = 0.1f;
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
  // What this run's lobby last built, if it did: the file may not hold it (a
  // failed save) or may hold more (a battle's results, which the lobby applies
  // below as pending rewards).
  std::optional<PlayerData> record;
  const PlayerData* kept = RunProfile::Get();
  if (kept) record = *kept;
  else record = SaveSystem::LoadInfo();
  // What the file lacked or held wrong says nothing of a record this run built.
  const bool fromFile = !kept;
  if (!record) {
    if (!gunPartsOwned) gunPartsOwned.emplace().fill(0);
    // A profile that is there but cannot be read is no new player's.
    if (TutorialDispatch::dontPlayTutorial || SaveSystem::SavingBlocked()) return;
    TutorialDispatch::tutorialOn = true;
    TutorialDispatch::dontPlayTutorial = false;
    if (tutorialManager) tutorialManager->PlayTutorial(TutorialDispatch::kLobbyUp);
    return;
  }
  const PlayerData& d = *record;
  // Items that could not be applied, in the player's words.
  std::vector<std::string> failed;
  auto item = [&failed](const char* message, const char* words, const std::function<bool()>& apply) {
    if (!Guarded(message, apply) && std::find(failed.begin(), failed.end(), words) == failed.end())
      failed.push_back(words);
  };
  auto has = [fromFile](int field) { return !fromFile || !SaveSystem::LoadedWithout(field); };
  enum Field { kCash = 0, kEXP = 1, kLVL = 2, kGun = 8, kYear = 21 };

  item("Error occured while loading RewardCollectedDateTime", "daily reward date", [&] {
    for (int f = kYear; f < kYear + 6; ++f)
      if (!has(f)) return false;
    auto at = DateTime::FromParts(d.year, d.month, d.day, d.hour, d.minute, d.second);
    if (!at) return false;
    rewardCollectedDateTime = *at;
    return true;
  });
  item("Error occured while loading PlayerCash", "cash", [&] {
    if (!cashAndExp || !has(kCash) || !InRange(d.playerCash, 0, kMaxCash)) return false;
    cashAndExp->PlayerCash(d.playerCash);
    return true;
  });
  item("Error occured while loading PlayerEXP & PlayerLVL", "experience and level", [&] {
    // Experience counts within the level: below that level's requirement.
    if (!cashAndExp || !has(kEXP) || !has(kLVL) || !InRange(d.playerLVL, 1, kMaxPlayerLevel) || d.playerEXP < 0 ||
        d.playerEXP >= int64_t{d.playerLVL} * cashAndExp->EXPMultiplier)
      return false;
    cashAndExp->PlayerEXP(d.playerEXP);
    cashAndExp->PlayerLVL(d.playerLVL);
    return true;
  });
  item("Error occured while loading SelectedGunIndex", "selected gun", [&] {
    if (!has(kGun) || !InRange(d.selectedGunIndex, 0, kNoGun)) return false;
    SELECTED_GUN_INDEX = d.selectedGunIndex;
    return true;
  });
  item("Error occured while loading SeenMonsters", "monsters met", [&] {
    if (!seenMonsters.empty()) return true;  // met in battle since the file was written
    return AppendByIndex(d.seenMonsters, monsters, seenMonsters);
  });
  item("Error occured while loading OwnedTurrets", "turrets bought",
       [&] { return AppendByIndex(d.ownedTurrets, purchasableTurrets, ownedTurrets); });
  item("Error occured while loading EquippedTurrets", "turrets equipped", [&] {
    if (d.equippedTurrets && d.equippedTurrets->size() > kEquipSlots) return false;
    return AppendByIndex<Turret>(d.equippedTurrets, purchasableTurrets, equippedTurrets, [this](Turret* t) {
      return std::find(ownedTurrets.begin(), ownedTurrets.end(), t) != ownedTurrets.end();
    });
  });
  item("Error occured while loading GunPartsOwned", "gun parts", [&] {
    if (gunPartsOwned) return true;  // found in battle since the file was written
    auto& parts = gunPartsOwned.emplace();
    parts.fill(0);
    if (!d.gunPartsOwned) return false;
    for (int v : *d.gunPartsOwned)
      if (!InRange(v, 0, kMaxGunParts)) return false;
    for (size_t i = 0; i < d.gunPartsOwned->size(); ++i) {
      if (i >= parts.size()) return false;
      parts[i] = (*d.gunPartsOwned)[i];
    }
    return true;
  });
  item("Error occured while loading GunsUnlocked", "guns", [&] {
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
    // A stat stays finite and within reach of its base: a flipped exponent
    // bit is damage, not an upgrade.
    // A file from before this kind was added holds no entry for it: the kind
    // keeps its values, as the log says, and nothing is damaged.
    auto turretItem = [&](const auto& saved, const std::function<bool()>& apply) {
      if (saved && k >= saved->size()) Guarded("Error occured while loading TurretInfo", [] { return false; });
      else item("Error occured while loading TurretInfo", "turret upgrades", apply);
    };
    auto stat = [&](const PlayerData::Array<float>& saved, int which) {
      turretItem(saved, [&] {
        float v = 0;
        const float base = std::max(TurretUpgrade::BaseValue(*t, which), 0.0f);
        const float step = std::max(UpgradeStep(*t, which), 0.01f);
        if (!Entry(saved, k, v) || !InRange(v, 0.0f, base + kMaxStatUpgrades * step)) return false;
        TurretUpgrade::Write(*t, which, v);
        return true;
      });
    };
    stat(d.attackSpeeds, 0);
    stat(d.attackRanges, 1);
    stat(d.attackDamages, 2);
    stat(d.attackSpeedRates, 3);
    stat(d.attackRangeRates, 4);
    stat(d.attackDamageRates, 5);
    turretItem(d.exps, [&] {
      float v = 0;
      if (!Entry(d.exps, k, v) || !InRange(v, 0.0f, 1.0f)) return false;
      t->EXP(v);
      return true;
    });
    turretItem(d.specialPower, [&] {
      int v = 0;
      if (!Entry(d.specialPower, k, v) || !InRange(v, -1, 2)) return false;
      t->specialPower = v;
      return true;
    });
  }
  for (size_t k = 0; k < cards.size(); ++k) {
    Card* c = cards[k];
    if (!c) continue;
    auto cardItem = [&](const PlayerData::Array<int>& saved, void (Card::*write)(int), int lo, int hi) {
      item("Error occured while loading ModeDetails", "mode cards", [&] {
        int v = 0;
        if (!Entry(saved, k, v) || !InRange(v, lo, hi)) return false;
        (c->*write)(v);
        return true;
      });
    };
    cardItem(d.difficultySelected, &Card::DifficultySelected, 0, 2);
    cardItem(d.mainLevel, &Card::MainLevel, 1, 5);
    cardItem(d.subLevel, &Card::SubLevel, 1, 10);
    item("Error occured while loading ModeDetails", "mode cards", [&] {
      float v = 0;
      if (!Entry(d.progress, k, v) || !InRange(v, 0.0f, 100.0f)) return false;
      c->Progress(v);
      return true;
    });
  }
  if (!failed.empty() && fromFile) {
    std::string what;
    for (const std::string& f : failed) what += (what.empty() ? "" : ", ") + f;
    // Before anything saves over it: the file as it was on disk.
    SaveSystem::KeepLoadedCopy(what);
  }
  // Later in a run the steps live in the process: ended there, they stay ended.
  if (fromFile || TutorialDispatch::tutorialOn) TakeUpGuidedSteps();
}

void MainMenu::TakeUpGuidedSteps() {
  // A game quit or reloaded part-way through the guided steps has saved a
  // profile by then; the steps go on where it stood.
  if (TutorialDispatch::dontPlayTutorial) return;
  const TutorialRecord::State at = TutorialRecord::Load();
  if (at.stage == TutorialRecord::Stage::None) return;
  TutorialDispatch::tutorialOn = true;
  if (at.stage == TutorialRecord::Stage::Lobby && tutorialManager) tutorialManager->ResumeLobbySteps(at.lobbyStep);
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
  // The file on disk is the only copy of a profile this run could not read.
  if (SaveSystem::SavingBlocked()) {
    problems::Report(problems::Kind::Refused, "Reset refused",
                     "Your saved progress could not be read, so it is not deleted. Close the game and "
                     "check the file, then try again.",
                     "Reset refused: " + SaveSystem::Path().string() + " could not be read at start");
    SFX::Cue(ERROR_BTN);
    return;
  }
  SaveSystem::ResetInfo();
  RunProfile::Forget();
  SAVE_FILE = false;
  TutorialDispatch::dontPlayTutorial = true;
  // A reset mid-way must not carry the guided steps into the next battle,
  // which would hold its waves for them.
  if (tutorialManager) tutorialManager->EndLobbySteps();
  TutorialDispatch::tutorialOn = false;
  TutorialRecord::SaveFinished();
  if (modeDetails) modeDetails->ResetModeDetails();
  // A fresh start also forgets what lives outside the lobby: the monsters
  // met, the gun parts found and the turrets' upgrades and powers.
  seenMonsters.clear();
  gunPartsOwned.reset();
  equippedTurrets.clear();
  SELECTED_GUN_INDEX = kNoGun;
  CashAndExp::AddCashAndEXP(true, 0, 0);
  if (!SkullRecord::Clear()) Log("The skulls of each level could not be cleared");
  for (Turret* t : purchasableTurrets)
    if (t) TurretUpgrade::ResetToBase(*t);
  if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(1, 0);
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
