#include "platform/ui/sprites.h"

#include <map>

namespace gh::ui {
namespace {
constexpr int kMaxSide = 4096;

std::map<std::string, std::shared_ptr<const SpritePicture>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<const SpritePicture>, std::less<>> registry;
  return registry;
}
}  // namespace

bool RegisterSprite(std::string_view name, int width, int height, std::vector<uint8_t> rgba, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (name.empty()) return fail("sprite name is empty");
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return fail("sprite '" + std::string(name) + "': size " + std::to_string(width) + "x" + std::to_string(height) +
                " is outside 1..4096");
  size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (rgba.size() != expected)
    return fail("sprite '" + std::string(name) + "': " + std::to_string(rgba.size()) + " bytes of pixels, expected " +
                std::to_string(expected));
  auto picture = std::make_shared<SpritePicture>();
  picture->width = width;
  picture->height = height;
  picture->rgba = std::move(rgba);
  Registry()[std::string(name)] = std::move(picture);
  return true;
}

void UnregisterSprite(std::string_view name) {
  auto& registry = Registry();
  if (auto it = registry.find(name); it != registry.end()) registry.erase(it);
}

void ClearSprites() { Registry().clear(); }

std::shared_ptr<const SpritePicture> FindSprite(std::string_view name) {
  if (name.empty()) return nullptr;
  auto& registry = Registry();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : it->second;
}

glm::ivec2 SpriteSize(std::string_view name) {
  auto picture = FindSprite(name);
  return picture ? glm::ivec2(picture->width, picture->height) : glm::ivec2(0);
}

}  // namespace gh::ui
