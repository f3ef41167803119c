// Offscreen rendering of small scenes, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/render/render.h"
#include "platform/safe_file.h"
#include "platform/input.h"
#include "platform/render/input_bridge.h"
#include "platform/render/window_host.h"
#include "platform/ui/icons.h"
#include "platform/ui/richtext.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh {
namespace {

// Builds small scenes and widgets in a live engine, renders them offscreen and compares pixels
// with colours worked out by hand. Most tests take the fixture's path: a camera, meshes or canvas
// widgets are added, the picture is read into an image, and a projected world point or mapped
// canvas point picks the pixel to judge. The screen size has to be set before any point is
// projected, as the projection must match the rendered picture. The sprite registry, the GLES
// preference, the input state and the write-failure hook live outside the engine, so tests that
// touch them put them back. The later tests check text parsing and layout without drawing, then
// drive a hidden window frame by frame.
constexpr int kW = 640, kH = 360;

// The palette keeps its colours far apart, so a match within a few byte steps can mean just one of
// them. Tests also mix these values to work out blends, which is why they are floats and not
// bytes.
const glm::vec4 kSky{0.30f, 0.50f, 0.70f, 1};
const glm::vec4 kGround{0.20f, 0.60f, 0.25f, 1};
const glm::vec4 kRed{0.90f, 0.10f, 0.10f, 1};
const glm::vec4 kBlue{0.10f, 0.20f, 0.90f, 1};
const glm::vec4 kYellow{0.95f, 0.85f, 0.10f, 1};
const glm::vec4 kMagenta{0.85f, 0.10f, 0.80f, 1};
const glm::vec4 kCyan{0.10f, 0.90f, 0.90f, 1};

// Channels are ints and not bytes, so that differences can go negative before their absolute value
// is taken.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Image {
  // Four bytes per pixel, rows from the top down, so the index of a pixel is (y * w + x) * 4. In a
  // 640 wide picture, pixel (10, 2) starts at byte (2 * 640 + 10) * 4 = 5160.
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  Rgb At(int x, int y) const {
    // Points outside the picture read the nearest edge pixel, which lets callers scan rectangles
    // that stick out a little. The picture must have at least one pixel, since clamping needs an
    // upper bound that is not below zero. The fourth byte, alpha, is dropped.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Takes what WorldToScreenPoint returns, with the depth dropped in the conversion to two
  // components. Those points are used with y as it comes, whereas canvas points from ToScreen have
  // y pointing up and must be flipped first.
  Rgb At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

// Rounds to the nearest byte and ignores alpha. The ground colour (0.20, 0.60, 0.25) becomes (51,
// 153, 64), as 0.25 * 255 is 63.75.
Rgb Bytes(glm::vec4 c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// The largest difference in one channel, not a sum: (51, 153, 64) and (55, 150, 64) are 4 apart. A
// tolerance is therefore a limit that each channel must keep on its own.
int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 4) {
  // The limit itself still passes, so a tolerance of 0 asks for equal bytes.
  if (Distance(got, want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << ") is not near ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

// Centre of the pixels within `tolerance` of a colour; (-1, -1) when none.
glm::vec2 Centroid(const Image& img, Rgb color, int tolerance = 6, int* count = nullptr) {
  // Sums are kept as doubles, and the mean is taken over the matching pixels alone, so one shape
  // of a colour gives its middle while two shapes give a point between them.
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (Distance(img.At(x, y), color) <= tolerance) {
        sx += x;
        sy += y;
        ++n;
      }
  // The count is written even when nothing matched, so a caller can ask for it first and trust the
  // centre only if it is large enough.
  if (count) *count = n;
  return n ? glm::vec2(sx / n, sy / n) : glm::vec2(-1);
}

// Pixels of a canvas rectangle (canvas units) at the image size.
struct PixelRect {
  // May reach outside the picture when the widget does; readers go through Image::At, which
  // clamps.
  int x0, y0, x1, y1;  // top-left origin, inclusive-exclusive
};
PixelRect ToPixels(const ui::Rect& r, int w, int h) {
  // The canvas has y up and the image has y down, so the top row comes from the rectangle's upper
  // edge and the bottom row from its lower one. Edges round outward to take in partly covered
  // pixels: at height 360, canvas edges at screen heights 100 and 140.5 give rows 219 up to but
  // not including 260.
  render::CanvasMapping m = render::CanvasMappingFor({w, h});
  glm::vec2 a = m.ToScreen(r.min), b = m.ToScreen(r.max);
  return {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(h - b.y)), static_cast<int>(std::ceil(b.x)),
          static_cast<int>(std::ceil(h - a.y))};
}

class RenderTest : public ::testing::Test {
 protected:
  // A skip raised here also keeps the test body from running, so no test draws without a context.
  // The screen size is set before any scene is built because WorldToScreenPoint has to answer in
  // pixels of the kW by kH picture.
  void SetUp() override {
    std::string why;
    if (!render::RenderingAvailable(&why)) GTEST_SKIP() << "no OpenGL context can be created here: " << why;
    Camera::SetScreenSize({kW, kH});
  }
  // Sprites are registered by name outside the engine, so without this a picture from one test
  // would still be found by the next.
  void TearDown() override { ui::ClearSprites(); }

  Image Render(int w = kW, int h = kH) {
    Image img;
    img.w = w;
    img.h = h;
    std::string error;
    // Reports a failure without stopping, because the fatal assertions of gtest cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(render::RenderToPixels(w, h, &img.rgba, &error)) << error;
    // Gives the caller a buffer of the promised size even after a failed render: 640 * 360 * 4 =
    // 921600 zero bytes. The pixel checks that follow then read black instead of running off the
    // end of a short vector.
    if (img.rgba.size() != static_cast<size_t>(w) * h * 4) img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return img;
  }

  // Writes the picture where a person can look at it when a test fails.
  void Keep(const std::string& name) {
    // The file name depends on nothing but the given name, so a later run replaces the picture.
    // The scene is rendered again for the file, and a failed write is left out of the report
    // without failing the test.
    std::string path = ::testing::TempDir() + "render_" + name + ".png";
    std::string error;
    if (render::RenderToPng(kW, kH, path, &error)) RecordProperty("png_" + name, path);
  }

  // The camera carries the tag by which BackgroundIsTheCameraColourAndNoCameraStillDrawsUi finds
  // it again. Both the orthographic size and the field of view are set, so the flag alone picks
  // the projection. With angles (90, 0, 0) it looks straight down, and in an orthographic view a
  // point's height then has no effect on its pixel.
  Camera* AddCamera(bool orthographic, glm::vec3 position, glm::vec3 euler) {
    GameObject* o = NewObject("Main Camera");
    o->tag = "MainCamera";
    o->transform.localPosition = position;
    o->transform.SetEulerAngles(euler);
    auto* cam = o->AddComponent<Camera>();
    cam->orthographic = orthographic;
    cam->orthographicSize = 22;
    cam->fieldOfView = 50;
    cam->backgroundColor = kSky;
    return cam;
  }

  // The object has no parent, so the position is in world space. The renderer is returned rather
  // than the object, since tests mostly change its flags and can reach the object through
  // gameObject. The tint multiplies the mesh colour, so a white mesh shows the tint itself.
  MeshRenderer* AddMesh(const char* name, MeshRef mesh, glm::vec3 position, glm::vec4 tint = glm::vec4(1)) {
    GameObject* o = NewObject(name);
    o->transform.localPosition = position;
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = std::move(mesh);
    mr->tint = tint;
    return mr;
  }

  // Camera looking down at 50 degrees toward +z, a ground quad and three boxes.
  Camera* BuildField(bool orthographic) {
    // From height 30 at 50 degrees down, the view axis meets the ground 30 / tan(50) = 25.2 units
    // ahead, at about z = 0.2, which puts the origin near the middle of the picture. The boxes are
    // 4 high with centres at y = 2, so they stand on the ground with tops at y = 4. Red at +x,
    // blue at -x and yellow at +z let a test tell the directions apart.
    Camera* cam = AddCamera(orthographic, {0, 30, -25}, {50, 0, 0});
    AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
    AddMesh("RedBox", mesh::Box({4, 4, 4}, kRed), {12, 2, 0});
    AddMesh("BlueBox", mesh::Box({4, 4, 4}, kBlue), {-12, 2, 0});
    AddMesh("YellowBox", mesh::Box({4, 4, 4}, kYellow), {0, 2, 12});
    return cam;
  }

  // The root for AddWidget calls. It is stretched over the whole canvas, so positions measured
  // from its lower left corner are plain canvas coordinates.
  GameObject* AddCanvas() {
    GameObject* c = NewObject("Canvas");
    c->tag = "Canvas";
    c->AddComponent<ui::Canvas>();
    c->AddComponent<ui::RectTransform>()->Stretch();
    return c;
  }

  // A widget of `size` canvas units whose centre sits at `center` (canvas units, y up).
  GameObject* AddWidget(GameObject* parent, const char* name, glm::vec2 center, glm::vec2 size) {
    // Both anchors sit at the parent's lower left corner, so the centre is counted from there and
    // not from the canvas. A child at (300, 300) in a 600 x 600 parent centred on (600, 540) lands
    // on (600, 540) itself, as the parent's corner is at (300, 240).
    GameObject* o = NewObject(name, &parent->transform);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return o;
  }

  // gtest builds a new fixture for each test, so each scene starts in an engine of its own and
  // objects do not carry over.
  Engine engine_;
};

// ---- the 3D scene ----

class FieldTest : public RenderTest, public ::testing::WithParamInterface<bool> {};

// Checks colours at points projected by the camera itself, with both kinds of projection. That
// proves the picture and WorldToScreenPoint agree, but not that either has its axes the right way
// round; WorldIsNotMirrored covers that.
TEST_P(FieldTest, GroundAndBoxesShowInTheirColoursWhereTheyProject) {
  Camera* cam = BuildField(GetParam());
  Image img = Render();
  Keep(GetParam() ? "field_ortho" : "field_perspective");

  // Fails only if all pixels are within 2 of the background.
  int sky = 0;
  Centroid(img, Bytes(kSky), 2, &sky);
  EXPECT_LT(sky, img.w * img.h) << "the image is blank";

  // Upward faces show their own colour: ground, and box tops.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-4, 0, -6})), Bytes(kGround)));
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({12, 4, 0})), Bytes(kRed)));
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-12, 4, 0})), Bytes(kBlue)));
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({0, 4, 12})), Bytes(kYellow)));
  // A face turned away from the light is darker than the top, never the
  // inside of the box (which would be the unlit ambient colour).
  glm::vec3 front = cam->WorldToScreenPoint({12, 1, -2});
  // The point lies on the red box's face at z = -2, which looks toward the camera. Its red must
  // fall between roughly 125 and 210 where the top shows about 230: dimmed by the angle of the
  // light, yet brighter than ambient light alone.
  Rgb side = img.At(front);
  EXPECT_LT(side.r, Bytes(kRed).r - 20);
  EXPECT_GT(side.r, Bytes(kRed).r / 2 + 10);
}

