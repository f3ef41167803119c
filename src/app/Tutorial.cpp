#include "app/Tutorial.h"

namespace gh {

// The step sequences come with the tutorial screens; until then a report
// outside a running tutorial is ignored, which is all the battle relies on.
void Tutorial::PlayGameTutorial(int value) {
  if (!tutorialOn) return;
}

void Tutorial::PlayTutorial(int value) {
  if (!tutorialOn) return;
}

}  // namespace gh
