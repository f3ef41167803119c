#pragma once
// The GL side of drawing: internal to src/platform/render.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#endif
#include <glm/glm.hpp>

#include "platform/render/gl.h"
#include "platform/render/offscreen.h"
#include "platform/render/render.h"
#include "platform/ui/richtext.h"

namespace gh {
struct MeshData;
class GameObject;
}  // namespace gh

namespace gh::ui {
struct IconSource;
struct SpritePicture;
class Label;
}  // namespace gh::ui

namespace gh::render {

// Light from the upper left of the screen and toward the viewer; the ambient
// and diffuse shares make an upward face show exactly its own colour.
// Constants, not dynamically initialised: the browser build's linker once ran
// kDiffuse's initialiser before kLightDir's, and every lit face drew black.
constexpr float kLightLength = 1.19373364f;  // length of (-0.35, 1, -0.55)
constexpr glm::vec3 kLightDir(-0.35f / kLightLength, 1.0f / kLightLength, -0.55f / kLightLength);
constexpr float kAmbient = 0.5f;
constexpr float kDiffuse = (1.0f - kAmbient) * kLightLength;

// The glyph atlas: one channel of coverage, this many pixels square.
constexpr int kAtlasSize = 1024;

inline void ToBytes(glm::vec4 c, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

class Renderer {
 public:
  // Needs the context current; `es` picks the GLES shader header.
  static std::unique_ptr<Renderer> Create(bool es, std::string* error);
  ~Renderer();  // the context must still be current
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the scene and the UI into the bound framebuffer of this size.
  void Draw(int width, int height);
  // Draws into an offscreen target of this size and leaves it bound.
  bool DrawOffscreen(int width, int height, std::string* error);
  // Reads the bound target back, top row first.
  void ReadPixels(int width, int height, std::vector<uint8_t>* rgba);

  // Draws a set of meshes alone into RGBA pixels (top row first) of the
  // view's size; the bound target and viewport are left as they were.
  bool DrawIcon(const ui::IconSource& source, std::vector<uint8_t>* rgba, std::string* error);

  const RenderStats& stats() const { return stats_; }

 private:
  Renderer() = default;
  struct GpuMesh {
    std::weak_ptr<const MeshData> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    bool translucent = false;  // some vertex colour has alpha < 1
    glm::vec3 center{0};       // bounding sphere in mesh space
    float radius = 0;
  };
  struct Instance {
    float rows[12];  // the world matrix's top three rows
    float tint[4];
    float unlit;
  };
  struct UiVertex;
  struct Glyph;
  struct SpriteTexture;

  bool Init(bool es, std::string* error);
  GpuMesh* MeshFor(const std::shared_ptr<const MeshData>& mesh);
  void SweepCaches();
  void PrepareIcons();
  void DrawScene(int width, int height);
  void DrawUi(int width, int height);
  void DrawUiNode(const GameObject& obj, float alpha);
  void PushQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, glm::vec2 center,
                glm::vec2 halfSize, float radius, float radial, float amount, float kind, GLuint texture);
  void FlushUi();
  const Glyph* GlyphFor(bool bold, uint32_t codepoint, int pixelSize);
  // The label's text laid out, from the last frame's layout while its text,
  // size and wrap width are as they were.
  const ui::TextLayout& LayoutFor(const ui::Label& label, float wrap);
  GLuint TextureForSprite(const char* name);

  bool es_ = false;
  RenderStats stats_;
  long frame_ = 0;

  // 3D pass
  GLuint meshProgram_ = 0;
  GLint uViewProj_ = -1, uLightDir_ = -1, uLight_ = -1, uCamPos_ = -1, uFogColor_ = -1, uFog_ = -1;
  GLuint plainProgram_ = 0;  // the mesh program without fog
  GLint uPlainViewProj_ = -1, uPlainLightDir_ = -1, uPlainLight_ = -1;
  GLuint instanceBuffer_ = 0;
  std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;

  // UI pass
  GLuint uiProgram_ = 0;
  GLint uScreen_ = -1, uTex_ = -1;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  size_t uiIndexQuads_ = 0;
  GLuint boundTexture_ = 0;
  std::vector<UiVertex> uiVertices_;
  struct UiFrame;
  UiFrame* ui_ = nullptr;  // set while DrawUi runs

  // glyph atlas
  GLuint atlas_ = 0;
  int atlasX_ = 0, atlasY_ = 0, atlasRow_ = 0;
  std::unordered_map<uint64_t, std::unique_ptr<Glyph>> glyphs_;
  struct LaidText {
    std::string text;
    float fontSize = 0, wrap = 0, lineSpacing = 0;
    ui::TextLayout layout;
    long usedFrame = 0;
  };
  std::unordered_map<const ui::Label*, LaidText> laidTexts_;
  std::unordered_map<const void*, std::unique_ptr<SpriteTexture>> sprites_;

  OffscreenTarget screenTarget_;  // DrawOffscreen's
  OffscreenTarget iconTarget_;    // DrawIcon's, at the supersampled size
};

struct Renderer::UiVertex {
  float x, y, u, v;
  uint8_t color[4];
  float shape[4];
  float params[4];
};

struct Renderer::Glyph {
  int width = 0, height = 0, xoff = 0, yoff = 0;
  glm::vec2 uv0{0}, uv1{0};
};

struct Renderer::SpriteTexture {
  std::weak_ptr<const ui::SpritePicture> source;
  GLuint texture = 0;
};

struct Renderer::UiFrame {
  CanvasMapping map;
  int width, height;
};

#ifndef __EMSCRIPTEN__
// A window with a GL context (3.3 core, or GLES 3.0 when that fails) and its renderer.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool es = false;
  bool ownsVideo = false;  // this window's SDL video init to undo
  std::unique_ptr<Renderer> renderer;
};
bool CreateGlWindow(const char* title, int width, int height, uint32_t windowFlags, GlWindow* out, std::string* error);
void DestroyGlWindow(GlWindow* w);

// Starts SDL video. With preferOffscreen and no driver chosen by the
// environment, uses the display-less "offscreen" driver.
bool InitVideo(bool preferOffscreen, std::string* error);

// The window host publishes its window here; rendering calls use it when set.
void SetHostWindow(GlWindow* w);
GlWindow* HostWindow();
#endif
// Each host's side of render.h's calls (render_calls.cpp). The renderer with
// its context current: on the desktop the host window's, or the hidden
// context's (made on demand); in the browser the page's.
Renderer* AcquireRenderer(std::string* error);
// Returns once the GPU has drawn everything sent to it.
void WaitForGpu();
// Records the stats of a frame drawn by the window host.
void NoteFrameStats(const RenderStats& s);

}  // namespace gh::render
