#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/render/font.h"
#include "platform/render/renderer_internal.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/richtext.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh::render {
namespace {

// ---- shaders: one body, the header picked for desktop GL or GLES ----

constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;
layout(location = 7) in float iUnlit;
uniform mat4 uViewProj;
uniform vec3 uLightDir;  // toward the light
uniform vec4 uLight;     // ambient, diffuse
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
  // Cofactor matrix: the normal transform that survives zero scales.
  vec3 n = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * aNormal;
  if (dot(c0, cross(c1, c2)) < 0.0) n = -n;
  float len2 = dot(n, n);
  n = len2 > 1e-24 ? n * inversesqrt(len2) : vec3(0.0, 1.0, 0.0);
  float light = iUnlit > 0.5 ? 1.0 : uLight.x + uLight.y * max(dot(n, uLightDir), 0.0);
  // 2: one flat colour, the tint's (a silhouette).
  vColor = iUnlit > 1.5 ? iTint : vec4(aColor.rgb * iTint.rgb * light, aColor.a * iTint.a);
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
uniform vec4 uFog;  // start, end, height falloff, strength
out vec4 fragColor;
void main() {
  if (uFog.w <= 0.0) {
    fragColor = vColor;
    return;
  }
  // Per pixel: a ground quad has only its far corners to go by.
  float d = length(vWorld - uCamPos);
  float byDistance = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  float byHeight = exp(-max(vWorld.y, 0.0) * uFog.z);
  fragColor = vec4(mix(vColor.rgb, uFogColor, uFog.w * byDistance * byHeight), vColor.a);
}
)";

