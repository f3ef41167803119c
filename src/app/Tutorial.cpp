#include "app/Tutorial.h"

namespace gh {

// The step sequences come with the tutorial screens; until then a report
// outside a running tutorial is ignored, which is all the battle relies on.
void Tutorial::PlayGameTutorial(int value) {
  if (!tutorialOn) return;
}

void Tutorial::PlayTutorial(int value) {
  if (!tutorialOn) return;
  // No steps yet: a tutorial left on would hold a new player's first battle
  // before its first wave for ever, so it ends at once.
  if (value == 1) tutorialOn = false;
}

}  // namespace gh
