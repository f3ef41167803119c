// The monster book's pages inside its lobby panel: the picture of the kind,
// its name, three stat columns and its description, with arrows to page.
#include <string>

#include "content/LobbyParts.h"
#include "content/UiKit.h"
#include "lobby/MainMenu.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh::content {
namespace {

// Builds the monster book inside a panel from LobbyPanel and hands the widgets to MainMenu. The
// page and a notice for an empty book share one area as siblings. An animator on the page slides
// it when an arrow changes the index, and another on the panel opens and closes the book. The X
// only asks the menu to close; ClosePanel runs once the closing state has finished.
const glm::vec4 kText = Hex(0xDCDDE1);
const glm::vec4 kGold = Hex(0xFFD24A);
const glm::vec4 kPage = Hex(0x16222E, 0.9f);

ui::Label* Column(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size) {
  ui::Label* l = UiLabel(name, parent, {0.5f, 0.5f}, pos, size, "", 34, kText);
  l->align = ui::Label::Align::Left;
  return l;
}

}  // namespace

void BuildMonsterBook(LobbyRefs& refs, GameObject* panel) {
  MainMenu* menu = refs.menu;
  Transform* root = &panel->transform;
  // Both under the panel's X, so it stays on top.
  GameObject* page = UiRect("Page", root, {0.5f, 0.5f}, {0, -40}, {1460, 760});
  GameObject* empty = UiRect("Empty", root, {0.5f, 0.5f}, {0, -40}, {1460, 760});
  // LobbyPanel has already added the title as child 0 and the X as child 1. Page moves to 1 and
  // Empty to 2, which pushes the X to 3.
  page->transform.SetSiblingIndex(1);
  empty->transform.SetSiblingIndex(2);

  UiImage("Frame", &page->transform, {0.5f, 0.5f}, {-440, 60}, {410, 410}, kPage, 30)->raycastTarget = false;
  menu->monsterIcon = UiImage("MonsterPicture", &page->transform, {0.5f, 0.5f}, {-440, 60}, {384, 384}, glm::vec4(1));
  menu->monsterIcon->raycastTarget = false;
  menu->monsterName = UiLabel("MonsterName", &page->transform, {0.5f, 0.5f}, {250, 300}, {920, 90}, "", 64, kGold);
  menu->monsterName->align = ui::Label::Align::Left;
  UiImage("StatsBack", &page->transform, {0.5f, 0.5f}, {250, 80}, {940, 330}, kPage, 24)->raycastTarget = false;
  // Columns are 440 wide around their centre: x = 25 covers -195 to 245 and x = 495 covers 275 to
  // 715. The third sits under the first, leaving the lower right for the two power slots.
  menu->stat1 = Column("Stats1", &page->transform, {250 - 235 + 10, 160}, {440, 150});
  menu->stat2 = Column("Stats2", &page->transform, {250 + 235 + 10, 160}, {440, 150});
  menu->stat3 = Column("Stats3", &page->transform, {250 - 235 + 10, -10}, {440, 150});
  // The two power slots show the kind's own picture.
  menu->monsterPower1 = UiImage("MonsterPower1", &page->transform, {0.5f, 0.5f}, {420, -10}, {130, 130}, glm::vec4(1));
  menu->monsterPower2 = UiImage("MonsterPower2", &page->transform, {0.5f, 0.5f}, {580, -10}, {130, 130}, glm::vec4(1));
  menu->monsterPower1->raycastTarget = menu->monsterPower2->raycastTarget = false;
  menu->desc =
      UiLabel("MonsterDescription", &page->transform, {0.5f, 0.5f}, {0, -318}, {1240, 110}, "", 38, Hex(0xB8C4D0));

  ui::Button* left =
      UiButton("BookLeftButton", &page->transform, {0.5f, 0.5f}, {-712, 60}, {80, 150}, "<", Hex(0x2E4057), 64);
  ui::Button* right =
      UiButton("BookRightButton", &page->transform, {0.5f, 0.5f}, {712, 60}, {80, 150}, ">", Hex(0x2E4057), 64);
  // A page that changes slides in from the side it comes from.
  using P = ui::AnimationStep::Property;
  auto* turn = page->AddComponent<ui::StateAnimator>();
  // side is -1 or 1, so the page starts at x = -90 or 90 and reaches 0 in a quarter second. The y
  // stays at -40, the page's own place; another value would move the page for good.
  for (int side : {-1, 1}) {
    ui::AnimationState st;
    st.steps.push_back(
        {"", P::AnchoredPosition, {0, -40, 0, 0}, true, {side * 90.0f, -40, 0, 0}, 0.25f, 0, Ease::OutQuad});
    st.steps.push_back({"", P::Alpha, glm::vec4(1), true, glm::vec4(0.2f), 0.25f, 0, Ease::Linear});
    turn->AddState(side < 0 ? "TurnBack" : "TurnOn", st);
  }
  UiGroup(page, 1, true);
  // The index is compared around the call, so a click that leaves it unchanged plays no slide.
  left->AddListener([menu, turn] {
    const int before = menu->currentBookIndex;
    menu->LeftBtnMonsterBook();
    if (menu->currentBookIndex != before) turn->Play("TurnBack");
  });
  right->AddListener([menu, turn] {
    const int before = menu->currentBookIndex;
    menu->RightBtnMonsterBook();
    if (menu->currentBookIndex != before) turn->Play("TurnOn");
  });

  UiLabel("Text", &empty->transform, {0.5f, 0.5f}, {0, 0}, {1300, 200},
          "No monsters met yet.\nEvery kind you meet in battle gets its page here.", 46, kText);
  empty->SetActive(false);

  // Opening and closing: the book's group fades (real time) and it grows in.
  auto* anim = panel->AddComponent<ui::StateAnimator>();
  ui::AnimationState open;
  open.steps.push_back({"", P::Alpha, glm::vec4(1), true, glm::vec4(0), 0.25f, 0, Ease::Linear});
  open.steps.push_back(
      {"", P::Scale, glm::vec4(1, 1, 1, 0), true, glm::vec4(0.9f, 0.9f, 1, 0), 0.3f, 0, Ease::OutBack});
  anim->AddState("Book Open", open);
  ui::AnimationState close;
  close.steps.push_back({"", P::Alpha, glm::vec4(0), false, {}, 0.2f, 0, Ease::Linear});
  close.steps.push_back({"", P::Scale, glm::vec4(0.9f, 0.9f, 1, 0), false, {}, 0.2f, 0, Ease::InQuad});
  anim->AddState("Book Close", close);
  // This animator reports the end of Book Open as well, so the name is checked; without that the
  // book would close as soon as it had opened.
  anim->onFinished.push_back([menu, panel](const std::string& state) {
    if (state == "Book Close") menu->ClosePanel(panel);
  });
  // The group comes from LobbyPanel, so the panel passed in has to be one made there.
  auto* group = panel->GetComponent<ui::UIGroup>();
  group->alpha = 0;  // closed
  menu->monsterContent = panel;
  menu->monsterPage = page;
  menu->noMonsters = empty;
  menu->bookAnimation = anim;
  menu->monsterBookCG = group;

  // The panel's own close button closes the book with its animation.
  if (GameObject* closeObj = panel->Find(panel->name + "CloseButton"))
    if (auto* close = closeObj->GetComponent<ui::Button>()) {
      // Drops the listener LobbyPanel added, which calls ClosePanel at once; left in place, it
      // would run on the same click and not wait for the closing animation.
      close->onClick.clear();
      close->AddListener([menu] { menu->CloseMonsterBook(); });
    }
}

}  // namespace gh::content
