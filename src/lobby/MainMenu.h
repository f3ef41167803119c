#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/clock.h"
#include "platform/prefab.h"

namespace gh::ui {
class Button;
class HorizontalSelector;
class StateAnimator;
class Image;
class Label;
class RectTransform;
class Slider;
class StateAnimator;
class UIGroup;
}  // namespace gh::ui

namespace gh {

class CashAndExp;
class Card;
class ChoiceList;
class ModeDetails;
class Monster;
class Turret;
class TutorialDispatch;

// The lobby. One instance lives in the lobby scene and a fresh one comes with
// every load of it. The statics outlive the scene: the battle reads and
// extends them while the lobby is unloaded.
//
// Its operations are spread over files named after the screen they serve:
// MainMenuStartup.cpp (start-up, profile load and save, reset, volumes),
// MainMenuCarousel.cpp, MainMenuShop.cpp, MainMenuEquipment.cpp,
// MainMenuPanels.cpp (workshop, monster book, daily reward, settings).
class MainMenu : public Behaviour {
 public:
  static constexpr int kGunParts = 14;
  static constexpr int kGuns = 3;
  static constexpr int kNoGun = 3;
  static constexpr int kEquipSlots = 5;
  // Distance between two carousel items, canvas units.
  static constexpr float kCarouselStep = 700;
  static constexpr float kCarouselWait = 10;
  static constexpr int kDailyReward = 2500;

  static inline Ref<MainMenu> instance;

  // Process-wide: reset by ResetRun().
  // Monster kinds met in battle, in the order first met. Loading fills it only
  // while it is empty, so the kinds met since the last save stay.
  static inline std::vector<Monster*> seenMonsters;
  static inline std::vector<Turret*> equippedTurrets;
  static inline int SELECTED_GUN_INDEX = kNoGun;
  // Absent until the first lobby start of the run creates the counters.
  static inline std::optional<std::array<int, kGunParts>> gunPartsOwned;
  static void ResetProcessState() {
    seenMonsters.clear();
    equippedTurrets.clear();
    SELECTED_GUN_INDEX = kNoGun;
    gunPartsOwned.reset();
  }

  CashAndExp* cashAndExp = nullptr;
  ModeDetails* modeDetails = nullptr;

  // Info carousel.
  ui::HorizontalSelector* infoBar = nullptr;
  ui::RectTransform* selectorSlider = nullptr;
  RoutineHandle selectorRoutine;
  ui::Button* nextButton = nullptr;
  ui::Image* upperButton = nullptr;
  ui::Image* lowerButton = nullptr;
  ui::UIGroup* lobby = nullptr;

  // Every monster definition in a fixed order; the save file stores indexes into it.
  std::vector<Monster*> monsters;

  // Monster book.
  GameObject* monsterContent = nullptr;
  GameObject* monsterPage = nullptr;  // the book's page, or the word shown while it is empty
  GameObject* noMonsters = nullptr;
  ui::StateAnimator* bookAnimation = nullptr;  // "Book Open", "Book Close"
  ui::UIGroup* monsterBookCG = nullptr;
  int currentBookIndex = 0;
  ui::Label* monsterName = nullptr;
  ui::Label* stat1 = nullptr;
  ui::Label* stat2 = nullptr;
  ui::Label* stat3 = nullptr;
  ui::Label* desc = nullptr;
  ui::Image* monsterIcon = nullptr;
  ui::Image* monsterPower1 = nullptr;
  ui::Image* monsterPower2 = nullptr;

  // Turret shop.
  GameObject* listObject = nullptr;
  std::vector<ui::RectTransform*> turrets;
  // Every turret definition in a fixed order; the save file stores indexes into it.
  std::vector<Turret*> purchasableTurrets;
  // Each shop entry's picture and lock (with the level that opens it), from the builder.
  struct ShopEntryParts {
    ui::RectTransform* entry;
    ui::Image* picture;
    GameObject* lock;
  };
  std::vector<ShopEntryParts> shopEntries;
  ui::RectTransform* currentSelected = nullptr;
  ui::RectTransform* displayInfo = nullptr;
  ui::Label* nameText = nullptr;
  ui::Label* baseText = nullptr;
  ui::Label* rateText = nullptr;
  ui::Label* descText = nullptr;
  GameObject* purchaseButton = nullptr;
  std::vector<Turret*> ownedTurrets;