// The same without fog, for cameras that have none: llvmpipe runs the fog's
// per-pixel work even when its strength is 0, and it is most of a pixel's cost.
constexpr const char* kMeshFragmentPlain = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vShape;
flat out vec4 vParams;
void main() {
  vUV = aUV;
  vColor = aColor;
  vShape = aShape;
  vParams = aParams;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vShape;   // position from the rectangle's centre, half size (pixels)
flat in vec4 vParams;  // corner radius, radial fill, fill amount, kind
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (vParams.w > 1.5) c *= texture(uTex, vUV);
  else if (vParams.w > 0.5) c.a *= texture(uTex, vUV).r;
  if (vParams.x > 0.0) {
    vec2 q = abs(vShape.xy) - vShape.zw + vec2(vParams.x);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.x;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (vParams.y > 0.5) {
    // clockwise from the top
    float a = atan(vShape.x, vShape.y);
    if (a < 0.0) a += 6.2831853;
    if (a > vParams.z * 6.2831853) discard;
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

GLuint Compile(GLenum type, bool es, const char* body, std::string* error) {
  GLuint s = gl::CreateShader(type);
  const char* parts[2] = {es ? kEsHeader : kDesktopHeader, body};
  gl::ShaderSource(s, 2, parts, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl::GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(bool es, const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, es, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, es, fragment, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return 0;
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, vs);
  gl::AttachShader(p, fs);
  gl::LinkProgram(p);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl::GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader program does not link: ") + log;
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}


constexpr int kAtlasSize = 1024;
constexpr size_t kMaxUiQuadsPerBatch = 16384;

inline void ToBytes(glm::vec4 c, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

}  // namespace

CanvasMapping CanvasMappingFor(glm::ivec2 screen) {
  CanvasMapping m;
  if (screen.x <= 0 || screen.y <= 0) return m;
  m.scale = ui::CanvasScaleFor(screen).scale;
  m.offset = glm::vec2(0);
  return m;
}

// ---- types ----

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

// ---- set-up ----

std::unique_ptr<Renderer> Renderer::Create(bool es, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->Init(es, error)) return nullptr;
  return r;
}

bool Renderer::Init(bool es, std::string* error) {
  es_ = es;
  meshProgram_ = Link(es, kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;
  uViewProj_ = gl::GetUniformLocation(meshProgram_, "uViewProj");
  uLightDir_ = gl::GetUniformLocation(meshProgram_, "uLightDir");
  uLight_ = gl::GetUniformLocation(meshProgram_, "uLight");
  uCamPos_ = gl::GetUniformLocation(meshProgram_, "uCamPos");
  uFogColor_ = gl::GetUniformLocation(meshProgram_, "uFogColor");
  uFog_ = gl::GetUniformLocation(meshProgram_, "uFog");
  plainProgram_ = Link(es, kMeshVertex, kMeshFragmentPlain, error);
  if (!plainProgram_) return false;
  uPlainViewProj_ = gl::GetUniformLocation(plainProgram_, "uViewProj");
  uPlainLightDir_ = gl::GetUniformLocation(plainProgram_, "uLightDir");
  uPlainLight_ = gl::GetUniformLocation(plainProgram_, "uLight");

  uiProgram_ = Link(es, kUiVertex, kUiFragment, error);
  if (!uiProgram_) return false;
  uScreen_ = gl::GetUniformLocation(uiProgram_, "uScreen");
  uTex_ = gl::GetUniformLocation(uiProgram_, "uTex");

  gl::GenBuffers(1, &instanceBuffer_);

  gl::GenVertexArrays(1, &uiVao_);
  gl::GenBuffers(1, &uiVbo_);
  gl::GenBuffers(1, &uiIbo_);
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UiVertex);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
  gl::EnableVertexAttribArray(4);
  gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, params)));
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  gl::BindVertexArray(0);

  gl::GenTextures(1, &atlas_);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  std::vector<uint8_t> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A one-pixel border of empty coverage around every glyph.
  atlasX_ = atlasY_ = 1;
  atlasRow_ = 0;

  GLenum err = gl::GetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

Renderer::~Renderer() {
  for (auto& [ptr, m] : meshes_) {
    gl::DeleteVertexArrays(1, &m->vao);
    gl::DeleteBuffers(1, &m->vbo);
    gl::DeleteBuffers(1, &m->ibo);
  }
  for (auto& [ptr, s] : sprites_) gl::DeleteTextures(1, &s->texture);
  if (atlas_) gl::DeleteTextures(1, &atlas_);
  if (instanceBuffer_) gl::DeleteBuffers(1, &instanceBuffer_);
  if (uiVao_) gl::DeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) gl::DeleteBuffers(1, &uiVbo_);
  if (uiIbo_) gl::DeleteBuffers(1, &uiIbo_);
  if (meshProgram_) gl::DeleteProgram(meshProgram_);
  if (plainProgram_) gl::DeleteProgram(plainProgram_);
  if (uiProgram_) gl::DeleteProgram(uiProgram_);
  if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
  if (iconFbo_) gl::DeleteFramebuffers(1, &iconFbo_);
  if (iconColorRb_) gl::DeleteRenderbuffers(1, &iconColorRb_);
  if (iconDepthRb_) gl::DeleteRenderbuffers(1, &iconDepthRb_);
  if (colorRb_) gl::DeleteRenderbuffers(1, &colorRb_);
  if (depthRb_) gl::DeleteRenderbuffers(1, &depthRb_);
}

// ---- mesh cache ----

