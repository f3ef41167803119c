/*
 * Plays touches, pinches and wheel notches into a running battle and checks which of them walk the
 * hero, move or zoom the camera, place a turret, lay a rope or do nothing. Most tests pick a
 * screen point by what its ray hits, play a gesture frame by frame, then read positions, mode
 * flags and counted cues. The cue list grows through a test, so it is cleared just before a
 * gesture whose cues are counted afresh. Each test runs in its own battle, set up and torn down by
 * the fixture.
 */
#include <cmath>
#include <string>

#include "shared/SoundIndexes.h"
#include "battle/Tower.h"
#include "content/Affordability.h"
#include "content/Turrets.h"
#include "defenders/BuildSpot.h"
#include "defenders/TurretController.h"
#include "data/Turret.h"
#include "battle/GoldManager.h"
#include "generation/ProceduralGeneration.h"
#include "hero_fixture.h"
#include "platform/tween.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/widgets.h"

namespace gh::hero_test {
namespace {

// ---- taps and drags ----

struct LiftCase {
  const char* name;
  glm::vec2 liftOffset;  // where the finger lifts, from where it went down (pixels)
  bool walks;
};

class HeroTapOrDrag : public HeroBattle, public ::testing::WithParamInterface<LiftCase> {};

// The limit is the straight distance between touch and lift. (0.5, 0.3) is about 0.58 pixels and
// walks; (1, 0) is exactly one pixel and already counts as a drag.
TEST_P(HeroTapOrDrag, OnlyALiftWithinOnePixelWalksTheHeroToTheTappedPoint) {
  const LiftCase c = GetParam();
  const glm::vec3 start = HeroPos();
  glm::vec2 p;
  // The spot lies on the hero's own surface, so he can reach it, and more than 8 units away, so
  // that arriving within 1 unit cannot be confused with standing still.
  ASSERT_TRUE(FindSpot(
      [&](const RaycastHit& h, glm::vec2) { return IsRoad(h) && OnHeroSurface(h.point) && Flat(h.point, start) > 8; },
      &p));
  RaycastHit hit;
  // The same ray gives the world point the hero should reach. It is cast before the touch, while
  // the camera has not moved yet.
  ASSERT_TRUE(Physics::RaycastFromScreen(p, &hit));
  const glm::vec3 target = hit.point;
  const glm::vec3 cam0 = camera->transform().position();

  Down(p);
  // Sent even for a zero offset, so every case goes through the same three frames of down, move
  // and up.
  MoveTo(p + c.liftOffset);
  Up(p + c.liftOffset);
  // Time for the whole walk, so that the checks below see the hero after he has stopped.
  Seconds(8);

  if (c.walks) {
    EXPECT_LT(Flat(HeroPos(), target), 1.0f) << "the hero did not reach the tapped point";
    EXPECT_EQ(CueCount(MOVE_AROUND), 1);
    EXPECT_FALSE(Moving()) << "\"Move\" stays set after arriving";
  } else {
    EXPECT_LT(Flat(HeroPos(), start), 0.01f) << "a drag moved the hero";
    EXPECT_EQ(CueCount(MOVE_AROUND), 0);
    EXPECT_FALSE(Moving());
    // No walk may be left pending either, since it could start after the position was checked.
    EXPECT_FALSE(hero->movePlayer);
  }
  // Checked for the zero offset alone. HalfPixel walks too, but its camera position is left open.
  if (c.liftOffset == glm::vec2(0)) {
    EXPECT_EQ(camera->transform().position(), cam0) << "a still tap panned";
  }
}

INSTANTIATE_TEST_SUITE_P(Lifts, HeroTapOrDrag,
                         ::testing::Values(LiftCase{"Still", {0, 0}, true}, LiftCase{"HalfPixel", {0.5f, 0.3f}, true},
                                           LiftCase{"OnePixel", {1, 0}, false}, LiftCase{"Short", {2, 2}, false},
                                           LiftCase{"Long", {-60, 35}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag that did not walk must not walk on a later lift near where it began.
TEST_F(HeroBattle, ADragsVoidTapDoesNotFireOnALaterLift) {
  const glm::vec3 start = HeroPos();
  glm::vec2 p;
  ASSERT_TRUE(FindSpot([&](const RaycastHit& h, glm::vec2) { return IsRoad(h) && Flat(h.point, start) > 8; }, &p));
  // Four moves of 10 pixels each, far past the one-pixel limit, so this touch ends as a drag.
  Drag(p, p + glm::vec2(40, 0), 4);
  // The next touch begins on a control and lifts where the drag began.
  content::UiButton("TestButton", &Engine::Get().FindWithTag("Canvas")->transform, {0, 0},
                    ui::EventSystem::ScreenToCanvas(p), {80, 80}, "", glm::vec4(1));
  // Without a control over p the second touch would be a plain tap on the road, and walking would
  // be right.
  ASSERT_TRUE(ui::EventSystem::IsOverControl(p));
  Down(p);
  Up(p);
  Seconds(2);
  // Two seconds are enough for a wrongly started walk to show as a change of position.
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  EXPECT_EQ(CueCount(MOVE_AROUND), 0);
}

// A tap under a tree or a rock: the point itself is off the hero's surface, the walk ends beside it.
TEST_F(HeroBattle, AWalkTowardAnUnreachablePointStillEnds) {
  const glm::vec3 start = HeroPos();
  NavMeshSurface* surface = NavMeshSurface::ForAgentType(1);
  ASSERT_TRUE(surface && surface->surface());
  // Accepts ground with walkable surface within 3 units but more than 1 unit away. The hero then
  // has somewhere to go and still cannot reach the tapped point itself. The distance to `on` is
  // read after SamplePosition has succeeded, because the conditions are tested from left to right.
  auto besideTheSurface = [&](const RaycastHit& h, glm::vec2) {
    glm::vec3 on;
    return IsBuildable(h) && Flat(h.point, start) > 8 && surface->surface()->SamplePosition(h.point, 3, &on) &&
           Flat(on, h.point) > 1.0f;
  };
  glm::vec2 p;
  ASSERT_TRUE(FindSpot(besideTheSurface, &p));
  Tap(p);
  // Proves that a walk began. Otherwise the later check that he has stopped would also pass for a
  // hero who never moved.
  ASSERT_TRUE(Moving());
  Seconds(10);
  EXPECT_FALSE(Moving()) << "\"Move\" stays set, so the hero would never shoot again";
  // The point is over 8 units off and the surface at most 3 from it, so a finished walk ends at
  // least 5 units from the start.
  EXPECT_GT(Flat(HeroPos(), start), 3.0f) << "the hero did not set off";
}

// The system took the finger that opened the ring: the next drag pans as usual.
TEST_F(HeroBattle, ACancelledTouchLeavesNothingBehind) {
  ASSERT_NE(menu, nullptr);
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &ground));
  // Switches placement mode on directly, so that the next touch on open ground opens the ring.
  menu->TurretSpawnClicked();
  Down(ground);
  ASSERT_TRUE(hero->turretTouched);
  // A cancel ends the touch without a lift, so the flag that the lift would clear must be cleared
  // on this path too. If it stayed set, it would hold back the drag below.
  Input::FingerCancel(0);
  Frames(2);
  EXPECT_FALSE(hero->turretTouched);
  const glm::vec3 cam0 = camera->transform().position();
  const glm::vec2 c = glm::vec2(Camera::screenSize()) * 0.5f;
  Drag(c + glm::vec2(0, 100), c + glm::vec2(-100, 100), 5);
  EXPECT_NE(camera->transform().position(), cam0);
}

struct PanCase {
  const char* name;
  glm::vec2 move;  // finger movement in pixels, small enough to stay inside the bounds
};

class HeroPan : public HeroBattle, public ::testing::WithParamInterface<PanCase> {};

// GroundUnder finds where a screen point meets the plane at height 0. While the finger drags, that
// place must remain the one first touched, to within 0.02 units at each of the ten steps.
TEST_P(HeroPan, TheTouchedGroundStaysUnderTheFingerAndTheHeroStays) {
  const glm::vec2 from = glm::vec2(Camera::screenSize()) * 0.5f;
  ASSERT_FALSE(ui::EventSystem::IsOverControl(from));
  const glm::vec3 touched = GroundUnder(from);
  const glm::vec3 start = HeroPos();
  // A pan slides the camera level over the field, so its height must be the same at the end.
  const float height = camera->transform().position().y;

  Down(from);
  for (int i = 1; i <= 10; ++i) {
    // Worked out from the start point each time, so no rounding error builds up and step 10 lands
    // exactly on the full movement.
    const glm::vec2 at = from + GetParam().move * (i / 10.0f);
    MoveTo(at);
    EXPECT_LT(glm::distance(GroundUnder(at), touched), 0.02f) << "step " << i;
  }
  Up(from + GetParam().move);
  Frames(2);
  // The starting pixel must now show other ground, which proves that the camera itself moved.
  EXPECT_GT(glm::distance(GroundUnder(from), touched), 1.0f) << "the view did not move";
  EXPECT_NEAR(camera->transform().position().y, height, 1e-3f);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  EXPECT_FALSE(Moving());
  EXPECT_EQ(CueCount(MOVE_AROUND), 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, HeroPan,
                         ::testing::Values(PanCase{"Left", {-150, 0}}, PanCase{"Right", {150, 0}},
                                           PanCase{"Up", {0, -100}}, PanCase{"Down", {0, 100}},
                                           PanCase{"Diagonal", {110, -80}}),
                         [](const auto& info) { return std::string(info.param.name); });

class HeroPanBounds : public HeroBattle, public ::testing::WithParamInterface<float> {};

// margin = 2 (size - 25): zoomed in the camera may leave the bounds by 20, zoomed out it keeps 20 inside.
TEST_P(HeroPanBounds, LongDragsStopAtTheBoundsShiftedByTheZoom) {
  // With the level's maxX of 25, size 15 gives a margin of -20 and a limit of 45; size 25 gives 0
  // and 25; size 35 gives 20 and a limit of 5. The lower limits shift the opposite way.
  const float size = GetParam();
  camera->orthographicSize = size;
  const float margin = 2 * (size - 25);
  const glm::vec2 c = glm::vec2(Camera::screenSize()) * 0.5f;
  // The finger drags the ground with it: left and down sends the camera right and up the field.
  for (int i = 0; i < 4; ++i) Drag(c + glm::vec2(300, -150), c + glm::vec2(-300, 150), 6);
  EXPECT_NEAR(camera->transform().position().x, hero->maxX - margin, 1e-3f);
  EXPECT_NEAR(camera->transform().position().z, hero->maxZ - margin, 1e-3f);
  // Twice as many drags as before, because the camera now crosses the whole range from one limit
  // to the other and not just the part from its starting place.
  for (int i = 0; i < 8; ++i) Drag(c + glm::vec2(-300, 150), c + glm::vec2(300, -150), 6);
  EXPECT_NEAR(camera->transform().position().x, hero->minX + margin, 1e-3f);
  EXPECT_NEAR(camera->transform().position().z, hero->minZ + margin, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Zooms, HeroPanBounds, ::testing::Values(15.0f, 25.0f, 35.0f));

// Each axis reaches 25 units to both sides of the start: x from 0 to -25 and 25, y from 90 to 65
// and 115, z from -75 to -100 and -50.
TEST_F(HeroBattle, CameraBoundsGrowWithTheFieldAroundWhereTheCameraStood) {
  // Level 1-1: a field of width and height 3 tiles, the camera at (0, 90, -75).
  EXPECT_FLOAT_EQ(hero->minX, -25);
  EXPECT_FLOAT_EQ(hero->maxX, 25);
  EXPECT_FLOAT_EQ(hero->minY, 65);
  EXPECT_FLOAT_EQ(hero->maxY, 115);
  EXPECT_FLOAT_EQ(hero->minZ, -100);
  EXPECT_FLOAT_EQ(hero->maxZ, -50);
}

// ---- touches that begin on a control ----

struct ControlCase {
  const char* name;
  glm::vec2 liftOffset;
};

class HeroOnControl : public HeroBattle, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(HeroOnControl, NeitherWalksNorPans) {
  const glm::vec3 start = HeroPos();
  glm::vec2 p;
  // The spot would be a good walking target without the button, so a touch that leaks through the
  // control shows up as a walk.
  ASSERT_TRUE(FindSpot([&](const RaycastHit& h, glm::vec2) { return IsRoad(h) && Flat(h.point, start) > 8; }, &p));
  int clicks = 0;
  ui::Button* button = content::UiButton("TestButton", &Engine::Get().FindWithTag("Canvas")->transform, {0, 0},
                                         ui::EventSystem::ScreenToCanvas(p), {120, 120}, "", glm::vec4(1));
  // The listener holds a reference to a local counter, so the button must not be pressed after the
  // test body has ended.
  button->AddListener([&] { ++clicks; });
  ASSERT_TRUE(ui::EventSystem::IsOverControl(p));
  const glm::vec3 cam0 = camera->transform().position();

  Down(p);
  // With a zero offset these moves keep the finger in place, so the tap case runs the same number
  // of frames as the drag.
  for (int i = 1; i <= 6; ++i) MoveTo(p + GetParam().liftOffset * (i / 6.0f));
  Up(p + GetParam().liftOffset);
  Seconds(3);

  EXPECT_EQ(camera->transform().position(), cam0);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  EXPECT_EQ(CueCount(MOVE_AROUND), 0);
  // A click needs the lift to be on the button. DragOff lifts 250 pixels to the side, so its press
  // counts for nothing.
  EXPECT_EQ(clicks, GetParam().liftOffset == glm::vec2(0) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, HeroOnControl,
                         ::testing::Values(ControlCase{"Tap", {0, 0}}, ControlCase{"DragOff", {-250, 120}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- placement and rope modes ----

// Open ground where a new turret's base would cover the tower's plaza or a
// placed turret is refused like the road; ground clear of both is taken.
TEST_F(HeroBattle, PlacementRefusesGroundOverThePlazaOrAnotherTurret) {
  ASSERT_NE(menu, nullptr);
  // Plenty of coins, so that a refusal further down comes from the place and not from the price.
  GoldManager::instance->UpdateGoldCount(5000);
  auto* tower = Engine::Get().FindObjectOfType<Tower>();
  ASSERT_NE(tower, nullptr);
  const Bounds plaza = tower->gameObject->GetComponent<BoxCollider>()->bounds();
  // Measures the flat distance from the point to the plaza's rectangle; a side the point does not
  // stick out of adds 0. For a box from -4 to 4, a point at x 6 and z 5 gives dx 2, dz 1 and about
  // 2.24, which is under 2.5 and counts as near.
  auto nearPlaza = [&](const RaycastHit& h, glm::vec2) {
    if (!IsBuildable(h)) return false;
    const glm::vec3 p = h.point;
    const float dx = std::max({plaza.min().x - p.x, 0.0f, p.x - plaza.max().x});
    const float dz = std::max({plaza.min().z - p.z, 0.0f, p.z - plaza.max().z});
    return std::sqrt(dx * dx + dz * dz) < 2.5f;
  };
  glm::vec2 byTower;
  ASSERT_TRUE(FindSpot(nearPlaza, &byTower)) << "no open ground beside the plaza on this field";
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  Frames(1);
  // Cleared after the button press, so that the count below covers the refused tap and nothing
  // before it.
  cues.clear();
  Tap(byTower);
  EXPECT_EQ(CueCount(ERROR_BTN), 1);
  EXPECT_TRUE(hero->CROSS->activeSelf());
  EXPECT_FALSE(menu->menuShown());
  // The mode stays on after a refusal, which is why the next tap can follow without pressing the
  // setup button again.
  EXPECT_TRUE(menu->turretSpawnClicked);

  // A turret well clear of the tower, then a second one right beside it.
  glm::vec2 clear;
  ASSERT_TRUE(FindSpot(
      [&](const RaycastHit& h, glm::vec2) { return IsBuildable(h) && Flat(h.point, plaza.center) > 20; }, &clear));
  // More than 20 units from the plaza's centre, so the tower cannot be the reason if this spot is
  // refused.
  Tap(clear);
  ASSERT_TRUE(menu->menuShown()) << "clear ground opens the ring";
  ASSERT_TRUE(ui::EventSystem::PressByName("RingButton0"));
  Frames(2);
  ASSERT_EQ(menu->turretControllers.size(), 1u);
  // Read from the turret itself, because the distances for the second spot are measured from where
  // it really stands.
  const glm::vec3 placed = menu->turretControllers[0]->transform().position();
  glm::vec2 beside;
  ASSERT_TRUE(FindSpot(
      [&](const RaycastHit& h, glm::vec2) {
        // A ring between 3.5 and 5 units around the placed turret: still open ground to the ray,
        // yet too close for a second base.
        return IsBuildable(h) && Flat(h.point, placed) > 3.5f && Flat(h.point, placed) < 5.0f;
      },
      &beside));
  // The accepted spot ended placement mode, so it has to be switched on again before the next try.
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  Frames(1);
  cues.clear();
  Tap(beside);
  EXPECT_EQ(CueCount(ERROR_BTN), 1) << "two turret bases would overlap";
  EXPECT_FALSE(menu->menuShown());
}

// A refused tap in a corner of the screen (off the field) shows all of its cross.
TEST_F(HeroBattle, TheCrossOfARefusedTapInACornerIsWholeOnScreen) {
  ASSERT_NE(hero->CROSS, nullptr);
  const glm::vec2 screen = glm::vec2(Camera::screenSize());
  // Two opposite corners, each 2 pixels inside the screen, cover all four edges between them. A
  // cross centred exactly on either point would be cut off.
  for (glm::vec2 corner : {glm::vec2(2, screen.y - 2), glm::vec2(screen.x - 2, 2)}) {
    menu->TurretSpawnClicked();
    Down(corner);
    Up(corner);
    // The cross must be showing first; otherwise the rectangle below would say nothing about this
    // tap.
    ASSERT_TRUE(hero->CROSS->activeSelf()) << corner.x << "," << corner.y << ": not refused";
    const ui::Rect r = hero->CROSS->GetComponent<ui::RectTransform>()->WorldRect();
    // The corners are sorted per axis, so the checks hold whichever way the rectangle runs.
    // Everything here is in canvas units, which is why the limit is the canvas size and not the
    // screen size in pixels.
    const glm::vec2 lo = glm::min(r.min, r.max), hi = glm::max(r.min, r.max), canvas = ui::CanvasSize();
    EXPECT_GE(lo.x, 0);
    EXPECT_GE(lo.y, 0);
    EXPECT_LE(hi.x, canvas.x);
    EXPECT_LE(hi.y, canvas.y);
  }
}

TEST_F(HeroBattle, PlacementTapOnTheRoadIsRefusedWithTheCrossWhereTheFingerWas) {
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(hero->CROSS, nullptr);
  const glm::vec3 start = HeroPos();
  glm::vec2 road;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsRoad(h); }, &road));
  menu->TurretSpawnClicked();

  // The finger goes down and stays down: refusal, cue and cross are all expected at the touch,
  // before any lift.
  Down(road);
  EXPECT_EQ(CueCount(ERROR_BTN), 1);
  EXPECT_TRUE(hero->CROSS->activeSelf());
  const auto* rt = hero->CROSS->GetComponent<ui::RectTransform>();
  ASSERT_NE(rt, nullptr);
  // Where the finger was: the cross's centre on screen is the touch point.
  const glm::vec2 centre = ui::EventSystem::CanvasToScreen(rt->WorldRect().center());
  // The rectangle is in canvas units and the touch in pixels, so its centre is converted before
  // the two are compared.
  EXPECT_LT(glm::distance(centre, road), 0.5f);
  // Pan is off in placement mode.
  const glm::vec3 cam0 = camera->transform().position();
  // A drag of this length would pan outside placement mode, so an unmoved camera shows that the
  // mode holds it.
  MoveTo(road + glm::vec2(-120, 60));
  Up(road + glm::vec2(-120, 60));
  EXPECT_EQ(camera->transform().position(), cam0);
  // 72 frames, a little more than the one second the cross takes to reach full size.
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(hero->CROSS->transform.localScale.x, 1.0f) << "the cross pops in over one second";
  EXPECT_TRUE(menu->turretSpawnClicked) << "a refused spot keeps placement mode";
  EXPECT_FALSE(menu->menuShown());
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  EXPECT_EQ(CueCount(MOVE_AROUND), 0);
  EXPECT_TRUE(hero->CROSS->activeSelf()) << "the cross stays until an accepted spot";

  // Then buildable ground: the ring opens there, the cross goes, placement mode ends.
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &ground));
  RaycastHit hit;
  // Cast before the touch, to have the exact point that the menu should be given.
  ASSERT_TRUE(Physics::RaycastFromScreen(ground, &hit));
  cues.clear();
  // Again the touch alone must do the work; the ring is checked while the finger is still down.
  Down(ground);
  EXPECT_FALSE(hero->CROSS->activeSelf());
  EXPECT_FALSE(menu->turretSpawnClicked);
  EXPECT_TRUE(menu->menuShown());
  EXPECT_LT(glm::distance(menu->point, hit.point), 1e-3f) << "SpawnUI was not given the tapped spot";
  EXPECT_EQ(CueCount(WINDOW_BTN), 1);
  EXPECT_TRUE(hero->turretTouched);
  // The finger that opened the ring neither pans nor zooms until it lifts.
  MoveTo(ground + glm::vec2(150, 0));
  // Still compared with the position from the start of the test, so no earlier step may have
  // panned either.
  EXPECT_EQ(camera->transform().position(), cam0);
  Up(ground + glm::vec2(150, 0));
  // The hold ends with the lift, while the ring stays open and waits for a choice.
  EXPECT_FALSE(hero->turretTouched);
  EXPECT_TRUE(menu->menuShown());

  // A tap elsewhere with the ring open only closes it.
  glm::vec2 road2;
  ASSERT_TRUE(FindSpot([&](const RaycastHit& h, glm::vec2) { return IsRoad(h) && Flat(h.point, start) > 8; }, &road2));
  cues.clear();
  Tap(road2);
  // The spot is a valid walking target over 8 units away, so two seconds would reveal a hero who
  // set off as well.
  Seconds(2);
  EXPECT_FALSE(menu->menuShown());
  EXPECT_EQ(CueCount(REVERSE_WINDOW), 1);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  EXPECT_EQ(CueCount(MOVE_AROUND), 0);
}

TEST_F(HeroBattle, TapOnAPlacedTurretOpensItsPanelAndHoldsPanAndZoom) {
  ASSERT_NE(menu, nullptr);
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &ground));
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastFromScreen(ground, &hit));
  // A turret as the placement menu leaves it: its root skipped by taps, a tappable body below.
  GameObject* root = NewObject("TestTurret");
  // The ray passes the root and meets the child with the collider, so the tap has to find its way
  // from the body up to the controller.
  root->layer = LayerMask::IgnoreRaycast;
  root->transform.SetPosition(hit.point);
  auto* controller = root->AddComponent<TurretController>();
  // Set before the next frame runs, so the controller has its turret definition when the scene
  // updates.
  controller->turret = content::TurretAssets()[0];
  GameObject* body = NewObject("Body", &root->transform);
  body->tag = "Turret";
  auto* box = body->AddComponent<BoxCollider>();
  box->size = {4, 6, 4};
  // Half of the height 6, so the box stands on the ground and reaches from y 0 to 6. The tap below
  // aims at its middle.
  box->center = {0, 3, 0};
  Frames(2);
  glm::vec2 p = ScreenOf(hit.point + glm::vec3(0, 3, 0));
  RaycastHit onBody;
  ASSERT_TRUE(Physics::RaycastFromScreen(p, &onBody));
  // Makes sure that nothing stands in front of the body, since a tap on something else would test
  // another path.
  ASSERT_EQ(onBody.gameObject(), body);

