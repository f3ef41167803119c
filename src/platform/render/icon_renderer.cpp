// Icons: a set of meshes drawn alone, framed to fill the picture, on a clear
// background, at twice the size and filtered down for smooth edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/render/renderer_internal.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh::render {
namespace {
// Samples per output pixel along each side, so each pixel is filtered from a 2x2 block.
constexpr int kSupersample = 2;

// Remembers the bound framebuffer and viewport and puts them back when it goes out of scope, on
// early returns too. Other GL state, such as the program and depth settings, is not covered.
struct SavedTarget {
  GLint fbo = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  SavedTarget() {
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    gl::GetIntegerv(GL_VIEWPORT, viewport);
  }
  ~SavedTarget() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    gl::Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }
};
}  // namespace

// Frames the parts on the CPU, draws them into iconTarget_, reads the pixels back and filters them
// into *rgba as four bytes per pixel. A GL context must be current. On failure *rgba is left
// untouched and *error, if given, says why.
bool Renderer::DrawIcon(const ui::IconSource& source, std::vector<uint8_t>* rgba, std::string* error) {
  const ui::IconView& view = source.view;
  const int outW = view.width, outH = view.height;
  if (outW < 1 || outH < 1 || outW > 2048 || outH > 2048) {
    if (error) *error = "icon size " + std::to_string(outW) + "x" + std::to_string(outH) + " is outside 1..2048";
    return false;
  }
  const int w = outW * kSupersample, h = outH * kSupersample;

  // Where the camera sits: in front of the body (+z), turned and raised.
  const float yaw = glm::radians(view.yawDegrees), pitch = glm::radians(view.pitchDegrees);
  // A unit vector from the body to the eye: yaw 0 and pitch 0 give (0, 0, 1), and yaw 90 gives (1,
  // 0, 0). Pitch must stay short of 90 degrees either way, where it would line up with the up
  // vector.
  const glm::vec3 toEye(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const glm::mat4 look = glm::lookAtLH(toEye, glm::vec3(0), glm::vec3(0, 1, 0));

  // Frame every vertex: the picture is filled up to its margins.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool any = false;
  for (const ui::IconPart& part : source.parts) {
    if (!part.mesh) continue;
    // Takes vertices into view space, where x and y span the picture and z is depth.
    const glm::mat4 m = look * part.placement;
    for (const glm::vec3& p : part.mesh->positions) {
      glm::vec3 v(m * glm::vec4(p, 1));
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
      any = true;
    }
  }
  if (!any) {
    if (error) *error = "the icon has nothing to draw";
    return false;
  }
  const float aspect = static_cast<float>(outW) / outH;
  // The 0.45 cap keeps 1 - 2 * margin at 0.1 or more, so the division below never meets zero.
  const float margin = std::clamp(view.margin, 0.0f, 0.45f);
  glm::vec2 center((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
  glm::vec2 half((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
  // A body with no width or height would otherwise divide by zero and give an empty projection.
  half = glm::max(half, glm::vec2(1e-4f));
  // Keep the body's proportions: widen whichever side is short for the picture.
  if (half.x / half.y < aspect) half.x = half.y * aspect;
  else half.y = half.x / aspect;
  // A half size of (1, 1) with aspect 2 has become (2, 1); a margin of 0.1 then divides by 0.8,
  // giving (2.5, 1.25), so the body covers 80% of the height.
  half /= (1 - 2 * margin);
  // The eye is just one unit from the origin, so the near plane may be negative. An orthographic
  // projection allows that, and parts behind the eye are still drawn.
  const glm::mat4 proj = glm::orthoLH_NO(center.x - half.x, center.x + half.x, center.y - half.y, center.y + half.y,
                                         lo.z - 1.0f, hi.z + 1.0f);
  const glm::mat4 viewProj = proj * look;

  SavedTarget saved;
  if (!iconTarget_.Prepare(w, h, nullptr)) {
    if (error) *error = "icon target of " + std::to_string(w) + "x" + std::to_string(h) + " is not usable";
    return false;
  }
  gl::Viewport(0, 0, w, h);
  // Clearing obeys the depth mask: with writes off, old depth values would stay.
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  struct Item {
    GpuMesh* mesh;
    bool blended;
  };
  std::vector<Item> items;
  std::vector<Instance> instances;
  for (const ui::IconPart& part : source.parts) {
    // Fully clear parts are not drawn, though they did count in the framing above.
    if (!part.mesh || part.tint.a <= 0) continue;
    GpuMesh* gm = MeshFor(part.mesh);
    if (!gm) continue;
    Instance inst;
    // glm indexes by column first, so this stores the matrix's top three rows, four floats each.
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 4; ++col) inst.rows[r * 4 + col] = part.placement[col][r];
    std::memcpy(inst.tint, &part.tint, sizeof inst.tint);
    inst.unlit = view.lit ? 0.0f : 1.0f;
    // items and instances grow together: item i uses instance i.
    items.push_back({gm, part.tint.a < 1 || gm->translucent});
    instances.push_back(inst);
  }
  // Must stay bound until the draws are done, since VertexAttribPointer records whichever buffer
  // is bound when it is called.
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(Instance), instances.data(), GL_STREAM_DRAW);

  // Light from over the viewer's left shoulder, so the faces seen are lit.
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toEye));
  // At yaw 0 and pitch 0 the sideways vector is +x, which the left-handed view shows on the
  // picture's left.
  const glm::vec3 light = glm::normalize(toEye * 0.55f + glm::vec3(0, 0.8f, 0) + right * 0.35f);
  gl::UseProgram(meshProgram_);
  gl::UniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl::Uniform3f(uLightDir_, light.x, light.y, light.z);
  gl::Uniform4f(uLight_, kAmbient, 1.0f - kAmbient * 0.6f, 0, 0);
  gl::Uniform3f(uCamPos_, toEye.x, toEye.y, toEye.z);
  gl::Uniform3f(uFogColor_, 0, 0, 0);
  gl::Uniform4f(uFog_, 0, 0, 0, 0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Disable(GL_CULL_FACE);  // a body's back faces lie behind its front ones

  // Draws the opaque or the blended items, in list order. The per-instance attributes are pointed
  // at item i's own bytes, so each draw is a single instance starting at its record.
  auto draw = [&](bool blendedPass) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].blended != blendedPass) continue;
      gl::BindVertexArray(items[i].mesh->vao);
      const GLsizei stride = sizeof(Instance);
      const size_t base = i * sizeof(Instance);
      for (GLuint k = 0; k < 3; ++k)
        gl::VertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetof(Instance, rows) + k * 16));
      gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, tint)));
      gl::VertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, unlit)));
      gl::DrawElementsInstanced(GL_TRIANGLES, items[i].mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    }
  };
  // Opaque parts go first and write depth. Blended ones are then tested against it without
  // writing, so one see-through part does not hide another drawn later.
  gl::Disable(GL_BLEND);
  draw(false);
  gl::Enable(GL_BLEND);
  // Alpha adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Using the colour factors
  // for it would give 0.5.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);
  draw(true);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::BindVertexArray(0);

  // Read while the icon target is still bound; saved restores the caller's target on return.
  const std::vector<uint8_t> raw = ReadBoundPixels(w, h);

  // Filter down, weighting colour by coverage so edges do not darken; GL
  // rows run bottom up, pictures top down.
  rgba->assign(static_cast<size_t>(outW) * outH * 4, 0);
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < kSupersample; ++sy)
        for (int sx = 0; sx < kSupersample; ++sx) {
          const uint8_t* p = &raw[((static_cast<size_t>(y) * kSupersample + sy) * w + x * kSupersample + sx) * 4];
          float a = p[3] / 255.0f;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
          sum[3] += a;
        }
      uint8_t* out = &(*rgba)[((static_cast<size_t>(outH - 1 - y)) * outW + x) * 4];
      // With two samples of red 200 at full alpha and two clear ones, red is 400 / 2 = 200, not
      // 100, and alpha is 2 / 4, stored as 128. A block with no coverage gets colour 0, avoiding a
      // division by zero.
      const float n = kSupersample * kSupersample;
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>(sum[3] > 0 ? std::lround(std::min(255.0f, sum[c] / sum[3])) : 0);
      out[3] = static_cast<uint8_t>(std::lround(sum[3] / n * 255.0f));
    }
  return true;
}

