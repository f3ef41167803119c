#pragma once
// Named pictures for ui::Image. Content registers RGBA pixels under a name;
// the renderer looks an Image's sprite up here and draws the plain colour
// when the name is unknown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/prefab.h"

namespace gh::ui {

struct SpritePicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// Registers (or replaces) a picture. Refuses, with a message, an empty name,
// sizes out of 1..4096 or a pixel buffer of the wrong length.
bool RegisterSprite(std::string_view name, int width, int height, std::vector<uint8_t> rgba,
                    std::string* error = nullptr);
void UnregisterSprite(std::string_view name);
void ClearSprites();

// The picture under a name, or null. The pointer stays valid while the
// picture is registered; a replacement gets a new pointer.
std::shared_ptr<const SpritePicture> FindSprite(std::string_view name);

// Size in pixels, (0, 0) when unknown: what an image's native size would be.
// An icon not drawn yet already has its size.
glm::ivec2 SpriteSize(std::string_view name);

// A picture reference whose name outlives the caller's string.
Sprite SpriteNamed(std::string_view name);

}  // namespace gh::ui
