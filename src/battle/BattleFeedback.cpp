/*
 * Turns battle events into short effects on screen. An event call such as MonsterHit or
 * TowerStruck starts an effect by claiming a pool slot or setting a timer; Update then moves,
 * fades and frees what is running, and LateUpdate adds the camera shake. For numbers and coins the
 * age is the slot's state: negative means free, zero or more means running. Monsters and the tower
 * are held through Ref and checked again each frame, because they can go away while their effect
 * still plays.
 */
#include "battle/BattleFeedback.h"

#include "battle/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shared/SFX.h"
#include "shared/SoundIndexes.h"
#include "battle/GameManager.h"
#include "battle/Tower.h"
#include "data/PlayerSettings.h"
#include "monsters/MonsterController.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"

namespace gh {
namespace {

// One decimal below ten, none above, and a trailing ".0" is cut: 3.0 gives "3", 7.5 gives "7.5",
// 12.4 gives "12". The limit is 9.95 and not 10 so that 9.96 takes the whole-number branch and
// reads "10".
std::string Amount(float v) {
  char buf[32];
  if (v < 9.95f) std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  else std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Pool labels may carry their own text as a child "Text" over a shadow copy.
void SetText(ui::Label* label, const std::string& text) {
  label->text = text;
  if (Transform* t = label->gameObject->transform.Find("Text"))
    if (auto* inner = t->gameObject->GetComponent<ui::Label>()) inner->text = text;
}

// The outer label, which serves as the shadow when there is an inner one, stays slightly fainter
// than the text over it.
template <class Parts>
void SetAlpha(const Parts& l, float a) {
  l.label->color.a = 0.85f * a;
  if (l.inner) l.inner->color.a = a;
}

// Only the inner text is coloured, so the shadow keeps its own colour; a label without a "Text"
// child is left as it is.
template <class Parts>
void SetColor(const Parts& l, glm::vec4 c) {
  if (l.inner) l.inner->color = c;
}

// With both anchors at zero, anchoredPosition can take a canvas point directly, whatever anchors
// the label was built with.
template <class Parts>
void Place(const Parts& l, glm::vec2 canvas) {
  if (ui::RectTransform* rt = l.rect) {
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    rt->anchoredPosition = canvas;
  }
}

// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp keeps times outside 0 to 1 at
// the ends.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Renderers of a monster's body: not its health bar or status picture.
bool PartOfBody(const MeshRenderer& r, const MonsterController& m) {
  // Climbs from the renderer to the monster's root, so anything nested under the bar or the status
  // picture is excluded too.
  for (const Transform* t = &r.gameObject->transform; t && t != &m.transform(); t = t->parent()) {
    if (t->gameObject->name == "HealthBar") return false;
    if (m.statusEffect && t->gameObject == m.statusEffect->gameObject) return false;
  }
  return true;
}

}  // namespace

void BattleFeedback::Awake() { instance = this; }

// The scene hands the pools over after the behaviour is made: take them on first use.
BattleFeedback::LabelParts BattleFeedback::PartsOf(ui::Label* label) {
  LabelParts l;
  l.label = label;
  if (!label) return l;
  l.rect = label->gameObject->GetComponent<ui::RectTransform>();
  if (Transform* t = label->gameObject->transform.Find("Text")) l.inner = t->gameObject->GetComponent<ui::Label>();
  return l;
}

void BattleFeedback::Prepare() {
  // Runs once. The pools must be filled, with no null entries, before the first call; labels added
  // later get no slot.
  if (prepared_) return;
  prepared_ = true;
  numbers_.assign(numberPool.size(), {});
  for (size_t i = 0; i < numberPool.size(); ++i) {
    numbers_[i].label = numberPool[i];
    numbers_[i].parts = PartsOf(numberPool[i]);
    numberPool[i]->gameObject->SetActive(false);
  }
  coins_.assign(coinPool.size(), {});
  for (size_t i = 0; i < coinPool.size(); ++i) {
    coins_[i].label = coinPool[i];
    coins_[i].parts = PartsOf(coinPool[i]);
    coinPool[i]->gameObject->SetActive(false);
  }
  if (hurtEdge) hurtEdge->alpha = 0;
  if (waveBanner) {
    waveBanner->alpha = 0;
    waveBanner->gameObject->SetActive(false);
  }
}

void BattleFeedback::OnDestroy() {
  // Live renderers get their own tints back before the saved ones are dropped.
  for (auto& [key, f] : flashes_) EndFlash(f);
  flashes_.clear();
  // A newer instance may have taken over in Awake; it must not be cleared by the old one going
  // away.
  if (instance.get() == this) instance = nullptr;
}

// Sets visible to false without a camera or when the point lies behind it. A point in front but
// beyond the screen's edge still counts as visible.
glm::vec2 BattleFeedback::CanvasPointOf(glm::vec3 world, bool* visible) const {
  Camera* cam = Camera::main();
  if (!cam) {
    *visible = false;
    return glm::vec2(0);
  }
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  *visible = s.z > 0;
  return ui::EventSystem::ScreenToCanvas(glm::vec2(s));
}

void BattleFeedback::Start() { Prepare(); }

void BattleFeedback::MonsterHit(MonsterController& monster, float dealt) {
  // Written as a negation so that NaN is turned away along with zero and negative damage.
  if (!(dealt > 0)) return;
  Prepare();
  // The flash: the body turns bright for a moment.
  Flash& f = flashes_[&monster];
  // Tints are saved only when a flash begins. A second hit during the flash just restarts the
  // time; saving again would store the bright tint as the normal one and leave the monster bright.
  if (!f.monster) {
    f.renderers.clear();  // a monster gone before its flash ended left only dead refs
    f.monster = &monster;
    for (MeshRenderer* r : monster.gameObject->GetComponentsInChildren<MeshRenderer>())
      if (PartOfBody(*r, monster)) {
        f.renderers.push_back({Ref<MeshRenderer>(r), r->tint});
        // A channel of 0.5 becomes 1.25; the added 0.15 lets even black parts light up. Alpha is
        // kept.
        r->tint = glm::vec4(glm::vec3(r->tint) * 2.2f + glm::vec3(0.15f), r->tint.a);
      }
  }
  f.left = flashSeconds;

  // The setting turns off the numbers only; the flash has already started.
  if (!PlayerSettings::damageNumbers || numbers_.empty()) return;
  // Hits landing together on one monster add up in one number.
  Number* slot = nullptr;
  for (Number& n : numbers_)
    if (n.age >= 0 && n.monster.get() == &monster && n.age < mergeWindow) {
      slot = &n;
      break;
    }
  if (slot) {
    // The age is not reset, so the merge window runs from the first hit: with 0.3 seconds, a hit
    // 0.2 later joins the number and one 0.4 later opens a new one.
    slot->amount += dealt;
  } else {
    for (Number& n : numbers_)
      if (n.age < 0) {
        slot = &n;
        break;
      }
    if (!slot)  // all in use: the oldest goes first
      slot = &*std::max_element(numbers_.begin(), numbers_.end(),
                                [](const Number& a, const Number& b) { return a.age < b.age; });
    slot->monster = &monster;
    slot->amount = dealt;
    slot->age = 0;
  }
  slot->world = monster.transform().position() + glm::vec3(0, 4, 0);
  SetText(slot->label, "<b>" + Amount(slot->amount) + "</b>");
  // The slot's last use may have left it faded out.
  SetAlpha(slot->parts, 1);
  slot->label->gameObject->SetActive(true);
}

void BattleFeedback::MonsterKilled(MonsterController& monster, int coins) {
  Prepare();
  const glm::vec3 at = monster.transform().position();
  if (!bursts.empty()) {
    // Takes the bursts in rotation, so with three of them the fourth kill restarts the first, even
    // if it is still playing.
    ParticleSystem* ps = bursts[nextBurst_++ % bursts.size()];
    ps->transform().SetPosition(at + glm::vec3(0, 1, 0));
    ps->gameObject->SetActive(true);
    ps->Play();
  }
  if (coins <= 0 || coins_.empty()) return;
  bool visible = false;
  const glm::vec2 from = CanvasPointOf(at + glm::vec3(0, 2, 0), &visible);
  // A monster behind the camera has no usable starting point on the canvas, so its coins do not
  // fly.
  if (!visible) return;
  Coin* slot = nullptr;
  for (Coin& c : coins_)
    if (c.age < 0) {
      slot = &c;
      break;
    }
  // With every label in flight, the coin furthest along is cut short and its label starts again
  // from here.
  if (!slot)
    slot = &*std::max_element(coins_.begin(), coins_.end(), [](const Coin& a, const Coin& b) { return a.age < b.age; });
  slot->from = from;
  slot->age = 0;
  SetText(slot->label, "<b>+" + std::to_string(coins) + "</b>");
  Place(slot->parts, from);
  slot->label->gameObject->SetActive(true);
}

void BattleFeedback::TowerStruck(Tower& tower) {
  tower_ = &tower;
  shake_ = shakeSeconds;
  edge_ = 1;
  // Compares the health as it stands at the call. With 100 hit points and a 0.3 limit, 29 left
  // sounds the cue and 31 does not. The flag keeps later blows from repeating it, and a tower
  // already at zero gives no warning.
  if (!warned_ && tower.hitPoints > 0 && tower.currentHP > 0 && tower.currentHP < warnBelow * tower.hitPoints) {
    warned_ = true;
    SFX::Cue(ERROR_BTN);
  }
}

void BattleFeedback::Banner(const std::string& text) {
  Prepare();
  if (!waveBanner || !waveBannerText) return;
  waveBannerText->text = text;
  waveBanner->gameObject->SetActive(true);
  // The banner's clock is also its on switch: Update skips it at zero, so it starts just above. A
  // new banner restarts the clock of one still showing.
  banner_ = 0.001f;
}

void BattleFeedback::WaveStarted(int wave, int waveCount) {
  Banner("Wave " + std::to_string(wave) + " of " + std::to_string(waveCount));
}

void BattleFeedback::LastWaveCleared() {
  Banner("Last wave cleared!");
  SFX::Cue(SURPRISE);
}

// A renderer destroyed during the flash is skipped. The list is emptied, so ending the same flash
// twice does nothing.
void BattleFeedback::EndFlash(Flash& f) {
  for (auto& [r, tint] : f.renderers)
    if (MeshRenderer* m = r.get()) m->tint = tint;
  f.renderers.clear();
}

void BattleFeedback::Update() {
  Prepare();
  const float dt = Time::deltaTime;
  for (auto it = flashes_.begin(); it != flashes_.end();) {
    it->second.left -= dt;
    if (!it->second.monster || it->second.left <= 0) {
      EndFlash(it->second);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = flashes_.erase(it);
    } else {
      ++it;
    }
  }

  // The camera stands still through this loop: its matrices are built once.
  const Camera* cam = Camera::main();
  const Camera::Projector project = cam ? cam->MakeProjector() : Camera::Projector{};
  for (Number& n : numbers_) {
    if (n.age < 0) continue;
    n.age += dt;
    // The number follows a living monster and stays at its last position once the monster is gone,
    // so a killing blow can still be read.
    if (MonsterController* m = n.monster.get()) n.world = m->transform().position() + glm::vec3(0, 4, 0);
    bool visible = false;
    glm::vec2 p(0);
    if (cam) {
      const glm::vec3 s = project(n.world);
      visible = s.z > 0;
      p = ui::EventSystem::ScreenToCanvas(glm::vec2(s));
    }
    const float t = n.age / numberLife;
    // A number that falls behind the camera ends here for good instead of being hidden, which
    // frees its slot early.
    if (t >= 1 || !visible) {
      n.age = -1;
      n.monster = nullptr;
      n.label->gameObject->SetActive(false);
      continue;
    }
    Place(n.parts, p + glm::vec2(0, numberRise * Smooth(t)));
    // Fully opaque for the first 60% of its life, then a straight fade: at 0.8 the alpha is 0.5.
    SetAlpha(n.parts, t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f);
  }

  glm::vec2 target(0);
  if (coinCounter) {
    const ui::Rect r = coinCounter->WorldRect();
    target = (r.min + r.max) * 0.5f;
  }
  for (Coin& c : coins_) {
    if (c.age < 0) continue;
    c.age += dt;
    const float t = c.age / coinFlight;
    if (t >= 1) {
      c.age = -1;
      c.label->gameObject->SetActive(false);
      pulse_ = 0.25f;
      continue;
    }
    // A short hop up, then along a curve to the counter.
    const float e = Smooth(t);
    glm::vec2 p = glm::mix(c.from, target, e);
    // The hop is added on top of the eased path: 40 units halfway, and nothing at either end, so
    // the coin still lands on the target.
    p.y += 80 * std::sin(3.14159265f * t) * (1 - t);
    Place(c.parts, p);
  }
  if (coinCounter) {
    // A landing sets the pulse to 0.25, which swells the counter by up to an eighth and shrinks
    // back within a quarter second. Coins landing together restart the pulse rather than add to
    // it.
    pulse_ = std::max(0.0f, pulse_ - dt);
    const float s = 1 + 0.5f * pulse_;
    coinCounter->gameObject->transform.localScale = {s, s, 1};
  }

  // The red edge of a blow fades from full to nothing in 0.6 seconds.
  edge_ = std::max(0.0f, edge_ - dt / 0.6f);
  if (hurtEdge) {
    // Below the warning line the edge keeps a slow glow.
    float glow = 0;
    if (Tower* t = tower_.get(); t && warned_ && t->currentHP > 0)
      glow = 0.25f + 0.15f * std::sin(static_cast<float>(Time::time) * 5);
    // The stronger of the two wins, so a fresh blow shows over the glow, which swings between 0.1
    // and 0.4.
    hurtEdge->alpha = std::max(edge_ * 0.85f, glow);
  }

  if (towerHealthText) {
    // The parts are looked up again only when another label has been assigned.
    if (towerText_.label != towerHealthText) towerText_ = PartsOf(towerHealthText);
    Tower* t = tower_ ? tower_.get() : nullptr;
    // The driver holds the tower; else a walk over every object, twice a second
    // at most, not every frame.
    if (!t)
      if (GameManager* gm = GameManager::instance.get()) t = gm->tower.get();
    if (!t && Time::frameCount % 30 == 0) t = Engine::Get().FindObjectOfType<Tower>();
    // Kept for the next frames, and for the glow above, which needs the tower even before it is
    // first struck.
    if (t) tower_ = t;
    Transform* bar = t && t->towerHealth ? t->towerHealth->parent() : nullptr;
    bool visible = bar && bar->gameObject->activeInHierarchy();
    glm::vec2 p(0);
    if (visible) p = CanvasPointOf(bar->position(), &visible);
    // The label follows the bar: hidden when there is no tower, when the bar is inactive or when
    // it is behind the camera.
    towerHealthText->gameObject->SetActive(visible);
    if (visible) {
      Place(towerText_, p + glm::vec2(0, 26));
      // Rebuilt only when a figure changes: the text is longer than a short string.
      const glm::ivec2 health(static_cast<int>(std::ceil(t->currentHP)), static_cast<int>(std::ceil(t->hitPoints)));
      // Both figures are rounded up, so a tower with 0.2 health left reads 1 and not 0. The stored
      // pair starts at -1, which makes the first pass write the text.
      if (health != shownHealth_) {
        shownHealth_ = health;
        SetText(towerHealthText, "<b>" + std::to_string(health.x) + " / " + std::to_string(health.y) + "</b>");
      }
      SetColor(towerText_, warned_ ? glm::vec4(1, 0.35f, 0.3f, 1) : glm::vec4(1));
    }
  }

  // Fades in until 0.25 seconds, holds until 1.85 and is gone at 2.25; at 2.05 the alpha is 0.5.
  if (banner_ > 0 && waveBanner) {
    banner_ += dt;
    constexpr float kIn = 0.25f, kHold = 1.6f, kOut = 0.4f;
    if (banner_ < kIn) waveBanner->alpha = banner_ / kIn;
    else if (banner_ < kIn + kHold) waveBanner->alpha = 1;
    else if (banner_ < kIn + kHold + kOut) waveBanner->alpha = 1 - (banner_ - kIn - kHold) / kOut;
    else {
      waveBanner->alpha = 0;
      waveBanner->gameObject->SetActive(false);
      banner_ = 0;
    }
  }
}

void BattleFeedback::LateUpdate() {
  Camera* cam = Camera::main();
  if (!cam) return;
  Transform& t = cam->transform();
  // Shake is an offset put on and taken off again, so pans and clamps keep working on the real spot.
  t.SetPosition(t.position() - shakeOffset_);
  shakeOffset_ = glm::vec3(0);
  if (shake_ > 0) {
    shake_ = std::max(0.0f, shake_ - Time::deltaTime);
    // The swing shrinks in a straight line with the time left: halfway through, 0.6 units have
    // become 0.3. It moves x and z only, at two different rates, so the camera's height stays put
    // and the path does not look like a plain circle.
    const float k = shake_ / shakeSeconds;
    const float w = static_cast<float>(Time::time) * 60;
    shakeOffset_ = shakeAmplitude * k * glm::vec3(std::sin(w), 0, std::cos(w * 1.3f));
    t.SetPosition(t.position() + shakeOffset_);
  }
}

int BattleFeedback::numbersShown() const {
  int n = 0;
  for (const Number& x : numbers_) n += x.age >= 0;
  return n;
}

int BattleFeedback::coinsFlying() const {
  int n = 0;
  for (const Coin& c : coins_) n += c.age >= 0;
  return n;
}

// Uses find and not the index operator, which would add an empty flash for a monster that has
// none.
bool BattleFeedback::flashing(const MonsterController& m) const {
  auto it = flashes_.find(&m);
  return it != flashes_.end() && it->second.left > 0;
}

// Gives the bare figure, without the bold tags of the label. If a monster has two numbers up, the
// first in pool order is returned.
std::string BattleFeedback::NumberOver(const MonsterController& m) const {
  for (const Number& n : numbers_)
    if (n.age >= 0 && n.monster.get() == &m) return n.amount > 0 ? Amount(n.amount) : "";
  return "";
}

}  // namespace gh