TEST_P(FieldTest, WorldIsNotMirrored) {
  // Finds each box by colour. Within a tolerance of 6 just the lit tops match, as the sides are
  // more than 20 steps darker, so the centres are those of the top faces.
  BuildField(GetParam());
  Image img = Render();
  int n = 0;
  // Found without the camera's own projection, so a mirror in both would show.
  glm::vec2 red = Centroid(img, Bytes(kRed), 6, &n);
  // Fatal, because with no match the centre is (-1, -1), which would pass for something on the
  // left and high up.
  ASSERT_GT(n, 50);
  glm::vec2 blue = Centroid(img, Bytes(kBlue), 6, &n);
  ASSERT_GT(n, 50);
  glm::vec2 yellow = Centroid(img, Bytes(kYellow), 6, &n);
  ASSERT_GT(n, 50);
  EXPECT_GT(red.x, img.w / 2) << "+x is on the left";
  EXPECT_LT(blue.x, img.w / 2);
  // Image rows count downward, so the farther box has to have the smaller y.
  EXPECT_LT(yellow.y, red.y) << "+z is not up the screen";
}

// Names the two runs, so a failing report says which projection broke.
INSTANTIATE_TEST_SUITE_P(Cameras, FieldTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST_F(RenderTest, BackgroundIsTheCameraColourAndNoCameraStillDrawsUi) {
  // Nothing but the camera is in the scene, so even a pixel near the corner must be the
  // background, here within a single step.
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  Image img = Render();
  EXPECT_TRUE(Near(img.At(5, 5), Bytes(kSky), 1));

  // The camera object is switched off rather than removed. The canvas must still reach the
  // picture, shown by a panel over its middle.
  engine_.FindWithTag("MainCamera")->SetActive(false);
  GameObject* canvas = AddCanvas();
  AddWidget(canvas, "Panel", {960, 540}, {400, 400})->AddComponent<ui::Image>()->color = kMagenta;
  img = Render();
  EXPECT_TRUE(Near(img.At(kW / 2, kH / 2), Bytes(kMagenta)));
}

TEST_F(RenderTest, RenderersThatAreOffDrawNothing) {
  // Four red boxes are each kept from showing in a different way: by the renderer's flag, by their
  // own object, by an inactive parent and by a scale of zero. The view is straight down, so the
  // pixel over each box is that of the ground below it, and any box that is drawn turns its pixel
  // red.
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  auto* hidden = AddMesh("Hidden", mesh::Box({6, 2, 6}, kRed), {-10, 1, 0});
  hidden->visible = false;
  AddMesh("Inactive", mesh::Box({6, 2, 6}, kRed), {10, 1, 0})->gameObject->SetActive(false);
  GameObject* parent = NewObject("Parent");
  parent->SetActive(false);
  // The parent stands at the origin with no scale or turn of its own, so the box keeps its place
  // under it.
  AddMesh("UnderInactive", mesh::Box({6, 2, 6}, kRed), {0, 1, 10})->gameObject->transform.SetParent(&parent->transform);
  AddMesh("Shrunk", mesh::Box({6, 2, 6}, kRed), {0, 1, -10})->gameObject->transform.localScale = glm::vec3(0);
  Image img = Render();
  for (glm::vec3 p : {glm::vec3(-10, 2, 0), glm::vec3(10, 2, 0), glm::vec3(0, 2, 10), glm::vec3(0, 2, -10)})
    EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint(p)), Bytes(kGround))) << p.x << "," << p.z;
}

TEST_F(RenderTest, TintUnlitAndBlending) {
  Camera* cam = AddCamera(false, {0, 30, -25}, {50, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  // A white box tinted blue: its top is the tint.
  AddMesh("Tinted", mesh::Box({4, 4, 4}, glm::vec4(1)), {-10, 2, 0}, kBlue);
  // Unlit: the face toward the camera, darker when lit, shows the full colour.
  AddMesh("Lit", mesh::Box({4, 4, 4}, kRed), {4, 2, 0});
  // The same mesh and the same face as Lit, with just the flag changed, so the difference between
  // the two checks below comes from the flag.
  AddMesh("Unlit", mesh::Box({4, 4, 4}, kRed), {10, 2, 0})->unlit = true;
  // Half-transparent white over the ground: halfway between.
  AddMesh("Glass", mesh::Box({6, 1, 6}, glm::vec4(1)), {0, 0.5f, 10}, glm::vec4(1, 1, 1, 0.5f));
  Image img = Render();
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-10, 4, 0})), Bytes(kBlue)));
  EXPECT_LT(img.At(cam->WorldToScreenPoint({4, 1, -2})).r, Bytes(kRed).r - 20);
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({10, 1, -2})), Bytes(kRed)));
  // One white layer at half strength gives (0.6, 0.8, 0.625), or bytes (153, 204, 159). If the
  // underside of the glass box were blended as well, red would rise to 0.8, so this also holds the
  // renderer to a single visible layer.
  Rgb mix = Bytes((kGround + glm::vec4(1)) * 0.5f);
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({0, 1, 10})), mix, 5));
}

TEST_F(RenderTest, TranslucentThingsBlendBackToFront) {
  // The upper sheet is created first, so drawing in order of creation would give the wrong blend.
  // The renderer has to sort by distance from the camera.
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  // Two stacked half-transparent sheets; the upper (nearer) one must come last.
  AddMesh("Upper", mesh::Quad(10, 10, glm::vec4(1)), {0, 2, 0}, glm::vec4(kRed.r, kRed.g, kRed.b, 0.5f));
  AddMesh("Lower", mesh::Quad(10, 10, glm::vec4(1)), {0, 1, 0}, glm::vec4(kBlue.r, kBlue.g, kBlue.b, 0.5f));
  Image img = Render();
  // Blue over ground and then red over that gives a red channel of 0.525, or 134. The other order
  // gives 0.325, or 83, far outside the tolerance of 5.
  glm::vec4 expected = glm::mix(glm::mix(kGround, kBlue, 0.5f), kRed, 0.5f);
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({0, 2, 0})), Bytes(expected), 5));
}

TEST_F(RenderTest, WhatShowsThroughIsASilhouetteOnlyWhereItIsHidden) {
  // Seen from above, the roof covers x from -6 to 0 and the body x from -3 to 3, so they overlap
  // from -3 to 0. The probes fall in the overlap, on the open part of the body, on the roof past
  // the body's edge at z = 2, and on bare ground.
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  // A tall blue box over half of a red one, which shows through in yellow.
  AddMesh("Roof", mesh::Box({6, 1, 6}, kBlue), {-3, 10, 0});
  MeshRenderer* hidden = AddMesh("Hidden", mesh::Box({6, 2, 4}, kRed), {0, 1, 0});
  // The alpha is the strength of the silhouette, so half of the roof's colour remains in the
  // blend.
  hidden->showThrough = glm::vec4(kYellow.r, kYellow.g, kYellow.b, 0.5f);
  Image img = Render();
  // Under the roof: the roof's top blended halfway with the silhouette's colour.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-2, 10, 0})), Bytes(glm::mix(kBlue, kYellow, 0.5f)), 8));
  // In plain sight: the body's own colour, untouched.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({2, 2, 0})), Bytes(kRed), 8));
  // Neither the roof beyond the body nor the ground takes any of it.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-3, 10, 2.6f})), Bytes(kBlue), 8));
  // Well clear of both boxes; yellow here would mean the silhouette was drawn without regard to
  // what hides the body.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({5, 0, 0})), Bytes(kGround), 8));
}