Renderer::GpuMesh* Renderer::MeshFor(const std::shared_ptr<const MeshData>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second->source.lock() == mesh) return it->second.get();
    // The address belongs to a new mesh now: the old one is gone.
    gl::DeleteVertexArrays(1, &it->second->vao);
    gl::DeleteBuffers(1, &it->second->vbo);
    gl::DeleteBuffers(1, &it->second->ibo);
    meshes_.erase(it);
  }
  const MeshData& md = *mesh;
  size_t n = md.positions.size();
  if (n == 0) return nullptr;

  struct Vertex {
    float p[3];
    float n[3];
    uint8_t c[4];
  };
  std::vector<Vertex> vertices(n);
  bool translucent = false;
  glm::vec3 lo = md.positions[0], hi = md.positions[0];
  for (const glm::vec3& p : md.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  for (size_t i = 0; i < n; ++i) {
    Vertex& v = vertices[i];
    std::memcpy(v.p, &md.positions[i], sizeof v.p);
    glm::vec3 normal = i < md.normals.size() ? md.normals[i] : glm::vec3(0, 1, 0);
    std::memcpy(v.n, &normal, sizeof v.n);
    glm::vec4 color = i < md.colors.size() ? md.colors[i] : glm::vec4(1);
    ToBytes(color, v.c);
    if (v.c[3] < 255) translucent = true;
  }
  std::vector<uint32_t> indices;
  const std::vector<uint32_t>* idx = &md.indices;
  if (md.indices.empty()) {
    indices.resize(n - n % 3);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    idx = &indices;
  } else {
    // An index past the vertices would read garbage: drop such triangles.
    bool bad = false;
    for (uint32_t k : md.indices) bad |= k >= n;
    if (bad) {
      for (size_t t = 0; t + 2 < md.indices.size(); t += 3)
        if (md.indices[t] < n && md.indices[t + 1] < n && md.indices[t + 2] < n)
          indices.insert(indices.end(), md.indices.begin() + t, md.indices.begin() + t + 3);
      idx = &indices;
    }
  }
  if (idx->empty()) return nullptr;

  auto gm = std::make_unique<GpuMesh>();
  gm->source = mesh;
  gm->indexCount = static_cast<GLsizei>(idx->size() - idx->size() % 3);
  gm->translucent = translucent;
  gm->center = (lo + hi) * 0.5f;
  gm->radius = glm::length(hi - lo) * 0.5f;
  gl::GenVertexArrays(1, &gm->vao);
  gl::GenBuffers(1, &gm->vbo);
  gl::GenBuffers(1, &gm->ibo);
  gl::BindVertexArray(gm->vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, gm->vbo);
  gl::BufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, c)));
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, idx->size() * sizeof(uint32_t), idx->data(), GL_STATIC_DRAW);
  for (GLuint loc = 3; loc <= 7; ++loc) {
    gl::EnableVertexAttribArray(loc);
    gl::VertexAttribDivisor(loc, 1);
  }
  gl::BindVertexArray(0);
  GpuMesh* raw = gm.get();
  meshes_[mesh.get()] = std::move(gm);
  return raw;
}

