#pragma once
#include <glm/glm.hpp>

namespace gh::content {

// A colour written as 0xRRGGBB, as the authored looks and widgets give it.
constexpr glm::vec4 Hex(unsigned rgb, float alpha = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

}  // namespace gh::content
