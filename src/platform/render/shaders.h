#pragma once
// The renderer's GL programs. Each needs the context current and returns 0,
// with the reason in *error, when the driver refuses it; `es` picks the GLES
// header over desktop GL's.
#include <string>

#include "platform/render/gl.h"

namespace gh::render {

// Lit, fogged, instanced meshes (uniforms uViewProj, uLightDir, uLight, uCamPos, uFogColor, uFog).
GLuint LinkMeshProgram(bool es, std::string* error);
// The same meshes without fog (uViewProj, uLightDir, uLight).
GLuint LinkPlainProgram(bool es, std::string* error);
// UI quads: rounded rectangles, rings, glyphs and sprites (uScreen, uTex).
GLuint LinkUiProgram(bool es, std::string* error);

}  // namespace gh::render
