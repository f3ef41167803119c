// The UI widgets on the headless host: canvas scaling over screen shapes,
// picture-shaped buttons, native sizes, drop-downs, selectors and named
// animation states, driven by injected touches.
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/horizontal_selector.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"
#include "platform/ui/state_animation.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Puts widgets on a full-screen canvas, sends finger events at screen points and checks what
// changed after the host has run some frames. Widgets are laid out in canvas units while touches
// arrive in screen pixels, so tests turn a widget's rectangle into screen points before tapping.
// Screen size, registered sprites and event system state outlive a test, which is why TearDown
// puts them back. The drop-down and animation fixtures build on this one and call its SetUp first,
// because their widgets need the canvas as parent.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Camera::SetScreenSize({1280, 720});
    canvas = NewObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    // The canvas rectangle fills the screen, so an anchor of 0 or 1 on a child means a screen
    // edge.
    canvas->AddComponent<ui::RectTransform>()->Stretch();
  }
  void TearDown() override {
    ui::ClearSprites();
    ui::EventSystem::Reset();
    Camera::SetScreenSize({1280, 720});
  }

  GameObject* Widget(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* o = NewObject(name, parent ? parent : &canvas->transform);
    auto* rt = o->AddComponent<ui::RectTransform>();
    // With both anchors at one point the parent's size adds nothing, and sizeDelta is the widget's
    // whole size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  ui::Button* ButtonAt(const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int* clicks,
                       Transform* parent = nullptr) {
    GameObject* o = Widget(name, parent, anchor, pos, size);
    o->AddComponent<ui::Image>();
    auto* b = o->AddComponent<ui::Button>();
    // The listener keeps the pointer, so the counter must live as long as the button can be
    // pressed.
    b->AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Down and up are both sent before a frame runs, so a tap has to count even when no frame falls
  // between them.
  void Tap(glm::vec2 screen) {
    Input::FingerDown(0, screen);
    Input::FingerUp(0, screen);
    host.Frames(2);
  }
  static glm::vec2 ScreenCentre(GameObject* o) {
    return ui::EventSystem::CanvasToScreen(o->GetComponent<ui::RectTransform>()->WorldRect().center());
  }

  // Members are built before SetUp runs, so the engine and host exist when the canvas is created.
  Engine engine;
  HeadlessHost host;
  GameObject* canvas = nullptr;
};

// ---- canvas scaling ----

struct ScreenCase {
  int w, h;
};

