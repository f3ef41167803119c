// The widgets and effects of the battle's feedback: pools of labels, the red
// screen edge, the wave banner and the death bursts.
#include <string>

#include "battle/BattleFeedback.h"
#include "content/BattleParts.h"
#include "content/UiKit.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

constexpr int kNumbers = 24;
constexpr int kCoins = 12;
constexpr int kBursts = 6;

// A label with a dark copy under it, so it reads on grass, snow and sand alike.
// The copy is the object moved about; the label itself is its child "Text".
ui::Label* Floating(const std::string& name, Transform* parent, float size, glm::vec4 color) {
  ui::Label* shadow = UiLabel(name, parent, {0, 0}, {0, 0}, {260, 70}, "", size, Hex(0x10161C, 0.85f));
  UiLabel("Text", &shadow->gameObject->transform, {0.5f, 0.5f}, {-3, 3}, {260, 70}, "", size, color);
  shadow->gameObject->SetActive(false);
  return shadow;
}

ParticleSystem* DeathBurst(int i) {
  GameObject* o = NewObject("KillBurst" + std::to_string(i));
  o->layer = LayerMask::IgnoreRaycast;
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->duration = 0.6f;
  ps->pieceMesh = mesh::Box({1, 1, 1}, Hex(0xFFE9A8));
  ps->burstCount = 10;
  ps->pieceSpeed = 9;
  ps->pieceSize = 0.55f;
  ps->gravity = 14;
  ps->upward = 0.7f;
  o->SetActive(false);
  return ps;
}

}  // namespace

void AddBattleFeedback(BattleRefs& refs, ui::RectTransform* coinCounter) {
  Transform* root = &refs.canvas->transform;
  // First under the canvas: everything here draws beneath the HUD's controls.
  GameObject* layer = UiRect("Feedback", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
  layer->GetComponent<ui::RectTransform>()->Stretch();
  layer->transform.SetSiblingIndex(0);
  auto* fb = layer->AddComponent<BattleFeedback>();

  // The red edge: four bars along the screen's sides, faded together.
  GameObject* edge = UiRect("HurtEdge", &layer->transform, {0.5f, 0.5f}, {0, 0}, {0, 0});
  edge->GetComponent<ui::RectTransform>()->Stretch();
  fb->hurtEdge = UiGroup(edge, 0, false);
  fb->hurtEdge->blocksRaycasts = false;
  const glm::vec4 red = Hex(0xE0202A, 0.75f);
  struct Side {
    const char* name;
    glm::vec2 min, max, size;
  };
  for (const Side& s : {Side{"Top", {0, 1}, {1, 1}, {0, 60}}, Side{"Bottom", {0, 0}, {1, 0}, {0, 60}},
                        Side{"Left", {0, 0}, {0, 1}, {60, 0}}, Side{"Right", {1, 0}, {1, 1}, {60, 0}}}) {
    ui::Image* bar = UiImage(s.name, &edge->transform, {0.5f, 0.5f}, {0, 0}, {0, 0}, red);
    bar->raycastTarget = false;
    auto* rt = bar->gameObject->GetComponent<ui::RectTransform>();
    rt->anchorMin = s.min;
    rt->anchorMax = s.max;
    rt->sizeDelta = s.size;
    rt->pivot = {s.min.x == s.max.x ? s.min.x : 0.5f, s.min.y == s.max.y ? s.min.y : 0.5f};
  }

  // Under the numbers: a hit close to the tower stays readable.
  fb->towerHealthText = Floating("TowerHealthText", &layer->transform, 32, Hex(0xFFFFFF));
  for (int i = 0; i < kNumbers; ++i)
    fb->numberPool.push_back(Floating("DamageNumber" + std::to_string(i), &layer->transform, 44, Hex(0xFFFFFF)));
  for (int i = 0; i < kCoins; ++i)
    fb->coinPool.push_back(Floating("CoinFly" + std::to_string(i), &layer->transform, 46, Hex(0xFFC83A)));

  GameObject* banner = UiRect("WaveBanner", &layer->transform, {0.5f, 1}, {0, -330}, {760, 120});
  fb->waveBanner = UiGroup(banner, 0, false);
  fb->waveBanner->blocksRaycasts = false;
  UiImage("Back", &banner->transform, {0.5f, 0.5f}, {0, 0}, {760, 120}, Hex(0x16222E, 0.85f), 40)->raycastTarget =
      false;
  fb->waveBannerText = UiLabel("Text", &banner->transform, {0.5f, 0.5f}, {0, 0}, {720, 110}, "", 64, Hex(0xFFD24A));

  for (int i = 0; i < kBursts; ++i) fb->bursts.push_back(DeathBurst(i));
  fb->coinCounter = coinCounter;
}

}  // namespace gh::content
