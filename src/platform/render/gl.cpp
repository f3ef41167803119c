#include "platform/render/gl.h"

#include <SDL2/SDL.h>

namespace gh::render::gl {

#define GH_GL_DEFINE(name, symbol) decltype(&::symbol) name = nullptr;
GH_GL_FUNCTIONS(GH_GL_DEFINE)
#undef GH_GL_DEFINE

bool Load(std::string* error) {
#define GH_GL_LOAD(name, symbol)                                                       \
  name = reinterpret_cast<decltype(&::symbol)>(SDL_GL_GetProcAddress(#symbol));        \
  if (!name) {                                                                         \
    if (error) *error = "OpenGL entry point " #symbol " is missing";                   \
    return false;                                                                      \
  }
  GH_GL_FUNCTIONS(GH_GL_LOAD)
#undef GH_GL_LOAD
  return true;
}

}  // namespace gh::render::gl