  // Equipment.
  ChoiceList* turretSelector = nullptr;
  ui::Image* displayImage = nullptr;
  GameObject* turretsContent = nullptr;
  GameObject* gunsContent = nullptr;
  // What each tab's content shows: its list, or a word when the list is empty.
  GameObject* turretList = nullptr;
  GameObject* noTurrets = nullptr;
  GameObject* gunList = nullptr;
  GameObject* noGuns = nullptr;
  ui::Image* turretExp = nullptr;
  ui::RectTransform* power1 = nullptr;
  ui::RectTransform* power2 = nullptr;
  ui::RectTransform* power3 = nullptr;
  ui::UIGroup* power1CG = nullptr;
  ui::UIGroup* power2CG = nullptr;
  ui::UIGroup* power3CG = nullptr;
  ui::UIGroup* powerIcon1CG = nullptr;
  ui::UIGroup* powerIcon2CG = nullptr;
  ui::UIGroup* powerIcon3CG = nullptr;
  ui::Label* info1 = nullptr;
  ui::Label* info2 = nullptr;
  ui::Image* turretSwapButton = nullptr;
  ui::Image* gunSwapButton = nullptr;
  // The face and the text of each tab button (equipment and workshop), painted with it.
  struct TabParts {
    ui::Image* tab;
    ui::Image* face;
    ui::Label* text;
  };
  std::vector<TabParts> tabs;
  void PaintTab(ui::Image* tab, glm::vec4 back, glm::vec4 text) const;
  std::array<ui::Image*, kEquipSlots> selectedTurrets{};
  std::array<ui::Label*, 6> upgradeAmounts{};
  std::array<float, 6> upgradeValue{0.25f, 0.5f, 0.25f, 0.025f, 0.05f, 0.025f};
  // By stat, the part of a kind's base value one upgrade adds; 0 keeps the
  // fixed step of upgradeValue.
  std::array<float, 6> upgradeShare{};
  std::vector<ui::Image*> gunItemBackground;
  std::vector<GameObject*> gunItems;

  // Workshop.
  ui::StateAnimator* unlockables = nullptr;  // "OpenAnim", "CloseAnim"
  ui::Button* button = nullptr;
  GameObject* noWorkshopContent = nullptr;
  GameObject* workshopContent = nullptr;
  GameObject* gunsWorkshop = nullptr;
  GameObject* towerWorkshop = nullptr;
  ui::Image* gunSwapWorkshopButton = nullptr;
  ui::Image* towerSwapWorkshopButton = nullptr;
  std::array<GameObject*, kGunParts> gunPartsGO{};
  std::array<GameObject*, kGuns> guns{};
  std::array<bool, kGuns> gunsUnlocked{};
  std::array<ui::Button*, kGuns> gunUnlockButtons{};

  // Settings.
  ui::UIGroup* settingsMenu = nullptr;
  ui::UIGroup* blur = nullptr;
  Ref<ui::Slider> musicManager;  // weak: the scene may unload it first
  Ref<ui::Slider> sfxManager;
  bool menuOpen = false;

  TutorialDispatch* tutorialManager = nullptr;
  // "Quit?": what the back button asks with no panel open.
  Ref<GameObject> quitQuestion;
  DateTime rewardCollectedDateTime;
  GameObject* rewardIndicator = nullptr;
  // Save on disable and on quit; a reset of all progress clears it.
  bool SAVE_FILE = true;

  // The mode selection's three cards (grasslands, snowlands, dunes), as the
  // save record reads them; taken from `modeDetails` at start.
  std::array<Card*, 3> cards{};