// Joins the canvas set-up with a screen shape as parameter; each shape runs as a test of its own.
class CanvasAspectTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasAspectTest, EdgeButtonsStayOnScreenAndTakeTaps) {
  const ScreenCase sc = GetParam();
  Camera::SetScreenSize({sc.w, sc.h});
  // The battle's corner buttons: 25 units from the edges in the reference layout.
  int clicks[4] = {0, 0, 0, 0};
  const glm::vec2 anchors[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Offsets go to the button's centre: 80 units in, less half of 110, leaves the gap of 25.
  const glm::vec2 offsets[4] = {{80, -80}, {-80, -80}, {-80, 80}, {80, 80}};
  std::vector<ui::Button*> buttons;
  for (int i = 0; i < 4; ++i)
    buttons.push_back(ButtonAt("Corner" + std::to_string(i), anchors[i], offsets[i], {110, 110}, &clicks[i]));
  // The smaller ratio sets the scale. On 1024 x 768 that is 1024 / 1920 = 0.533, not 768 / 1080 =
  // 0.711, so 25 units become about 13.3 pixels.
  const float scale = std::min(sc.w / 1920.0f, sc.h / 1080.0f);
  for (int i = 0; i < 4; ++i) {
    ui::Rect r = buttons[i]->gameObject->GetComponent<ui::RectTransform>()->WorldRect();
    glm::vec2 a = ui::EventSystem::CanvasToScreen(r.min), b = ui::EventSystem::CanvasToScreen(r.max);
    // Canvas y goes up and screen y goes down, so the converted corners swap in height and must be
    // sorted before use.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    EXPECT_GE(lo.x, -0.01f) << i;
    EXPECT_GE(lo.y, -0.01f) << i;
    EXPECT_LE(hi.x, sc.w + 0.01f) << i;
    EXPECT_LE(hi.y, sc.h + 0.01f) << i;
    // Anchored to its own corner: the gap to the nearest edges is 25 units.
    float gapX = anchors[i].x == 0 ? lo.x : sc.w - hi.x;
    // Anchor y = 1 is the top of the canvas, which is y = 0 on screen.
    float gapY = anchors[i].y == 1 ? lo.y : sc.h - hi.y;
    EXPECT_NEAR(gapX, 25 * scale, 0.05f) << i;
    EXPECT_NEAR(gapY, 25 * scale, 0.05f) << i;
    Tap((lo + hi) * 0.5f);
    EXPECT_EQ(clicks[i], 1) << i;
  }
  // The whole reference area fits: a centred 1920 x 1080 panel is on screen.
  GameObject* panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  // This is the check that fails if the larger ratio were used: on 1024 x 768 the panel would be
  // about 1365 pixels wide.
  ui::Rect pr = panel->GetComponent<ui::RectTransform>()->WorldRect();
  glm::vec2 a = ui::EventSystem::CanvasToScreen(pr.min), b = ui::EventSystem::CanvasToScreen(pr.max);
  EXPECT_GE(std::min(a.x, b.x), -0.01f);
  EXPECT_LE(std::max(a.x, b.x), sc.w + 0.01f);
  EXPECT_GE(std::min(a.y, b.y), -0.01f);
  EXPECT_LE(std::max(a.y, b.y), sc.h + 0.01f);
  // Screen and canvas conversions are each other's inverse.
  glm::vec2 p(sc.w * 0.3f, sc.h * 0.8f);
  // The point is off centre in both directions, so a flipped or shifted axis would show.
  glm::vec2 back = ui::EventSystem::CanvasToScreen(ui::EventSystem::ScreenToCanvas(p));
  EXPECT_NEAR(back.x, p.x, 0.01f);
  EXPECT_NEAR(back.y, p.y, 0.01f);
}

// Two shapes are narrower than 16:9, two match it and two are wider, so either ratio gets to
// decide the scale.
INSTANTIATE_TEST_SUITE_P(Shapes, CanvasAspectTest,
                         ::testing::Values(ScreenCase{1024, 768}, ScreenCase{1280, 720}, ScreenCase{2400, 1080},
                                           ScreenCase{2520, 1080}, ScreenCase{800, 600}, ScreenCase{1920, 1080}));

// The canvas size is the screen divided by the scale. For 1024 x 768, 768 / 0.533 gives 1440 units
// of height; for 2400 x 1080 the height decides, the scale stays 1 and the width grows to 2400.
TEST(CanvasScale, SmallerRatioWinsAndTheOtherSideGrows) {
  struct Case {
    glm::ivec2 screen;
    float scale;
    glm::vec2 size;
  } cases[] = {
      {{1920, 1080}, 1, {1920, 1080}},
      {{1024, 768}, 1024 / 1920.0f, {1920, 1440}},
      {{2400, 1080}, 1, {2400, 1080}},
      {{960, 540}, 0.5f, {1920, 1080}},
  };
  for (const Case& c : cases) {
    ui::CanvasScale s = ui::CanvasScaleFor(c.screen);
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(s.size.x, c.size.x, 0.01f);
    EXPECT_NEAR(s.size.y, c.size.y, 0.01f);
  }
}

// ---- pictures ----

TEST_F(UiTest, ButtonTakesTouchesOnlyWhereItsPictureIsSolidEnough) {
  // Left half clear, right half solid; one column on each side of the threshold.
  const int n = 8;
  // Four bytes a pixel, all starting at 255; the loop changes just the fourth, the alpha.
  std::vector<uint8_t> px(n * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t a = x < 4 ? 0 : 255;
      if (x == 2) a = 25;  // 0.098: below 0.1
      if (x == 3) a = 26;  // 0.102: enough
      px[(y * n + x) * 4 + 3] = a;
    }
  ASSERT_TRUE(ui::RegisterSprite("HalfSolid", n, n, px));
  int below = 0, shaped = 0;
  ButtonAt("Below", {0.5f, 0.5f}, {0, 0}, {800, 800}, &below);
  // Made after "Below" with the same rectangle, so it lies on top and gets the first chance at
  // each tap.
  ui::Button* b = ButtonAt("Shaped", {0.5f, 0.5f}, {0, 0}, {800, 800}, &shaped);
  auto* img = b->gameObject->GetComponent<ui::Image>();
  img->sprite = Sprite{"HalfSolid"};
  img->alphaHitThreshold = 0.1f;
  const ui::Rect r = b->gameObject->GetComponent<ui::RectTransform>()->WorldRect();
  // The button is 800 units wide for 8 picture columns, so a column is 100 units and the added
  // half aims at its middle: column 2 is 250 units from the left edge.
  auto column = [&](int x) { return ui::EventSystem::CanvasToScreen({r.min.x + (x + 0.5f) * 100, r.center().y}); };
  struct Case {
    int column;
    // Counts run on from tap to tap. Columns 0 and 2 fall through to the button below, taking it
    // to 2; columns 3 and 6 are solid enough and take the shaped one to 2.
    int shaped, below;
  } cases[] = {{0, 0, 1}, {2, 0, 2}, {3, 1, 2}, {6, 2, 2}};
  for (const Case& c : cases) {
    Tap(column(c.column));
    EXPECT_EQ(shaped, c.shaped) << "column " << c.column;
    EXPECT_EQ(below, c.below) << "column " << c.column;
  }
  // Without a threshold the whole rectangle takes the touch.
  img->alphaHitThreshold = 0;
  // Column 0 is fully clear and fell through before; now it brings the shaped count to 3.
  Tap(column(0));
  EXPECT_EQ(shaped, 3);
}

TEST_F(UiTest, NativeSizeComesFromThePicture) {
  ASSERT_TRUE(ui::RegisterSprite("Wide", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 255)));
  ui::IconSource icon;
  icon.parts.push_back({mesh::Box({1, 1, 1}, glm::vec4(1)), glm::mat4(1), glm::vec4(1)});
  icon.view.width = 200;
  icon.view.height = 120;
  // No frame runs in this test, so the size set below has to come from the icon's view and not
  // from a finished picture.
  ASSERT_TRUE(ui::RegisterIconSprite("BoxIcon", icon));
  auto* img = Widget("Image", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<ui::Image>();
  auto* rt = img->gameObject->GetComponent<ui::RectTransform>();
  img->sprite = Sprite{"Wide"};
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta, glm::vec2(64, 32));
  // An icon knows its size before anything draws it.
  img->sprite = Sprite{"BoxIcon"};
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta, glm::vec2(200, 120));
  img->sprite = Sprite{"Missing"};
  img->SetNativeSize();
  // An unknown picture leaves the size alone: it stays at the icon's 200 x 120 and does not drop
  // to zero.
  EXPECT_EQ(rt->sizeDelta, glm::vec2(200, 120));
}