TEST_F(RenderTest, BillboardFacesTheCamera) {
  // Looking straight down, a bar standing upright (flattened in z like a
  // health bar) is edge-on: only a billboard turns it to face the camera.
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  const glm::vec4 kBar{0.1f, 0.95f, 0.2f, 1};
  // Flat in z and seen from above, this bar has no area on screen, so the ground must show where
  // it stands. It is the control for the billboard, which differs from it in one flag and its
  // place.
  auto* plain = AddMesh("Plain", mesh::Box({8, 2, 1}, kBar), {-10, 3, 0});
  plain->unlit = true;
  plain->gameObject->transform.localScale = {1, 1, 0};
  auto* bill = AddMesh("Billboard", mesh::Box({8, 2, 1}, kBar), {10, 3, 0});
  bill->unlit = true;
  bill->billboard = true;
  // One zero axis must not make the renderer drop a billboard, although
  // RenderersThatAreOffDrawNothing expects a scale of zero on all three axes to draw nothing.
  bill->gameObject->transform.localScale = {1, 1, 0};
  Image img = Render();
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({10, 3, 0})), Bytes(kBar)));
  // Wide across the screen, short up it, as the bar is.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({13, 3, 0})), Bytes(kBar)));
  // The bar is 8 wide and 2 high, so once turned it reaches 4 units sideways and 1 unit up the
  // screen. The probe 3 units to the side must hit it, and this one at 1.6 must miss.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({10, 3, 1.6f})), Bytes(kGround)));
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-10, 0, 0})), Bytes(kGround)));
}

TEST_F(RenderTest, MirroredObjectsKeepTheirOutsideFaces) {
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  auto* box = AddMesh("Mirrored", mesh::Box({4, 4, 4}, kRed), {0, 2, 0});
  // A negative scale on one axis reverses the winding of each triangle, which swaps front and back
  // faces. The box is symmetric, so the picture should match that of an unmirrored one.
  box->gameObject->transform.localScale = {-1, 1, 1};
  Image img = Render();
  // With the winding not flipped back, the camera would see the inside (bottom) face.
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({0, 4, 0})), Bytes(kRed)));
}

TEST_F(RenderTest, FogTintsTheFarField) {
  Camera* cam = BuildField(false);
  // The ground reaches z = 40, so the far point is still on it, near its edge. The near point is
  // the same bare patch of ground that the field test probes.
  glm::vec3 far(0, 0, 38), near(-4, 0, -6);
  Image clear = Render();
  // The same scene is drawn twice with just the fog colour changed, so the difference between the
  // pictures is the fog.
  cam->fogColor = glm::vec4(1, 1, 1, 1);
  Image foggy = Render();
  Keep("fog");
  Rgb a = clear.At(cam->WorldToScreenPoint(far)), b = foggy.At(cam->WorldToScreenPoint(far));
  // Compares channel sums, as the amount of fog is not fixed here. Plain ground sums to 268 and
  // white to 765, so a gain of 60 asks for about 12 percent fog.
  EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 60) << "no fog far away";
  // Guards the other end: fog must grow with distance and not lie evenly over the picture.
  EXPECT_TRUE(Near(foggy.At(cam->WorldToScreenPoint(near)), Bytes(kGround), 6)) << "fog over the near field";
}

TEST_F(RenderTest, GlesContextDrawsTheSamePicture) {
  // Mixes lit meshes, styled text and a rounded radial fill, so that several kinds of drawing are
  // compared between the two contexts.
  BuildField(false);
  GameObject* canvas = AddCanvas();
  auto* label = AddWidget(canvas, "Title", {960, 900}, {1200, 150})->AddComponent<ui::Label>();
  label->text = "<u>Wave</u> 3";
  label->fontSize = 80;
  auto* dial = AddWidget(canvas, "Dial", {300, 300}, {300, 300})->AddComponent<ui::Image>();
  dial->fillMethod = ui::Image::Fill::Radial;
  dial->fillAmount = 0.6f;
  dial->cornerRadius = 40;
  Image desktop = Render();
  // The preference is global and would carry over into later tests. Undoing it in a destructor
  // also covers the early return of the skip below.
  struct Restore {
    ~Restore() { render::PreferGles(false); }
  } restore;
  render::PreferGles(true);
  std::string why;
  // Availability is asked again because the preference has changed since SetUp, and a context that
  // can be created may still turn out to be a desktop one.
  if (!render::RenderingAvailable(&why) || !render::UsingGles())
    GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << why;
  Image es = Render();
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += Distance(es.At(x, y), desktop.At(x, y)) > 3;
  // Allows fewer than 230 of the 230400 pixels to differ by more than 3, which leaves room for
  // rounding along edges but not for a shape that is missing or moved.
  EXPECT_LT(differing, kW * kH / 1000);
}

// ---- instancing and the mesh cache ----

TEST_F(RenderTest, SharedMeshesDrawInOneInstancedCall) {
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  MeshRef box = mesh::Box({1.5f, 1.5f, 1.5f}, glm::vec4(1));
  for (int i = 0; i < 30; ++i) {
    // Each with its own tint and place: per-instance data must not mix up.
    glm::vec4 tint = i % 2 ? kRed : kBlue;
    // Six columns, 6 units apart, and five rows. Box 7 is in column 1 and row 1, at (-9, 0.75,
    // -6), and is red because 7 is odd. All thirty hold the same mesh reference, and that is what
    // lets them share a call.
    AddMesh("Box", box, {-15 + (i % 6) * 6.0f, 0.75f, -12 + (i / 6) * 6.0f}, tint);
  }
  Image img = Render();
  render::RenderStats stats = render::LastRenderStats();
  // One call for the ground and one for all the boxes, with 1 + 30 = 31 instances between them.
  // Tints must not split the batch.
  EXPECT_EQ(stats.meshDrawCalls, 2);
  EXPECT_EQ(stats.instances, 31);
  for (int i = 0; i < 30; ++i) {
    // Rebuilds each box's place with the formula used above, at the height of its top. Colours
    // alternate, so instance data shifted by one would show the wrong colour at once.
    glm::vec3 top(-15 + (i % 6) * 6.0f, 1.5f, -12 + (i / 6) * 6.0f);
    EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint(top)), Bytes(i % 2 ? kRed : kBlue))) << "box " << i;
  }
}

TEST_F(RenderTest, OnlyWhatIsWhollyOffScreenIsSkipped) {
  // The scene has no ground, so the counters below cover these three boxes alone.
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  // Centred far off to the right, but long enough to cross the whole view.
  AddMesh("Long", mesh::Box({200, 1, 4}, kRed), {90, 0.5f, 0});
  // Beyond the side of the view, while the next box is above a camera that looks down from height
  // 30. Together they test the side and the near limits of what is skipped.
  AddMesh("Far", mesh::Box({4, 4, 4}, kBlue), {300, 2, 0});
  AddMesh("Behind", mesh::Box({4, 4, 4}, kBlue), {0, 60, 0});  // above the camera
  Image img = Render();
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({-5, 1, 0})), Bytes(kRed)));
  // The long box spans x from -10 to 190 and must not be counted here: its centre is out of view,
  // but its extent is not.
  EXPECT_EQ(render::LastRenderStats().culled, 2);
  EXPECT_EQ(render::LastRenderStats().instances, 1);
}

TEST_F(RenderTest, MeshCacheLetsGoOfMeshesNoLongerUsed) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  AddMesh("Ground", mesh::Quad(80, 80, kGround), {0, 0, 0});
  // Each box is built with its own mesh, so the five count as five cache entries, and its renderer
  // holds the reference to it. Destroying the object releases the mesh.
  std::vector<GameObject*> temporary;
  for (int i = 0; i < 5; ++i)
    temporary.push_back(AddMesh("Temp", mesh::Box({1, 1, 1}, kRed), {i * 3.0f, 0.5f, 0})->gameObject);
  // Enough frames for the cache to sweep what earlier scenes left behind.
  for (int i = 0; i < 31; ++i) Render(64, 36);
  int before = render::LastRenderStats().cachedMeshes;
  // The ground and five boxes. An exact count is possible because the frames just drawn gave the
  // cache time to drop meshes of earlier tests, whose entries could otherwise be counted too.
  EXPECT_EQ(before, 6);
  // Destroys at once, so the references are already gone when the next frames are drawn. Another
  // run of frames is needed before the count can fall, because the cache is allowed to let go
  // late.
  for (GameObject* o : temporary) engine_.DestroyImmediate(o);
  for (int i = 0; i < 31; ++i) Render(64, 36);
  EXPECT_EQ(render::LastRenderStats().cachedMeshes, before - 5);
}

TEST_F(RenderTest, ReplacedMeshIsUploadedAgain) {
  Camera* cam = AddCamera(true, {0, 30, 0}, {90, 0, 0});
  auto* mr = AddMesh("Thing", mesh::Quad(80, 80, kRed), {0, 0, 0});
  Image img = Render();
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({0, 0, 0})), Bytes(kRed)));
  // The old mesh dies here; the new one may even get its address.
  mr->mesh = mesh::Quad(80, 80, kBlue);
  // A cache that went by the address alone could take the blue quad for the red one and leave this
  // picture red.
  img = Render();
  EXPECT_TRUE(Near(img.At(cam->WorldToScreenPoint({0, 0, 0})), Bytes(kBlue)));
}

