/*
 * Tests the life of a text popup: it opens, waits, fades and is destroyed, on real time, with a
 * newer popup replacing the current one. PopupScene provides a canvas, the service and its panel
 * template, and the tests step frames and look at the panel the service holds.
 */
#include <gtest/gtest.h>

#include "shared/TextPopup.h"
#include "content/UiKit.h"
#include "platform/engine.h"
#include "platform/headless.h"

namespace gh::content {
Prefab PopupPanelTemplate();
}

namespace gh {
namespace {

// The canvas is made before any popup is generated. text() and alpha() need a living panel, while
// panel() is null once it has been destroyed.
struct PopupScene {
  Engine engine;
  HeadlessHost host;
  TextPopup* service = nullptr;
  PopupScene() {
    content::UiCanvas(engine.activeScene());
    service = NewObject("TextPopup")->AddComponent<TextPopup>();
    service->popupTextObject = content::PopupPanelTemplate();
  }
  GameObject* panel() const { return service->popup.get(); }
  std::string text() const { return panel()->GetComponentInChildren<ui::Label>(true)->text; }
  float alpha() const { return panel()->GetComponent<ui::UIGroup>()->alpha; }
};

TEST(TextPopup, SecondCallInTheSameFrameReplacesTheFirst) {
  PopupScene s;
  s.service->GeneratePopup("first");
  s.service->GeneratePopup("second");
  s.host.Frame();
  int panels = 0;
  // Both names are counted because a tapped panel is renamed to "close".
  s.engine.ForEachObject([&](GameObject& o) { panels += o.name == "Popup" || o.name == "close"; });
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(s.text(), "second");
}

TEST(TextPopup, RunsOnScheduleWhilePaused) {
  PopupScene s;
  Time::timeScale = 0;
  s.service->GeneratePopup("paused");
  s.host.Frames(31);  // 0.5 s open
  ASSERT_TRUE(s.panel());
  EXPECT_FLOAT_EQ(s.panel()->transform.localScale.x, 1.0f);
  s.host.Frames(60 * 6);  // the 6 s wait
  ASSERT_TRUE(s.panel());
  s.host.Frames(25);  // 0.3 s fade, then destroyed
  EXPECT_FALSE(s.panel());
  // The time scale is process-wide, so a pause left on would reach later tests.
  Time::timeScale = 1;
}

TEST(TextPopup, TapEndsItOnlyOnceTheWaitHasStarted) {
  PopupScene s;
  s.service->GeneratePopup("tap me");
  s.host.Frames(10);
  s.panel()->name = "close";  // what the panel's tap control does
  s.host.Frames(25);          // still opening: the tap is seen only in the wait
  // Had the tap counted during opening, the 0.3 s fade would have ended by now.
  ASSERT_TRUE(s.panel());
  s.host.Frames(24);  // wait started: fade 0.3 s
  EXPECT_FALSE(s.panel());
}

TEST(TextPopup, AttachesToTheCanvasOfTheCurrentScene) {
  Engine engine;
  HeadlessHost host;
  engine.RegisterScene(1, "A", [](Scene& sc) { content::UiCanvas(sc); });
  engine.LoadScene(1);
  GameObject* serviceObj = NewObject("TextPopup");
  auto* service = serviceObj->AddComponent<TextPopup>();
  service->popupTextObject = content::PopupPanelTemplate();
  service->GeneratePopup("one");
  host.Frame();
  engine.LoadScene(1);  // the old canvas goes with its scene; the service stays
  ASSERT_TRUE(TextPopup::instance);
  service->GeneratePopup("two");
  ASSERT_TRUE(service->popup);
  GameObject* canvas = engine.FindWithTag("Canvas");
  // The second popup must hang on the new canvas, not on one remembered from the first scene.
  EXPECT_EQ(service->popup->transform.parent(), &canvas->transform);
}

}  // namespace
}  // namespace gh
