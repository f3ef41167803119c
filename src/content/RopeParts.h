#pragma once
// The rope trap's pieces: the two posts, the pointer under the finger and the
// lightning that shows where the trap strikes.
#include "platform/prefab.h"

namespace gh::content {

// Posts are modelled small and scaled by 5, so the trap volume the rope maker
// sizes in post units spans the whole rope. The first post carries the rope.
constexpr float kRopePostScale = 5;
Prefab RopePost(bool carriesRope);
Prefab RopeLightning();
GameObject* RopePointer(Transform* parent);

}  // namespace gh::content