  const glm::vec3 cam0 = camera->transform().position();
  const float size0 = camera->orthographicSize;
  const glm::vec3 start = HeroPos();
  cues.clear();
  Down(p);
  EXPECT_EQ(menu->turret, controller);
  EXPECT_TRUE(menu->menuShown());
  EXPECT_EQ(CueCount(WINDOW_BTN), 1);
  // A second finger joins and both spread: no zoom; the first drags: no pan.
  Input::FingerDown(1, p + glm::vec2(200, 0));
  Frames(1);
  // Both fingers move before the next frame, so it sees one spread: the gap grows from 200 to 500
  // pixels, which would zoom in if the panel did not hold it.
  Input::FingerMove(1, p + glm::vec2(400, 0));
  Input::FingerMove(0, p + glm::vec2(-100, 0));
  Frames(1);
  Input::FingerUp(1, p + glm::vec2(400, 0));
  Frames(1);
  // One finger is left after the second has lifted, and it still may not pan, because it is the
  // one that opened the panel.
  MoveTo(p + glm::vec2(-200, 50));
  EXPECT_EQ(camera->transform().position(), cam0);
  EXPECT_FLOAT_EQ(camera->orthographicSize, size0);
  Up(p + glm::vec2(-200, 50));
  Seconds(1);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  // Once that finger is up, a new drag pans again.
  const glm::vec2 c = glm::vec2(Camera::screenSize()) * 0.5f;
  // Shows that the hold belonged to that one touch and does not outlast it.
  Drag(c, c + glm::vec2(-100, 0), 5);
  EXPECT_NE(camera->transform().position(), cam0);
}

// The description box of the option panel is part of the panel: a tap on it
// keeps the panel and the chosen option open.
TEST_F(HeroBattle, ATapOnTheDescriptionBoxKeepsTheOptionPanelOpen) {
  ASSERT_NE(menu, nullptr);
  GoldManager::instance->UpdateGoldCount(1000);
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &ground));
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastFromScreen(ground, &hit));
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  Frames(1);
  Tap(ground);
  // Buys the turret through the ring, so the panel opened below belongs to a turret placed the
  // regular way.
  ASSERT_TRUE(ui::EventSystem::PressByName("RingButton0"));
  Frames(2);
  ASSERT_EQ(menu->turretControllers.size(), 1u);
  // Aims 2 units above the base, to hit the turret's body and not the ground around it.
  Tap(ScreenOf(menu->turretControllers[0]->transform().position() + glm::vec3(0, 2, 0)));
  ASSERT_TRUE(menu->menuShown());
  ASSERT_TRUE(ui::EventSystem::PressByName("OptionSpeed"));
  Frames(1);
  // The box has to be visible before its rectangle can serve as a place to tap.
  ASSERT_TRUE(menu->statsDisplayWindow->activeInHierarchy());
  auto* box = menu->statsDisplayWindow->GetComponent<ui::RectTransform>();
  ASSERT_NE(box, nullptr);
  ui::Rect r = box->WorldRect();
  // Near a corner of the box, clear of its text.
  glm::vec2 inside = ui::EventSystem::CanvasToScreen(r.min + (r.max - r.min) * glm::vec2(0.05f, 0.1f));
  cues.clear();
  Tap(inside);
  EXPECT_TRUE(menu->menuShown()) << "the tap went through the box to the field";
  EXPECT_TRUE(menu->statsDisplayWindow->activeInHierarchy());
  // Entry 0 belongs to the speed option pressed above. If it were hidden, the tap would have
  // dropped the choice even with the panel still open.
  EXPECT_TRUE(menu->optionConfirmations[0]->activeSelf());
  // This cue sounds when the menu closes, so a count of 0 also rules out closing and reopening.
  EXPECT_EQ(CueCount(REVERSE_WINDOW), 0);
}