// ---- UI ----

TEST_F(RenderTest, CanvasWidgetsDrawOverTheScene) {
  BuildField(false);
  GameObject* canvas = AddCanvas();
  auto* img = AddWidget(canvas, "Panel", {250, 200}, {300, 200})->AddComponent<ui::Image>();
  img->color = kMagenta;
  auto* label = AddWidget(canvas, "Title", {960, 980}, {1200, 120})->AddComponent<ui::Label>();
  label->text = "Gridhold <b>42</b> <color=#FFD020>gold</color>";
  label->fontSize = 72;
  label->color = glm::vec4(1);
  // Spans x from 1200 to 1800. At 25 of 100 the fill ends at 1350, so the probe at 1250 is inside
  // it and the one at 1700 is beyond it.
  auto* bar = AddWidget(canvas, "Bar", {1500, 150}, {600, 60})->AddComponent<ui::ProgressBar>();
  bar->current = 25;
  bar->maximum = 100;
  bar->fillColor = kYellow;
  bar->backColor = glm::vec4(0, 0, 0, 1);
  Image shot = Render();
  Keep("canvas");

  render::CanvasMapping m = render::CanvasMappingFor({kW, kH});
  // Turns a canvas point into an image pixel. ToScreen counts y from the bottom and image rows
  // count from the top, hence the subtraction from the height. Widget tests further down use the
  // same lambda.
  auto at = [&](glm::vec2 canvasPoint) {
    glm::vec2 s = m.ToScreen(canvasPoint);
    return shot.At(static_cast<int>(s.x), static_cast<int>(kH - s.y));
  };
  EXPECT_TRUE(Near(at({250, 200}), Bytes(kMagenta)));
  // Bar: a quarter filled from the left, the rest its back colour.
  EXPECT_TRUE(Near(at({1250, 150}), Bytes(kYellow)));
  EXPECT_TRUE(Near(at({1700, 150}), Rgb{0, 0, 0}));
  // The label: many text-coloured pixels inside its rectangle, white and gold.
  PixelRect r = ToPixels(label->gameObject->GetComponent<ui::RectTransform>()->WorldRect(), kW, kH);
  // Counts nearly pure text pixels. Edge pixels blended with the scene fall outside both limits
  // and go to neither colour. The gold compared here, (1, 0.816, 0.125), is the tag's #FFD020 as
  // floats: 208 / 255 and 32 / 255.
  int white = 0, gold = 0, other = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      Rgb p = shot.At(x, y);
      if (Distance(p, {255, 255, 255}) < 30) ++white;
      else if (Distance(p, Bytes(glm::vec4(1, 0.816f, 0.125f, 1))) < 30) ++gold;
      else ++other;
    }
  EXPECT_GT(white, 200);
  // Shows that the colour tag reached the picture; had it been ignored, those letters would be
  // white.
  EXPECT_GT(gold, 60);
}

// A panel springing open from nothing: its text stands on the lines it will
// have once open, from the first frame (a rectangle-wide wrap put one word a line).
TEST_F(RenderTest, AFixedWrapWidthKeepsTheLinesOfAPanelStillOpening) {
  GameObject* canvas = AddCanvas();
  GameObject* panel = AddWidget(canvas, "Panel", {960, 540}, {1400, 300});
  // Fills the panel: its centre (700, 150) is counted from the panel's lower left corner, and its
  // size is the panel's own.
  auto* label = AddWidget(panel, "Text", {700, 150}, {1400, 300})->AddComponent<ui::Label>();
  label->gameObject->GetComponent<ui::RectTransform>()->anchorMin = glm::vec2(0);
  label->text = "Seven short words on one line";
  label->fontSize = 60;
  label->color = glm::vec4(1);
  // The width of the open panel in canvas units. Line breaks then come from this number and not
  // from the rectangle, which shrinks with the panel's scale.
  label->wrapWidth = 1400;
  panel->transform.localScale = glm::vec3(0.1f);
  Image shot = Render();
  // The limits start the wrong way round, so the first matching pixel sets both. If nothing
  // matches, bottom stays at -1, which the assertion below catches before the height is judged.
  int top = kH, bottom = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Distance(shot.At(x, y), {255, 255, 255}) < 60) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(bottom, 0) << "no text drawn";
  const float linePx = 60 * render::CanvasMappingFor({kW, kH}).scale;
  EXPECT_LT(bottom - top, 1.5f * linePx) << "the text broke into several lines";
}

struct GroupCase {
  // Visible is stated on its own rather than taken from alpha, as the two outcomes are checked in
  // different ways.
  float alpha;
  bool visible;
};
class GroupAlphaTest : public RenderTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupAlphaTest, GroupAlphaMultipliesEverythingUnderIt) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  GameObject* group = AddWidget(canvas, "Group", {960, 540}, {1920, 1080});
  // The group has no image of its own, so what shows on screen comes from its descendants, and the
  // label tests that the factor reaches grandchildren.
  group->AddComponent<ui::UIGroup>()->alpha = GetParam().alpha;
  GameObject* inner = AddWidget(group, "Inner", {960, 540}, {800, 600});
  inner->AddComponent<ui::Image>()->color = kCyan;
  auto* label = AddWidget(inner, "Text", {400, 300}, {800, 200})->AddComponent<ui::Label>();
  label->text = "HIDDEN?";
  label->fontSize = 120;
  label->color = glm::vec4(0, 0, 0, 1);
  Image img = Render();
  Rgb centre = img.At(200, 100);  // on the panel, off the text
  if (GetParam().visible) {
    // One layer of cyan over the sky at the group's alpha. At 0.5 that is (0.2, 0.7, 0.8); at 1 it
    // is plain cyan.
    EXPECT_TRUE(Near(centre, Bytes(glm::mix(kSky, kCyan, GetParam().alpha)), 4));
  } else {
    EXPECT_TRUE(Near(centre, Bytes(kSky), 1));
    // Scans the whole picture, because a faint trace of text could show anywhere and one probe
    // would miss it.
    int notSky = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) notSky += Distance(img.At(x, y), Bytes(kSky)) > 1;
    EXPECT_EQ(notSky, 0) << "a widget under an invisible group shows";
  }
}

INSTANTIATE_TEST_SUITE_P(Alphas, GroupAlphaTest,
                         ::testing::Values(GroupCase{1, true}, GroupCase{0.5f, true}, GroupCase{0, false}));

TEST_F(RenderTest, ChildrenDrawOverParentsAndLaterSiblingsOverEarlier) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  GameObject* parent = AddWidget(canvas, "Parent", {600, 540}, {600, 600});
  parent->AddComponent<ui::Image>()->color = kRed;
  // Placed from the parent's lower left corner at (300, 240), so its centre falls on the parent's
  // own, at (600, 540).
  GameObject* child = AddWidget(parent, "Child", {300, 300}, {200, 200});
  child->AddComponent<ui::Image>()->color = kBlue;
  // A later sibling of the parent overlaps both.
  AddWidget(canvas, "Later", {900, 540}, {200, 200})->AddComponent<ui::Image>()->color = kYellow;
  Image img = Render();
  render::CanvasMapping m = render::CanvasMappingFor({kW, kH});
  auto at = [&](glm::vec2 c) {
    glm::vec2 s = m.ToScreen(c);
    return img.At(static_cast<int>(s.x), static_cast<int>(kH - s.y));
  };
  EXPECT_TRUE(Near(at({600, 540}), Bytes(kBlue)));
  // Inside the parent, which starts at x = 300, but left of the child, which covers 500 to 700.
  EXPECT_TRUE(Near(at({400, 540}), Bytes(kRed)));
  // The parent ends at x = 900 and the later widget covers 800 to 1000, so 880 lies in the strip
  // they share, where the later one has to win.
  EXPECT_TRUE(Near(at({880, 540}), Bytes(kYellow)));
}

struct AlignCase {
  // The alignment and the share of the free space that it leaves on the text's left side.
  ui::Label::Align align;
  float expectedLeftFraction;  // where the text starts inside the rectangle
};
class LabelAlignTest : public RenderTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignTest, TextSitsWhereItsAlignmentSays) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  const char* text = "MMMM";
  auto* label = AddWidget(canvas, "Label", {960, 540}, {1500, 200})->AddComponent<ui::Label>();
  label->text = text;
  label->fontSize = 100;
  label->color = glm::vec4(1);
  label->align = GetParam().align;
  Image img = Render();
  PixelRect r = ToPixels(label->gameObject->GetComponent<ui::RectTransform>()->WorldRect(), kW, kH);
  // Inverted limits again: the first text pixel sets all four, and maxX stays at -1 if no text is
  // found.
  int minX = kW, maxX = -1, minY = kH, maxY = -1;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      if (Distance(img.At(x, y), {255, 255, 255}) < 40) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no text drawn";
  float width = (r.x1 - r.x0) * 1.0f;
  // MeasureText answers in canvas units, so the result is scaled to pixels before it is compared
  // with the image.
  float textWidth = ui::MeasureText(text, 100).x * render::CanvasMappingFor({kW, kH}).scale;
  // The free space is the width not taken by the text. With a 500 pixel rectangle and 200 pixels
  // of text, the start moves by 0, 150 or 300 pixels for fractions 0, 0.5 and 1.
  float expectedLeft = r.x0 + (width - textWidth) * GetParam().expectedLeftFraction;
  EXPECT_NEAR(minX, expectedLeft, 6);
  EXPECT_NEAR(maxX - minX, textWidth, 12);  // ink is narrower by the side bearings
  // Centred vertically in its rectangle.
  EXPECT_NEAR((minY + maxY) * 0.5, (r.y0 + r.y1) * 0.5, 6);
}

