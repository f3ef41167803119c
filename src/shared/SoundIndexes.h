#pragma once

namespace gh {

// Cue numbers of the sound player's single clips.
enum SoundIndexes {
  WINDOW_BTN = 0,
  PURCHASE_BTN = 1,
  UPGRADE_BTN = 2,
  ERROR_BTN = 3,
  TWEEN_OPEN_TURRET = 4,
  TWEEN_CLOSE_TURRET = 5,
  REVERSE_WINDOW = 6,
  MOVE_AROUND = 7,
  SURPRISE = 8,
  PLACE_TURRET = 9,
  INCOMING_WAVE = 10,
};

}  // namespace gh
