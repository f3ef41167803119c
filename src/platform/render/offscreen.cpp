/*
 * Draws frames into a framebuffer backed by renderbuffers and copies the pixels back to memory.
 * DrawOffscreen sizes and binds the target, then draws, and on success leaves it bound, so
 * ReadPixels has to run before another framebuffer is bound. The caller binds framebuffer 0 again
 * afterwards.
 */
#include "platform/render/offscreen.h"

#include <cstring>
#include <string>

#include "platform/render/renderer_internal.h"

namespace gh::render {

bool OffscreenTarget::Prepare(int w, int h, GLenum* status) {
  if (fbo && width == w && height == h) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    return true;
  }
  if (!fbo) {
    gl::GenFramebuffers(1, &fbo);
    gl::GenRenderbuffers(1, &color);
    gl::GenRenderbuffers(1, &depth);
  }
  gl::BindRenderbuffer(GL_RENDERBUFFER, color);
  // New storage replaces the old under the same name, so a resize needs no new renderbuffers.
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const GLenum s = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (s != GL_FRAMEBUFFER_COMPLETE) {
    width = height = 0;
    if (status) *status = s;
    return false;
  }
  width = w;
  height = h;
  return true;
}

void OffscreenTarget::Release() {
  if (fbo) gl::DeleteFramebuffers(1, &fbo);
  if (color) gl::DeleteRenderbuffers(1, &color);
  if (depth) gl::DeleteRenderbuffers(1, &depth);
  // Zeroed names make a second Release do nothing and let a later Prepare create the objects
  // afresh.
  fbo = color = depth = 0;
  width = height = 0;
}

std::vector<uint8_t> ReadBoundPixels(int width, int height) {
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  return raw;
}

bool Renderer::DrawOffscreen(int width, int height, std::string* error) {
  GLenum status = 0;
  if (!screenTarget_.Prepare(width, height, &status)) {
    // A failed Prepare leaves its unusable framebuffer bound; later drawing must not go there.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (error)
      *error = "offscreen target of " + std::to_string(width) + "x" + std::to_string(height) +
               " is not usable (status " + std::to_string(status) + ")";
    return false;
  }
  Draw(width, height);
  return true;
}

void Renderer::ReadPixels(int width, int height, std::vector<uint8_t>* rgba) {
  // Row y is copied from row height - 1 - y: with height 3, row 0 comes from raw row 2 and row 1
  // stays in place.
  const size_t row = static_cast<size_t>(width) * 4;
  const std::vector<uint8_t> raw = ReadBoundPixels(width, height);
  rgba->resize(raw.size());
  // GL rows run bottom up; images run top down.
  for (int y = 0; y < height; ++y) std::memcpy(rgba->data() + row * y, raw.data() + row * (height - 1 - y), row);
}

}  // namespace gh::render