void Renderer::SweepCaches() {
  // Texts not drawn for a while: their label may be gone (an address can come
  // back for another label, which the text check then catches).
  for (auto it = laidTexts_.begin(); it != laidTexts_.end();)
    it = frame_ - it->second.usedFrame > 60 ? laidTexts_.erase(it) : std::next(it);
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second->source.expired()) {
      gl::DeleteVertexArrays(1, &it->second->vao);
      gl::DeleteBuffers(1, &it->second->vbo);
      gl::DeleteBuffers(1, &it->second->ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second->source.expired()) {
      gl::DeleteTextures(1, &it->second->texture);
      if (boundTexture_ == it->second->texture) boundTexture_ = 0;
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- frame ----

void Renderer::Draw(int width, int height) {
  stats_ = RenderStats{};
  ++frame_;
  // Dropped meshes free their GPU copies a few times a second.
  if (frame_ % 30 == 0) SweepCaches();
  // Icons shown for the first time are drawn before the frame binds its target.
  PrepareIcons();
  gl::Viewport(0, 0, width, height);
  DrawScene(width, height);
  DrawUi(width, height);
  stats_.cachedMeshes = static_cast<int>(meshes_.size());
}

void Renderer::DrawScene(int width, int height) {
  Camera* cam = Engine::Exists() ? Camera::main() : nullptr;
  glm::vec4 bg = cam ? cam->backgroundColor : glm::vec4(0.08f, 0.08f, 0.1f, 1);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(bg.r, bg.g, bg.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) return;

  const Transform& camT = cam->gameObject->transform;
  const glm::vec3 camPos = camT.position();
  const glm::vec3 camFwd = camT.forward();
  const glm::mat3 camRot = glm::mat3_cast(camT.rotation());
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 viewProj = cam->Projection(aspect) * cam->View();

  // Frustum planes (inward normals) for skipping what lies off screen.
  glm::vec4 planes[6];
  {
    glm::mat4 t = glm::transpose(viewProj);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  }
  auto offScreen = [&](glm::vec3 center, float radius) {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), center) + p.w < -radius) return true;
    return false;
  };

  struct Item {
    GpuMesh* mesh;
    bool flipped;
    float depth;
    Instance inst;
  };
  // `shown`: the opaque parts of what shows through, drawn after its silhouette.
  static thread_local std::vector<Item> opaque, blended, through, shown;
  opaque.clear();
  blended.clear();
  through.clear();
  shown.clear();

  Engine::Get().ForEachObject([&](GameObject& obj) {
    if (obj.destroyed()) return;
    MeshRenderer* first = nullptr;
    for (const auto& c : obj.components())
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get()); mr && mr->visible && mr->mesh) {
        first = mr;
        break;
      }
    if (!first || !obj.activeInHierarchy()) return;
    glm::mat4 world = obj.transform.LocalToWorld();
    for (const auto& c : obj.components()) {
      auto* mr = dynamic_cast<MeshRenderer*>(c.get());
      if (!mr || !mr->visible || !mr->mesh || mr->tint.a <= 0) continue;
      glm::mat4 m = world;
      if (mr->billboard) {
        // Keep position and size; take the camera's turn so the xy plane faces it.
        glm::vec3 s(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                    glm::length(glm::vec3(world[2])));
        m[0] = glm::vec4(camRot[0] * s.x, 0);
        m[1] = glm::vec4(camRot[1] * s.y, 0);
        m[2] = glm::vec4(camRot[2] * s.z, 0);
      }
      glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
      // Scaled to nothing (tiles before they pop in): nothing to draw.
      if (glm::dot(c0, c0) == 0 && glm::dot(c1, c1) == 0 && glm::dot(c2, c2) == 0) continue;
      GpuMesh* gm = MeshFor(mr->mesh);
      if (!gm) continue;
      float scale = std::sqrt(std::max({glm::dot(c0, c0), glm::dot(c1, c1), glm::dot(c2, c2)}));
      if (offScreen(glm::vec3(m * glm::vec4(gm->center, 1)), gm->radius * scale)) {
        ++stats_.culled;
        continue;
      }
      Item item;
      item.mesh = gm;
      item.flipped = glm::dot(c0, glm::cross(c1, c2)) < 0;
      glm::vec3 pos(m[3]);
      item.depth = glm::dot(pos - camPos, camFwd);
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) item.inst.rows[r * 4 + col] = m[col][r];
      std::memcpy(item.inst.tint, &mr->tint, sizeof item.inst.tint);
      item.inst.unlit = mr->unlit ? 1.0f : 0.0f;
      const bool translucent = mr->tint.a < 1 || gm->translucent;
      (translucent ? blended : mr->showThrough.a > 0 ? shown : opaque).push_back(item);
      if (mr->showThrough.a > 0) {
        std::memcpy(item.inst.tint, &mr->showThrough, sizeof item.inst.tint);
        item.inst.unlit = 2.0f;
        through.push_back(item);
      }
    }
  });
  if (opaque.empty() && blended.empty() && shown.empty()) return;

  std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.flipped != b.flipped) return a.flipped < b.flipped;
    return a.mesh < b.mesh;
  });
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  static thread_local std::vector<Instance> instances;
  instances.clear();
  instances.reserve(opaque.size() + blended.size() + through.size() + shown.size());
  for (const Item& i : opaque) instances.push_back(i.inst);
  for (const Item& i : blended) instances.push_back(i.inst);
  for (const Item& i : through) instances.push_back(i.inst);
  for (const Item& i : shown) instances.push_back(i.inst);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(Instance), instances.data(), GL_STREAM_DRAW);

  const float fogStrength = cam->fogColor.a > 0 ? std::min(cam->fogColor.a, 1.0f) : 0.0f;
  if (fogStrength > 0) {
    gl::UseProgram(meshProgram_);
    gl::UniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform3f(uLightDir_, kLightDir.x, kLightDir.y, kLightDir.z);
    gl::Uniform4f(uLight_, kAmbient, kDiffuse, 0, 0);
    gl::Uniform3f(uCamPos_, camPos.x, camPos.y, camPos.z);
    gl::Uniform3f(uFogColor_, cam->fogColor.r, cam->fogColor.g, cam->fogColor.b);
    // Fog starts a little past the point the camera looks at on the ground
    // and thickens low down, so the field stays clear and its edges fade.
    float focus = camFwd.y < -1e-3f ? camPos.y / -camFwd.y : cam->farClip * 0.25f;
    focus = std::max(focus, 1.0f);
    gl::Uniform4f(uFog_, focus * 1.15f, focus * 2.2f, 0.08f, fogStrength);
  } else {
    gl::UseProgram(plainProgram_);
    gl::UniformMatrix4fv(uPlainViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform3f(uPlainLightDir_, kLightDir.x, kLightDir.y, kLightDir.z);
    gl::Uniform4f(uPlainLight_, kAmbient, kDiffuse, 0, 0);
  }

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Faces are wound so that cross(b - a, c - a) points outward; seen through
  // the left-handed view, outward faces turn clockwise on screen.
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::Disable(GL_BLEND);

  bool frontCw = true;
  gl::FrontFace(GL_CW);
  auto drawRun = [&](GpuMesh* mesh, bool flipped, size_t first, size_t count) {
    if (flipped == frontCw) {
      frontCw = !flipped;
      gl::FrontFace(frontCw ? GL_CW : GL_CCW);
    }
    gl::BindVertexArray(mesh->vao);
    const GLsizei stride = sizeof(Instance);
    const size_t base = first * sizeof(Instance);
    for (GLuint k = 0; k < 3; ++k)
      gl::VertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, rows) + k * 16));
    gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    gl::VertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, unlit)));
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats_.meshDrawCalls;
    stats_.instances += static_cast<int>(count);
  };
  auto drawAll = [&](const std::vector<Item>& items, size_t offset) {
    for (size_t i = 0; i < items.size();) {
      size_t j = i + 1;
      while (j < items.size() && items[j].mesh == items[i].mesh && items[j].flipped == items[i].flipped) ++j;
      drawRun(items[i].mesh, items[i].flipped, offset + i, j - i);
      i = j;
    }
  };
  drawAll(opaque, 0);
  if (!through.empty()) {
    // Only where something nearer hides it, and before its own parts are drawn
    // (so they hide none of it): its parts in plain sight then cover the rest.
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_GREATER);
    drawAll(through, opaque.size() + blended.size());
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
  }
  drawAll(shown, opaque.size() + blended.size() + through.size());
  if (!blended.empty()) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    drawAll(blended, opaque.size());
    gl::DepthMask(GL_TRUE);
  }
  gl::BindVertexArray(0);
  gl::FrontFace(GL_CCW);
  gl::Disable(GL_CULL_FACE);
}