TEST_F(HeroBattle, RopeModeRefusesTheRoadAndLaysARopeFromFingerDownToLift) {
  ASSERT_NE(rope, nullptr);
  ASSERT_NE(GoldManager::instance.get(), nullptr);
  GoldManager::instance->UpdateGoldCount(1000);
  rope->StartRope();
  glm::vec2 road;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsRoad(h); }, &road));
  Tap(road);
  EXPECT_EQ(CueCount(ERROR_BTN), 1);
  EXPECT_TRUE(hero->CROSS->activeSelf());
  // Rope mode survives the refusal, so the drag further down needs no second StartRope.
  EXPECT_TRUE(rope->makeRope) << "a refused spot keeps rope mode";
  EXPECT_FALSE(rope->firstPointSet);
  EXPECT_EQ(CueCount(REVERSE_WINDOW), 0) << "a lift with no first post has no rope to finish";

  glm::vec2 a, b;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &a));
  // More than 80 pixels between the two ends, so the gesture is a clear drag and the posts do not
  // share one spot.
  ASSERT_TRUE(
      FindSpot([&](const RaycastHit& h, glm::vec2 p) { return IsPlaceable(h) && glm::distance(p, a) > 80; }, &b));
  RaycastHit ha;
  ASSERT_TRUE(Physics::RaycastFromScreen(a, &ha));
  const glm::vec3 cam0 = camera->transform().position();
  cues.clear();
  Down(a);
  EXPECT_FALSE(hero->CROSS->activeSelf());
  EXPECT_TRUE(rope->firstPointSet);
  // The first post is fixed when the finger goes down, so it is checked before any movement.
  EXPECT_LT(Flat(rope->firstP, ha.point), 1e-3f);
  for (int i = 1; i <= 6; ++i) MoveTo(a + (b - a) * (i / 6.0f));
  // The lift ends the rope: both flags go back to false and the closing cue sounds once.
  Up(b);
  EXPECT_FALSE(rope->makeRope);
  EXPECT_FALSE(rope->firstPointSet);
  EXPECT_EQ(CueCount(REVERSE_WINDOW), 1);
  EXPECT_EQ(camera->transform().position(), cam0) << "laying a rope panned the camera";
}

