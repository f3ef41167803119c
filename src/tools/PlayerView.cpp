/*
 * Copies the state of a running battle out of the game's singletons and scene objects into a plain
 * BattleView value. ReadBattleView first checks that the managers and the turret menu are there
 * and usable; if not, it returns the default view with ready false, so a caller must test ready
 * before using the rest. ReadWaveStrip then works out which monster kind the wave icon stands for.
 * The view is a snapshot except for openSpot, which searches the field at the moment it is called.
 */
#include "tools/PlayerView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "data/Monster.h"
#include "defenders/BuildSpot.h"
#include "defenders/RopeMaker.h"
#include "data/Turret.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

BattleView::Hits HitsOf(const Turret* t) {
  switch (t->targetType) {
    case Turret::TargetType::Air: return BattleView::Hits::Air;
    case Turret::TargetType::Both: return BattleView::Hits::Both;
    default: return BattleView::Hits::Ground;
  }
}

// Keeps the low 31 bits of the address: a non-negative int that stays the same for an object from
// one view to the next, so views can be matched by id.
int IdOf(const void* p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p) & 0x7fffffff); }

bool Met(const Monster* m) {
  return std::find(MainMenu::seenMonsters.begin(), MainMenu::seenMonsters.end(), m) != MainMenu::seenMonsters.end();
}

// The picture on the strip's icon for the wave under way, or the next one.
void ReadWaveStrip(const GameManager& gm, BattleView& v) {
  v.waveUnderWay = gm.currentWave > 0 && gm.currentMonsterCount > 0;
  if (!v.waveUnderWay && gm.currentWave >= gm.waveCount) return;  // the last wave is over
  // currentWave counts from 1 once a wave has started, so wave 3 under way uses icon 2, and the
  // pause after it uses icon 3. From the fifth wave on, the index stays at 4.
  int icon = v.waveUnderWay ? std::min(gm.currentWave - 1, 4) : std::min(gm.currentWave, 4);
  if (icon < 0 || icon >= static_cast<int>(gm.waveIconPictures.size())) return;
  const ui::Image* img = gm.waveIconPictures[icon];
  if (!img || !img->sprite) return;
  for (size_t k = 0; k < gm.monsters.size(); ++k) {
    const Monster* m = gm.monsters[k];
    // Kinds are matched by sprite name, and the first match wins. With no match waveKind stays -1.
    if (!m || !m->icon || std::strcmp(m->icon.name, img->sprite.name) != 0) continue;
    v.waveKind = static_cast<int>(k);
    if (Met(m)) v.waveFlies = m->unitType == Monster::UnitType::Air;
    return;
  }
}

}  // namespace

BattleView ReadBattleView() {
  BattleView v;
  GameManager* gm = GameManager::instance.get();
  GoldManager* gold = GoldManager::instance.get();
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  v.ready = gm && gm->isSetUp() && !gm->levelEnding() && gold && menu && !menu->turrets.empty();
  if (!v.ready) return v;

  v.coins = gold->GoldCount;
  v.ropeCost = RopeMaker::kRopeCost;
  // With zero hit points the division is skipped and the bar keeps its default of 1.
  if (gm->towerHitPoints() > 0) v.towerHealth = std::clamp(gm->towerCurrentHP() / gm->towerHitPoints(), 0.0f, 1.0f);
  ReadWaveStrip(*gm, v);
  for (const Monster* m : MainMenu::seenMonsters) v.anyFlyerMet |= m && m->unitType == Monster::UnitType::Air;

  auto* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  if (!gen) gen = ProceduralGeneration::instance.get();
  if (gen) {
    v.openSpot = [](glm::vec3 centre, glm::vec3 preferred) -> std::optional<glm::vec3> {
      glm::vec3 at;
      if (!buildspot::FreeSpotInCell(centre, preferred, nullptr, &at)) return std::nullopt;
      return at;
    };
    v.fieldHalf = gen->width;
    for (const Unit& u : gen->units) v.road.push_back({u.pos, u.dir});
  }

  for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
    if (!m->dead) v.monsters.push_back({IdOf(m), m->transform().position(), m->unitType == Monster::UnitType::Air});

  for (const Turret* t : menu->turrets)
    v.ring.push_back({HitsOf(t), t->COST(), t->AttackSpeed(), t->AttackDamage(), t->AttackRange(), t->ARC()});
  for (TurretController* tc : menu->turretControllers) {
    if (!tc || !tc->turret || !tc->gameObject || !tc->gameObject->activeInHierarchy()) continue;
    BattleView::PlacedTurret p;
    p.id = IdOf(tc);
    auto at = std::find(menu->turrets.begin(), menu->turrets.end(), tc->turret);
    // The index ties a placed turret to its ring entry; -1 means its kind is not in the ring.
    p.ringIndex = at == menu->turrets.end() ? -1 : static_cast<int>(at - menu->turrets.begin());
    p.pos = tc->gameObject->transform.position();
    p.hits = HitsOf(tc->turret);
    p.arc = tc->turret->ARC();
    // Speed, damage and range come from the placed turret's controller, while hits and arc come
    // from its kind.
    p.speed = tc->attackSpeed;
    p.damage = tc->damagePerAttack;
    p.range = tc->attackRange;
    p.speedRate = tc->atkSpeedRate;
    p.damageRate = tc->atkDamageRate;
    p.speedPrice = tc->SCost;
    p.damagePrice = tc->DCost;
    v.turrets.push_back(p);
  }
  v.turretPanelOpen = menu->menuShown();
  v.optionsBarOut = gm->barOut;
  v.heroArmed = MainMenu::SELECTED_GUN_INDEX != MainMenu::kNoGun;
  return v;
}

}  // namespace gh