// ---- UI ----

void Renderer::DrawUi(int width, int height) {
  if (!Engine::Exists()) return;
  std::vector<std::pair<int, const GameObject*>> roots;
  Engine::Get().ForEachObject([&](GameObject& obj) {
    if (obj.destroyed() || !obj.GetComponent<ui::Canvas>() || !obj.activeInHierarchy()) return;
    // A canvas inside another canvas is drawn as part of the outer one.
    for (const Transform* t = obj.transform.parent(); t; t = t->parent())
      if (t->gameObject->GetComponent<ui::Canvas>()) return;
    roots.emplace_back(obj.GetComponent<ui::Canvas>()->sortOrder, &obj);
  });
  if (roots.empty()) return;
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  ui::CanvasScreen layout({width, height});
  UiFrame frame{CanvasMappingFor({width, height}), width, height};
  ui_ = &frame;
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(uiProgram_);
  gl::Uniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  gl::Uniform1i(uTex_, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  boundTexture_ = 0;
  gl::BindTexture(GL_TEXTURE_2D, 0);
  uiVertices_.clear();

  for (const auto& [order, root] : roots) {
    float alpha = 1;
    for (const Transform* t = root->transform.parent(); t; t = t->parent())
      if (auto* g = t->gameObject->GetComponent<ui::UIGroup>()) alpha *= g->alpha;
    DrawUiNode(*root, alpha);
  }
  FlushUi();
  ui_ = nullptr;
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
}

void Renderer::DrawUiNode(const GameObject& obj, float alpha) {
  if (obj.destroyed()) return;
  if (auto* g = obj.GetComponent<ui::UIGroup>()) alpha *= g->alpha;
  if (alpha <= 0.002f) return;  // an invisible group hides everything under it
  const CanvasMapping& map = ui_->map;
  if (auto* rt = obj.GetComponent<ui::RectTransform>()) {
    ui::Rect rect = rt->WorldRect();
    glm::vec2 smin = map.ToScreen(rect.min), smax = map.ToScreen(rect.max);
    if (smin.x > smax.x) std::swap(smin.x, smax.x);
    if (smin.y > smax.y) std::swap(smin.y, smax.y);
    glm::vec2 center = (smin + smax) * 0.5f, half = (smax - smin) * 0.5f;
    for (const auto& comp : obj.components()) {
      Component* c = comp.get();
      if (auto* img = dynamic_cast<ui::Image*>(c)) {
        glm::vec4 color = img->color;
        color.a *= alpha;
        if (color.a <= 0 || half.x <= 0 || half.y <= 0) continue;
        float amount = img->fillMethod == ui::Image::Fill::None ? 1.0f : std::clamp(img->fillAmount, 0.0f, 1.0f);
        if (amount <= 0) continue;
        glm::vec2 qmin = smin, qmax = smax, uv0(0, 1), uv1(1, 0);  // sprite rows run top down
        if (img->fillMethod == ui::Image::Fill::Horizontal) {
          qmax.x = smin.x + (smax.x - smin.x) * amount;
          uv1.x = amount;
        } else if (img->fillMethod == ui::Image::Fill::Vertical) {
          qmax.y = smin.y + (smax.y - smin.y) * amount;
          uv1.y = 1 - amount;
        }
        bool radial = img->fillMethod == ui::Image::Fill::Radial && amount < 1;
        GLuint tex = img->sprite ? TextureForSprite(img->sprite.name) : 0;
        float radius = std::min(std::max(img->cornerRadius, 0.0f) * map.scale, std::min(half.x, half.y));
        PushQuad(qmin, qmax, uv0, uv1, color, center, half, radius, radial ? 1.0f : 0.0f, amount, tex ? 2.0f : 0.0f,
                 tex);
      } else if (auto* slider = dynamic_cast<ui::Slider*>(c); slider && slider->drawn) {
        // Track, fill up to the value, knob on the value: all rounded.
        const float range = slider->maxValue - slider->minValue;
        const float k = range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
        const float r = std::min(half.x, half.y);
        glm::vec4 track = slider->trackColor, fill = slider->fillColor, knob = slider->knobColor;
        track.a *= alpha;
        fill.a *= alpha;
        knob.a *= alpha;
        if (track.a > 0 && half.x > 0 && half.y > 0) PushQuad(smin, smax, {0, 0}, {0, 0}, track, center, half, r, 0, 1, 0, 0);
        const float x = smin.x + (smax.x - smin.x) * k;
        if (fill.a > 0 && x - smin.x > 0.5f) {
          glm::vec2 fmax(x, smax.y);
          PushQuad(smin, fmax, {0, 0}, {0, 0}, fill, (smin + fmax) * 0.5f, (fmax - smin) * 0.5f,
                   std::min(r, (fmax.x - smin.x) * 0.5f), 0, 1, 0, 0);
        }
        const float side = (slider->knobSize > 0 ? slider->knobSize * map.scale : (smax.y - smin.y) * 1.6f) * 0.5f;
        if (knob.a > 0 && side > 0) {
          const glm::vec2 kc(x, center.y), kh(side);
          PushQuad(kc - kh, kc + kh, {0, 0}, {0, 0}, knob, kc, kh, side, 0, 1, 0, 0);
        }
      } else if (auto* bar = dynamic_cast<ui::ProgressBar*>(c)) {
        glm::vec4 back = bar->backColor, fill = bar->fillColor;
        back.a *= alpha;
        fill.a *= alpha;
        if (back.a > 0) PushQuad(smin, smax, {0, 0}, {0, 0}, back, center, half, 0, 0, 1, 0, 0);
        float f = bar->maximum > 0 ? std::clamp(bar->current / bar->maximum, 0.0f, 1.0f) : 0.0f;
        if (f > 0 && fill.a > 0)
          PushQuad(smin, {smin.x + (smax.x - smin.x) * f, smax.y}, {0, 0}, {0, 0}, fill, center, half, 0, 0, 1, 0, 0);
      } else if (auto* label = dynamic_cast<ui::Label*>(c)) {
        if (label->text.empty() || label->color.a * alpha <= 0 || label->fontSize <= 0) continue;
        // Glyphs keep their font size whatever the scale, so a panel folded to
        // nothing would still show its text: draw none, as for its pictures.
        const glm::vec3 scale = obj.transform.lossyScale();
        if (std::abs(scale.x) < 1e-3f || std::abs(scale.y) < 1e-3f) continue;
        float wrap = label->wrapWidth > 0 ? label->wrapWidth : rect.size().x > 1 ? std::abs(rect.size().x) : 0.0f;
        const ui::TextLayout& layout = LayoutFor(*label, wrap);
        // Lines stack from a top edge that centres the block in the rectangle.
        float top = rect.center().y + layout.size.y * 0.5f;
        for (const ui::LaidLine& line : layout.lines) {
          float left = label->align == ui::Label::Align::Left    ? rect.min.x
                       : label->align == ui::Label::Align::Right ? rect.max.x - line.width
                                                                 : rect.center().x - line.width * 0.5f;
          float baseline = top - line.top - line.ascent;
          float baselinePx = std::round(map.ToScreen({0, baseline}).y);
          for (const ui::LaidGlyph& g : line.glyphs) {
            int px = static_cast<int>(std::lround(g.size * map.scale));
            if (px < 1) continue;
            const Glyph* glyph = GlyphFor(g.bold, g.codepoint, std::min(px, 400));
            if (!glyph || glyph->width == 0) continue;
            glm::vec4 color = g.hasColor ? glm::vec4(glm::vec3(g.color), g.color.a * label->color.a) : label->color;
            color.a *= alpha;
            float penX = std::round(map.ToScreen({left + g.x, 0}).x);
            glm::vec2 gmin(penX + glyph->xoff, baselinePx - glyph->yoff - glyph->height);
            glm::vec2 gmax(gmin.x + glyph->width, baselinePx - glyph->yoff);
            PushQuad(gmin, gmax, {glyph->uv0.x, glyph->uv1.y}, {glyph->uv1.x, glyph->uv0.y}, color, (gmin + gmax) * 0.5f,
                     (gmax - gmin) * 0.5f, 0, 0, 1, 1.0f, atlas_);
          }
          for (const ui::LaidUnderline& u : line.underlines) {
            glm::vec4 color = u.hasColor ? glm::vec4(glm::vec3(u.color), u.color.a * label->color.a) : label->color;
            color.a *= alpha;
            float thick = std::max(1.0f, std::round(u.size * 0.07f * map.scale));
            float y = baselinePx - std::round(u.size * 0.12f * map.scale);
            glm::vec2 umin(map.ToScreen({left + u.x0, 0}).x, y - thick), umax(map.ToScreen({left + u.x1, 0}).x, y);
            PushQuad(umin, umax, {0, 0}, {0, 0}, color, (umin + umax) * 0.5f, (umax - umin) * 0.5f, 0, 0, 1, 0, 0);
          }
        }
      }
    }
  }
  for (Transform* child : obj.transform.children())
    if (child->gameObject->activeSelf()) DrawUiNode(*child->gameObject, alpha);
}

const ui::TextLayout& Renderer::LayoutFor(const ui::Label& label, float wrap) {
  LaidText& t = laidTexts_[&label];
  if (t.usedFrame == 0 || t.text != label.text || t.fontSize != label.fontSize || t.wrap != wrap ||
      t.lineSpacing != label.lineSpacing) {
    t.text = label.text;
    t.fontSize = label.fontSize;
    t.wrap = wrap;
    t.lineSpacing = label.lineSpacing;
    t.layout = ui::LayoutText(label.text, label.fontSize, wrap, label.lineSpacing);
  }
  t.usedFrame = frame_;
  return t.layout;
}

void Renderer::PushQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, glm::vec2 center,
                        glm::vec2 halfSize, float radius, float radial, float amount, float kind, GLuint texture) {
  if (kind > 0.5f && texture != boundTexture_) {
    FlushUi();
    gl::BindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
  }
  if (uiVertices_.size() / 4 >= kMaxUiQuadsPerBatch) FlushUi();
  UiVertex v{};
  ToBytes(color, v.color);
  v.shape[2] = halfSize.x;
  v.shape[3] = halfSize.y;
  v.params[0] = radius;
  v.params[1] = radial;
  v.params[2] = amount;
  v.params[3] = kind;
  const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  for (int k = 0; k < 4; ++k) {
    v.x = corners[k].x;
    v.y = corners[k].y;
    v.u = uvs[k].x;
    v.v = uvs[k].y;
    v.shape[0] = corners[k].x - center.x;
    v.shape[1] = corners[k].y - center.y;
    uiVertices_.push_back(v);
  }
}