  // Host entry points.
  // The lobby's screens and windows, wired by the lobby scene's builder.
  std::vector<RequiredRef> RequiredRefs() const override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  // The application goes to the background (a phone may end it there): save.
  void OnApplicationPause(bool paused) override;

  // Start-up and profile.
  void LoadInfo();
  // With a profile: the guided steps a quit or a reload left part-way, taken up again.
  void TakeUpGuidedSteps();
  void SaveInfo();
  void LoadSettings();
  void SaveSettings();
  void ResetEntireProgress();

  // Info carousel.
  void StartSelectorRoutine();
  void StopSelectorRoutine(bool restart);
  void SelectorMoveRight();
  void SelectorMoveLeft();

  // Turret shop.
  void InitializeShop();
  void ExpandTurretShop(int turret);
  // The shop entry's price: "Owned", or "Cost: N" white when affordable and red when not.
  std::string PriceLine(const Turret& t) const;
  void TweenPositionsWhenOpened();
  void TweenPositionsWhenClosed();
  void PurchaseTurret();

  // Equipment.
  void InitializeTurretEquipment();
  void RefreshTurretEquipment(const std::string& name);
  void UpdateEquipmentDisplay();
  void UpgradeTurretStats(int stat);
  // What one upgrade of `stat` adds to turret `t`.
  float UpgradeStep(const Turret& t, int stat) const;
  void SelectTurretSpecialPower(int index);
  void EquipTurret();
  void UnequipTurret();
  void InitializeSelectedTurrets();
  void ButtonColorChangeOnClick(int i);
  void UpdateGunDisplay();
  void EquipGun(int index);

  // Workshop (MainMenuWorkshop.cpp). The part kinds each gun needs, one of each.
  static const std::array<std::vector<int>, kGuns>& GunPartKinds();
  void InitializeWorkShopContent();
  void UnlockGun(int index);
  void SwapBetweenGunAndTower(int i);
  void OnSneakPeekButtonClick(bool OG);

  // Monster book (MainMenuMonsterBook.cpp).
  void InitializeMonsterBook();
  void LeftBtnMonsterBook();
  void RightBtnMonsterBook();
  void OpenMonsterBook();
  void CloseMonsterBook();

  // Daily reward (MainMenuDailyReward.cpp).
  bool CheckIfDailyRewardIsReady();
  void CollectDailyReward();

  // Settings and game services (MainMenuSettings.cpp).
  void SettingsMenuToggle();
  // The back button: closes the open question, list or panel; with none open
  // asks "Quit?". False only when there was nothing to show it with.
  bool Back();
  void ActivateGameServices();
  void SignIn();
  void CheckAchievements();
  // A card counts as conquered once its furthest level is 5-10.
  static bool CardConquered(const Card& card);
  // Panels of the home screen: shown over the dimmer, one at a time.
  void OpenPanel(GameObject* panel);
  void ClosePanel(GameObject* panel);
  void OpenSettings();
  void CloseSettings();

 private:
  Routine SelectorRoutine();
  void UpdateMonsterBook();
  void TurnOnDisplayInfo();
  // Shop and equipment helpers (MainMenuShop.cpp, MainMenuEquipment.cpp).
  void RefreshShopTags();
  Turret* SelectedOwnedTurret() const;
  int UpgradePrice(int stat) const;
  void MarkChosenGun();
};

// Puts `lobby` and the process-wide lobby state into the state a brand-new
// player's lobby reaches at start-up with no save file: the holder's starting
// cash, experience and level, no seen monsters, no owned or equipped turrets,
// no gun, 14 zero gun-part counters, the reward never collected. The turret and
// card assets are taken as they are.
void SetUpNewPlayerLobby(MainMenu& lobby, CashAndExp& holder, std::vector<Turret*> turrets,
                         std::vector<Monster*> monsters, const std::array<Card*, 3>& cards);

}  // namespace gh