TEST(Icons, RegistrationRefusesWhatCannotBeDrawn) {
  std::string error;
  // It has no parts, which is reason enough to refuse it whatever its view says.
  ui::IconSource empty;
  EXPECT_FALSE(ui::RegisterIconSprite("Nothing", empty, &error));
  EXPECT_NE(error.find("nothing to draw"), std::string::npos);
  ui::IconSource big;
  big.parts.push_back({mesh::Box({1, 1, 1}, glm::vec4(1)), glm::mat4(1), glm::vec4(1)});
  // The part is valid here, so the width alone causes the refusal, and the message names the range
  // that is allowed.
  big.view.width = 5000;
  EXPECT_FALSE(ui::RegisterIconSprite("Big", big, &error));
  EXPECT_NE(error.find("1..2048"), std::string::npos);
  EXPECT_FALSE(ui::RegisterIconSprite("", big, &error));
}

TEST_F(UiTest, IconPartsFollowTheSubtreeAndSkipHiddenAndFacingParts) {
  GameObject* root = NewObject("Body");
  // Placements are relative to the root, so this offset must vanish: the body ends up at x = 0 and
  // the arm at 2, not at 100 and 102.
  root->transform.localPosition = {100, 0, 50};  // where it stands does not matter
  auto add = [](GameObject* o) {
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = mesh::Box({1, 1, 1}, glm::vec4(1));
    return mr;
  };
  add(root);
  GameObject* arm = NewObject("Arm", &root->transform);
  arm->transform.localPosition = {2, 0, 0};
  add(arm);
  GameObject* hidden = NewObject("Hidden", &root->transform);
  add(hidden);
  hidden->SetActive(false);
  GameObject* bar = NewObject("HealthBar", &root->transform);
  // A billboard turns to face the camera, so it is left out of the parts, as the inactive child
  // is.
  add(bar)->billboard = true;
  auto parts = ui::IconPartsOf(*root);
  ASSERT_EQ(parts.size(), 2u);
  // Column 3 of the matrix holds the position. The root comes first in the list and its child
  // after it.
  EXPECT_NEAR(parts[0].placement[3].x, 0, 1e-4f);
  EXPECT_NEAR(parts[1].placement[3].x, 2, 1e-4f);
}

