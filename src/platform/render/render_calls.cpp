// The calls of render.h that are the same on every host: they draw with the
// renderer the host hands out (AcquireRenderer) and wait for its GPU.
#include <chrono>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/render/render.h"
#include "platform/safe_file.h"
#include "platform/render/renderer_internal.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"

namespace gh::render {
namespace {
// A copy, so LastRenderStats can answer without a renderer or a current context.
RenderStats g_lastStats;
constexpr int kMaxSide = 8192;

// Runs before a renderer is acquired, so a bad size fails without a context being made for it.
bool SizeOk(int width, int height, std::string* error) {
  if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide) return true;
  if (error) *error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1..8192";
  return false;
}

// Apart so that an instruction profile can count the measured frames alone
// (LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*MeasuredRenderFrame*').
[[gnu::noinline]] void MeasuredRenderFrame(Renderer& r, int width, int height) {
  // No error is asked for: the warm-up in MeasureRenderFps has drawn at this same size, so the
  // target is ready.
  r.DrawOffscreen(width, height, nullptr);
  // GL calls merely queue work; without the wait the clock would time the queueing, not the
  // drawing.
  WaitForGpu();
}
}  // namespace

bool RenderingAvailable(std::string* error) { return AcquireRenderer(error) != nullptr; }

bool RenderToPixels(int width, int height, std::vector<uint8_t>* rgba, std::string* error) {
  if (!SizeOk(width, height, error)) return false;
  Renderer* r = AcquireRenderer(error);
  if (!r) return false;
  bool ok = r->DrawOffscreen(width, height, error);
  if (ok) r->ReadPixels(width, height, rgba);
  // Comes after the read, which needs the target bound, and runs on failure too, so that later
  // drawing does not land in the offscreen target.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_lastStats = r->stats();
  return ok;
}

bool RenderToPng(int width, int height, const std::string& path, std::string* error, bool noReplace) {
  if (path.empty()) {
    if (error) *error = "no output file given for the screenshot";
    return false;
  }
  std::vector<uint8_t> rgba;
  if (!RenderToPixels(width, height, &rgba, error)) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // Alpha is dropped: pixel 2 reads bytes 8 to 10 of rgba and writes bytes 6 to 8 of rgb.
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  // Encoded in memory, then written whole or not at all: a full disk must
  // not leave a picture without its end that was reported saved.
  std::vector<uint8_t> png;
  // The encoder hands over its output through a plain function pointer, so the lambda captures
  // nothing and gets the vector as `context`. Pieces are appended in the order they come.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
    if (error) *error = "cannot encode the picture";
    return false;
  }
  std::string why;
  if (!files::WriteFile(path, png, &why, noReplace)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

double MeasureRenderFps(int width, int height, double seconds, std::string* error) {
  if (!SizeOk(width, height, error)) return -1;
  Renderer* r = AcquireRenderer(error);
  if (!r) return -1;
  using Clock = std::chrono::steady_clock;
  // Warm-up: uploads meshes and glyphs, sizes the target.
  for (int i = 0; i < 3; ++i) {
    if (!r->DrawOffscreen(width, height, error)) {
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
      return -1;
    }
    WaitForGpu();
  }
  int frames = 0;
  auto start = Clock::now();
  double elapsed = 0;
  // At least five frames are timed however short `seconds` is. With 0.3 s per frame and seconds =
  // 1, four frames take 1.2 s, a fifth still follows, and the result is 5 / 1.5, about 3.3.
  while (frames < 5 || elapsed < seconds) {
    MeasuredRenderFrame(*r, width, height);
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_lastStats = r->stats();
  return frames / elapsed;
}

bool RenderIcon(const ui::IconSource& source, std::vector<uint8_t>* rgba, std::string* error) {
  Renderer* r = AcquireRenderer(error);
  // A null renderer ends the expression early, with the reason already in `error` from
  // AcquireRenderer.
  return r && r->DrawIcon(source, rgba, error);
}

bool RenderIconSprite(const std::string& name, std::string* error) {
  auto source = ui::PendingIcon(name);
  if (!source) {
    // No pending source but a known size means the icon was drawn earlier; a name with neither is
    // an error.
    if (ui::SpriteSize(name).x > 0) return true;
    if (error) *error = "no icon called '" + name + "'";
    return false;
  }
  std::vector<uint8_t> px;
  if (!RenderIcon(*source, &px, error)) return false;
  return ui::FillIcon(name, source->view.width, source->view.height, std::move(px));
}

RenderStats LastRenderStats() { return g_lastStats; }

// Lets frames drawn outside this group of calls show up in LastRenderStats as well.
void NoteFrameStats(const RenderStats& s) { g_lastStats = s; }

}  // namespace gh::render
