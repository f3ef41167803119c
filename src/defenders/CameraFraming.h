#pragma once
#include <glm/vec2.hpp>

namespace gh {

// The battle view's sizes (its starting size, the zoom bounds) are chosen for a
// 16:9 screen. Every landscape screen keeps the width that screen shows, so a
// 20:9 phone sees field where it would have seen cloud and a 4:3 tablet sees
// more of the field above and below; a portrait screen keeps that length along
// its height. Returns the factor to scale those sizes by on this screen.
float FramingScale(glm::vec2 screen);

}  // namespace gh