void Renderer::FlushUi() {
  if (uiVertices_.empty()) return;
  size_t quads = uiVertices_.size() / 4;
  gl::BindVertexArray(uiVao_);
  if (quads > uiIndexQuads_) {
    size_t want = std::max(quads, static_cast<size_t>(1024));
    std::vector<uint32_t> idx(want * 6);
    for (size_t q = 0; q < want; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = b;
      o[1] = b + 1;
      o[2] = b + 2;
      o[3] = b;
      o[4] = b + 2;
      o[5] = b + 3;
    }
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STATIC_DRAW);
    uiIndexQuads_ = want;
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl::BufferData(GL_ARRAY_BUFFER, uiVertices_.size() * sizeof(UiVertex), uiVertices_.data(), GL_STREAM_DRAW);
  gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  gl::BindVertexArray(0);
  ++stats_.uiDrawCalls;
  uiVertices_.clear();
}

const Renderer::Glyph* Renderer::GlyphFor(bool bold, uint32_t codepoint, int pixelSize) {
  uint64_t key = (static_cast<uint64_t>(codepoint) << 24) | (static_cast<uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second.get();
  const Font* font = bold ? Font::Bold() : Font::Regular();
  if (!font) return nullptr;
  Font::Bitmap bm = font->Rasterize(codepoint, static_cast<float>(pixelSize));
  auto g = std::make_unique<Glyph>();
  g->width = bm.width;
  g->height = bm.height;
  g->xoff = bm.xoff;
  g->yoff = bm.yoff;
  if (bm.width > 0) {
    if (bm.width + 2 > kAtlasSize || bm.height + 2 > kAtlasSize) return nullptr;
    if (atlasX_ + bm.width + 1 > kAtlasSize) {
      atlasX_ = 1;
      atlasY_ += atlasRow_ + 1;
      atlasRow_ = 0;
    }
    if (atlasY_ + bm.height + 1 > kAtlasSize) {
      // Full: draw what uses the old glyphs, then start the atlas over.
      FlushUi();
      glyphs_.clear();
      std::vector<uint8_t> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
      gl::BindTexture(GL_TEXTURE_2D, atlas_);
      gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE, zero.data());
      gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
      atlasX_ = atlasY_ = 1;
      atlasRow_ = 0;
    }
    gl::BindTexture(GL_TEXTURE_2D, atlas_);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, atlasX_, atlasY_, bm.width, bm.height, GL_RED, GL_UNSIGNED_BYTE,
                      bm.pixels.data());
    gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
    g->uv0 = glm::vec2(atlasX_, atlasY_) / static_cast<float>(kAtlasSize);
    g->uv1 = glm::vec2(atlasX_ + bm.width, atlasY_ + bm.height) / static_cast<float>(kAtlasSize);
    atlasX_ += bm.width + 1;
    atlasRow_ = std::max(atlasRow_, bm.height);
  }
  const Glyph* raw = g.get();
  glyphs_[key] = std::move(g);
  return raw;
}

