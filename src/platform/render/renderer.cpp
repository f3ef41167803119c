// The renderer's frame, set-up, the GPU mesh cache and the 3D pass; the UI
// pass is in ui_pass.cpp, the programs in shaders.cpp, the offscreen targets
// in offscreen.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/render/renderer_internal.h"
#include "platform/render/shaders.h"

namespace gh::render {

// ---- set-up ----

std::unique_ptr<Renderer> Renderer::Create(bool es, std::string* error) {
  // If Init stops halfway, r goes out of scope and the destructor frees what had been created by
  // then.
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->Init(es, error)) return nullptr;
  return r;
}

bool Renderer::Init(bool es, std::string* error) {
  es_ = es;
  meshProgram_ = LinkMeshProgram(es, error);
  if (!meshProgram_) return false;
  // Locations stay fixed once a program is linked, so they are looked up here and not in each
  // frame.
  uViewProj_ = gl::GetUniformLocation(meshProgram_, "uViewProj");
  uLightDir_ = gl::GetUniformLocation(meshProgram_, "uLightDir");
  uLight_ = gl::GetUniformLocation(meshProgram_, "uLight");
  uCamPos_ = gl::GetUniformLocation(meshProgram_, "uCamPos");
  uFogColor_ = gl::GetUniformLocation(meshProgram_, "uFogColor");
  uFog_ = gl::GetUniformLocation(meshProgram_, "uFog");
  // DrawScene picks this program when the camera has no fog; it is given no camera position and no
  // fog values.
  plainProgram_ = LinkPlainProgram(es, error);
  if (!plainProgram_) return false;
  uPlainViewProj_ = gl::GetUniformLocation(plainProgram_, "uViewProj");
  uPlainLightDir_ = gl::GetUniformLocation(plainProgram_, "uLightDir");
  uPlainLight_ = gl::GetUniformLocation(plainProgram_, "uLight");

  uiProgram_ = LinkUiProgram(es, error);
  if (!uiProgram_) return false;
  uScreen_ = gl::GetUniformLocation(uiProgram_, "uScreen");
  uTex_ = gl::GetUniformLocation(uiProgram_, "uTex");

  gl::GenBuffers(1, &instanceBuffer_);

  gl::GenVertexArrays(1, &uiVao_);
  gl::GenBuffers(1, &uiVbo_);
  gl::GenBuffers(1, &uiIbo_);
  // The vertex array records the attribute layout set below, so the UI buffers must be bound while
  // it is. Both buffers are still without data here.
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UiVertex);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  gl::EnableVertexAttribArray(2);
  // Normalised bytes: a stored 255 arrives in the shader as 1.0.
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
  gl::EnableVertexAttribArray(4);
  gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, params)));
  // The index buffer binding belongs to the vertex array, so it is made before uiVao_ is unbound.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  gl::BindVertexArray(0);

  gl::GenTextures(1, &atlas_);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas starts as zeros because linear filtering at a glyph's edge also reads the texels
  // next to it, which would otherwise be undefined.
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

  // GL holds an error flag until it is read, so one check here covers all the calls above.
  GLenum err = gl::GetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Deletes GL objects by name, so the context they were made in must still be current.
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
  screenTarget_.Release();
  iconTarget_.Release();
}

// ---- mesh cache ----

Renderer::GpuMesh* Renderer::MeshFor(const std::shared_ptr<const MeshData>& mesh) {
  // Meshes are cached by address and uploaded on first use. The data is not compared again
  // afterwards, so a change made in place to a cached mesh does not reach the GPU; a new MeshData
  // does. The result is null when there is no vertex or no usable triangle, and nothing is cached
  // then. The pointer stays valid until the entry is erased here or in SweepCaches.
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    // The weak pointer tells a reused address from the same mesh: once the old mesh is gone,
    // lock() gives null, which differs from the mesh passed in.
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
    // Arrays shorter than the positions are filled up: a missing normal points up, a missing
    // colour is white.
    glm::vec3 normal = i < md.normals.size() ? md.normals[i] : glm::vec3(0, 1, 0);
    std::memcpy(v.n, &normal, sizeof v.n);
    glm::vec4 color = i < md.colors.size() ? md.colors[i] : glm::vec4(1);
    ToBytes(color, v.c);
    // One vertex that is not fully opaque sends the whole mesh to the blended pass.
    if (v.c[3] < 255) translucent = true;
  }
  std::vector<uint32_t> indices;
  const std::vector<uint32_t>* idx = &md.indices;
  if (md.indices.empty()) {
    // Without indices, each three vertices in a row form a triangle; 8 vertices give 6 indices and
    // the last 2 are unused.
    indices.resize(n - n % 3);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
    idx = &indices;
  } else {
    // An index past the vertices would read garbage: drop such triangles.
    bool bad = false;
    // Checked first so that a mesh with good indices is uploaded straight from its own array,
    // without a filtered copy.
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
  // Rounded down to whole triangles: 7 indices draw as 6.
  gm->indexCount = static_cast<GLsizei>(idx->size() - idx->size() % 3);
  gm->translucent = translucent;
  gm->center = (lo + hi) * 0.5f;
  // Half the diagonal of the bounding box, giving a sphere that encloses it: a 2 x 2 x 1 box has a
  // diagonal of 3 and a radius of 1.5.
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
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, c)));
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, idx->size() * sizeof(uint32_t), idx->data(), GL_STATIC_DRAW);
  // Locations 3 to 7 advance once per instance instead of once per vertex: three matrix rows, the
  // tint and the unlit value. Their pointers are left to drawRun, since the place in the instance
  // buffer differs from run to run.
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
  // The cache holds weak pointers, so it keeps no mesh alive; entries whose mesh has gone are
  // freed here.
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
      // GL may hand out the deleted name again, and a remembered binding would then seem to match
      // a new texture that was never bound.
      if (boundTexture_ == it->second->texture) boundTexture_ = 0;
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- frame ----