// The click that starts rope mode comes with the lift of the finger. The same lift must not also
// count as the end of a rope, so the mode has to be on afterwards with no closing cue.
TEST_F(HeroBattle, TheLiftThatPressedTheRopeButtonFinishesNoRope) {
  ASSERT_NE(rope, nullptr);
  glm::vec2 p;
  // Open ground under the button, so a touch that leaked through would find a valid place for a
  // post.
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &p));
  ui::Button* button = content::UiButton("TestRopeButton", &Engine::Get().FindWithTag("Canvas")->transform, {0, 0},
                                         ui::EventSystem::ScreenToCanvas(p), {120, 120}, "", glm::vec4(1));
  Ref<RopeMaker> r(rope);
  button->AddListener([r] {
    if (r) r->StartRope();
  });
  Tap(p);
  EXPECT_TRUE(rope->makeRope);
  EXPECT_EQ(CueCount(REVERSE_WINDOW), 0);
}

// ---- pinch ----

struct PinchCase {
  const char* name;
  float startSize;
  // The cases work out to one unit of size per 100 pixels. Factor 2 widens 200 to 400 pixels and
  // takes 30 to 28; factor 0.5 narrows it to 100 and gives 31.
  float factor;  // finger distance grows by this (200 px apart to start)
  int times;
  float expected;
};

