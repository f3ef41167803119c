// The battle's turret menu, rope maker and their widgets.
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "battle/GameManager.h"
#include "content/Affordability.h"
#include "content/BattleHud.h"
#include "content/BattleParts.h"
#include "content/RopeParts.h"
#include "content/TurretBodies.h"
#include "content/Turrets.h"
#include "content/UiKit.h"
#include "defenders/BuildSpot.h"
#include "defenders/RopeMaker.h"
#include "data/Turret.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ui/widgets.h"
#include "shared/TutorialDispatch.h"

namespace gh::content {
namespace {

// Opaque: the description and the info line lie over the field's own labels.
constexpr glm::vec4 kPanelBack{0.086f, 0.133f, 0.18f, 1.0f};
// The index is the option number k handed to TurretOptions and TurretChanges, and it also picks
// the spot, colour and price in AddDefenders. Reordering these names alone would put labels on the
// wrong actions; index 3 is the sale, which has no price.
const char* const kOptionNames[4] = {"Speed", "Range", "Damage", "Sell"};

// Tints the mode buttons while their mode is on and says what to do next.
class DefenderHud : public Behaviour {
 public:
  Ref<TurretSpawn> spawn;
  Ref<RopeMaker> rope;
  Ref<ui::Image> setupImage, ropeImage;
  Ref<ui::Label> hint;
  Ref<GameObject> hintPanel;
  // The defaults are fully transparent, so both colours must be set before the first Update.
  glm::vec4 normal{0}, active{0};

