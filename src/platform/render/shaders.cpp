// Shader sources: one body each, the header picked for desktop GL or GLES.
#include "platform/render/shaders.h"

namespace gh::render {
namespace {

// Builds the GL programs from the source text below. Each public call hands a vertex and a
// fragment body to Link, which compiles both through Compile, links them and returns a program the
// caller then owns, or 0 with the driver's log in *error. No state is kept between calls. The
// bodies fix their attribute locations, so the renderer's vertex arrays must use the same numbers.
constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLES has no default float precision in fragment shaders, so the header has to set one.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

// iUnlit picks the mode: 0 lit, 1 vertex colour times tint, 2 tint alone. A mesh flattened by
// scale (1, 0, 1) still gets a usable normal: the cofactor matrix keeps (0, 1, 0) as it is. A
// mirroring scale makes the determinant negative and turns the cofactor normal inward, hence the
// sign flip.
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

// With start 10 and end 30, a point 20 away gets half the distance fog, which then thins with
// height above y = 0. Alpha is left alone.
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

// Positions are pixels from the bottom left, y up: (400, 300) on an 800 by 600 screen lands at
// clip (0, 0).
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

// Kind 0 is plain colour, 1 takes coverage from the red channel, 2 multiplies by the texture. For
// rounding, d is the signed distance to the outline: with half size (50, 20) and radius 10, the
// point (50, 0) gives d = 0 and half coverage, the corner (50, 20) gives 4.1 and none.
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
    // Zero-filled, so the message is still a valid string if the driver writes no log.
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
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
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

}  // namespace

GLuint LinkMeshProgram(bool es, std::string* error) { return Link(es, kMeshVertex, kMeshFragment, error); }
// Shares the mesh vertex body, so the same vertex and instance data feed both programs.
GLuint LinkPlainProgram(bool es, std::string* error) { return Link(es, kMeshVertex, kMeshFragmentPlain, error); }
GLuint LinkUiProgram(bool es, std::string* error) { return Link(es, kUiVertex, kUiFragment, error); }

}  // namespace gh::render
