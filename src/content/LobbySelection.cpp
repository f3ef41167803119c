// The mode selection screen: three biome cards with their locks, pictures,
// progress, difficulty and level choices and the equipped turrets.
#include <string>

#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "data/Card.h"
#include "data/ModeDetails.h"
#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);
const char* kCardTitles[3] = {"GRASSLANDS", "SNOWLANDS", "DUNES"};
const unsigned kCardColors[3] = {0x2E6B3F, 0x3F6A8A, 0x9A7A3A};

// A frame of four thin bars along the edges of parent.
GameObject* Frame(const std::string& name, Transform* parent, float thickness, glm::vec4 color) {
  GameObject* f = UiRect(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  f->GetComponent<ui::RectTransform>()->Stretch();
  struct Edge {
    glm::vec2 aMin, aMax, size, pivot;
  };
  const Edge edges[4] = {{{0, 1}, {1, 1}, {2 * thickness, thickness}, {0.5f, 0}},
                         {{0, 0}, {1, 0}, {2 * thickness, thickness}, {0.5f, 1}},
                         {{0, 0}, {0, 1}, {thickness, 0}, {1, 0.5f}},
                         {{1, 0}, {1, 1}, {thickness, 0}, {0, 0.5f}}};
  for (const Edge& e : edges) {
    GameObject* bar = UiRect("Edge", &f->transform, {0, 0}, {0, 0}, e.size);
    auto* rt = bar->GetComponent<ui::RectTransform>();
    rt->anchorMin = e.aMin;
    rt->anchorMax = e.aMax;
    rt->pivot = e.pivot;
    auto* edge = bar->AddComponent<ui::Image>();
    edge->color = color;
    edge->raycastTarget = false;  // a frame is drawn over a button, never instead of it
  }
  return f;
}

// A drop-down a finger high (124 units: 44 px on a small phone) with its
// caption on its face; tapping the face opens the list.
ui::Dropdown* Chooser(const std::string& name, Transform* parent, float y, const std::string& caption) {
  ui::Image* face = UiImage(name, parent, {0.5f, 0.5f}, {0, y}, {490, 124}, Hex(0x0A121A, 0.9f), 20);
  face->gameObject->AddComponent<ui::Button>();
  auto* list = face->gameObject->AddComponent<ui::Dropdown>();
  auto* label =
      UiLabel(name + "Caption", &face->transform(), {0.5f, 1}, {0, -24}, {440, 40}, caption, 32, Hex(0x9FB0C0));
  label->raycastTarget = false;
  list->caption = UiLabel("Value", &face->transform(), {0.5f, 0.5f}, {0, -16}, {360, 60}, "", 40, kText);
  UiLabel("Open", &face->transform(), {1, 0.5f}, {-36, -16}, {50, 60}, "\u25BC", 34, Hex(0x9FB0C0));
  list->visibleItems = 5;
  return list;
}

using Step = ui::AnimationStep;
using Prop = ui::AnimationStep::Property;

Step At(const std::string& target, Prop p, float to, float duration = 0, Ease ease = Ease::Linear) {
  Step s;
  s.target = target;
  s.property = p;
  s.to = glm::vec4(to);
  s.duration = duration;
  s.ease = ease;
  return s;
}

void AddCard(LobbyRefs& refs, Transform* screen, int i) {
  ModeDetails* modes = refs.modes;
  const float x = (i - 1) * 580.0f;
  GameObject* card = UiRect("Card" + std::to_string(i), screen, {0.5f, 0.5f}, {x, 10}, {540, 760});
  ui::Image* back = card->AddComponent<ui::Image>();
  back->color = Hex(kCardColors[i], 0.95f);
  back->cornerRadius = 30;
  // The whole card is its button; the controls on it sit above and take their own touches.
  GameObject* hit = UiRect("Card" + std::to_string(i) + "Button", &card->transform, {0.5f, 0.5f}, {0, 0}, {540, 760});
  hit->AddComponent<ui::Image>()->color = Hex(0xFFFFFF, 0.0f);
  hit->AddComponent<ui::Button>()->AddListener([modes, i] { modes->CardOpen(i); });
  Frame("Highlight", &card->transform, 10, kGold)->SetActive(false);

  UiLabel("Name", &card->transform, {0.5f, 1}, {0, -36}, {500, 64}, kCardTitles[i], 46, Hex(0xFFFFFF));

  // The biome picture; small and plain until the card unlocks.
  ui::Image* type = UiImage("Type", &card->transform, {0.5f, 1}, {0, -195}, {228, 200}, Hex(0xFFFFFF, 1), 0);
  type->raycastTarget = false;  // the card's button lies under it
  GameObject* outline = Frame("Outline", &type->transform(), 8, Hex(0xFFFFFF));
  outline->SetActive(false);
  modes->types[i] = type;

  GameObject* lock = UiRect("Lock", &card->transform, {0.5f, 1}, {0, -195}, {300, 200});
  lock->AddComponent<ui::Image>()->color = Hex(0x222A33);
  lock->GetComponent<ui::Image>()->raycastTarget = false;
  UiLabel("LockIcon", &lock->transform, {0.5f, 0.5f}, {0, 30}, {280, 80}, "LOCKED", 48, kGold);
  const int requirement = modes->cards[i] ? modes->cards[i]->levelRequirement : 1;
  UiLabel("LockText", &lock->transform, {0.5f, 0.5f}, {0, -35}, {280, 60}, "Level " + std::to_string(requirement), 36,
          kText);
  modes->locks[i] = lock;

  modes->progress[i] = UiLabel("Progress", &card->transform, {0.5f, 1}, {0, -322}, {500, 44}, "Locked", 32, kText);
  modes->skullTexts[i] = UiLabel("Skulls", &card->transform, {0.5f, 1}, {0, -362}, {500, 40}, "", 32, kGold);

  // Difficulty and level, usable while the card is open.
  GameObject* details = UiRect("Details", &card->transform, {0.5f, 0.5f}, {0, -150}, {540, 270});
  UiGroup(details, 0.35f, false);
  ui::Dropdown* difficulty = Chooser("Card" + std::to_string(i) + "Difficulty", &details->transform, 67, "Difficulty");
  difficulty->AddItems({"Easy", "Normal", "Hard"});
  difficulty->Setup();
  // Kept on the card as soon as it is chosen, saved with the lobby.
  difficulty->onValueChanged.push_back([modes, i](int v) {
    if (modes->cards[i]) modes->cards[i]->DifficultySelected(v);
  });
  modes->dropDowns[i] = difficulty;
  modes->levelSelector[i] = Chooser("Card" + std::to_string(i) + "Level", &details->transform, -67, "Level");

  // Five slots showing the equipped turrets.
  std::array<ui::Image*, 5>* slots = i == 0 ? &modes->card1 : i == 1 ? &modes->card2 : &modes->card3;
  for (int k = 0; k < 5; ++k) {
    UiImage("SlotBack" + std::to_string(k), &card->transform, {0.5f, 0}, {(k - 2) * 92.0f, 50}, {82, 82},
            Hex(0x0A121A, 0.6f), 14)
        ->raycastTarget = false;
    ui::Image* slot = UiImage("Slot" + std::to_string(k), &card->transform, {0.5f, 0}, {(k - 2) * 92.0f, 50}, {76, 76},
                              Hex(0xFFFFFF), 0);
    slot->raycastTarget = false;
    slot->gameObject->SetActive(false);
    (*slots)[k] = slot;
  }

  // Open: framed, a little larger, its choices usable. Closed: the reverse.
  auto* anim = card->AddComponent<ui::StateAnimator>();
  anim->AddState("SelectOpen",
                 {{At("Highlight", Prop::Active, 1), At("Details", Prop::Interactable, 1),
                   At("Details", Prop::Alpha, 1, 0.2f), At("", Prop::Scale, 1.05f, 0.2f, Ease::OutBack)}});
  anim->AddState("SelectClose", {{At("Highlight", Prop::Active, 0), At("Details", Prop::Interactable, 0),
                                  At("Details", Prop::Alpha, 0.35f, 0.2f), At("", Prop::Scale, 1, 0.2f)}});
  modes->cardAnimations[i] = anim;
}

}  // namespace