  // Polls both modes each frame, so a mode change does not have to notify the buttons. The Refs
  // are checked first, as a target may be unset. If both modes were on, both buttons would light
  // but the hint would speak for turrets, since placing is tested first.
  void Update() override {
    const bool placing = spawn && spawn->turretSpawnClicked;
    const bool roping = rope && rope->makeRope;
    if (setupImage) setupImage->color = placing ? active : normal;
    if (ropeImage) ropeImage->color = roping ? active : normal;
    if (ui::Label* h = hint.get()) {
      // The guided steps' words, while up, are the one instruction on screen.
      TutorialDispatch* guide = spawn ? spawn->tutorialManager : nullptr;
      const bool quiet = guide && guide->StepWordsShown();
      h->text = quiet      ? ""
                : placing  ? "Tap open ground to build a turret"
                : roping ? (rope->firstPointSet ? "Drag across the road and lift your finger"
                                                : "Press on open ground to set the first post")
                         : "";
      if (GameObject* panel = hintPanel.get()) panel->SetActive(!h->text.empty());
    }
  }
};

// A round image with a picture (its first child) and a caption.
ui::Button* IconButton(const std::string& name, Transform* parent, glm::vec2 at, float size, const char* sprite,
                       const std::string& caption, glm::vec4 color, float minType = 32) {
  // A corner radius of half the size turns the square into a circle. At size 150 the picture is 93
  // wide and sits 15 above the centre, leaving the foot for the caption.
  ui::Image* back = UiImage(name, parent, {0.5f, 0.5f}, at, {size, size}, color, size * 0.5f);
  ui::Image* icon = UiImage("Icon", &back->transform(), {0.5f, 0.5f}, {0, size * 0.1f}, {size * 0.62f, size * 0.62f},
                            glm::vec4(1), size * 0.31f);
  icon->raycastTarget = false;
  if (sprite) icon->sprite = Sprite{sprite};
  // Never under 11 px on a small phone (32 canvas units at full scale).
  const float type = std::max(minType, size * 0.18f);
  // At size 150 the scaled type would be 27, so the minimum of 32 wins; scaling takes over above a
  // size of about 178.
  auto* label = UiLabel("Cost", &back->transform(), {0.5f, 0}, {0, size * 0.17f}, {size * 0.8f, size * 0.24f}, caption,
                        type, Hex(0xFFD24A));
  label->raycastTarget = false;
  return back->gameObject->AddComponent<ui::Button>();
}

// A flat ring of boxes in the xz plane.
MeshRef RingMesh(float radius, float width, int pieces, glm::vec4 color) {
  // Each box is as long as the chord between neighbours, 2r sin(pi / pieces), plus 8 percent so
  // the corners overlap without gaps. With radius 2.4 and 24 pieces that is 0.627, stretched to
  // 0.677. The yaw equals the box's angle, so its length lies along the circle and its width runs
  // outward.
  mesh::Builder b;
  const float len = 2 * radius * std::sin(3.14159265f / pieces) * 1.08f;
  for (int i = 0; i < pieces; ++i) {
    const float a = 360.0f * i / pieces;
    const float r = glm::radians(a);
    b.Add(mesh::Box({len, 0.05f, width}, color), {radius * std::sin(r), 0, radius * std::cos(r)}, a);
  }
  return b.Build();
}

// The range circle: radius RADIUS_DIVISION_VALUE in its own x-y plane, so that
// scaling x and y by range / RADIUS_DIVISION_VALUE draws the range on the ground.
GameObject* RangeCircle() {
  const float r = TurretSpawn::RADIUS_DIVISION_VALUE;
  // Both meshes are built once and shared by later circles. They are tipped from the ground plane
  // into x-y here, and the object's 90 degree turn lays them flat again, so local x and y become
  // the ground axes.
  static const MeshRef disc = mesh::Builder()
                                  .Add(mesh::Disc(r, 48, {0.55f, 0.85f, 1.0f, 1}),
                                       glm::rotate(glm::mat4(1), glm::radians(-90.0f), glm::vec3(1, 0, 0)))
                                  .Build();
  static const MeshRef edge = mesh::Builder()
                                  .Add(RingMesh(r * 0.985f, 0.05f, 48, {0.85f, 0.95f, 1.0f, 1}),
                                       glm::rotate(glm::mat4(1), glm::radians(-90.0f), glm::vec3(1, 0, 0)))
                                  .Build();
  GameObject* o = NewObject("TurretRange");
  o->layer = LayerMask::IgnoreRaycast;
  o->transform.localPosition = {0, 0.12f, 0};
  o->transform.SetLocalEulerAngles({90, 0, 0});
  auto* fill = o->AddComponent<MeshRenderer>();
  fill->mesh = disc;
  fill->unlit = true;
  fill->tint.a = 0.22f;
  GameObject* rim = NewObject("Edge", &o->transform);
  // After that turn local -z points up, so this lifts the edge 0.02 above the fill and keeps the
  // two from flickering through each other.
  rim->transform.localPosition = {0, 0, -0.02f};
  auto* er = rim->AddComponent<MeshRenderer>();
  er->mesh = edge;
  er->unlit = true;
  er->tint.a = 0.85f;
  o->SetActive(false);
  return o;
}

GameObject* PlacementMarker() {
  static const MeshRef frame = [] {
    const glm::vec4 c(1.0f, 0.86f, 0.3f, 1);
    mesh::Builder b;
    for (int side = 0; side < 4; ++side) {
      const float yaw = 90.0f * side;
      const float r = glm::radians(yaw);
      b.Add(mesh::Box({1.6f, 0.1f, 0.35f}, c),
            {2.4f * std::sin(r) + 1.6f * std::cos(r), 0, 2.4f * std::cos(r) - 1.6f * std::sin(r)}, yaw);
      b.Add(mesh::Box({1.6f, 0.1f, 0.35f}, c),
            {2.4f * std::sin(r) - 1.6f * std::cos(r), 0, 2.4f * std::cos(r) + 1.6f * std::sin(r)}, yaw);
    }
    b.Add(mesh::Disc(0.45f, 12, c), {0, 0.02f, 0});
    return b.Build();
  }();
  GameObject* o = NewObject("TurretIndicator");
  o->layer = LayerMask::IgnoreRaycast;
  o->transform.localPosition = {0, 0.15f, 0};
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = frame;
  r->unlit = true;
  o->SetActive(false);
  return o;
}

// Makes one hidden effect object to be played later: playOnAwake is off and the object starts
// inactive. An empty flash mesh leaves out the renderer, so only the pieces show.
ParticleSystem* Burst(const char* name, const MeshRef& flash, unsigned pieceColor, int pieces, float speed, float size,
                      float gravity, float upward, float duration, float grow) {
  GameObject* o = NewObject(name);
  o->layer = LayerMask::IgnoreRaycast;
  if (flash) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = flash;
    r->unlit = true;
    r->tint.a = 0.8f;
  }
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->duration = duration;
  ps->fade = true;
  ps->flashGrow = grow;
  ps->pieceMesh = mesh::Box({1, 1, 1}, Hex(pieceColor));
  ps->burstCount = pieces;
  ps->pieceSpeed = speed;
  ps->pieceSize = size;
  ps->gravity = gravity;
  ps->upward = upward;
  o->SetActive(false);
  return ps;
}

}  // namespace