void Renderer::Draw(int width, int height) {
  // Expects the target framebuffer to be bound already. The 3D pass clears it and goes first, so
  // the UI lands on top.
  stats_ = RenderStats{};
  ++frame_;
  // Dropped meshes free their GPU copies a few times a second.
  if (frame_ % 30 == 0) SweepCaches();
  // Icons shown for the first time are drawn before the frame binds its target.
  PrepareIcons();
  gl::Viewport(0, 0, width, height);
  DrawScene(width, height);
  DrawUi(width, height);
  // Counted last, because MeshFor may add meshes while the scene is drawn.
  stats_.cachedMeshes = static_cast<int>(meshes_.size());
}

void Renderer::DrawScene(int width, int height) {
  Camera* cam = Engine::Exists() ? Camera::main() : nullptr;
  glm::vec4 bg = cam ? cam->backgroundColor : glm::vec4(0.08f, 0.08f, 0.1f, 1);
  // Clearing depth obeys the depth mask, so writing must be on before the clear.
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(bg.r, bg.g, bg.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With no camera the 3D pass is just the background; Draw still goes on to the UI.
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
    // glm stores columns, so the transpose makes t[i] row i of the matrix. A point is inside when
    // -w <= x <= w, and likewise for y and z; row 3 plus row 0 is therefore the plane for x >= -w,
    // and row 3 minus row 0 the one for x <= w.
    glm::mat4 t = glm::transpose(viewProj);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Unit normals turn the dot product below into a distance that can be compared with a radius.
    // The lower bound avoids a division by zero.
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  }
  auto offScreen = [&](glm::vec3 center, float radius) {
    // A sphere is skipped when it lies wholly behind one plane: a centre 2 units behind is dropped
    // with radius 1.5 and kept with radius 2.5.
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
  // The lists keep their memory between frames and still hold the last frame's items, whose mesh
  // pointers may be stale by now, so they are emptied before use.
  opaque.clear();
  blended.clear();
  through.clear();
  shown.clear();

  Engine::Get().ForEachObject([&](GameObject& obj) {
    if (obj.destroyed()) return;
    MeshRenderer* first = nullptr;
    // Looks for one drawable component first, so objects without any skip the hierarchy check and
    // the world matrix.
    for (const auto& c : obj.components())
      if (auto* mr = dynamic_cast<MeshRenderer*>(c.get()); mr && mr->visible && mr->mesh) {
        first = mr;
        break;
      }
    if (!first || !obj.activeInHierarchy()) return;
    glm::mat4 world = obj.transform.LocalToWorld();
    // An object may carry several mesh renderers; each is drawn with the same world matrix.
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
      // The longest axis sets the sphere's growth: axis lengths 1, 2 and 3 multiply the radius by
      // 3, so a stretched mesh is not skipped too early.
      float scale = std::sqrt(std::max({glm::dot(c0, c0), glm::dot(c1, c1), glm::dot(c2, c2)}));
      if (offScreen(glm::vec3(m * glm::vec4(gm->center, 1)), gm->radius * scale)) {
        ++stats_.culled;
        continue;
      }
      Item item;
      item.mesh = gm;
      // A negative determinant means the transform mirrors the mesh, as a scale of (-1, 1, 1)
      // does. Its triangles then turn the other way on screen, and drawRun has to swap the front
      // face.
      item.flipped = glm::dot(c0, glm::cross(c1, c2)) < 0;
      glm::vec3 pos(m[3]);
      // Distance along the view direction, not straight to the camera; the blended items are
      // sorted by it.
      item.depth = glm::dot(pos - camPos, camFwd);
      // Turns glm's columns into three rows of four and leaves out the constant last row. rows[3]
      // is m[3][0], the x of the position.
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) item.inst.rows[r * 4 + col] = m[col][r];
      std::memcpy(item.inst.tint, &mr->tint, sizeof item.inst.tint);
      item.inst.unlit = mr->unlit ? 1.0f : 0.0f;
      // Translucency wins over showThrough: such an item goes to `blended`, and its silhouette is
      // still added below.
      const bool translucent = mr->tint.a < 1 || gm->translucent;
      (translucent ? blended : mr->showThrough.a > 0 ? shown : opaque).push_back(item);
      // The silhouette is a second copy of the item with its own tint. Its unlit value of 2 sets
      // it apart from the 0 and 1 of ordinary items.
      if (mr->showThrough.a > 0) {
        std::memcpy(item.inst.tint, &mr->showThrough, sizeof item.inst.tint);
        item.inst.unlit = 2.0f;
        through.push_back(item);
      }
    }
  });
  // `through` needs no test, since each silhouette has a partner in `blended` or `shown`.
  if (opaque.empty() && blended.empty() && shown.empty()) return;

  // The depth test sorts out what hides what, so opaque items are ordered for batching: A B A
  // becomes A A B and takes two draw calls instead of three. Putting the winding first means it
  // changes at most once in this list.
  std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.flipped != b.flipped) return a.flipped < b.flipped;
    return a.mesh < b.mesh;
  });
  // Blending needs the farthest first. The stable sort keeps items of equal depth in the order
  // they were collected, so they do not swap places between frames.
  std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

  static thread_local std::vector<Instance> instances;
  instances.clear();
  instances.reserve(opaque.size() + blended.size() + through.size() + shown.size());
  // One buffer holds all four lists in this order, and the offsets passed to drawAll must match
  // it: with 5 opaque, 2 blended and 1 through, `shown` starts at instance 8.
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
    // A camera at height 10 with camFwd.y = -0.5 meets the ground 20 units along its view, so the
    // two distances below become 23 and 44. The minimum of 1 keeps them positive and in order for
    // a camera at or below ground level.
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

  // Mirrors GL's front face setting so that drawRun changes it just when a run needs the other
  // one.
  bool frontCw = true;
  gl::FrontFace(GL_CW);
  auto drawRun = [&](GpuMesh* mesh, bool flipped, size_t first, size_t count) {
    // Plain items need clockwise fronts and mirrored ones counter-clockwise, so equal values here
    // mean the current setting is the wrong one.
    if (flipped == frontCw) {
      frontCw = !flipped;
      gl::FrontFace(frontCw ? GL_CW : GL_CCW);
    }
    gl::BindVertexArray(mesh->vao);
    const GLsizei stride = sizeof(Instance);
    // The draw call has no parameter for a first instance, so the start goes into the attribute
    // pointers: first = 5 begins 5 * sizeof(Instance) bytes in. The pointers refer to whatever
    // GL_ARRAY_BUFFER is bound, so instanceBuffer_ must stay bound from the upload on; binding a
    // vertex array does not change that.
    const size_t base = first * sizeof(Instance);
    for (GLuint k = 0; k < 3; ++k)
      gl::VertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, rows) + k * 16));
    gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    gl::VertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, unlit)));
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats_.meshDrawCalls;
    stats_.instances += static_cast<int>(count);
  };
  auto drawAll = [&](const std::vector<Item>& items, size_t offset) {
    for (size_t i = 0; i < items.size();) {
      // Neighbours with the same mesh and winding become one instanced call: A A B gives a run of
      // 2 and a run of 1. The order of the list is kept, which the blended items rely on.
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
    // Alpha has factors of its own so that an opaque picture stays opaque: alpha 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, whereas the colour factors would leave 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    // The reversed test passes where something nearer is already in the depth buffer. The usual
    // test and depth writing must be back before `shown` is drawn.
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
    // Translucent items are still hidden by opaque ones but write no depth, so they cannot cut
    // holes into each other.
    gl::DepthMask(GL_FALSE);
    // Drawn last, though its instances sit right after the opaque ones in the buffer.
    drawAll(blended, opaque.size());
    gl::DepthMask(GL_TRUE);
  }
  // Unbound so that a later index buffer binding cannot change the last mesh's vertex array.
  // Winding and culling return to GL's defaults for whatever is drawn next.
  gl::BindVertexArray(0);
  gl::FrontFace(GL_CCW);
  gl::Disable(GL_CULL_FACE);
}

}  // namespace gh::render
