// The workshop's screen inside its lobby panel: a guns tab with the fourteen
// part displays and the three guns they assemble, a tower tab, and below
// player level 50 a closed panel with a preview of the guns.
#include <array>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/BodyIcons.h"
#include "content/HeroGuns.h"
#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "lobby/MainMenu.h"
#include "platform/mesh.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);
const glm::vec4 kDark = Hex(0x16222E);
const glm::vec4 kLight = Hex(0xDCDDE1);
const glm::vec4 kSlot = Hex(0x0F1A24, 0.9f);

// Each gun's colours, matching its model.
const unsigned kGunColor[3] = {0xF28C28, 0x3C6FB0, 0x4E5B31};
// Indexed by part kind, the same number that names a slot, picks its picture and places it in
// gunPartsGO, so reordering the names alone would mislabel the slots.
const char* const kPartNames[MainMenu::kGunParts] = {"Barrel", "Body",   "Stock",  "Grip",        "Twin Barrel",
                                                     "Drum",   "Casing", "Handle", "Long Barrel", "Scope",
                                                     "Frame",  "Bolt",   "Lens",   "Butt"};

// A small 3D piece per part kind, in its gun's colour.
Sprite PartPicture(int kind) {
  const std::string name = "GunPart" + std::to_string(kind);
  // The sprite registry serves as the cache: a size above zero means this kind was registered by
  // an earlier call, so its mesh is not built again.
  if (ui::SpriteSize(name).x > 0) return ui::SpriteNamed(name);
  // Kinds 0 to 3 take the first gun's colour, 4 to 7 the second's and 8 upward the third's.
  int gun = kind < 4 ? 0 : kind < 8 ? 1 : 2;
  glm::vec4 main = Hex(kGunColor[gun]), steel = Hex(0x3A3F47), bright = Hex(0xC8D2DC);
  mesh::Builder b;
  // Shapes repeat every four kinds. Kind 9 gives 9 % 4 = 1, a striped block in the third gun's
  // colour; kind 13 gives the same block, so only the yaw below tells those two apart: 265 degrees
  // against 365.
  switch (kind % 4) {
    case 0:  // a tube
      b.Add(mesh::Cylinder(0.25f, 2.0f, 10, steel), glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0}));
      b.Add(mesh::Cylinder(0.32f, 0.3f, 10, main), glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0}));
      break;
    case 1:  // a block with a stripe
      b.Add(mesh::Box({1.0f, 0.7f, 1.6f}, main), glm::vec3(0));
      b.Add(mesh::Box({1.05f, 0.15f, 1.2f}, bright), glm::vec3(0, 0.3f, 0));
      break;
    case 2:  // a wedge-like stock
      b.Add(mesh::Box({0.6f, 0.9f, 1.4f}, main), glm::vec3(0), 0, {1, 1, 1});
      b.Add(mesh::Cone(0.45f, 0.8f, 4, steel), glm::vec3(0, 0.45f, 0));
      break;
    default:  // a ring and knob
      b.Add(mesh::Sphere(0.55f, 4, 10, main), glm::vec3(0));
      b.Add(mesh::Cylinder(0.2f, 0.9f, 8, bright), glm::vec3(0, 0.3f, 0));
      break;
  }
  ui::IconSource source;
  source.parts.push_back({b.Build(), glm::mat4(1), glm::vec4(1)});
  source.view.width = source.view.height = 128;
  source.view.yawDegrees = 40 + 25 * kind;  // no two alike
  // Registered under the name tested at the top, which is what lets the next call return early.
  // The source is moved from here and must not be read afterwards.
  ui::RegisterIconSprite(name, std::move(source));
  return ui::SpriteNamed(name);
}

// A button that no longer takes touches (a gun already built) turns grey.
class GreyWhenDone : public Behaviour {
 public:
  ui::Button* button = nullptr;
  ui::Image* image = nullptr;
  // White only until BuildGunsTab stores the button's own colour here.
  glm::vec4 active{1};
  void LateUpdate() override {
    // Checked each frame, so code that changes interactable need not touch the colour, and the
    // active colour returns if the button is enabled again. A tint set on this image elsewhere is
    // overwritten.
    if (button && image) image->color = button->interactable ? active : Hex(0x4A5560);
  }
};

// A tab button as the workshop paints it: its picture, an inner picture and a text.
ui::Image* Tab(MainMenu* menu, const std::string& name, Transform* parent, glm::vec2 pos, const std::string& text) {
  // The inner picture is 12 units smaller each way, which leaves a 6 unit rim of this outer one
  // showing around it.
  ui::Image* tab = UiImage(name, parent, {0.5f, 0.5f}, pos, {380, 84}, kDark, 24);
  ui::Image* inner = UiImage("Inner", &tab->transform(), {0.5f, 0.5f}, {0, 0}, {368, 72}, kDark, 20);
  inner->raycastTarget = false;
  ui::Label* label = UiLabel("Text", &tab->transform(), {0.5f, 0.5f}, {0, 0}, {368, 72}, text, 40);
  tab->gameObject->AddComponent<ui::Button>();
  // The order of calls sets the index in tabs: BuildWorkshop makes the guns tab first and the
  // tower tab second, in line with the 0 and 1 their listeners pass.
  menu->tabs.push_back({tab, inner, label});
  return tab;
}