GLuint Renderer::TextureForSprite(const char* name) {
  auto picture = ui::FindSprite(name ? name : "");
  if (!picture) return 0;
  auto it = sprites_.find(picture.get());
  if (it != sprites_.end() && it->second->source.lock() == picture) return it->second->texture;
  if (it != sprites_.end()) {
    gl::DeleteTextures(1, &it->second->texture);
    sprites_.erase(it);
  }
  auto st = std::make_unique<SpriteTexture>();
  st->source = picture;
  gl::GenTextures(1, &st->texture);
  gl::BindTexture(GL_TEXTURE_2D, st->texture);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
  GLuint tex = st->texture;
  sprites_[picture.get()] = std::move(st);
  return tex;
}

// ---- offscreen target ----

bool Renderer::DrawOffscreen(int width, int height, std::string* error) {
  if (!fbo_ || fboWidth_ != width || fboHeight_ != height) {
    if (!fbo_) {
      gl::GenFramebuffers(1, &fbo_);
      gl::GenRenderbuffers(1, &colorRb_);
      gl::GenRenderbuffers(1, &depthRb_);
    }
    gl::BindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
      fboWidth_ = fboHeight_ = 0;
      if (error) *error = "offscreen target of " + std::to_string(width) + "x" + std::to_string(height) +
                          " is not usable (status " + std::to_string(status) + ")";
      return false;
    }
    fboWidth_ = width;
    fboHeight_ = height;
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  Draw(width, height);
  return true;
}

void Renderer::ReadPixels(int width, int height, std::vector<uint8_t>* rgba) {
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw(row * height);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  rgba->resize(raw.size());
  // GL rows run bottom up; images run top down.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba->data() + row * y, raw.data() + row * (height - 1 - y), row);
}

}  // namespace gh::render