// ---- drop-down ----

class DropdownTest : public UiTest {
 protected:
  void SetUp() override {
    // Must come first: Widget hangs the face on the canvas that this call creates.
    UiTest::SetUp();
    GameObject* face = Widget("Difficulty", nullptr, {0.5f, 0.5f}, {0, 200}, {400, 80});
    face->AddComponent<ui::Image>();
    face->AddComponent<ui::Button>();
    caption = Widget("Label", &face->transform, {0.5f, 0.5f}, {0, 0}, {400, 80})->AddComponent<ui::Label>();
    drop = face->AddComponent<ui::Dropdown>();
    drop->caption = caption;
    // Records each announced choice, which lets tests tell a silent change from an announced one.
    drop->onValueChanged.push_back([this](int v) { changes.push_back(v); });
  }
  // The list and its rows take their names from the face, here "Difficulty". The lookup gives null
  // when no such object is there, which is how tests see that a list is gone.
  GameObject* List() { return engine.FindByName("DifficultyList"); }
  // The number is the entry's place among all entries, not its row on screen; in a scrolled list
  // Item(49) can exist while Item(0) does not.
  GameObject* Item(int i) { return engine.FindByName("DifficultyItem" + std::to_string(i)); }

  ui::Dropdown* drop = nullptr;
  ui::Label* caption = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownTest, TappingTheFaceOpensTheListAndAnEntryChoosesIt) {
  drop->AddItems({"Easy", "Normal", "Hard"});
  int hardPicked = 0;
  // The handler belongs to this one entry and is separate from the drop-down's own onValueChanged.
  drop->AddItem("Nightmare").onSelect.push_back([&] { ++hardPicked; });
  drop->Setup();
  // Setup has already chosen the first entry and written it to the caption, with the list still
  // closed.
  EXPECT_EQ(caption->text, "Easy");
  EXPECT_FALSE(drop->isOpen());
  Tap(ScreenCentre(drop->gameObject));
  ASSERT_TRUE(drop->isOpen());
  ASSERT_NE(Item(3), nullptr);
  // The list opens below the face and in front of it.
  EXPECT_LT(Item(0)->GetComponent<ui::RectTransform>()->WorldRect().max.y,
            drop->gameObject->GetComponent<ui::RectTransform>()->WorldRect().min.y);
  Tap(ScreenCentre(Item(3)));
  EXPECT_EQ(drop->value(), 3);
  EXPECT_EQ(drop->selectedText(), "Nightmare");
  EXPECT_EQ(caption->text, "Nightmare");
  // One tap informs both kinds of listener once: the entry's own and the drop-down's, which gets
  // the index 3.
  EXPECT_EQ(hardPicked, 1);
  EXPECT_EQ(changes, (std::vector<int>{3}));
  EXPECT_FALSE(drop->isOpen());
  host.Frame();
  // isOpen is already false at this point; the list's objects are looked for one frame later.
  EXPECT_EQ(List(), nullptr);
  // By name, as scripts press it.
  Tap(ScreenCentre(drop->gameObject));
  // The press takes effect within the call, so the new value can be read without running a frame.
  EXPECT_TRUE(ui::EventSystem::PressByName("DifficultyItem1"));
  EXPECT_EQ(drop->value(), 1);
  // Choosing "Normal" leaves the other entry's handler alone.
  EXPECT_EQ(hardPicked, 1);
}