INSTANTIATE_TEST_SUITE_P(Alignments, LabelAlignTest,
                         ::testing::Values(AlignCase{ui::Label::Align::Left, 0},
                                           AlignCase{ui::Label::Align::Center, 0.5f},
                                           AlignCase{ui::Label::Align::Right, 1}));

// Counts text-coloured pixels a label draws.
int InkOf(const Image& img, glm::vec3 ink) {
  // The limit of 60 takes in the brighter edge pixels of the letters. White ink cannot be confused
  // with the sky colour, whose red channel alone is nearly 180 steps away.
  int n = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) n += Distance(img.At(x, y), Bytes(glm::vec4(ink, 1))) < 60;
  return n;
}

TEST_F(RenderTest, UnderlineAndBoldAddInk) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  auto* label = AddWidget(canvas, "Label", {960, 540}, {1800, 300})->AddComponent<ui::Label>();
  label->fontSize = 90;
  label->color = glm::vec4(1);
  // One label is reused for all three pictures, so just the tags differ between the counts. It
  // also means that a changed text has to be laid out afresh.
  label->text = "plain words";
  int plain = InkOf(Render(), glm::vec3(1));
  label->text = "<u>plain words</u>";
  int underlined = InkOf(Render(), glm::vec3(1));
  label->text = "<b>plain words</b>";
  int bold = InkOf(Render(), glm::vec3(1));
  EXPECT_GT(plain, 100);
  // An underline adds whole runs of pixels, so a fixed number is asked for; bold thickens each
  // stroke, so its gain is measured as a share of the plain count.
  EXPECT_GT(underlined, plain + 150);
  EXPECT_GT(bold, plain * 1.15);
}

// A panel folded shut by a zero scale shows none of its text, as it shows none
// of its pictures: the pause menu's closed options had left their captions.
TEST_F(RenderTest, TextUnderAPanelScaledToNothingIsNotDrawn) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  GameObject* panel = AddWidget(canvas, "Panel", {960, 540}, {1200, 400});
  auto* label = AddWidget(panel, "Caption", {600, 200}, {1000, 200})->AddComponent<ui::Label>();
  label->fontSize = 90;
  label->color = glm::vec4(1);
  label->text = "Music";
  // Shows first that the caption does draw when the panel is open; without this, the zeros below
  // could pass for a label that had no ink to begin with.
  ASSERT_GT(InkOf(Render(), glm::vec3(1)), 100);
  // Folds one axis at a time, since a zero in either is enough to leave the panel with no area.
  for (glm::vec3 folded : {glm::vec3(0, 1, 1), glm::vec3(1, 0, 1)}) {
    panel->transform.localScale = folded;
    EXPECT_EQ(InkOf(Render(), glm::vec3(1)), 0) << folded.x << " " << folded.y;
  }
}

// Ink of a colour: its pixel count and the height of the rows it reaches.
struct Ink {
  // Both stay zero when the colour is not found.
  int pixels = 0;
  int height = 0;
};
Ink InkExtent(const Image& img, glm::vec3 ink) {
  Ink out;
  // Starts below and above any real row, so that finding nothing leaves maxY under minY and the
  // height comes out as 0.
  int minY = img.h, maxY = -1;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (Distance(img.At(x, y), Bytes(glm::vec4(ink, 1))) < 60) {
        ++out.pixels;
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  // Both end rows count, hence the 1: ink from row 100 to row 119 is 20 rows high.
  out.height = maxY >= minY ? maxY - minY + 1 : 0;
  return out;
}

// The renderer keeps laid-out text between frames: a new size or a narrower
// rectangle must still show at once, and going back shows the first picture.
TEST_F(RenderTest, ALabelIsLaidOutAgainWhenItsSizeOrWidthChanges) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  GameObject* box = AddWidget(canvas, "Label", {960, 540}, {1800, 600});
  auto* label = box->AddComponent<ui::Label>();
  label->fontSize = 60;
  label->color = glm::vec4(1);
  label->text = "several words to wrap";
  // The reference picture. It is compared with the last one, after the size and the width have
  // each been changed and put back.
  const Ink first = InkExtent(Render(), glm::vec3(1));
  ASSERT_GT(first.pixels, 100);
  label->fontSize = 120;
  const Ink larger = InkExtent(Render(), glm::vec3(1));
  // Doubling the font grows letters in both directions, so the ink comes to roughly four times as
  // much; asking for more than twice leaves room for thin strokes. Text kept from the first frame
  // would give the same count.
  EXPECT_GT(larger.pixels, first.pixels * 2);
  label->fontSize = 60;
  // The font is back at its first size, so the rectangle's width is the one thing that differs
  // from the first picture.
  box->GetComponent<ui::RectTransform>()->sizeDelta = {400, 600};
  const Ink wrapped = InkExtent(Render(), glm::vec3(1));
  EXPECT_GT(wrapped.height, first.height * 2);
  box->GetComponent<ui::RectTransform>()->sizeDelta = {1800, 600};
  const Ink again = InkExtent(Render(), glm::vec3(1));
  // Exact, because the same text at the same size and width must give the same pixels, whether it
  // was laid out again or kept.
  EXPECT_EQ(again.pixels, first.pixels);
  EXPECT_EQ(again.height, first.height);
}

TEST_F(RenderTest, ImageShapesAndFills) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  auto* round = AddWidget(canvas, "Round", {300, 540}, {400, 400})->AddComponent<ui::Image>();
  round->color = kRed;
  // The square covers x from 100 to 500 and y from 340 to 740. The lower left corner is rounded
  // about (250, 490), and the probe (110, 350) is 198 units from there, outside the radius of 150.
  // The probe (300, 350) is on the straight part of the same edge.
  round->cornerRadius = 150;
  auto* half = AddWidget(canvas, "Half", {800, 540}, {400, 400})->AddComponent<ui::Image>();
  half->color = kRed;
  half->fillMethod = ui::Image::Fill::Horizontal;
  // Fills from the left: the widget covers x from 600 to 1000, so the colour stops at 800, between
  // the two probes.
  half->fillAmount = 0.5f;
  auto* up = AddWidget(canvas, "Up", {1250, 540}, {300, 400})->AddComponent<ui::Image>();
  up->color = kRed;
  up->fillMethod = ui::Image::Fill::Vertical;
  // Fills from the bottom: y runs from 340 to 740, so a quarter ends at 440. The probe at 380 is
  // red and the one at 600 is sky.
  up->fillAmount = 0.25f;
  auto* dial = AddWidget(canvas, "Dial", {1650, 540}, {400, 400})->AddComponent<ui::Image>();
  dial->color = kRed;
  dial->fillMethod = ui::Image::Fill::Radial;
  dial->fillAmount = 0.25f;
  Image img = Render();
  Keep("shapes");
  render::CanvasMapping m = render::CanvasMappingFor({kW, kH});
  auto at = [&](glm::vec2 c) {
    glm::vec2 s = m.ToScreen(c);
    return img.At(static_cast<int>(s.x), static_cast<int>(kH - s.y));
  };
  Rgb red = Bytes(kRed), sky = Bytes(kSky);
  EXPECT_TRUE(Near(at({300, 540}), red));
  EXPECT_TRUE(Near(at({110, 350}), sky)) << "corner not rounded";
  EXPECT_TRUE(Near(at({300, 350}), red)) << "edge middle cut away";
  EXPECT_TRUE(Near(at({650, 540}), red));
  EXPECT_TRUE(Near(at({950, 540}), sky));
  EXPECT_TRUE(Near(at({1250, 380}), red));
  EXPECT_TRUE(Near(at({1250, 600}), sky));
  // A quarter, clockwise from the top: the upper right quadrant.
  EXPECT_TRUE(Near(at({1720, 610}), red));
  EXPECT_TRUE(Near(at({1580, 610}), sky));
  // The lower right is where a fill would go after the first quarter, and the upper left is where
  // it would start if it ran the other way. Both must be empty.
  EXPECT_TRUE(Near(at({1720, 470}), sky));
}