void BuildSelectionScreen(LobbyRefs& refs) {
  ModeDetails* modes = refs.modes;
  GameObject* screen = UiRect("SelectionScreen", refs.canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  screen->GetComponent<ui::RectTransform>()->Stretch();
  UiGroup(screen, 0, false);
  UiImage("Back", &screen->transform, {0.5f, 0.5f}, {0, 0}, {4000, 2000}, Hex(0x16222E), 0)->raycastTarget = true;
  UiLabel("Title", &screen->transform, {0.5f, 1}, {0, -70}, {1200, 100}, "CHOOSE A MODE", 70, kGold);
  for (int i = 0; i < 3; ++i) AddCard(refs, &screen->transform, i);

  ui::Button* back =
      UiButton("SelectionBackButton", &screen->transform, {0, 1}, {170, -70}, {260, 100}, "BACK", Hex(0x2E4057), 46);
  back->AddListener([modes] { modes->UnloadSelectionScreen(); });
  ui::Button* start =
      UiButton("StartButton", &screen->transform, {0.5f, 0}, {0, 78}, {420, 116}, "START", Hex(0x3A9A4A), 60);
  start->AddListener([modes] { modes->LoadLevel(); });
  screen->SetActive(false);

  // The screen and the home screen cross-fade; the animator sits on the
  // canvas, which holds both (the screen inside the window stack).
  auto* anim = refs.canvas->gameObject->AddComponent<ui::StateAnimator>();
  anim->AddState("ScreenIn",
                 {{At("Windows/SelectionScreen", Prop::Active, 1), At("Windows/SelectionScreen", Prop::Interactable, 1),
                   At("Windows/SelectionScreen", Prop::Alpha, 1, 0.3f), At("Lobby", Prop::Interactable, 0),
                   At("Lobby", Prop::Alpha, 0, 0.3f)}});
  anim->AddState("ScreenOut", {{At("Windows/SelectionScreen", Prop::Interactable, 0),
                                At("Windows/SelectionScreen", Prop::Alpha, 0, 0.25f),
                                At("Windows/SelectionScreen", Prop::Active, 0, 0.25f),
                                At("Lobby", Prop::Interactable, 1), At("Lobby", Prop::Alpha, 1, 0.25f)}});
  modes->selectionScreen = anim;
}

}  // namespace gh::content