TEST_F(DropdownTest, ATapBesideTheListClosesItUnchanged) {
  drop->AddItems({"Easy", "Normal", "Hard"});
  drop->Setup();
  // Sets the value without telling listeners, so the empty changes list at the end speaks for the
  // tap alone.
  drop->SetValueWithoutNotify(2);
  int other = 0;
  // Its centre is at (100, 100) in canvas units, the very point tapped below, so it would take the
  // tap if the list were closed.
  ButtonAt("Other", {0, 0}, {100, 100}, {150, 150}, &other);
  Tap(ScreenCentre(drop->gameObject));
  ASSERT_TRUE(drop->isOpen());
  // The button under the tap stays untouched: the open list takes it.
  Tap(ui::EventSystem::CanvasToScreen({100, 100}));
  EXPECT_FALSE(drop->isOpen());
  EXPECT_EQ(other, 0);
  EXPECT_EQ(drop->value(), 2);
  EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, LongListsPageAndSetupChoosesTheFirstEntryUnlessRestoring) {
  // Counts down, so entry 0 is "5-10" (49 / 10 + 1 = 5, 49 % 10 + 1 = 10) and entry 49 is "1-1".
  for (int i = 50; i >= 1; --i)
    drop->AddItem(std::to_string((i - 1) / 10 + 1) + "-" + std::to_string((i - 1) % 10 + 1));
  drop->visibleItems = 6;
  drop->Setup();
  EXPECT_EQ(drop->selectedText(), "5-10");
  drop->Open();
  EXPECT_EQ(drop->firstShown(), 0);
  // Rows exist just for the entries in view: with six visible from entry 0, Item(5) is there and
  // Item(6) is not.
  EXPECT_NE(Item(5), nullptr);
  EXPECT_EQ(Item(6), nullptr);
  // The 20 is a bound that keeps a stuck list from looping forever; the loop normally ends when
  // the press is refused at the bottom.
  for (int k = 0; k < 20; ++k) {
    host.Frame();
    if (!ui::EventSystem::PressByName("DifficultyDown")) break;
  }
  host.Frame();
  // The last page starts at 50 - 6 = 44 and stays full, showing entries 44 to 49.
  EXPECT_EQ(drop->firstShown(), 44);
  ASSERT_NE(Item(49), nullptr);
  EXPECT_FALSE(ui::EventSystem::PressByName("DifficultyDown"));  // nothing further down
  Tap(ScreenCentre(Item(49)));
  EXPECT_EQ(drop->selectedText(), "1-1");
  // Reopened, the chosen entry is in view.
  drop->Open();
  EXPECT_NE(Item(49), nullptr);
  drop->Close();
  // True keeps the current choice, as when a screen is restored; false goes back to entry 0 and
  // updates the caption.
  drop->Setup(true);
  EXPECT_EQ(drop->value(), 49);
  drop->Setup(false);
  EXPECT_EQ(drop->value(), 0);
  EXPECT_EQ(caption->text, "5-10");
  drop->ClearItems();
  EXPECT_EQ(drop->selectedText(), "");
  // With no entries there is nothing to show, so Open leaves the list closed.
  drop->Open();
  EXPECT_FALSE(drop->isOpen());
}

