#pragma once
// What the player sees answer every battle event: damage numbers and a flash
// on a hit monster, a burst when it dies, its coins flying to the counter,
// the tower's number, shake and red edge when it is struck, the wave banners.
// Labels come from pools the scene builds, so a busy frame creates nothing.
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/ui/widgets.h"

namespace gh {

class MonsterController;
class MeshRenderer;
class ParticleSystem;
class Tower;

class BattleFeedback : public Behaviour {
 public:
  static inline Ref<BattleFeedback> instance;

  std::vector<ui::Label*> numberPool;        // damage numbers
  std::vector<ui::Label*> coinPool;          // "+N" flying to the counter
  std::vector<ParticleSystem*> bursts;       // death bursts, used in turn
  ui::RectTransform* coinCounter = nullptr;  // pulses as coins land; where they fly to
  ui::Label* towerHealthText = nullptr;      // over the tower's health bar
  ui::UIGroup* hurtEdge = nullptr;           // the red screen edge
  ui::UIGroup* waveBanner = nullptr;
  ui::Label* waveBannerText = nullptr;
  float numberRise = 90;     // canvas units a number rises over its life
  float numberLife = 0.9f;   // game seconds
  float mergeWindow = 0.3f;  // hits on one monster within this share one number
  float flashSeconds = 0.12f;
  float coinFlight = 0.7f;
  float shakeSeconds = 0.35f;
  float shakeAmplitude = 0.6f;  // world units
  float warnBelow = 0.3f;       // share of the tower's health that sounds the warning

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  void MonsterHit(MonsterController& monster, float dealt);
  void MonsterKilled(MonsterController& monster, int coins);
  void TowerStruck(Tower& tower);
  void WaveStarted(int wave, int waveCount);
  void LastWaveCleared();

  // For tests and the end of the battle: what shows now.
  int numbersShown() const;
  int coinsFlying() const;
  bool flashing(const MonsterController& m) const;
  float shakeLeft() const { return shake_; }
  bool warned() const { return warned_; }
  // The text of the damage number over a monster, empty if none.
  std::string NumberOver(const MonsterController& m) const;

 private:
  // A pool label with the parts each frame touches, found once: its rectangle
  // and the label of its "Text" child (its own text over a shadow copy), if any.
  struct LabelParts {
    ui::Label* label = nullptr;
    ui::RectTransform* rect = nullptr;
    ui::Label* inner = nullptr;
  };
  static LabelParts PartsOf(ui::Label* label);
  struct Number {
    ui::Label* label = nullptr;
    LabelParts parts;
    Ref<MonsterController> monster;
    glm::vec3 world{0};
    float amount = 0;
    float age = -1;  // negative: free
  };
  struct Coin {
    ui::Label* label = nullptr;
    LabelParts parts;
    glm::vec2 from{0};
    float age = -1;
  };
  struct Flash {
    Ref<MonsterController> monster;
    std::vector<std::pair<Ref<MeshRenderer>, glm::vec4>> renderers;
    float left = 0;
  };
  void Prepare();
  void Banner(const std::string& text);
  void EndFlash(Flash& f);
  glm::vec2 CanvasPointOf(glm::vec3 world, bool* visible) const;
  std::vector<Number> numbers_;
  std::vector<Coin> coins_;
  std::unordered_map<const MonsterController*, Flash> flashes_;
  size_t nextBurst_ = 0;
  float shake_ = 0;
  glm::vec3 shakeOffset_{0};
  float edge_ = 0;
  float pulse_ = 0;
  float banner_ = 0;
  bool warned_ = false;
  bool prepared_ = false;
  Ref<Tower> tower_;
  LabelParts towerText_;
  glm::ivec2 shownHealth_{-1, -1};  // the figures towerHealthText shows
};

}  // namespace gh