class HeroPinch : public HeroBattle, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(HeroPinch, SpreadingZoomsInWithinFifteenToThirtyFive) {
  const PinchCase c = GetParam();
  camera->orthographicSize = c.startSize;
  const glm::vec3 start = HeroPos();
  const glm::vec3 cam0 = camera->transform().position();
  const glm::vec2 centre = glm::vec2(Camera::screenSize()) * 0.5f;
  // Repeated pinches push against a limit. Factor 0.05 closes the gap by 190 pixels, so each adds
  // 1.9, and four would take 30 to 37.6 if the size did not stop at 35.
  for (int i = 0; i < c.times; ++i) {
    Input::Pinch(c.factor, centre);
    Frames(4);
  }
  EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-3f);
  // Zooming changes the view size alone, so the camera must not shift, not even by rounding.
  EXPECT_EQ(camera->transform().position(), cam0) << "a pinch panned";
  // Both fingers have lifted by now; a lift mistaken for a tap would send the hero walking in this
  // time.
  Seconds(2);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f) << "a pinch walked the hero";
}

INSTANTIATE_TEST_SUITE_P(Gestures, HeroPinch,
                         ::testing::Values(PinchCase{"SpreadZoomsIn", 30, 2.0f, 1, 28},
                                           PinchCase{"CloseZoomsOut", 30, 0.5f, 1, 31},
                                           PinchCase{"StopsAtFifteen", 30, 9.0f, 2, 15},
                                           PinchCase{"StopsAtThirtyFive", 30, 0.05f, 4, 35},
                                           PinchCase{"HeldAtFifteen", 15, 3.0f, 1, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hero was built before the navigation surfaces: his body must still move
// in the frame his crowd moves, not one frame behind it.
TEST_F(HeroBattle, TheHeroMovesInTheFrameHisCrowdMoves) {
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot(
      [&](const RaycastHit& h, glm::vec2 p) { return IsBuildable(h) && Flat(h.point, HeroPos()) > 15; }, &ground));
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastFromScreen(ground, &hit));
  // Goes straight to the agent, past touch and tap handling, so the frame order is the one thing
  // under test.
  ASSERT_TRUE(hero->agent->SetDestination(hit.point));
  glm::vec3 before = HeroPos();
  int moving = 0;
  for (int f = 0; f < 40; ++f) {
    Frames(1);
    const glm::vec3 now = HeroPos();
    const glm::vec3 v = hero->agent->velocity();
    // The flat distance that the agent's velocity covers in one frame, for example 0.1 units at 6
    // units a second and 60 frames a second.
    const float want = glm::length(glm::vec2(v.x, v.z)) * Time::deltaTime;
    // Frames with almost no movement are skipped, because a tolerance of a quarter of nearly
    // nothing would fail on rounding.
    if (want > 1e-3f) {
      ++moving;
      EXPECT_NEAR(Flat(now, before), want, 0.25f * want) << "frame " << f << ": the body lags its crowd";
    }
    // Updated for skipped frames too, so each distance spans exactly one frame.
    before = now;
  }
  // Without this the test would pass when the hero stood still, since no frame would have been
  // compared.
  EXPECT_GT(moving, 20);
}

// Choices the coins do not cover are greyed out, and still refuse with the
// game's own popup when pressed; the rope button greys the same way.
TEST_F(HeroBattle, UnaffordableChoicesAreGreyedOut) {
  ASSERT_NE(menu, nullptr);
  auto* gold = GoldManager::instance.get();
  ASSERT_NE(gold, nullptr);
  // UpdateGoldCount takes a change and not a total, so the difference is passed: with a price of
  // 200 and 350 coins that is -150.
  gold->UpdateGoldCount(menu->turrets[0]->COST() - gold->GoldCount);  // exactly the first turret's price
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &ground));
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  Frames(1);
  Tap(ground);
  ASSERT_TRUE(menu->menuShown());
  Frames(2);
  int greyed = 0;
  // Stops at the shorter list, since there may be more buttons than turrets or the other way
  // round.
  for (size_t i = 0; i < menu->turrets.size() && i < menu->turretSpawnTurrets.size(); ++i) {
    auto* grey = menu->turretSpawnTurrets[i]->GetComponent<content::GreyWhenUnaffordable>();
    ASSERT_NE(grey, nullptr);
    // Having exactly the price is enough: the first turret costs all the coins there are and must
    // not be grey.
    EXPECT_EQ(grey->greyed(), menu->turrets[i]->COST() > gold->GoldCount) << "ring button " << i;
    greyed += grey->greyed();
  }
  EXPECT_GT(greyed, 0) << "no dearer turret equipped to show it";
  // This local hides the fixture's member of the same name. It is the button's transform, not the
  // rope maker.
  auto* rope = Engine::Get().FindWithTag("Canvas")->transform.Find("OptionsBar/RopeButton");
  ASSERT_NE(rope, nullptr);
  // Brings the total to 50, which is too little for a rope; the 1000 added afterwards make it
  // 1050.
  gold->UpdateGoldCount(50 - gold->GoldCount);
  // The button follows the coins during a frame, so frames have to pass before its state is read.
  Frames(2);
  EXPECT_TRUE(rope->gameObject->GetComponent<content::GreyWhenUnaffordable>()->greyed());
  gold->UpdateGoldCount(1000);
  Frames(2);
  EXPECT_FALSE(rope->gameObject->GetComponent<content::GreyWhenUnaffordable>()->greyed());
}

