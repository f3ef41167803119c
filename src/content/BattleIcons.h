#pragma once
// Pictures of the battle drawn in pixels at start-up: the end screen's skull.
#include "platform/prefab.h"

namespace gh::content {

// A bone-white skull with dark sockets, nose and teeth, on a clear ground.
Sprite SkullSprite();

}  // namespace gh::content
