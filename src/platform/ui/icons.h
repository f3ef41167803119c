#pragma once
// Pictures drawn from 3D bodies: content hands over a set of meshes (or the
// mesh renderers of an object subtree) and a view; the renderer draws them
// into a sprite with a clear background the first time the sprite is shown,
// or at once through render::RenderIconSprite. The sprite's size is known
// from the start, so layout and native sizes work without a renderer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"

namespace gh::ui {

struct IconPart {
  MeshRef mesh;
  glm::mat4 placement{1};  // in the body's own space
  glm::vec4 tint{1};
};

struct IconView {
  int width = 256, height = 256;  // pixels of the sprite
  float yawDegrees = 35;          // turn of the body about its vertical axis
  float pitchDegrees = 25;        // how far the view looks down on it
  float margin = 0.06f;           // share of the picture left clear at each side
  glm::vec4 background{0};        // clear by default
  bool lit = true;                // the scene's light; false: flat colours
};

struct IconSource {
  std::vector<IconPart> parts;
  IconView view;
};

// The visible mesh renderers of an object and its active children, placed
// relative to the object (billboards, such as health bars, are left out).
std::vector<IconPart> IconPartsOf(const GameObject& root);

// Registers `name` as a picture of the parts. Refuses (with a message) an
// empty name, sizes outside 1..2048 or a source with nothing to draw.
bool RegisterIconSprite(std::string_view name, IconSource source, std::string* error = nullptr);
// The source of an icon sprite whose pixels are not drawn yet, or null.
std::shared_ptr<const IconSource> PendingIcon(std::string_view name);
// Every icon sprite still waiting to be drawn.
std::vector<std::string> PendingIconNames();
bool AnyPendingIcon();
// Stores the drawn pixels of an icon sprite (the source stays registered).
bool FillIcon(std::string_view name, int width, int height, std::vector<uint8_t> rgba);

}  // namespace gh::ui