// ---- mouse wheel ----

enum class WheelMode { Field, Rope, Placement, OpenRing };
struct WheelCase {
  const char* name;
  WheelMode mode;
  // A positive count zooms in by 2 units a notch: 30 with 1 gives 28, and with -2 gives 34. Four
  // notches from 18 would reach 10 and stop at 15; five outward from 30 would reach 40 and stop at
  // 35.
  float startSize, notches, expected;
};

class HeroWheel : public HeroBattle, public ::testing::WithParamInterface<WheelCase> {};

// The wheel zooms about two units a notch through the pinch's clamp and
// guards, and it is never a tap: no rope, ring, cross, walk or button.
TEST_P(HeroWheel, ZoomsOnlyAndNeverTaps) {
  const WheelCase c = GetParam();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(rope, nullptr);
  GoldManager::instance->UpdateGoldCount(1000);
  glm::vec2 ground;
  ASSERT_TRUE(FindSpot([](const RaycastHit& h, glm::vec2) { return IsPlaceable(h); }, &ground));
  if (c.mode == WheelMode::Rope) rope->StartRope();
  if (c.mode == WheelMode::Placement) menu->TurretSpawnClicked();
  // The ring is opened the way a player does it, by placement mode and a tap on open ground.
  if (c.mode == WheelMode::OpenRing) {
    menu->TurretSpawnClicked();
    Tap(ground);
    ASSERT_TRUE(menu->menuShown());
  }
  Frames(2);
  // Set after the mode has been entered, so that nothing done on the way there affects the
  // expected size.
  camera->orthographicSize = c.startSize;
  const int coins = GoldManager::instance->GoldCount;
  const glm::vec3 start = HeroPos();
  // Opening the ring has already sounded its cue, so the list must be emptied here for the zero
  // counts below to hold.
  cues.clear();
  for (int i = 0; i < static_cast<int>(std::abs(c.notches)); ++i) {
    // The pointer is over ground that would take a turret or a post, so a notch mistaken for a tap
    // would show in any mode.
    Input::Wheel(c.notches > 0 ? 1.0f : -1.0f, ground);
    Frames(3);
  }
  EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-3f);
  // In rope and placement mode a mistaken tap could buy something, and the coins would tell.
  EXPECT_EQ(GoldManager::instance->GoldCount, coins) << "a notch paid for something";
  EXPECT_FALSE(rope->firstPointSet);
  EXPECT_FALSE(hero->CROSS->activeSelf()) << "a notch was taken for a refused tap";
  EXPECT_EQ(CueCount(WINDOW_BTN), 0);
  EXPECT_EQ(CueCount(ERROR_BTN), 0);
  if (c.mode == WheelMode::Rope) {
    EXPECT_TRUE(rope->makeRope);
  }
  if (c.mode == WheelMode::Placement) {
    EXPECT_TRUE(menu->turretSpawnClicked);
    EXPECT_FALSE(menu->menuShown());
  }
  if (c.mode == WheelMode::OpenRing) {
    EXPECT_FALSE(menu->menuShown()) << "zooming closes the ring, as a pinch does";
  }
  Seconds(2);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f) << "a notch walked the hero";
}