TEST_F(RenderTest, SpritesDrawUprightAndUnknownOnesAsPlainColour) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  // 2 x 2: red, green on the top row; blue, white below.
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::string error;
  ASSERT_TRUE(ui::RegisterSprite("quad4", 2, 2, px, &error)) << error;
  GameObject* canvas = AddCanvas();
  auto* pic = AddWidget(canvas, "Pic", {500, 540}, {600, 600})->AddComponent<ui::Image>();
  pic->sprite = Sprite{"quad4"};
  auto* missing = AddWidget(canvas, "Missing", {1400, 540}, {400, 400})->AddComponent<ui::Image>();
  missing->sprite = Sprite{"no-such-picture"};
  missing->color = kMagenta;
  Image img = Render();
  render::CanvasMapping m = render::CanvasMappingFor({kW, kH});
  // Holds the image by reference, so after the second render into the same variable it reads the
  // new picture.
  auto at = [&](glm::vec2 c) {
    glm::vec2 s = m.ToScreen(c);
    return img.At(static_cast<int>(s.x), static_cast<int>(kH - s.y));
  };
  // The picture covers x from 200 to 800 and y from 240 to 840, and each probe is at the centre of
  // one of its four pixels. Smoothing between neighbouring pixels has no effect there, so the
  // colours come out pure.
  EXPECT_TRUE(Near(at({350, 690}), {255, 0, 0}, 6));
  EXPECT_TRUE(Near(at({650, 690}), {0, 255, 0}, 6));
  EXPECT_TRUE(Near(at({350, 390}), {0, 0, 255}, 6));
  EXPECT_TRUE(Near(at({650, 390}), {255, 255, 255}, 6));
  // An unknown sprite name is not an error here: the widget falls back to a plain rectangle in its
  // own colour.
  EXPECT_TRUE(Near(at({1400, 540}), Bytes(kMagenta)));

  // A replaced picture shows its new pixels.
  std::vector<uint8_t> green(4 * 4, 0);
  // Sets the green and alpha bytes of each of the four pixels, leaving red and blue at 0.
  for (int i = 0; i < 4; ++i) green[i * 4 + 1] = green[i * 4 + 3] = 255;
  // Registering under a name already in use replaces the picture, and a copy the renderer kept
  // from the frame before must not be shown.
  ASSERT_TRUE(ui::RegisterSprite("quad4", 2, 2, green, &error));
  img = Render();
  EXPECT_TRUE(Near(at({350, 690}), {0, 255, 0}, 6));
}

// ---- icons from 3D bodies ----

// A red pillar with a blue cap: tall, so the picture's height is what limits it.
ui::IconSource PillarIcon(int w, int h) {
  ui::IconSource src;
  // The pillar is centred at half its height, so it stands on y = 0 and ends at y = 3. The cap,
  // 0.6 high and centred at 3.3, sits on top of it from 3 to 3.6, so the body is 3.6 high and 1.2
  // wide.
  src.parts.push_back({mesh::Box({1, 3, 1}, kRed), glm::translate(glm::mat4(1), {0, 1.5f, 0}), glm::vec4(1)});
  src.parts.push_back({mesh::Box({1.2f, 0.6f, 1.2f}, kBlue), glm::translate(glm::mat4(1), {0, 3.3f, 0}), glm::vec4(1)});
  src.view.width = w;
  src.view.height = h;
  return src;
}

TEST_F(RenderTest, IconsShowTheBodyFramedOnAClearBackground) {
  const int n = 128;
  std::vector<uint8_t> px;
  std::string error;
  for (bool gles : {false, true}) {
    // Declared inside the loop, so the preference is put back at the end of each pass, also when
    // the pass is left early by continue.
    struct Restore {
      ~Restore() { render::PreferGles(false); }
    } restore;
    render::PreferGles(gles);
    // The desktop pass must succeed; the GLES pass is dropped without a failure where no such
    // context exists.
    if (gles && (!render::RenderingAvailable(&error) || !render::UsingGles())) continue;
    ASSERT_TRUE(render::RenderIcon(PillarIcon(n, n), &px, &error)) << error;
    ASSERT_EQ(px.size(), static_cast<size_t>(n * n * 4));
    // Both lambdas read the raw bytes rather than an Image, because Image::At throws away the
    // alpha that matters here.
    auto alpha = [&](int x, int y) { return px[(y * n + x) * 4 + 3]; };
    auto rgb = [&](int x, int y) {
      const uint8_t* p = &px[(y * n + x) * 4];
      return Rgb{p[0], p[1], p[2]};
    };
    int top = n, bottom = -1, left = n, right = -1, reds = 0, blues = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Leaves out pixels less than half covered, so soft edges do not widen the measured
        // bounds.
        if (alpha(x, y) < 128) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
        Rgb c = rgb(x, y);
        // Compares channels with each other and not with a fixed colour, since faces are shaded
        // differently but keep their ratio of red to the rest.
        if (c.r > 2 * c.g && c.r > 2 * c.b) ++reds;
        if (c.b > 2 * c.r && c.b > 2 * c.g) blues += y < n / 2;  // the cap is on top
      }
    EXPECT_EQ(alpha(0, 0), 0) << "gles " << gles;
    EXPECT_EQ(alpha(n - 1, n - 1), 0);
    EXPECT_EQ(alpha(n / 2, n / 2), 255);
    // Filled up to the margins along the limiting side, centred along the other.
    const int margin = static_cast<int>(n * 0.06f);
    // The margin is 0.06 * 128 cut down to 7 pixels. A body in rows 7 to 120 leaves 128 - 1 - 120
    // = 7 rows below it, so both ends are measured the same way.
    EXPECT_NEAR(top, margin, 2);
    EXPECT_NEAR(n - 1 - bottom, margin, 2);
    // Equal space on the left and right, without naming an amount, as the width is not what limits
    // the framing.
    EXPECT_NEAR(left, n - 1 - right, 2);
    EXPECT_LT(right - left, bottom - top);
    // At least a twentieth of the picture, 819 pixels, for the pillar, and a hundredth, 163, for
    // the cap, whose pixels count in the upper half alone. An upside-down icon would fail the
    // second check.
    EXPECT_GT(reds, n * n / 20);
    EXPECT_GT(blues, n * n / 100);
  }
}

TEST_F(RenderTest, AnIconSpriteIsDrawnTheFirstTimeAnImageShowsIt) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  std::string error;
  ASSERT_TRUE(ui::RegisterIconSprite("PillarIcon", PillarIcon(96, 96), &error)) << error;
  EXPECT_EQ(ui::FindSprite("PillarIcon"), nullptr);  // nothing drawn yet
  GameObject* canvas = AddCanvas();
  AddWidget(canvas, "Back", {960, 540}, {700, 700})->AddComponent<ui::Image>()->color = kMagenta;
  auto* icon = AddWidget(canvas, "Icon", {960, 540}, {10, 10})->AddComponent<ui::Image>();
  icon->sprite = Sprite{"PillarIcon"};
  // The size given to AddWidget is a placeholder that this call replaces, although the icon has
  // not been drawn yet. With a native size of 96 x 96, six times that is 576, so the corner probe
  // 270 units from the centre is still within the icon's half width of 288.
  icon->SetNativeSize();
  icon->gameObject->GetComponent<ui::RectTransform>()->sizeDelta *= 6.0f;
  Image img = Render();
  // Rendering the frame has to create the picture; the lookup before it found none.
  ASSERT_NE(ui::FindSprite("PillarIcon"), nullptr);
  render::CanvasMapping m = render::CanvasMappingFor({kW, kH});
  auto at = [&](glm::vec2 c) {
    glm::vec2 s = m.ToScreen(c);
    return img.At(static_cast<int>(s.x), static_cast<int>(kH - s.y));
  };
  Rgb body = at({960, 500});
  // A ratio and not a fixed colour, because the visible side of the pillar is shaded.
  EXPECT_GT(body.r, 2 * body.g) << body.r << "," << body.g << "," << body.b;
  // The clear corners of the icon show what lies under it.
  EXPECT_TRUE(Near(at({960 - 270, 540 + 270}), Bytes(kMagenta)));
  EXPECT_TRUE(render::RenderIconSprite("PillarIcon", &error));
  // Asking for an icon that was not registered fails, while the call above shows that drawing a
  // known one again is allowed.
  EXPECT_FALSE(render::RenderIconSprite("NoSuchIcon", &error));
}

TEST_F(RenderTest, ASliderDrawsItsTrackFillAndKnob) {
  AddCamera(true, {0, 30, 0}, {90, 0, 0});
  GameObject* canvas = AddCanvas();
  auto* slider = AddWidget(canvas, "Volume", {960, 540}, {1200, 80})->AddComponent<ui::Slider>();
  slider->drawn = true;
  slider->trackColor = kBlue;
  slider->fillColor = kRed;
  slider->knobColor = kYellow;
  // The track runs from x = 360 to 1560. A value of 25 is expected a quarter of the way along, 300
  // of 1200 units, so the knob's centre is at 660 and the probes at 460 and 1260 lie on either
  // side of it.
  slider->SetValueWithoutNotify(25);
  Image img = Render();
  render::CanvasMapping m = render::CanvasMappingFor({kW, kH});
  auto at = [&](glm::vec2 c) {
    glm::vec2 p = m.ToScreen(c);
    return img.At(static_cast<int>(p.x), static_cast<int>(kH - p.y));
  };
  EXPECT_TRUE(Near(at({360 + 100, 540}), Bytes(kRed)));       // filled, left of the value
  EXPECT_TRUE(Near(at({360 + 900, 540}), Bytes(kBlue)));      // the rest of the track
  EXPECT_TRUE(Near(at({360 + 300, 540}), Bytes(kYellow)));    // the knob on the value
  EXPECT_TRUE(Near(at({360 + 300, 540 + 90}), Bytes(kSky)));  // nothing above the knob
  slider->drawn = false;                                      // content draws it: the renderer leaves it alone
  img = Render();
  // With the flag off, even the filled part must show the sky, so none of the slider's parts may
  // be left behind.
  EXPECT_TRUE(Near(at({360 + 100, 540}), Bytes(kSky)));
}

