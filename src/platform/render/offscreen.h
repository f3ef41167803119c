#pragma once
// Drawing into a framebuffer of our own: the screenshot target and the icons'.
#include <cstdint>
#include <vector>

#include "platform/render/gl.h"

namespace gh::render {

// A framebuffer with RGBA8 colour and 24-bit depth, sized on demand. Needs the
// context current; Release() before the context goes.
struct OffscreenTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // Sizes the target to w x h (only when that changes) and binds it. False
  // with the framebuffer status when the driver refuses the size; the size is
  // then forgotten, so the next call tries again.
  bool Prepare(int w, int h, GLenum* status);
  void Release();
};

// The bound target's pixels as GL gives them: RGBA, bottom row first.
std::vector<uint8_t> ReadBoundPixels(int width, int height);

}  // namespace gh::render
