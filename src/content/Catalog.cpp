/*
 * Holds the definitions of the monsters and biome cards and hands them out as lists of plain
 * pointers, built on first use and kept for the whole run. A monster joins a row of the table
 * here, which gives its name, look and text, with the balance row at the same position, which
 * gives its numbers. Cards exist twice: an untouched authored set and a working copy that callers
 * receive and may change. Resetting writes the authored values back into the working copy, so
 * pointers already handed out stay good.
 */
#include "content/Catalog.h"

#include <atomic>
#include <cmath>
#include <memory>

#include "data/Monster.h"
#include "content/BalanceTables.h"
#include "content/MonsterBodies.h"
#include "data/Card.h"
#include "platform/ui/sprites.h"

namespace gh::content {
namespace {

struct MonsterSpec {
  const char* name;
  // Decides both the unit type and how the body is built, so the two can't disagree.
  bool air;
  Monster::AttackType attack;
  // Used twice, for the picture and for the battle body, which keeps them alike. Its colour is
  // also what MonsterBodyColor returns.
  BodyLook look;
  const char* description;
};

// Kind numbers are list positions: each kind is stronger than the one before.
// Body colours keep clear of every biome's road colour, so a monster stands out
// on any road.
const MonsterSpec kMonsters[24] = {
    {"Mudling",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Blob, 1.0f, 0x69512e, 0x5a4020},
     "A lump of wet earth that crawls toward anything warm. Slow, soft and always hungry."},
    {"Thornback",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beetle, 1.0f, 0x4f7d2a, 0x2e4a17},
     "A beetle with a shell of thorns. It rams walls until they give way."},
    {"Ash Hound",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beast, 0.9f, 0x737373, 0x3a3a3a},
     "Quick grey hunters that run in packs and bite at the tower's stones."},
    {"Bog Croaker",
     false,
     Monster::AttackType::Ranged,
     {BodyShape::Blob, 1.2f, 0x3f8f6a, 0xc8d64a},
     "Spits marsh water that eats into mortar. Harder to squash than it looks."},
    {"Dusk Bat",
     true,
     Monster::AttackType::Melee,
     {BodyShape::Flyer, 1.0f, 0x4b3a66, 0x2a1f3a},
     "Flies over every wall. Only turrets that watch the sky can see it."},
    {"Stone Grub",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Serpent, 1.1f, 0x696254, 0x6b6150},
     "A burrowing worm with a hide like gravel. Arrows bounce, cannons work."},
    {"Marsh Lurker",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beast, 1.2f, 0x2f5f4f, 0x9ccf6a},
     "Waits in the reeds, then charges. Its hide drinks poison slowly."},
    {"Cinder Imp",
     true,
     Monster::AttackType::Ranged,
     {BodyShape::Flyer, 0.9f, 0x3a1e10, 0xffc23a},
     "A spark with wings and a temper. Throws embers from the air."},
    {"Warchief",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Brute, 1.0f, 0x6b4f25, 0xb02a2a},
     "Leads the early raids. Tough, loud and first through any gate."},
    {"Bone Crawler",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beetle, 1.4f, 0xe6dcc3, 0x8a7f66},
     "Many legs, no flesh. It never stops and never tires."},
    {"Iron Boar",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beast, 1.4f, 0x6a6f78, 0xc0c4cc},
     "Armoured tusks built for battering. Slow it down or it will break through."},
    {"Storm Wasp",
     true,
     Monster::AttackType::Melee,
     {BodyShape::Flyer, 1.2f, 0xe0c020, 0x202020},
     "Swarms in on thunder. Its sting cracks stone."},
    {"Cave Troll",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Brute, 1.3f, 0x5f7a6a, 0x3a4a40},
     "Huge, patient and nearly deaf to pain."},
    {"Frost Wraith",
     true,
     Monster::AttackType::Ranged,
     {BodyShape::Flyer, 1.3f, 0xa8d8f0, 0x5a8ab0},
     "A cold wind with a face. Towers frost over where it passes."},
    {"Dune Scorpion",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beetle, 1.8f, 0x6c5120, 0x7a4a1a},
     "Its tail can split a shield. Comes out of the sand without warning."},
    {"Ember Drake",
     true,
     Monster::AttackType::Ranged,
     {BodyShape::Flyer, 1.6f, 0x942816, 0xf08a2a},
     "A young dragon with an old grudge. Burns from above."},
    {"Rock Golem",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Golem, 1.0f, 0x6a6356, 0x5a5248},
     "A hill that walks. Every hit knocks stones loose from the tower."},
    {"Shade Stalker",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Beast, 1.7f, 0x2a2238, 0x8a4ad0},
     "Moves like smoke along the road. Hard to hit, harder to stop."},
    {"Thunder Roc",
     true,
     Monster::AttackType::Melee,
     {BodyShape::Flyer, 2.0f, 0x685b4d, 0xf0e0a0},
     "A bird the size of a house. Its wings drown out the cannons."},
    {"Magma Brute",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Brute, 1.7f, 0x3a2a2a, 0xff5a1a},
     "Cooled lava on the outside, fire within. Slow and relentless."},
    {"Void Moth",
     true,
     Monster::AttackType::Ranged,
     {BodyShape::Flyer, 2.2f, 0x1a1a2a, 0x6af0e0},
     "Drawn to light, it drains the tower's glow as it circles."},
    {"Obsidian Colossus",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Golem, 1.5f, 0x1e1e26, 0x8a3af0},
     "Glass-black giant. Turrets must chip at it for a long time."},
    {"Sky Leviathan",
     true,
     Monster::AttackType::Ranged,
     {BodyShape::Flyer, 2.8f, 0x2a4a8a, 0xa0c8ff},
     "A whale of the clouds. Its shadow alone darkens the field."},
    {"Elder Behemoth",
     false,
     Monster::AttackType::Melee,
     {BodyShape::Golem, 2.0f, 0x4a3a2a, 0xf0c040},
     "The oldest thing that walks. When it reaches the tower, the tower falls."},
};