TEST_F(DropdownTest, OneListOpenAtATime) {
  drop->AddItems({"A", "B"});
  GameObject* face2 = Widget("Level", nullptr, {0.5f, 0.5f}, {0, -200}, {400, 80});
  auto* other = face2->AddComponent<ui::Dropdown>();
  other->AddItems({"1-1"});
  drop->Open();
  // Opening the second list closes the first at once, with no tap and no frame between.
  other->Open();
  EXPECT_FALSE(drop->isOpen());
  EXPECT_TRUE(other->isOpen());
  // A face that goes away takes its list along.
  face2->SetActive(false);
  EXPECT_FALSE(other->isOpen());
}

// ---- horizontal selector ----

TEST_F(UiTest, SelectorWrapsBothWaysAndRunsTheEntrysEvents) {
  auto* sel = Widget("Selector", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 80})->AddComponent<ui::HorizontalSelector>();
  sel->label = Widget("Label", &sel->gameObject->transform, {0.5f, 0.5f}, {0, 0}, {400, 80})->AddComponent<ui::Label>();
  std::vector<std::string> seen;
  for (const char* name : {"Cannon", "Frost", "Mortar"}) {
    std::string s = name;
    // The name is captured by value because s ends with each pass of the loop; seen outlives the
    // calls and is held by reference.
    sel->AddItem(s).onValueChanged.push_back([&seen, s] { seen.push_back(s); });
  }
  std::vector<int> indexes;
  sel->onValueChanged.push_back([&](int i) { indexes.push_back(i); });
  // Shows the first entry without running its events, since nobody has chosen it yet.
  sel->Setup();
  EXPECT_EQ(sel->label->text, "Cannon");
  EXPECT_TRUE(seen.empty());
  // From entry 0 of three, back wraps to 2; the two steps forward then wrap to 0 and go on to 1.
  // Each move tells both the entry's own listener and the selector's.
  sel->Previous();
  EXPECT_EQ(sel->index(), 2);
  sel->Forward();
  sel->Forward();
  EXPECT_EQ(sel->title(), "Frost");
  EXPECT_EQ(sel->label->text, "Frost");
  EXPECT_EQ(seen, (std::vector<std::string>{"Mortar", "Cannon", "Frost"}));
  EXPECT_EQ(indexes, (std::vector<int>{2, 0, 1}));
  sel->AddItem("Tesla");
  // True keeps index 1 after the list has grown; the plain call below starts again at 0.
  sel->Setup(true);
  EXPECT_EQ(sel->index(), 1);
  sel->Setup();
  EXPECT_EQ(sel->index(), 0);
  // Without wrapping, a step back from the first entry stays where it is.
  sel->wraps = false;
  sel->Previous();
  EXPECT_EQ(sel->index(), 0);
  sel->ClearItems();
  // Moving through an empty selector is harmless: the index stays 0 and the title is empty.
  sel->Forward();
  EXPECT_EQ(sel->index(), 0);
  EXPECT_EQ(sel->title(), "");
}

// ---- named animation states ----