INSTANTIATE_TEST_SUITE_P(Modes, HeroWheel,
                         ::testing::Values(WheelCase{"InZoomsIn", WheelMode::Field, 30, 1, 28},
                                           WheelCase{"OutZoomsOut", WheelMode::Field, 30, -2, 34},
                                           WheelCase{"StopsAtFifteen", WheelMode::Field, 18, 4, 15},
                                           WheelCase{"StopsAtThirtyFive", WheelMode::Field, 30, -5, 35},
                                           WheelCase{"HeldInRopeMode", WheelMode::Rope, 30, 1, 30},
                                           WheelCase{"HeldInPlacementMode", WheelMode::Placement, 30, 1, 30},
                                           WheelCase{"ClosesAnOpenRing", WheelMode::OpenRing, 30, 1, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AfterPinchCase {
  const char* name;
  bool firstFingerStill;  // the finger that stays down never moved during the pinch
};

// The second finger lifts first, and the one left behind must stay without effect until it lifts
// as well.
class HeroAfterPinch : public HeroBattle, public ::testing::WithParamInterface<AfterPinchCase> {};

TEST_P(HeroAfterPinch, TheFingerLeftDownNeitherPansNorWalks) {
  const glm::vec3 start = HeroPos();
  glm::vec2 a;
  ASSERT_TRUE(FindSpot([&](const RaycastHit& h, glm::vec2) { return IsRoad(h) && Flat(h.point, start) > 8; }, &a));
  // The fingers start 220 pixels apart. The second moves out to 370, and if the first moves too
  // the gap becomes 420, so both cases zoom in.
  const glm::vec2 b = a + glm::vec2(220, 0);
  const float size0 = camera->orthographicSize;
  Down(a, 0);
  Down(b, 1);
  Input::FingerMove(1, b + glm::vec2(150, 0));
  if (!GetParam().firstFingerStill) Input::FingerMove(0, a - glm::vec2(50, 0));
  // One frame for both moves, so the pinch is seen as a single step.
  Frames(1);
  EXPECT_LT(camera->orthographicSize, size0) << "the pinch did not zoom";
  Up(b + glm::vec2(150, 0), 1);
  // Taken after the second finger has lifted, so the comparison covers just the movement of the
  // finger left down.
  const glm::vec3 cam0 = camera->transform().position();
  // Where the first finger is now. The moves below continue from there and do not begin with a
  // jump.
  const glm::vec2 held = GetParam().firstFingerStill ? a : a - glm::vec2(50, 0);
  for (int i = 1; i <= 6; ++i) MoveTo(held + glm::vec2(-20.0f * i, 10.0f * i), 0);
  EXPECT_EQ(camera->transform().position(), cam0);
  // Back where it went down and up: still no walk, a pinch is no tap.
  MoveTo(a, 0);
  // Touch and lift are at the same point, so by distance alone this would be a tap on a walkable
  // road.
  Up(a, 0);
  Seconds(2);
  EXPECT_LT(Flat(HeroPos(), start), 0.01f);
  EXPECT_EQ(CueCount(MOVE_AROUND), 0);
  // A new touch pans again.
  const glm::vec2 c = glm::vec2(Camera::screenSize()) * 0.5f;
  Drag(c, c + glm::vec2(-90, 0), 5);
  EXPECT_NE(camera->transform().position(), cam0);
}

INSTANTIATE_TEST_SUITE_P(Fingers, HeroAfterPinch,
                         ::testing::Values(AfterPinchCase{"FirstFingerStill", true},
                                           AfterPinchCase{"BothMoved", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- hit points ----

struct DamageCase {
  const char* name;
  // Shares of the full hit points and not points; a negative share heals. The expected value is a
  // share as well.
  std::vector<float> hits;
  float expected;
};

class HeroDamage : public HeroBattle, public ::testing::WithParamInterface<DamageCase> {};

// Overkill would leave -0.5 and stops at 0. Once at 0, neither more damage nor healing changes
// anything. Healing 0.5 after a loss of 0.1 would give 1.4 and stops at 1.
TEST_P(HeroDamage, HitPointsStayWithinZeroAndTheMaximum) {
  const float max = hero->hitPoints;
  ASSERT_GT(max, 0);
  ASSERT_FLOAT_EQ(hero->currentHP, max);
  // NaN times the maximum is still NaN, so that case reaches DamageCheck as intended and has to
  // leave the 0.8 from the hit before it.
  for (float h : GetParam().hits) hero->DamageCheck(h * max);
  EXPECT_FLOAT_EQ(hero->currentHP, GetParam().expected * max);
  Frames(1);
  Transform* fill = hero->transform().Find("HealthBar/Health");
  ASSERT_NE(fill, nullptr);
  // The width of the fill is the share that is left, so it shrinks to 0 together with the hit
  // points.
  EXPECT_FLOAT_EQ(fill->localScale.x, GetParam().expected);
  EXPECT_TRUE(fill->parent()->gameObject->activeSelf()) << "a hit shows the bar";
  // 330 frames without another hit, enough for the bar to hide itself.
  Seconds(5.5f);
  EXPECT_FALSE(fill->parent()->gameObject->activeSelf()) << "the bar hides again";
}

INSTANTIATE_TEST_SUITE_P(Hits, HeroDamage,
                         ::testing::Values(DamageCase{"One", {0.25f}, 0.75f}, DamageCase{"Overkill", {1.5f}, 0},
                                           DamageCase{"IgnoredAtZero", {1.0f, 0.5f, -0.5f}, 0},
                                           DamageCase{"NoHealPastMax", {0.1f, -0.5f}, 1.0f},
                                           DamageCase{"NotANumber", {0.2f, std::nanf("")}, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroBattle, HealthBarStartsHiddenAndFacesTheCamera) {
  Transform* fill = hero->transform().Find("HealthBar/Health");
  ASSERT_NE(fill, nullptr);
  EXPECT_FALSE(fill->parent()->gameObject->activeSelf());
  // A small hit brings the bar up, because its direction is checked while it is showing.
  hero->DamageCheck(1);
  Frames(1);
  const glm::quat bar = fill->parent()->rotation(), cam = camera->transform().rotation();
  // A rotation and its negated quaternion are the same rotation, so the sign is dropped. A product
  // above 0.9999 means the two differ by less than about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(bar, cam)), 0.9999f);
}

}  // namespace
}  // namespace gh::hero_test

namespace gh::hero_test {
namespace {

TEST_F(HeroBattle, PlacementRefusesATreeTintsOpenGroundAndShowsTheRangeBeforeBuying) {
  ASSERT_NE(menu, nullptr);
  auto* tint = Engine::Get().FindObjectOfType<BuildSpotTint>();
  ASSERT_NE(tint, nullptr);
  EXPECT_FALSE(tint->shown());
  ASSERT_TRUE(ui::EventSystem::PressByName("TurretSetupButton"));
  Frames(1);
  ASSERT_TRUE(tint->shown());
  // Open ground is tinted; trees, rocks and the plaza leave gaps in it.
  int fillSquares = 0;
  for (const Ref<GameObject>& t : Engine::Get().FindObjectOfType<ProceduralGeneration>()->fillUpTiles)
    if (t && t->layer == LayerMask::Ground) fillSquares += 16;
  // Each ground tile counts as 16 squares. For 10 tiles that is 160, and the tint must have more
  // than 40 and fewer than 160: most of all it may not cover everything, since trees and the plaza
  // are left out.
  EXPECT_GT(tint->squares(), fillSquares / 4);
  EXPECT_LT(tint->squares(), fillSquares);

  glm::vec2 tree;
  // The ray still has to hit ground, so the refusal tested here comes from the decoration standing
  // there and not from the layer.
  ASSERT_TRUE(FindSpot(
      [](const RaycastHit& h, glm::vec2) { return IsBuildable(h) && buildspot::InsideDecor(h.point, h.gameObject()); },
      &tree))
      << "no tree or rock on open ground in view";
  cues.clear();
  Tap(tree);
  EXPECT_EQ(CueCount(ERROR_BTN), 1);
  EXPECT_TRUE(hero->CROSS->activeSelf());
  EXPECT_FALSE(menu->menuShown());
  EXPECT_TRUE(tint->shown()) << "placement mode goes on after a refusal";

  glm::vec2 open;
  // Uses the game's own test for a taken place, so the spot is clear of everything that would
  // refuse a turret.
  ASSERT_TRUE(FindSpot([&](const RaycastHit& h,
                           glm::vec2) { return IsBuildable(h) && !buildspot::Taken(h.point, h.gameObject(), menu); },
                       &open));
  Tap(open);
  ASSERT_TRUE(menu->menuShown());
  EXPECT_FALSE(tint->shown()) << "the tint goes with placement mode";
  ASSERT_NE(menu->turretRange, nullptr);
  EXPECT_TRUE(menu->turretRange->activeSelf()) << "the range shows before the turret is bought";
  // The range is centred on the point the menu was given, which is where the turret would stand.
  EXPECT_LT(Flat(menu->turretRange->transform.position(), menu->point), 0.01f);
  // The scale is the attack range of the first choice divided by a fixed constant, so a turret
  // with a longer range shows a wider one.
  EXPECT_NEAR(menu->turretRange->transform.localScale.x,
              menu->turrets[0]->attackRange / TurretSpawn::RADIUS_DIVISION_VALUE, 1e-4f);
  // The coins come after the range was checked, and before the ring button that spends them.
  GoldManager::instance->UpdateGoldCount(5000);
  ASSERT_TRUE(ui::EventSystem::PressByName("RingButton0"));
  Frames(1);
  EXPECT_EQ(menu->turretControllers.size(), 1u);
  // Buying closes the choice, so the preview has to go with it.
  EXPECT_FALSE(menu->turretRange->activeSelf());
}

}  // namespace
}  // namespace gh::hero_test
