#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "data/LevelNumber.h"
#include "platform/behaviour.h"
#include "platform/prefab.h"
#include "platform/ui/widgets.h"

namespace gh {

class Monster;
class Tower;
class TutorialDispatch;
class AudioSource;
class PlayerAttack;
class TurretSpawn;
class Animator;

// The battle driver: reads the play selection and the level table, counts down
// and runs each wave, keeps the battle's earnings and ends the level.
class GameManager : public Behaviour {
 public:
  static inline Ref<GameManager> instance;

  GameObject* ropeParticle = nullptr;
  Sprite poisonIcon, freezeIcon, instantDeathIcon;
  Prefab poisonParticle, freezeParticle, deathParticle;
  glm::vec3 capturePoint{0};
  std::vector<glm::vec3> spawnPoints;
  int waveCount = 1;
  int monsterDifficultyMul = 1;
  int currentWave = 0;
  int monsterCount = 0;
  int currentMonsterCount = 0;
  float timeUntilNextWave = 10;
  float timer = 0;
  bool STOP = true;
  int EXPGained = 0;
  int CashGained = 0;
  std::vector<GameObject*> waveIcons;
  std::vector<ui::Image*> waveIconPictures;  // the picture on each wave icon
  ui::ProgressBar* progressBar = nullptr;
  std::vector<Monster*> monsters;
  float spawnTimeInterval = 3;
  GameObject* monsterDiscoveredPopup = nullptr;
  float monsterDiscoveredAnimLength = 1.5f;  // length of the banner's own animation
  std::vector<int> gunPartsDiscovered;
  static inline const std::array<int, 26> gachaProbability = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3,  3,  3,  4,
                                                              4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13};
  // HUD (pause, speed, options bar).
  ui::RectTransform* optionsBar = nullptr;
  bool barOut = false;
  ui::Label* timeScaleMultiplier = nullptr;
  ui::UIGroup* pauseMenu = nullptr;
  Animator* pauseMenuAnimator = nullptr;  // "On" / "Off" fold the options panel out and back
  // The options bar's own block, faded with the other HUD blocks.
  ui::UIGroup* optionsBarObj = nullptr;
  GameObject* iconHandler = nullptr;
  bool menuOpen = false;
  bool optionExt = false;
  Ref<ui::Slider> musicManager;  // weak: the scene may unload it first
  Ref<ui::Slider> sfxManager;
  ui::UIGroup* blur = nullptr;
  PlayerAttack* playerAttack = nullptr;
  TurretSpawn* turretSpawn = nullptr;
  // End screen.
  ui::UIGroup* endScreen = nullptr;
  ui::Image* currentHealth = nullptr;
  // The health fill's share of its bar at 100 %: the builder stretches the
  // fill so this share spans the bar.
  static constexpr float kHealthFillShare = 0.42f;
  ui::Label* titleText = nullptr;
  ui::Label* healthText = nullptr;
  GameObject* skull1 = nullptr;
  GameObject* skull2 = nullptr;
  GameObject* skull3 = nullptr;
  ui::Label* cashText = nullptr;
  ui::Label* expText = nullptr;
  ui::Label* gunPartsText = nullptr;
  // The end screen's table of who dealt the damage and what the coins bought.
  ui::Label* tableNames = nullptr;
  ui::Label* tableDamage = nullptr;
  ui::Label* tableKills = nullptr;
  ui::Label* tableSpent = nullptr;
  Ref<Tower> tower;
  ui::UIGroup* coinObj = nullptr;
  ui::UIGroup* optionObj = nullptr;
  ui::UIGroup* pauseButtonObj = nullptr;
  ui::RectTransform* stagesObj = nullptr;
  GameObject* continueButton = nullptr;
  GameObject* gunPartIcon = nullptr;
  TutorialDispatch* tutorialManager = nullptr;
  int currentLevel = 1;
  std::vector<int> monsterToSpawn;
  bool VICTORY = false;

  // Game time at set-up; the battle timeline counts from here.
  double setUpTime = 0;
  bool isSetUp() const { return setUp_; }

  // What the battle scene's builder wires: the HUD, the pause menu, the end
  // screen, the hero's weapon, the turret menu and the guided steps.
  std::vector<RequiredRef> RequiredRefs() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // The application quits or goes to the background during the battle.
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void Update() override;

  Routine GenerateMonsterWave();
  void CreateMonster(int kind);
  void AddToSeenMonsters(int index);
  void ManageUIView(bool turnOn, float delay);
  void UpdateAllAudioSources();
  void MoveInOut();
  void PauseGame();
  void PlayOrSpeedUpGame();
  void PauseMenuToggle();
  // The pause menu's buttons, top to bottom.
  enum PauseOption { kPauseResume = 1, kPauseOptions = 2, kPauseRestart = 3, kPauseLobby = 4 };
  void PauseMenuOptions(int index);
  void LoadSettings();
  void SaveSettings();
  // Whether the HUD's pause and speed buttons take a press now: the battle has
  // started, the level is not ending and no menu is open. Desktop keys obey it.
  bool HudAcceptsInput() const;
  // The platform's back button: closes the topmost open thing (pause menu,
  // ring or option panel, placement or rope mode), and with nothing open opens
  // the pause menu. False when it did neither (the intro, the level's end).
  bool Back();
  void RestartLevel();
  void LoadNextLevel();
  void LoadMenu();
  void ReduceMonsterCount();
  void DiscoverGunPart();
  void GameOver();
  Routine LevelCompleted();
  // True once the level-end routine has started; it runs once per battle.
  bool levelEnding() const { return levelEnding_; }
  // Tower values as last seen, readable after the tower is gone.
  float towerHitPoints() const;
  float towerCurrentHP() const;

  // Pure computations of the set-up, shared with the level listing.
  static int LevelNumber(int mainLevel, int subLevel) { return gh::LevelNumber(mainLevel, subLevel); }
  static std::vector<int> WaveList(int levelNumber, int difficulty);
  static int MonsterDifficultyMul(int levelNumber, int difficulty, int card);
  // Monsters a wave brings, boss included; wave numbers start at 1.
  static int WaveMonsterCount(int monsterDifficultyMul, int wave) { return monsterDifficultyMul + wave; }

 private:
  void LayOutWaveIcons();
  void StartLevelEnd();
  void ReadTower();
  void HealthCountDown(float totalHP, float currentHP, int gunParts);
  void AwardSkulls(float perc);
  AudioSource* endScreenAudio() const;
  bool levelEnding_ = false;
  // This battle's victory moved the selection on to the newly unlocked level.
  bool advancedSelection_ = false;
  bool setUp_ = false;
  float towerMaxHP_ = 0, towerHP_ = 0;
  static bool IsBossLevel(int levelNumber) { return levelNumber % 3 == 0; }
  // The main bar's value (percent) at the fourth wave icon: where it stands
  // again once the icons have moved along by one.
  static constexpr float kBarAtFourthIcon = 74.71805f;
};

}  // namespace gh