// Builds the definitions in table order, so a monster's index here is its kind number.
std::vector<std::unique_ptr<Monster>> MakeMonsters() {
  std::vector<std::unique_ptr<Monster>> list;
  for (int k = 0; k < 24; ++k) {
    // The same k selects the balance row further down. Moving a monster within the table therefore
    // gives it another monster's numbers unless the balance rows move with it.
    const MonsterSpec& s = kMonsters[k];
    // The picture is registered under the monster's name, and the icon below refers to it by that
    // name. Two monsters with one name would compete for one picture, so names must stay unique.
    RegisterMonsterPicture(s.name, s.look);
    auto m = std::make_unique<Monster>();
    m->name = s.name;
    m->unitType = s.air ? Monster::UnitType::Air : Monster::UnitType::Ground;
    m->attackType = s.attack;
    m->targetType = Monster::TargetType::Tower;
    m->description = s.description;
    m->icon = Sprite{s.name};
    m->bodyTemplate = MonsterBody(s.name, s.look, s.air);
    // The numbers come from the content folder's balance tables.
    const MonsterRow& stats = Balance().monsters[k];
    // Called with an argument, these methods set the value.
    m->HitPoints(stats.hitPoints);
    m->AttackDamage(stats.attackDamage);
    m->AttackSpeed(stats.attackSpeed);
    m->AttackRange(stats.attackRange);
    m->Speed(stats.speed);
    m->GoldDrop(stats.goldDrop);
    list.push_back(std::move(m));
  }
  return list;
}

// The order has to match the biome numbers used by the battlefield's tiles: 0 Grasslands, 1
// Snowlands, 2 Dunes. The name also serves as the key of the card's icon.
std::vector<std::unique_ptr<Card>> MakeCards() {
  const char* names[3] = {"Grasslands", "Snowlands", "Dunes"};
  // Indexed like the names: Grasslands opens at level 1, Snowlands at 8 and Dunes at 16.
  const int requirement[3] = {1, 8, 16};
  std::vector<std::unique_ptr<Card>> cards;
  for (int i = 0; i < 3; ++i) {
    auto c = std::make_unique<Card>();
    c->name = names[i];
    c->icon = Sprite{names[i]};
    c->levelRequirement = requirement[i];
    cards.push_back(std::move(c));
  }
  return cards;
}

// The result owns nothing and is valid only while the owning list keeps its objects. Moving that
// list is harmless, since the objects stay where they are on the heap.
template <class T>
std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& owned) {
  std::vector<T*> list;
  for (const auto& p : owned) list.push_back(p.get());
  return list;
}

}  // namespace

// Assets live for the whole run, like the definition assets they stand for.
const std::vector<Monster*>& MonsterAssets() {
  // The owning list must be initialised before the pointer list that is made from it. Both are
  // static, so the work is done once and the pointers hold until the program ends.
  static const auto owned = MakeMonsters();
  static const std::vector<Monster*> list = Pointers(owned);
  return list;
}

// Reads the table directly, so asking for a colour doesn't build the monsters. An unknown kind
// gives 0, which is also the value of plain black.
unsigned MonsterBodyColor(int kind) { return kind >= 0 && kind < 24 ? kMonsters[kind].look.color : 0; }

namespace {

// A reset before the first use leaves the building to that use.
std::atomic<bool> cardsBuilt{false};

// The authored cards and the run's copy, which the lobby's profile load changes.
struct Cards {
  // Only ever read after it is built, as the source for the first copy and for each reset. The
  // list points into the run's copy, not into this one.
  std::vector<std::unique_ptr<Card>> authored = MakeCards();
  std::vector<std::unique_ptr<Card>> run;
  std::vector<Card*> list;
};

Cards& CardStore() {
  // Each card is copied by value, so changes to one set don't reach the other. Returning the
  // struct keeps the pointers in its list valid, because the cards themselves are on the heap. The
  // flag is raised last, once both sets are filled.
  static Cards c = [] {
    Cards s;
    for (const auto& card : s.authored) s.run.push_back(std::make_unique<Card>(*card));
    s.list = Pointers(s.run);
    cardsBuilt = true;
    return s;
  }();
  return c;
}

}  // namespace

const std::vector<Card*>& CardAssets() { return CardStore().list; }

// Overwrites the cards' contents instead of making new ones, so lists and pointers held elsewhere
// see the authored values again.
void ResetCardAssets() {
  // Without this check a reset before first use would build both sets just to copy equal values
  // over each other.
  if (!cardsBuilt) return;
  Cards& c = CardStore();
  // Both sets have the same length and order, because the run's copy was made card by card from
  // the authored one.
  for (size_t i = 0; i < c.run.size(); ++i) *c.run[i] = *c.authored[i];
}

}  // namespace gh::content