TEST(SpriteRegistry, RefusesBadPictures) {
  struct Case {
    const char* name;
    int w, h;
    size_t bytes;
  };
  // Each row breaks one rule and keeps the others: no name with the right byte count, no width
  // with a matching empty buffer, 15 bytes where 2 * 2 * 4 = 16 are needed, and a side of 5000
  // with its full 20000 bytes.
  const Case cases[] = {{"", 1, 1, 4}, {"zero", 0, 1, 0}, {"short", 2, 2, 15}, {"huge", 5000, 1, 20000}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ui::RegisterSprite(c.name, c.w, c.h, std::vector<uint8_t>(c.bytes), &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // A refused picture must not be left in the registry under its name.
  EXPECT_EQ(ui::FindSprite("short"), nullptr);
  ASSERT_TRUE(ui::RegisterSprite("ok", 3, 2, std::vector<uint8_t>(24)));
  EXPECT_EQ(ui::SpriteSize("ok"), glm::ivec2(3, 2));
  // This test does not use the RenderTest fixture, so its TearDown does not clear the registry and
  // the name has to be taken out here.
  ui::UnregisterSprite("ok");
  EXPECT_EQ(ui::FindSprite("ok"), nullptr);
}

// ---- files ----

TEST_F(RenderTest, PngFileHoldsTheRenderedPicture) {
  BuildField(true);
  GameObject* canvas = AddCanvas();
  AddWidget(canvas, "Corner", {100, 980}, {200, 200})->AddComponent<ui::Image>()->color = kMagenta;  // top left
  Image direct = Render();
  std::string path = ::testing::TempDir() + "render_png_roundtrip.png";
  std::string error;
  ASSERT_TRUE(render::RenderToPng(kW, kH, path, &error)) << error;
  int w = 0, h = 0, n = 0;
  // Asks for four channels whatever the file holds, so the buffer has the same layout as a direct
  // render.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  // Copies the pixels into a vector first, so the loader's buffer can be freed right after and the
  // checks below may fail without leaking it.
  Image file{w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  for (glm::ivec2 p :
       {glm::ivec2(10, 10), glm::ivec2(kW / 2, kH / 2), glm::ivec2(kW - 5, kH - 5), glm::ivec2(500, 100)})
    EXPECT_TRUE(Near(file.At(p.x, p.y), direct.At(p.x, p.y), 0));
  // The magenta square is in the top left corner alone, so a picture written from the bottom row
  // up would show something else here.
  EXPECT_TRUE(Near(file.At(20, 20), Bytes(kMagenta))) << "picture upside down";
  std::remove(path.c_str());
}

TEST_F(RenderTest, BadRequestsFailWithAMessage) {
  std::vector<uint8_t> px;
  std::string error;
  EXPECT_FALSE(render::RenderToPixels(0, 100, &px, &error));
  // The message has to name the refused size, width before height.
  EXPECT_NE(error.find("0x100"), std::string::npos) << error;
  // Emptied before each request, so that a message left by the one before cannot satisfy the next
  // check.
  error.clear();
  EXPECT_FALSE(render::RenderToPng(64, 64, "/nonexistent-dir/x/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x/shot.png"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(render::RenderToPng(64, 64, "", &error));
  EXPECT_FALSE(error.empty());
  // This function returns a number instead of a flag, and a negative one means failure.
  // FpsMeasureRendersFrames relies on the same rule.
  EXPECT_LT(render::MeasureRenderFps(-1, 10, 0.01, &error), 0);
}

// A picture that cannot be written whole is reported, and nothing partial is
// left where it was asked for: a kernel file, a full disk, a taken name.
TEST_F(RenderTest, APngNotWrittenWholeIsReportedAndLeavesNothing) {
  const std::string dir = ::testing::TempDir();
  std::string error;
  EXPECT_FALSE(render::RenderToPng(64, 64, "/proc/version", &error));
  EXPECT_NE(error.find("/proc/version"), std::string::npos) << error;
  const std::string full = dir + "render_full_disk.png";
  // A file left by an earlier run would make the check for leftovers fail for the wrong reason.
  std::remove(full.c_str());
  for (auto step : {files::WriteStep::Write, files::WriteStep::Flush, files::WriteStep::Rename}) {
    // Makes just the chosen step fail, so writing, flushing and renaming are each tried as the
    // point where things go wrong. The step is captured by value, since the hook is stored outside
    // the loop.
    files::failAt = [step](files::WriteStep s) { return s == step; };
    error.clear();
    EXPECT_FALSE(render::RenderToPng(64, 64, full, &error));
    // The hook is global and has to be cleared before any other file is written, in this test or a
    // later one. The check before it does not stop the test, so this line is reached either way.
    files::failAt = nullptr;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(full));
  }
  const std::string taken = dir + "render_taken.png";
  { std::ofstream(taken) << "earlier"; }
  // With the last argument true, a name already taken is refused, and the text read back shows
  // that the old file was not touched.
  EXPECT_FALSE(render::RenderToPng(64, 64, taken, &error, true));
  std::ifstream in(taken);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "earlier");
  EXPECT_TRUE(render::RenderToPng(64, 64, taken, &error)) << error;  // asked to replace it
  std::remove(taken.c_str());
}

TEST_F(RenderTest, FpsMeasureRendersFrames) {
  BuildField(false);
  std::string error;
  ASSERT_GE(render::MeasureRenderFps(160, 90, 0.05, &error), 0) << error;  // negative: it failed
  // The figure itself is bench's; here, that the timed frames drew the field.
  const render::RenderStats drawn = render::LastRenderStats();
  EXPECT_GT(drawn.meshDrawCalls, 0);
  EXPECT_GT(drawn.instances, 0);
}

// ---- rich text and measuring (no GL needed) ----

TEST(RichText, ParsesTagsIntoStyledSpans) {
  // A new span starts wherever the style changes, and nested tags add up: c is inside both b and
  // u, so it is bold and underlined.
  auto spans = ui::ParseRichText("a<b>b<u>c</u></b><color=#FF0000>d</color><size=50%>e</size>");
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[0].text, "a");
  EXPECT_FALSE(spans[0].bold);
  EXPECT_TRUE(spans[1].bold);
  EXPECT_FALSE(spans[1].underline);
  EXPECT_TRUE(spans[2].bold && spans[2].underline);
  EXPECT_EQ(spans[2].text, "c");
  EXPECT_TRUE(spans[3].hasColor);
  EXPECT_EQ(spans[3].color, glm::vec4(1, 0, 0, 1));
  // The colour span comes after the closing tag, so boldness must not leak into it.
  EXPECT_FALSE(spans[3].bold);
  EXPECT_FLOAT_EQ(spans[4].sizeScale, 0.5f);
}

TEST(RichText, PlainTextOfTable) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Known tags vanish, and anything that cannot be read as one stays as typed. Tag names match in
  // upper or lower case, a colour may be a name or have eight digits, and in the row with two
  // opening brackets the first is kept as text while the second starts a real tag.
  const Case cases[] = {
      {"<u>Upgrade</u> 50", "Upgrade 50"},
      {"Line one\nLine two", "Line one\nLine two"},
      {"a<br>b", "a\nb"},
      {"<i>kept</i>", "<i>kept</i>"},              // not ours: stays as typed
      {"<color=nope>x</color>", "<color=nope>x"},  // bad value: tag kept, stray close dropped
      {"</b>x</u>", "x"},                          // closing without opening
      {"<b>unclosed", "unclosed"},
      {"3 < 4 and 5 > 2", "3 < 4 and 5 > 2"},
      {"<<b>x</b>", "<x"},
      {"<size=abc>y", "<size=abc>y"},
      {"<color=red>r</color><COLOR=#00FF0080>g</COLOR>", "rg"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::PlainText(c.in), c.out) << c.in;
}

TEST(RichText, SizesAndColours) {
  auto spans = ui::ParseRichText("<size=40>a</size><size=1.5em>b</size><color=\"#00FF0080\">c</color>");
  ASSERT_EQ(spans.size(), 3u);
  // A bare number replaces the label's size, while em and percent values scale it, which is why
  // they go to different fields.
  EXPECT_FLOAT_EQ(spans[0].absoluteSize, 40);
  EXPECT_FLOAT_EQ(spans[1].sizeScale, 1.5f);
  // The last two digits of an eight digit colour are its alpha: hexadecimal 80 is 128, or about
  // 0.502. The quotes around the value are accepted too.
  EXPECT_NEAR(spans[2].color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(spans[2].color.g, 1.0f);
}

TEST(MeasureText, GrowsWithTextSizeLinesAndWeight) {
  glm::vec2 one = ui::MeasureText("Gold 120", 40);
  EXPECT_GT(one.x, 40);
  // One line must be between 1 and 1.5 times the font size high, so 40 to 60 here.
  EXPECT_GT(one.y, 40);
  EXPECT_LT(one.y, 60);
  // Width has to grow in step with the size, give or take one unit of rounding.
  EXPECT_NEAR(ui::MeasureText("Gold 120", 80).x, one.x * 2, 1);
  glm::vec2 two = ui::MeasureText("Gold 120\nGold 120", 40);
  EXPECT_NEAR(two.x, one.x, 0.01);
  EXPECT_NEAR(two.y, one.y * 2, 1);
  EXPECT_GT(ui::MeasureText("<b>Gold 120</b>", 40).x, one.x);
  // Half the size should give half the width; the extra hundredth is for rounding.
  EXPECT_LT(ui::MeasureText("<size=50%>Gold 120</size>", 40).x, one.x * 0.51);
  EXPECT_NEAR(ui::MeasureText("<color=red>Gold</color> <u>120</u>", 40).x, one.x, 0.01) << "tags take room";
  EXPECT_EQ(ui::MeasureText("", 40).x, 0);
  EXPECT_NEAR(ui::MeasureText("Gold 120   ", 40).x, one.x, 0.01) << "trailing spaces take room";
}

TEST(MeasureText, WrapsBetweenWordsToTheWidth) {
  const char* text = "one two three four five six seven eight nine ten";
  glm::vec2 single = ui::MeasureText(text, 30);
  // A third of the unwrapped width forces at least three lines, since two lines could hold at most
  // two thirds of the text.
  float width = single.x / 3;
  ui::TextLayout layout = ui::LayoutText(text, 30, width);
  ASSERT_GE(layout.lines.size(), 3u);
  EXPECT_LE(layout.size.x, width + 0.01f);
  std::string rebuilt;
  for (const auto& line : layout.lines) {
    EXPECT_LE(line.width, width + 0.01f);
    // The cast is harmless for this text, which is plain ASCII. The bar marks the end of a line
    // and does not occur in the words.
    for (const auto& g : line.glyphs) rebuilt.push_back(static_cast<char>(g.codepoint));
    rebuilt.push_back('|');
  }
  // No letters lost or doubled, only the breaking spaces gone.
  std::string letters;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') letters.push_back(*p);
  // Takes out just the bars. The result has to equal the text without any spaces, so a space
  // inside a line must not produce a glyph either.
  std::string got;
  for (char c : rebuilt)
    if (c != '|') got.push_back(c);
  EXPECT_EQ(got, letters);
  // A word longer than the width stays whole on its own line.
  ui::TextLayout lone = ui::LayoutText("a incomprehensibilities b", 30, 60);
  // The long word is wider than 60, so it pushes both neighbours onto lines of their own. It must
  // keep all 21 letters instead of being cut at the limit.
  ASSERT_EQ(lone.lines.size(), 3u);
  EXPECT_EQ(lone.lines[1].glyphs.size(), std::string("incomprehensibilities").size());
}

TEST(MeasureText, DecodesUtf8AndSurvivesBrokenBytes) {
  // Five bytes become three glyphs, because C3 A9 is one character: the low bits 3 and 29
  // hexadecimal join to E9.
  ui::TextLayout l = ui::LayoutText("\xC3\xA9t\xC3\xA9", 30);  // "été"
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_EQ(l.lines[0].glyphs.size(), 3u);
  EXPECT_EQ(l.lines[0].glyphs[0].codepoint, 0xE9u);
  // The lone lead byte must give the replacement character U+FFFD as one glyph, without reading
  // past the end of the string or losing the letter before it.
  ui::TextLayout broken = ui::LayoutText("a\xC3", 30);  // cut in the middle of a character
  ASSERT_EQ(broken.lines[0].glyphs.size(), 2u);
  EXPECT_EQ(broken.lines[0].glyphs[1].codepoint, 0xFFFDu);
}

// ---- window host ----

class Counter : public Behaviour {
 public:
  int updates = 0;
  int quits = 0;
  // Starts at -1, a value no frame should deliver, as negative steps are raised to 0.
  float lastDt = -1;
  void Update() override {
    ++updates;
    // Takes the unscaled step, so the values compared below are those of the window's clock and
    // not of any time scale.
    lastDt = Time::unscaledDeltaTime;
  }
  void OnApplicationQuit() override { ++quits; }
};

TEST(WindowHost, RunsFramesAndQuitsWhenTheWindowCloses) {
  // Declared before the host, so it outlives it when the test ends.
  Engine engine;
  render::WindowHost host;
  render::WindowOptions opt;
  opt.width = 320;
  opt.height = 200;
  opt.hidden = true;
  opt.vsync = false;
  opt.maxFps = 0;
  std::string error;
  if (!host.Open(opt, &error)) GTEST_SKIP() << "no window can be opened here: " << error;
  EXPECT_EQ(render::WindowHost::Current(), &host);
  GameObject* cam = NewObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform.localPosition = {0, 30, 0};
  cam->transform.SetEulerAngles({90, 0, 0});
  cam->AddComponent<Camera>()->backgroundColor = kSky;
  auto* counter = NewObject("Counter")->AddComponent<Counter>();

  int userEvents = 0;
  // The hook gets each event as an untyped pointer and must cast it. It counts just the user
  // event, because the window may send events of its own.
  int hook = host.AddEventHook([&](const void* e) {
    if (static_cast<const SDL_Event*>(e)->type == SDL_USEREVENT) ++userEvents;
  });
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  // SDL copies the event into its queue, so the same variable can be pushed again later. It waits
  // there until the next frame collects it.
  SDL_PushEvent(&user);
  ASSERT_TRUE(host.Frame(0.05f));
  EXPECT_EQ(userEvents, 1);
  EXPECT_EQ(counter->updates, 1);
  EXPECT_FLOAT_EQ(counter->lastDt, 0.05f);
  // The host keeps the camera's screen size equal to the area it draws to, so projected points
  // match the window.
  EXPECT_EQ(Camera::screenSize(), host.drawableSize());
  // A long stall is clamped; a clock going backwards gives no negative step.
  ASSERT_TRUE(host.Frame(5.0f));
  // Five seconds are cut to a tenth, so one stalled frame cannot move the game far.
  EXPECT_FLOAT_EQ(counter->lastDt, 0.1f);
  ASSERT_TRUE(host.Frame(-1.0f));
  EXPECT_FLOAT_EQ(counter->lastDt, 0.0f);

  // Rendering calls use the window's context while it is open.
  std::vector<uint8_t> px;
  ASSERT_TRUE(render::RenderToPixels(32, 32, &px, &error)) << error;
  // Only the sky is in view, so the first pixel is enough.
  EXPECT_TRUE(Near({px[0], px[1], px[2]}, Bytes(kSky), 1));

  host.RemoveEventHook(hook);
  // Queued ahead of the quit event, so both are handled in the same frame. The count staying at 1
  // shows that the removed hook was not called.
  SDL_PushEvent(&user);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(host.Frame(0.01f));
  EXPECT_EQ(userEvents, 1);
  EXPECT_TRUE(engine.quitRequested());
  // Closing the window tells each behaviour once, within the frame that returned false.
  EXPECT_EQ(counter->quits, 1);
  EXPECT_EQ(host.Run(), 0);  // already closed: returns at once
  host.Close();
  // Closing clears the current host at once, before the object itself is destroyed.
  EXPECT_EQ(render::WindowHost::Current(), nullptr);
  // Rendering without the window falls back to the hidden context.
  EXPECT_TRUE(render::RenderToPixels(32, 32, &px, &error)) << error;
}

// A wheel notch is a zoom notch, never a pair of fingers: no touch may begin
// from it, or it would tap whatever lies under the pointer.
TEST(WindowHost, TheMouseWheelGivesZoomNotchesAndNoTouches) {
  Engine engine;
  // Input state is static and outlives the engine, so it is cleared here and again at the end.
  Input::Reset();
  render::WindowHost host;
  render::WindowOptions opt;
  opt.width = 320;
  opt.height = 200;
  opt.hidden = true;
  opt.vsync = false;
  opt.maxFps = 0;
  std::string error;
  if (!host.Open(opt, &error)) GTEST_SKIP() << "no window can be opened here: " << error;
  // Built on an open host and before the event is pushed, so it is in place when the next frame
  // delivers the wheel event.
  render::InputBridge bridge(host);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&wheel);
  ASSERT_TRUE(host.Frame(0.02f));
  EXPECT_FLOAT_EQ(Input::wheelSteps(), 1.0f);
  EXPECT_EQ(Input::touchCount(), 0);
  // Looks at several more frames, because a touch made from the wheel could start late or last
  // longer than the frame of the notch.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(host.Frame(0.02f));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FLOAT_EQ(Input::wheelSteps(), 0.0f) << "a notch counts in one frame only";
  }
  wheel.wheel.y = -2;
  SDL_PushEvent(&wheel);
  ASSERT_TRUE(host.Frame(0.02f));
  // The sign gives the direction, and two notches in one event count as two.
  EXPECT_FLOAT_EQ(Input::wheelSteps(), -2.0f);
  host.Close();
  Input::Reset();
}

TEST(WindowHost, ParsesSizes) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // Either case of the x is accepted. Refused are a missing side, zero, letters within a number, a
  // negative value, nothing at all, and a number far too large for a window.
  const Case cases[] = {{"1280x720", true, 1280, 720}, {"640X480", true, 640, 480}, {"x720", false, 0, 0},
                        {"1280x", false, 0, 0},        {"0x10", false, 0, 0},       {"12a0x720", false, 0, 0},
                        {"99999x10", false, 0, 0},     {"-5x10", false, 0, 0},      {"", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(render::ParseWindowSize(c.text, &w, &h, &error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    } else {
      // The message must repeat the refused text, so a user can see which argument was wrong.
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace gh