// Builds the turret and rope interface and wires it to its two controllers, TurretSpawn and
// RopeMaker. It needs a scene and a canvas and otherwise only logs; the game manager, option block
// and options bar may be absent. Run it after the rest of the HUD exists, since Blur, PauseBlock
// and Coins are looked up by name on the canvas.
void AddDefenders(BattleRefs& refs) {
  if (!refs.scene || !refs.canvas) {
    Log("AddDefenders: no scene or canvas to build into");
    return;
  }
  Scene& s = *refs.scene;
  Transform* canvas = &refs.canvas->transform;
  TurretAssets();  // registers the turret icons
  RegisterMenuIcons();

  // The menu sits on the battle driver's object, which the intro hands over:
  // the generator finds the set-up dust there when the tower lands.
  GameObject* menuHost = refs.gameManager ? refs.gameManager->gameObject : s.CreateObject("TurretSpawn");
  auto* spawn = menuHost->AddComponent<TurretSpawn>();
  auto* ropeMaker = s.CreateObject("RopeMaker")->AddComponent<RopeMaker>();
  spawn->ropeMaker = ropeMaker;
  ropeMaker->turretSpawn = spawn;
  // Copied once, so the game manager needs its tutorialManager before this call; DefenderHud takes
  // null to mean no guide.
  if (refs.gameManager) {
    spawn->tutorialManager = refs.gameManager->tutorialManager;
    ropeMaker->tutorialManager = refs.gameManager->tutorialManager;
  }

  // The turret set-up in the right-edge action block the driver fades in; the
  // rope third on the options bar, after pause and speed.
  Transform* block = refs.optionObj ? &refs.optionObj->gameObject->transform : canvas;
  Transform* bar = refs.optionsBar ? &refs.optionsBar->transform : block;
  const glm::vec4 buttonColor = Hex(0x16222E, 0.9f), activeColor = Hex(0x3A8A4A, 0.95f);
  ui::Button* setup = IconButton("TurretSetupButton", block, {0, 120}, 150, "BuildIcon", "Turret", buttonColor);
  ui::Button* ropeButton =
      IconButton("RopeButton", bar, {0, 0}, 136, "RopeIcon", std::to_string(RopeMaker::kRopeCost), Hex(0x2E4057));
  // Slots count from zero, so 2 is the third; the button hangs from the bar's top edge, hence the
  // negative offset. With no bar it keeps the centre anchor from IconButton.
  if (refs.optionsBar) {
    auto* rt = ropeButton->gameObject->GetComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->anchoredPosition = {0, -OptionsBarSlot(2)};
  }
  // Null entries are kept out: the bar is added only if present, and the named blocks only if the
  // canvas has them already.
  spawn->keepClearOf = {setup->gameObject};
  if (refs.optionsBar) spawn->keepClearOf.push_back(refs.optionsBar);
  for (const char* hud : {"PauseBlock", "Coins"})
    if (Transform* t = canvas->Find(hud)) spawn->keepClearOf.push_back(t->gameObject);
  // The listeners capture Refs and not raw pointers, so a tap after the controller is gone does
  // nothing.
  Ref<TurretSpawn> spawnRef(spawn);
  Ref<RopeMaker> ropeRef(ropeMaker);
  setup->AddListener([spawnRef] {
    if (TurretSpawn* t = spawnRef.get()) t->TurretSpawnClicked();
  });
  ropeButton->AddListener([ropeRef] {
    if (RopeMaker* r = ropeRef.get()) r->StartRope();
  });
  // The back is the mode light (DefenderHud): only the picture and price grey.
  auto* ropeGrey = ropeButton->gameObject->AddComponent<GreyWhenUnaffordable>();
  ropeGrey->includeSelf = false;
  ropeGrey->price = [] { return RopeMaker::kRopeCost; };

  // Menus go under the end screen's dimmer, which must cover them.
  int menuIndex = canvas->childCount();
  if (Transform* blur = canvas->Find("Blur")) menuIndex = blur->GetSiblingIndex();
  // Each call takes the next place, so the menus keep their order and push the dimmer up. If Blur
  // is at 7, the hint, ring and panel land at 7, 8 and 9, and Blur ends at 10.
  auto underEndScreen = [&](GameObject* o) { o->transform.SetSiblingIndex(menuIndex++); };

  GameObject* hintObj = UiRect("ModeHint", canvas, {0.5f, 1}, {0, -235}, {1100, 70});
  UiImage("Back", &hintObj->transform, {0.5f, 0.5f}, {0, 0}, {1100, 70}, Hex(0x16222E, 0.75f), 35)->raycastTarget =
      false;
  ui::Label* hint = UiLabel("Text", &hintObj->transform, {0.5f, 0.5f}, {0, 0}, {1080, 64}, "", 36);
  hintObj->SetActive(false);
  underEndScreen(hintObj);

  // The ring of equipped turrets; SetupSpawnUI lays it out at the start.
  spawn->selectionCircleRadius = 150;
  // The ring has no size of its own, so its centred children are placed around one point and
  // moving the ring moves them all.
  GameObject* ring = UiRect("TurretRing", canvas, {0, 0}, {960, 540}, {0, 0});
  UiImage("Hub", &ring->transform, {0.5f, 0.5f}, {0, 0}, {34, 34}, Hex(0xFFD24A, 0.9f), 17)->raycastTarget = false;
  // i is the slot in the turrets list, and the buttons and icons are pushed in the same order, so
  // one index serves all three lists.
  for (int i = 0; i < 5; ++i) {
    ui::Button* b =
        IconButton("RingButton" + std::to_string(i), &ring->transform, {0, 0}, 140, nullptr, "", Hex(0x16222E, 0.92f));
    b->AddListener([spawnRef, i] {
      if (TurretSpawn* t = spawnRef.get()) t->SpawnTurret(i);
    });
    b->gameObject->AddComponent<GreyWhenUnaffordable>()->price = [spawnRef, i] {
      TurretSpawn* t = spawnRef.get();
      // The bounds check comes before the element is read, as the list may hold fewer than five
      // turrets; an empty slot gives -1 in place of a price.
      return t && i < static_cast<int>(t->turrets.size()) && t->turrets[i] ? t->turrets[i]->COST() : -1;
    };
    spawn->turretSpawnTurrets.push_back(b->gameObject);
    // Relies on the child name set in IconButton; renaming it there breaks this lookup.
    spawn->turretSpawnIcons.push_back(b->gameObject->Find("Icon")->GetComponent<ui::Image>());
  }
  ring->SetActive(false);
  underEndScreen(ring);
  spawn->turretSelectUI = ring;

  // The option panel of a placed turret: four options around it, a confirm
  // button in each option's place, and the description box above.
  GameObject* panel = UiRect("TurretPanel", canvas, {0, 0}, {960, 540}, {0, 0});
  // Top left, top right, bottom left, bottom right, in the order of kOptionNames. With buttons 136
  // wide, neighbours stand 100 apart.
  const glm::vec2 spots[4] = {{-118, 118}, {118, 118}, {-118, -118}, {118, -118}};
  const glm::vec4 optionColors[4] = {Hex(0x2F6FB0), Hex(0x3A8A4A), Hex(0xB0442F), Hex(0xB08A2F)};
  for (int k = 0; k < 4; ++k) {
    ui::Button* option = UiButton(std::string("Option") + kOptionNames[k], &panel->transform, {0.5f, 0.5f}, spots[k],
                                  {136, 136}, kOptionNames[k], optionColors[k], 32);
    option->gameObject->GetComponent<ui::Image>()->cornerRadius = 68;
    option->AddListener([spawnRef, k] {
      if (TurretSpawn* t = spawnRef.get()) t->TurretOptions(k);
    });
    // Shares the option's exact place and starts hidden, so the first tap can only land on the
    // option and the change needs a second one.
    ui::Button* confirm = UiButton(std::string("Confirm") + kOptionNames[k], &panel->transform, {0.5f, 0.5f}, spots[k],
                                   {136, 136}, k == 3 ? "\u2713 Sell" : "\u2713 Buy", Hex(0x2E9A48), 32);
    confirm->gameObject->GetComponent<ui::Image>()->cornerRadius = 68;
    confirm->AddListener([spawnRef, k] {
      if (TurretSpawn* t = spawnRef.get()) t->TurretChanges(k);
    });
    confirm->gameObject->SetActive(false);
    if (k < 3) {
      // Worked out on each query, so the price follows whichever turret is selected and its
      // current cost; option and confirm share it and grey together. No turret gives -1.
      auto levelUpPrice = [spawnRef, k] {
        TurretSpawn* t = spawnRef.get();
        if (!t || !t->turret) return -1;
        return k == 0 ? t->turret->SCost : k == 1 ? t->turret->RCost : t->turret->DCost;
      };
      option->gameObject->AddComponent<GreyWhenUnaffordable>()->price = levelUpPrice;
      confirm->gameObject->AddComponent<GreyWhenUnaffordable>()->price = levelUpPrice;
    }
    spawn->options.push_back(option->gameObject);
    spawn->optionConfirmations.push_back(confirm->gameObject);
  }
  // The options reach from -186 to 186 in height. This box starts at 235 and the summary strip
  // below ends at -216, so neither overlaps them.
  GameObject* window = UiRect("StatsWindow", &panel->transform, {0.5f, 0.5f}, {0, 330}, {800, 190});
  // The box takes taps, so reading it does not close the panel behind it.
  UiImage("Back", &window->transform, {0.5f, 0.5f}, {0, 0}, {800, 190}, kPanelBack, 24);
  spawn->statsTitle = UiLabel("Title", &window->transform, {0.5f, 1}, {0, -32}, {760, 50}, "", 38, Hex(0xFFD24A));
  spawn->statsDetail = UiLabel("Detail", &window->transform, {0.5f, 0.5f}, {0, -22}, {760, 120}, "", 32);
  window->SetActive(false);
  spawn->statsDisplayWindow = window;
  GameObject* summary = UiRect("StatsSummary", &panel->transform, {0.5f, 0.5f}, {0, -250}, {860, 68});
  UiImage("Back", &summary->transform, {0.5f, 0.5f}, {0, 0}, {860, 68}, kPanelBack, 20);
  spawn->statsSummary = UiLabel("Text", &summary->transform, {0.5f, 0.5f}, {0, 0}, {840, 64}, "", 32, Hex(0xFFE9A8));
  panel->SetActive(false);
  underEndScreen(panel);
  spawn->turretStatsUI = panel;

  // On the field: the range circle, the placement marker and the two effects.
  spawn->turretRange = RangeCircle();
  spawn->turretIndicator = PlacementMarker();
  GameObject* tint = NewObject("BuildSpotTint");
  tint->layer = LayerMask::IgnoreRaycast;
  tint->AddComponent<BuildSpotTint>()->menu = spawn;
  static const MeshRef levelRing = RingMesh(2.4f, 0.3f, 24, Hex(0xFFD24A));
  static const MeshRef dustRing = RingMesh(2.0f, 0.6f, 16, Hex(0xB89A70));
  spawn->levelUpParticle = Burst("LevelUpEffect", levelRing, 0xFFD24A, 16, 3.5f, 0.35f, -2.0f, 1.0f, 1.0f, 0.6f);
  spawn->turretSetupDust = Burst("TurretSetupDust", dustRing, 0x9A8060, 16, 7.0f, 0.7f, 10.0f, 0.35f, 0.8f, 1.4f);

  // The rope trap.
  ropeMaker->ropeEnd1 = RopePost(true);
  ropeMaker->ropeEnd2 = RopePost(false);
  ropeMaker->mousePointer = RopePointer(nullptr);
  ropeMaker->lightningParticle = RopeLightning();
  // The pause menu sets the lightning's volume on this hidden copy; each strike copies it.
  if (GameObject* sample = Instantiate(ropeMaker->lightningParticle, glm::vec3(0, -100, 0), glm::quat(1, 0, 0, 0))) {
    sample->name = "RopeParticle";
    sample->SetActive(false);
    ropeMaker->lightningSource = sample->GetComponent<AudioSource>();
    if (refs.gameManager) refs.gameManager->ropeParticle = sample;
  }

  // On an object of its own, because Update switches the hint panel off and on.
  auto* hud = s.CreateObject("DefenderHud")->AddComponent<DefenderHud>();
  hud->spawn = spawn;
  hud->rope = ropeMaker;
  hud->setupImage = setup->gameObject->GetComponent<ui::Image>();
  hud->ropeImage = ropeButton->gameObject->GetComponent<ui::Image>();
  hud->hint = hint;
  hud->hintPanel = hintObj;
  // Update writes one of these two colours to both backs each frame, replacing whatever IconButton
  // gave them.
  hud->normal = buttonColor;
  hud->active = activeColor;

  if (refs.gameManager) refs.gameManager->turretSpawn = spawn;
}

}  // namespace gh::content