// Draws the pending icons that active images in the scene refer to; icons nobody shows yet stay
// pending. Names are copied during the walk over the objects and drawn after it, and a name can be
// listed more than once.
void Renderer::PrepareIcons() {
  if (!Engine::Exists() || !ui::AnyPendingIcon()) return;
  std::vector<std::string> wanted;
  Engine::Get().ForEachObject([&](GameObject& obj) {
    if (obj.destroyed()) return;
    auto* img = obj.GetComponent<ui::Image>();
    if (!img || !img->sprite || !obj.activeInHierarchy()) return;
    if (ui::PendingIcon(img->sprite.name)) wanted.emplace_back(img->sprite.name);
  });
  for (const std::string& name : wanted) {
    auto source = ui::PendingIcon(name);
    if (!source) continue;  // drawn already for an earlier image
    std::vector<uint8_t> px;
    std::string why;
    if (DrawIcon(*source, &px, &why)) {
      ui::FillIcon(name, source->view.width, source->view.height, std::move(px));
    } else {
      Log("Icon " + name + " not drawn: " + why);
      // Not tried again every frame: a plain picture of its size stands in.
      ui::FillIcon(name, source->view.width, source->view.height,
                   std::vector<uint8_t>(static_cast<size_t>(source->view.width) * source->view.height * 4, 0));
    }
  }
}

}  // namespace gh::render
