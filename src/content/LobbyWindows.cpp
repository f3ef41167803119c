// The lobby's window stack: the row of screen buttons, the selection screen and
// every panel in one object above the home screen, so that the tutorial can
// raise them above its overlay or lower them under it in one move. And the
// equipment's way to the shop, which a player with no turret yet needs.
#include <vector>

#include "app/LoadingScript.h"
#include "shared/SFX.h"
#include "shared/TextPopup.h"
#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace gh::content {

GameObject* StackWindows(LobbyRefs& refs) {
  Transform* canvas = refs.canvas;
  GameObject* blur = canvas->Find("Blur") ? canvas->Find("Blur")->gameObject : nullptr;
  GameObject* selection = canvas->Find("SelectionScreen") ? canvas->Find("SelectionScreen")->gameObject : nullptr;
  int at = 0;
  const auto& children = canvas->children();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]->gameObject == blur) at = static_cast<int>(i);
  std::vector<GameObject*> panels;
  for (Transform* child : children)
    if (child->gameObject->name.size() > 5 && child->gameObject->name.ends_with("Panel"))
      panels.push_back(child->gameObject);

  GameObject* windows = UiRect("Windows", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  windows->GetComponent<ui::RectTransform>()->Stretch();
  windows->transform.SetSiblingIndex(at);
  // The screen buttons lowest, under the dimmer that comes with every panel.
  GameObject* nav = UiRect("ScreenButtons", &windows->transform, {0.5f, 0.5f}, {0, 0}, {0, 0});
  nav->GetComponent<ui::RectTransform>()->Stretch();
  for (const char* name : {"ShopButton", "EquipmentButton", "WorkshopButton", "MonsterBookButton", "DailyRewardButton"})
    if (Transform* button = refs.home->Find(name)) button->SetParent(&nav->transform, false);
  // Then the selection screen: panels opened from it show above it.
  if (selection) selection->transform.SetParent(&windows->transform, false);
  if (blur) blur->transform.SetParent(&windows->transform, false);
  for (GameObject* panel : panels) panel->transform.SetParent(&windows->transform, false);
  // The screen in front: the last panel shown, else the selection screen,
  // else the home screen (the stack itself).
  TextPopup::screenNow = [stack = Ref<GameObject>(windows)]() -> const void* {
    GameObject* w = stack.get();
    if (!w) return nullptr;
    const auto& children = w->transform.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      GameObject* o = (*it)->gameObject;
      if (!o->activeSelf() || !(o->name.ends_with("Panel") || o->name == "SelectionScreen")) continue;
      // The settings stay active while faded out.
      if (auto* g = o->GetComponent<ui::UIGroup>(); g && (!g->blocksRaycasts || g->alpha <= 0)) continue;
      return o;
    }
    return w;
  };
  return windows;
}

void AddShopShortcut(LobbyRefs& refs, GameObject* equipment, GameObject* shop) {
  MainMenu* menu = refs.menu;
  if (equipment && shop) {
    ui::Button* toShop = UiButton("EquipmentPurchaseButton", &equipment->transform, {0, 1}, {190, -62}, {300, 124},
                                  "PURCHASE", Hex(0xC77D1E), 40);
    toShop->AddListener([menu, shop] { menu->OpenPanel(shop); });
  }
}

void AddQuitQuestion(LobbyRefs& refs) {
  // Over everything, with its own dimmer: the back button's question.
  GameObject* q = UiRect("QuitQuestion", refs.canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  q->GetComponent<ui::RectTransform>()->Stretch();
  q->AddComponent<ui::Image>()->color = Hex(0x000000, 0.6f);
  UiImage("Back", &q->transform, {0.5f, 0.5f}, {0, 0}, {900, 420}, Hex(0x1E2F40), 36);
  UiLabel("Question", &q->transform, {0.5f, 0.5f}, {0, 100}, {800, 120}, "Quit?", 72, Hex(0xFFD24A));
  ui::Button* yes =
      UiButton("QuitYesButton", &q->transform, {0.5f, 0.5f}, {-200, -80}, {340, 130}, "YES", Hex(0x8A3A2E), 52);
  ui::Button* no =
      UiButton("QuitNoButton", &q->transform, {0.5f, 0.5f}, {200, -80}, {340, 130}, "NO", Hex(0x2E4057), 52);
  // Leaving delivers the quit at once, where the lobby saves; the window goes
  // when the music has faded, the question staying up with nothing to press.
  yes->AddListener([yes, no] {
    if (!Engine::Exists() || Engine::Get().quitRequested() || Engine::Get().leaving()) return;
    yes->gameObject->SetActive(false);
    no->gameObject->SetActive(false);
    if (SFX* sfx = SFX::instance.get()) sfx->ReduceMusicOverTime(LoadingScript::kFadeSeconds, 0);
    Engine::Get().QuitAfter(LoadingScript::kFadeSeconds);
  });
  no->AddListener([q] { q->SetActive(false); });
  q->SetActive(false);
  refs.menu->quitQuestion = q;
}

}  // namespace gh::content
