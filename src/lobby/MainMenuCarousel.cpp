// The lobby's sliding info strip: it steps by itself every 10 s while the
// lobby panel is fully shown, and by its two buttons.
#include "lobby/MainMenu.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui/horizontal_selector.h"
#include "platform/ui/widgets.h"

namespace gh {

Routine MainMenu::SelectorRoutine() {
  while (true) {
    co_await WaitForSeconds(kCarouselWait);
    if (lobby && lobby->alpha == 1.0f && nextButton) nextButton->Press();
  }
}

void MainMenu::StartSelectorRoutine() { selectorRoutine = StartCoroutine(SelectorRoutine()); }

void MainMenu::StopSelectorRoutine(bool restart) {
  if (selectorRoutine.done()) return;
  // The carousel is this behaviour's only routine.
  StopAllCoroutines();
  selectorRoutine = RoutineHandle();
  if (restart) StartSelectorRoutine();
}

namespace {
// Slides the strip's horizontal position from `from` (or where it is) to `to` in 0.5 s.
void Slide(ui::RectTransform* strip, bool hasFrom, float from, float to) {
  Tween& t = Engine::Get().tweens().Custom(
      strip->gameObject, [strip] { return glm::vec4(strip->anchoredPosition.x, 0, 0, 0); },
      [strip](const glm::vec4& v) { strip->anchoredPosition.x = v.x; }, glm::vec4(to, 0, 0, 0), 0.5f);
  if (hasFrom) t.setFrom(from);
}
}  // namespace

void MainMenu::SelectorMoveRight() {
  if (Engine::Get().tweens().Count() > 0) return;
  StopSelectorRoutine(true);
  if (!infoBar || !selectorSlider || infoBar->count() == 0) return;
  const float x = selectorSlider->anchoredPosition.x;
  const int n = infoBar->count();
  infoBar->Forward();
  if (infoBar->index() != 0) Slide(selectorSlider, false, 0, x - kCarouselStep);
  else Slide(selectorSlider, true, x + kCarouselStep * n, x + kCarouselStep * (n - 1));
}

void MainMenu::SelectorMoveLeft() {
  if (Engine::Get().tweens().Count() > 0) return;
  StopSelectorRoutine(true);
  if (!infoBar || !selectorSlider || infoBar->count() == 0) return;
  const float x = selectorSlider->anchoredPosition.x;
  const int n = infoBar->count();
  infoBar->Previous();
  const int i = infoBar->index();
  if (i == n - 1) Slide(selectorSlider, true, x - kCarouselStep * n, x - kCarouselStep * i);
  else Slide(selectorSlider, false, 0, x + kCarouselStep);
}

}  // namespace gh