// Builds one column per gun and hands the menu what changes with progress: the assembled gun, the
// part pictures and the unlock button, filed by gun number or part kind.
void BuildGunsTab(MainMenu* menu, GameObject* tab) {
  const auto& kinds = MainMenu::GunPartKinds();
  for (int g = 0; g < MainMenu::kGuns; ++g) {
    // Column centres fall at -500, 0 and 500; at 470 wide, that leaves 30 units between
    // neighbours.
    const float x = -500 + 500.0f * g;
    GameObject* col = UiRect("WorkshopGun" + std::to_string(g), &tab->transform, {0.5f, 0.5f}, {x, -40}, {470, 640});
    UiImage("Back", &col->transform, {0.5f, 0.5f}, {0, 0}, {470, 640}, kSlot, 26)->raycastTarget = false;
    UiLabel("Name", &col->transform, {0.5f, 1}, {0, -40}, {440, 60}, HeroGuns()[g].name, 42, kGold);
    // The gun's outline until it is assembled, then the gun itself.
    Sprite picture = GunPicture(g);
    ui::Image* shade = UiImage("Outline", &col->transform, {0.5f, 1}, {0, -165}, {400, 160}, Hex(0x000000, 0.45f));
    shade->sprite = picture;
    shade->raycastTarget = false;
    // Same sprite and rectangle as the outline and created after it, so once activated it covers
    // the dark shape exactly.
    ui::Image* built = UiImage("GunBuilt", &col->transform, {0.5f, 1}, {0, -165}, {400, 160}, glm::vec4(1));
    built->sprite = picture;
    built->raycastTarget = false;
    built->gameObject->SetActive(false);
    menu->guns[g] = built->gameObject;
    // One slot per part it needs; the part shows once at least one is owned.
    const auto& need = kinds[g];
    for (size_t k = 0; k < need.size(); ++k) {
      const int kind = need[k];
      // Three slots to a row. For k = 4 the remainder is 1 and the whole-number quotient is 1,
      // giving x = 0 and y = -455. The division must stay in integers, or the slots would slope
      // downward instead of forming rows.
      const glm::vec2 at(-140 + 140.0f * (k % 3), -315 - 140.0f * static_cast<float>(k / 3));
      GameObject* slot = UiRect("PartSlot" + std::to_string(kind), &col->transform, {0.5f, 1}, at, {124, 124});
      UiImage("Back", &slot->transform, {0.5f, 0.5f}, {0, 0}, {124, 124}, Hex(0x24384C), 18)->raycastTarget = false;
      UiLabel("Name", &slot->transform, {0.5f, 0}, {0, 14}, {124, 24}, kPartNames[kind], 18, Hex(0x8A96A3));
      ui::Image* part =
          UiImage("GunPart" + std::to_string(kind), &slot->transform, {0.5f, 0.5f}, {0, 12}, {84, 84}, glm::vec4(1));
      part->sprite = PartPicture(kind);
      part->raycastTarget = false;
      // A child of the part picture, not of the slot, so the count hides and shows together with
      // the part.
      UiLabel("Count", &part->transform(), {1, 1}, {2, -4}, {70, 34}, "x0", 28, kGold)->align = ui::Label::Align::Right;
      part->gameObject->SetActive(false);
      // Holds one object per kind, so a kind may belong to one gun only; a second slot for it
      // would replace the first here.
      menu->gunPartsGO[kind] = part->gameObject;
    }
    ui::Button* unlock = UiButton("UnlockGun" + std::to_string(g) + "Button", &col->transform, {0.5f, 0}, {0, 58},
                                  {360, 84}, "UNLOCK", Hex(0x3A8A4A), 40);
    // The gun number is captured by value, so each button keeps its own after the loop moves on.
    unlock->AddListener([menu, g] { menu->UnlockGun(g); });
    auto* grey = unlock->gameObject->AddComponent<GreyWhenDone>();
    grey->button = unlock;
    grey->image = unlock->gameObject->GetComponent<ui::Image>();
    // Must follow the image assignment above, and reads the colour UiButton gave before LateUpdate
    // can grey it.
    grey->active = grey->image->color;
    menu->gunUnlockButtons[g] = unlock;
  }
}

