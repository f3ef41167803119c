/*
 * Keeps one process-wide table from name to picture. An entry holds finished RGBA pixels, an
 * icon's source still to be drawn, or both. RegisterSprite stores pixels at once;
 * RegisterIconSprite stores only a source, which the pending-icon functions report until FillIcon
 * adds pixels for it. FindSprite sees finished pixels only, while SpriteSize also answers for
 * icons that still wait.
 */
#include "platform/ui/sprites.h"

#include <map>

#include "platform/ui/icons.h"

namespace gh::ui {
namespace {
constexpr int kMaxSide = 4096;
constexpr int kMaxIconSide = 2048;

// An icon without a picture counts as pending. The source stays after the picture arrives, so the
// icon can be filled again.
struct Entry {
  std::shared_ptr<const SpritePicture> picture;  // null until an icon is drawn
  std::shared_ptr<const IconSource> icon;
};

// The table is built on first use, so it exists however early a sprite is registered. std::less<>
// lets find() take a string_view without building a std::string.
std::map<std::string, Entry, std::less<>>& Registry() {
  static std::map<std::string, Entry, std::less<>> registry;
  return registry;
}

std::shared_ptr<SpritePicture> MakePicture(int width, int height, std::vector<uint8_t> rgba) {
  auto picture = std::make_shared<SpritePicture>();
  picture->width = width;
  picture->height = height;
  picture->rgba = std::move(rgba);
  return picture;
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
  // Widened before multiplying; the largest accepted picture, 4096x4096, needs 67,108,864 bytes.
  size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (rgba.size() != expected)
    return fail("sprite '" + std::string(name) + "': " + std::to_string(rgba.size()) + " bytes of pixels, expected " +
                std::to_string(expected));
  // The whole entry is replaced, so an icon of the same name loses its source and is no longer
  // pending.
  Registry()[std::string(name)] = Entry{MakePicture(width, height, std::move(rgba)), nullptr};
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
  return it == registry.end() ? nullptr : it->second.picture;
}

glm::ivec2 SpriteSize(std::string_view name) {
  auto& registry = Registry();
  auto it = name.empty() ? registry.end() : registry.find(name);
  if (it == registry.end()) return glm::ivec2(0);
  if (it->second.picture) return {it->second.picture->width, it->second.picture->height};
  if (it->second.icon) return {it->second.icon->view.width, it->second.icon->view.height};
  return glm::ivec2(0);
}

// Map nodes do not move and no name is erased here, so the c_str() handed out stays valid while
// more names are added. Asking for the same name twice gives the same pointer.
Sprite SpriteNamed(std::string_view name) {
  // Names live as long as the process, so a Sprite may point at them.
  static std::map<std::string, int, std::less<>> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(std::string(name), 0).first;
  return Sprite{it->first.c_str()};
}

// ---- icons ----

bool RegisterIconSprite(std::string_view name, IconSource source, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (name.empty()) return fail("icon name is empty");
  const IconView& v = source.view;
  if (v.width < 1 || v.height < 1 || v.width > kMaxIconSide || v.height > kMaxIconSide)
    return fail("icon '" + std::string(name) + "': size " + std::to_string(v.width) + "x" + std::to_string(v.height) +
                " is outside 1..2048");
  bool any = false;
  // One part having a mesh with at least one position is enough; parts without a mesh are passed
  // over.
  for (const IconPart& p : source.parts) any |= p.mesh && !p.mesh->positions.empty();
  if (!any) return fail("icon '" + std::string(name) + "' has nothing to draw");
  Registry()[std::string(name)] = Entry{nullptr, std::make_shared<IconSource>(std::move(source))};
  return true;
}

std::shared_ptr<const IconSource> PendingIcon(std::string_view name) {
  auto& registry = Registry();
  auto it = name.empty() ? registry.end() : registry.find(name);
  if (it == registry.end() || it->second.picture) return nullptr;
  return it->second.icon;
}

std::vector<std::string> PendingIconNames() {
  std::vector<std::string> out;
  for (auto& [name, e] : Registry())
    if (e.icon && !e.picture) out.push_back(name);
  return out;
}

bool AnyPendingIcon() {
  for (auto& [name, e] : Registry())
    if (e.icon && !e.picture) return true;
  return false;
}

bool FillIcon(std::string_view name, int width, int height, std::vector<uint8_t> rgba) {
  auto& registry = Registry();
  auto it = registry.find(name);
  if (it == registry.end() || !it->second.icon) return false;
  if (rgba.size() != static_cast<size_t>(width) * height * 4 || width < 1 || height < 1) return false;
  // From here SpriteSize reports these pixel dimensions instead of the icon's view size, so the
  // two differ if the icon was drawn at another scale.
  it->second.picture = MakePicture(width, height, std::move(rgba));
  return true;
}

}  // namespace gh::ui
