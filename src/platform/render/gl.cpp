/*
 * Defines one pointer for each entry of GH_GL_FUNCTIONS and fills them in Load, from SDL's address
 * lookup on the desktop or from the linked symbols in the browser.
 */
#include "platform/render/gl.h"

#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#endif

namespace gh::render::gl {

#define GH_GL_DEFINE(name, symbol) decltype(&::symbol) name = nullptr;
GH_GL_FUNCTIONS(GH_GL_DEFINE)
#undef GH_GL_DEFINE

#ifdef __EMSCRIPTEN__
bool Load(std::string*) {
#define GH_GL_LOAD(name, symbol) name = &::symbol;
  GH_GL_FUNCTIONS(GH_GL_LOAD)
#undef GH_GL_LOAD
  return true;
}
#else
// Needs a current context. Stops at the first missing entry point, leaving the pointers after it
// as they were.
bool Load(std::string* error) {
#define GH_GL_LOAD(name, symbol)                                                \
  name = reinterpret_cast<decltype(&::symbol)>(SDL_GL_GetProcAddress(#symbol)); \
  if (!name) {                                                                  \
    if (error) *error = "OpenGL entry point " #symbol " is missing";            \
    return false;                                                               \
  }
  GH_GL_FUNCTIONS(GH_GL_LOAD)
#undef GH_GL_LOAD
  return true;
}
#endif

}  // namespace gh::render::gl