// Fills the closed panel with its notice and a preview that stays built but invisible; the two
// buttons ask the menu to open and close it.
void BuildClosed(MainMenu* menu, GameObject* closed) {
  UiLabel("Text", &closed->transform, {0.5f, 0.5f}, {0, 230}, {1300, 160},
          "The workshop opens at player level 50.\nFrom then on, battles yield gun parts to build guns from.", 44,
          kText);
  ui::Button* peek = UiButton("SneakPeekButton", &closed->transform, {0.5f, 0.5f}, {0, 60}, {420, 100}, "SNEAK PEEK",
                              Hex(0x6B5A8A), 42);
  peek->AddListener([menu] { menu->OnSneakPeekButtonClick(true); });
  menu->button = peek;

  // The preview: the three guns waiting to be built.
  GameObject* preview = UiRect("Unlockables", &closed->transform, {0.5f, 0.5f}, {0, -200}, {1300, 340});
  // Starts transparent and closed to touches; the open state below raises both.
  ui::UIGroup* group = UiGroup(preview, 0, false);
  UiImage("Back", &preview->transform, {0.5f, 0.5f}, {0, 0}, {1300, 340}, kSlot, 26);
  for (int g = 0; g < MainMenu::kGuns; ++g) {
    const float x = -420 + 420.0f * g;
    UiImage("PreviewGun" + std::to_string(g), &preview->transform, {0.5f, 0.5f}, {x, 30}, {380, 170}, glm::vec4(1))
        ->sprite = GunPicture(g);
    UiLabel("Name" + std::to_string(g), &preview->transform, {0.5f, 0.5f}, {x, -110}, {400, 50}, HeroGuns()[g].name, 36,
            kGold);
  }
  // Sits inside the preview, so it fades, scales and stops taking touches along with it.
  ui::Button* close =
      UiButton("SneakPeekCloseButton", &preview->transform, {1, 1}, {-40, -40}, {70, 70}, "X", Hex(0x8A3A2E), 36);
  close->AddListener([menu] { menu->OnSneakPeekButtonClick(false); });
  using P = ui::AnimationStep::Property;
  auto* anim = preview->AddComponent<ui::StateAnimator>();
  ui::AnimationState open;
  open.steps.push_back({"", P::Alpha, glm::vec4(1), false, {}, 0.3f, 0, Ease::Linear});
  // Unlike the fade, this step names its starting value, so each opening grows from 0.6 whatever
  // scale the preview was left at.
  open.steps.push_back(
      {"", P::Scale, glm::vec4(1, 1, 1, 0), true, glm::vec4(0.6f, 0.6f, 1, 0), 0.4f, 0, Ease::OutBack});
  open.steps.push_back({"", P::Interactable, glm::vec4(1), false, {}, 0, 0, Ease::Linear});
  anim->AddState("OpenAnim", open);
  ui::AnimationState shut;
  // Takes no time, so the preview stops taking touches at once and not after the quarter-second
  // fade.
  shut.steps.push_back({"", P::Interactable, glm::vec4(0), false, {}, 0, 0, Ease::Linear});
  shut.steps.push_back({"", P::Alpha, glm::vec4(0), false, {}, 0.25f, 0, Ease::Linear});
  shut.steps.push_back({"", P::Scale, glm::vec4(0.6f, 0.6f, 1, 0), false, {}, 0.25f, 0, Ease::InBack});
  anim->AddState("CloseAnim", shut);
  (void)group;
  menu->unlockables = anim;
}

}  // namespace

// Lays the closed and open contents over the same rectangle and stores both in the menu, which can
// then show one or the other.
void BuildWorkshop(LobbyRefs& refs, GameObject* panel) {
  MainMenu* menu = refs.menu;
  Transform* root = &panel->transform;
  GameObject* closed = UiRect("WorkshopClosed", root, {0.5f, 0.5f}, {0, -40}, {1460, 760});
  GameObject* open = UiRect("WorkshopContent", root, {0.5f, 0.5f}, {0, -40}, {1460, 760});
  menu->noWorkshopContent = closed;
  menu->workshopContent = open;
  BuildClosed(menu, closed);

  menu->gunSwapWorkshopButton = Tab(menu, "WorkshopGunsTab", &open->transform, {-200, 320}, "GUNS");
  menu->towerSwapWorkshopButton = Tab(menu, "WorkshopTowerTab", &open->transform, {200, 320}, "TOWER");
  menu->gunSwapWorkshopButton->gameObject->GetComponent<ui::Button>()->AddListener(
      [menu] { menu->SwapBetweenGunAndTower(0); });
  menu->towerSwapWorkshopButton->gameObject->GetComponent<ui::Button>()->AddListener(
      [menu] { menu->SwapBetweenGunAndTower(1); });

  GameObject* guns = UiRect("GunsWorkshop", &open->transform, {0.5f, 0.5f}, {0, 0}, {1460, 760});
  BuildGunsTab(menu, guns);
  menu->gunsWorkshop = guns;

  GameObject* tower = UiRect("TowerWorkshop", &open->transform, {0.5f, 0.5f}, {0, 0}, {1460, 760});
  UiImage("TowerPicture", &tower->transform, {0.5f, 0.5f}, {-300, -60}, {420, 420}, glm::vec4(1))->sprite =
      TowerPicture();
  UiLabel("Text", &tower->transform, {0.5f, 0.5f}, {280, -60}, {700, 300},
          "The tower you defend.\nIts own upgrades are not in the game yet.", 42, kText);
  menu->towerWorkshop = tower;
  // Comes after both tabs and both tab contents are stored in the menu, so that the call finds
  // them set.
  menu->SwapBetweenGunAndTower(0);
  // The closed content is left active, so the workshop appears closed until the two are switched.
  open->SetActive(false);
}

}  // namespace gh::content