class StateAnimationTest : public UiTest {
 protected:
  // The screen starts 1200 units below the centre, invisible and deaf to touches, so each effect
  // of "ScreenIn" can be seen against it.
  void SetUp() override {
    UiTest::SetUp();
    screen = Widget("Screen", nullptr, {0.5f, 0.5f}, {0, -1200}, {800, 600});
    group = screen->AddComponent<ui::UIGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    anim = screen->AddComponent<ui::StateAnimator>();
    using P = ui::AnimationStep::Property;
    ui::AnimationState in;
    // The empty name means the animator's own object. Then come the property, the end value,
    // whether a start value is given and that value, the duration, the delay and the easing.
    in.steps.push_back({"", P::AnchoredPosition, {0, 0, 0, 0}, true, {0, -1200, 0, 0}, 0.5f, 0, Ease::OutBack});
    in.steps.push_back({"", P::Alpha, glm::vec4(1), false, {}, 0.3f, 0, Ease::Linear});
    // Touches come on with the end of the move: still off after 0.2 seconds, on once the 0.5 have
    // passed.
    in.steps.push_back({"", P::Interactable, glm::vec4(1), false, {}, 0.5f, 0, Ease::Linear});
    anim->AddState("ScreenIn", in);
    ui::AnimationState out;
    // No duration and no delay, so touches go off on the first frame, before the screen has moved
    // far.
    out.steps.push_back({"", P::Interactable, glm::vec4(0), false, {}, 0, 0, Ease::Linear});
    out.steps.push_back({"", P::AnchoredPosition, {0, -1200, 0, 0}, false, {}, 0.5f, 0, Ease::InBack});
    // The delay of 0.2 and the fade of 0.3 seconds end together with the 0.5 second move.
    out.steps.push_back({"", P::Alpha, glm::vec4(0), false, {}, 0.3f, 0.2f, Ease::Linear});
    anim->AddState("ScreenOut", out);
    anim->onFinished.push_back([this](const std::string& s) { finished.push_back(s); });
  }
  glm::vec2 Pos() { return screen->GetComponent<ui::RectTransform>()->anchoredPosition; }

  GameObject* screen = nullptr;
  ui::UIGroup* group = nullptr;
  ui::StateAnimator* anim = nullptr;
  std::vector<std::string> finished;
};

TEST_F(StateAnimationTest, StatesPlayTheirStepsInRealTimeEvenWhilePaused) {
  // Game time stands still here. States run in real time unless told otherwise, so the screens
  // still move.
  Time::timeScale = 0;
  ASSERT_TRUE(anim->Play("ScreenIn"));
  EXPECT_EQ(anim->state(), "ScreenIn");
  host.RunFor(0.2);
  EXPECT_GT(Pos().y, -1200);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(anim->isPlaying());
  // With the 0.2 above this makes 0.6 seconds, past the longest step, so end values can be
  // compared exactly.
  host.RunFor(0.4);
  EXPECT_EQ(Pos(), glm::vec2(0, 0));
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // The one Interactable step switches both flags of the group.
  EXPECT_TRUE(group->interactable && group->blocksRaycasts);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(finished, (std::vector<std::string>{"ScreenIn"}));
  ASSERT_TRUE(anim->Play("ScreenOut"));
  host.Frame();
  EXPECT_FALSE(group->interactable);  // no taps on a screen that is leaving
  host.RunFor(0.6);
  EXPECT_EQ(Pos(), glm::vec2(0, -1200));
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_EQ(finished, (std::vector<std::string>{"ScreenIn", "ScreenOut"}));
  // The time scale is shared by the whole program, so it has to go back to 1 for the tests that
  // follow.
  Time::timeScale = 1;
}

TEST_F(StateAnimationTest, APlayStopsOnlyItsOwnStepsAndUnknownStatesAreRefused) {
  // Someone else's tween on the same object keeps running through a new state.
  bool otherDone = false;
  // Runs for one second on the same object as the state's steps; it would be lost if Play cleared
  // every tween on that object.
  engine.tweens().Value(screen, 0, 1, 1.0f).setOnComplete([&] { otherDone = true; });
  ASSERT_TRUE(anim->Play("ScreenIn"));
  host.RunFor(0.1);
  ASSERT_TRUE(anim->Play("ScreenOut"));  // interrupts ScreenIn half-way
  // Total time is now 1.1 seconds, enough for the one second tween and for the whole of
  // "ScreenOut".
  host.RunFor(1.0);
  EXPECT_TRUE(otherDone);
  EXPECT_EQ(Pos(), glm::vec2(0, -1200));
  // The interrupted state does not report an end, so a listener hears about completed states
  // alone.
  EXPECT_EQ(finished, (std::vector<std::string>{"ScreenOut"}));
  EXPECT_FALSE(anim->Play("Sideways"));
  // A refused name leaves the last state in place.
  EXPECT_EQ(anim->state(), "ScreenOut");
  EXPECT_EQ(engine.tweens().Count(), 0);  // nothing left running forever
  // Jump sets the end values within the call: position and alpha are right with no frame run.
  EXPECT_TRUE(anim->Jump("ScreenIn"));
  EXPECT_EQ(Pos(), glm::vec2(0, 0));
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(StateAnimationTest, StepsReachNamedChildrenAndCanShowOrHideThem) {
  GameObject* knob = Widget("Knob", &screen->transform, {0.5f, 0.5f}, {0, 0}, {50, 50});
  using P = ui::AnimationStep::Property;
  ui::AnimationState on;
  on.steps.push_back({"Knob", P::Scale, glm::vec4(1.5f, 1.5f, 1, 0), false, {}, 0.2f, 0, Ease::Linear});
  on.steps.push_back({"Knob", P::Active, glm::vec4(0), false, {}, 0, 0.3f, Ease::Linear});
  // Ties this state to game time, so it stops when the time scale is 0.
  on.realTime = false;
  anim->AddState("On", on);
  ASSERT_TRUE(anim->Play("On"));
  // Falls between the two steps: scaling ended at 0.2 seconds and hiding waits until 0.3.
  host.RunFor(0.25);
  EXPECT_FLOAT_EQ(knob->transform.localScale.x, 1.5f);
  EXPECT_TRUE(knob->activeSelf());
  host.RunFor(0.1);
  EXPECT_FALSE(knob->activeSelf());
  // Game time: nothing moves while paused.
  knob->SetActive(true);
  knob->transform.localScale = glm::vec3(1);
  Time::timeScale = 0;
  anim->Play("On");
  host.RunFor(0.5);
  EXPECT_FLOAT_EQ(knob->transform.localScale.x, 1);
  Time::timeScale = 1;
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST_F(UiTest, ASliderDrawnByTheRendererTakesDragsOnItsWholeRectangle) {
  GameObject* o = Widget("Volume", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 60});
  auto* slider = o->AddComponent<ui::Slider>();
  std::vector<float> values;
  slider->onValueChanged.push_back([&](float v) { values.push_back(v); });
  const ui::Rect r = o->GetComponent<ui::RectTransform>()->WorldRect();
  // Turns a share of the slider's width into a screen point at mid height; 0.5 is the middle and
  // 1.5 lies beyond the right end.
  auto at = [&](float share) { return ui::EventSystem::CanvasToScreen({r.min.x + r.size().x * share, r.center().y}); };
  // Not drawn and with no picture of its own: nothing to touch.
  Input::FingerDown(0, at(0.25f));
  Input::FingerUp(0, at(0.25f));
  host.Frames(2);
  // Proves the touch found nothing, so the values recorded below come from the later drag.
  EXPECT_TRUE(values.empty());
  // The flag alone makes the whole rectangle touchable, without an Image on the object.
  slider->drawn = true;
  Input::FingerDown(0, at(0.25f));
  // A frame after each event lets the press and the move be handled as separate steps of one drag.
  host.Frame();
  Input::FingerMove(0, at(0.75f));
  host.Frame();
  Input::FingerUp(0, at(1.5f));  // past the end: held at the maximum
  host.Frames(2);
  ASSERT_GE(values.size(), 2u);
  // The press itself sets a value: 200 of 800 units along a range that ends at 100 gives 25.
  EXPECT_NEAR(values.front(), 25, 0.5f);
  EXPECT_NEAR(slider->value(), 100, 0.01f);
}

}  // namespace
}  // namespace gh
