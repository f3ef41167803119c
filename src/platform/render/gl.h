/*
 * Provides OpenGL calls as function pointers generated from one macro list, GH_GL_FUNCTIONS. The
 * list is expanded three times with different macros: to declare the pointers here, to define them
 * as null in gl.cpp, and to assign them in Load. A new GL call therefore needs just one more line
 * in the list. Load has to succeed with a context current before the pointers are used. They are
 * shared by the whole program, so loading again for another context overwrites them.
 */
#pragma once
// GL entry points, loaded at run time through SDL (no GL library is linked);
// in the browser they are WebGL2's own. Internal to src/platform/render:
// nothing outside this folder includes it.
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
// Makes the GL headers declare prototypes for newer functions such as glCreateShader. The list
// below needs them, because each pointer takes its type from its symbol's prototype. On the
// desktop they serve for their types alone, which is why no GL library has to be linked. The macro
// must be defined before SDL_opengl.h is included, or those declarations would not appear.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL2/SDL_opengl.h>
#endif

namespace gh::render::gl {

// name in our namespace, symbol whose prototype gives the type
#define GH_GL_FUNCTIONS(X)                              \
  X(ActiveTexture, glActiveTexture)                     \
  X(AttachShader, glAttachShader)                       \
  X(BindBuffer, glBindBuffer)                           \
  X(BindFramebuffer, glBindFramebuffer)                 \
  X(BindRenderbuffer, glBindRenderbuffer)               \
  X(BindTexture, glBindTexture)                         \
  X(BindVertexArray, glBindVertexArray)                 \
  X(BlendFuncSeparate, glBlendFuncSeparate)             \
  X(BufferData, glBufferData)                           \
  X(BufferSubData, glBufferSubData)                     \
  X(CheckFramebufferStatus, glCheckFramebufferStatus)   \
  X(Clear, glClear)                                     \
  X(ClearColor, glClearColor)                           \
  X(CompileShader, glCompileShader)                     \
  X(CreateProgram, glCreateProgram)                     \
  X(CreateShader, glCreateShader)                       \
  X(CullFace, glCullFace)                               \
  X(DeleteBuffers, glDeleteBuffers)                     \
  X(DeleteFramebuffers, glDeleteFramebuffers)           \
  X(DeleteProgram, glDeleteProgram)                     \
  X(DeleteRenderbuffers, glDeleteRenderbuffers)         \
  X(DeleteShader, glDeleteShader)                       \
  X(DeleteTextures, glDeleteTextures)                   \
  X(DeleteVertexArrays, glDeleteVertexArrays)           \
  X(DepthFunc, glDepthFunc)                             \
  X(DepthMask, glDepthMask)                             \
  X(Disable, glDisable)                                 \
  X(DrawElements, glDrawElements)                       \
  X(DrawElementsInstanced, glDrawElementsInstanced)     \
  X(Enable, glEnable)                                   \
  X(EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(Finish, glFinish)                                   \
  X(FramebufferRenderbuffer, glFramebufferRenderbuffer) \
  X(FrontFace, glFrontFace)                             \
  X(GenBuffers, glGenBuffers)                           \
  X(GenFramebuffers, glGenFramebuffers)                 \
  X(GenRenderbuffers, glGenRenderbuffers)               \
  X(GenTextures, glGenTextures)                         \
  X(GenVertexArrays, glGenVertexArrays)                 \
  X(GetError, glGetError)                               \
  X(GetIntegerv, glGetIntegerv)                         \
  X(GetProgramInfoLog, glGetProgramInfoLog)             \
  X(GetProgramiv, glGetProgramiv)                       \
  X(GetShaderInfoLog, glGetShaderInfoLog)               \
  X(GetShaderiv, glGetShaderiv)                         \
  X(GetString, glGetString)                             \
  X(GetUniformLocation, glGetUniformLocation)           \
  X(LinkProgram, glLinkProgram)                         \
  X(PixelStorei, glPixelStorei)                         \
  X(ReadPixels, glReadPixels)                           \
  X(RenderbufferStorage, glRenderbufferStorage)         \
  X(ShaderSource, glShaderSource)                       \
  X(TexImage2D, glTexImage2D)                           \
  X(TexParameteri, glTexParameteri)                     \
  X(TexSubImage2D, glTexSubImage2D)                     \
  X(Uniform1f, glUniform1f)                             \
  X(Uniform1i, glUniform1i)                             \
  X(Uniform2f, glUniform2f)                             \
  X(Uniform3f, glUniform3f)                             \
  X(Uniform4f, glUniform4f)                             \
  X(UniformMatrix4fv, glUniformMatrix4fv)               \
  X(UseProgram, glUseProgram)                           \
  X(VertexAttribDivisor, glVertexAttribDivisor)         \
  X(VertexAttribPointer, glVertexAttribPointer)         \
  X(Viewport, glViewport)

// Turns X(Clear, glClear) into an extern pointer named Clear with the type of ::glClear, called as
// gl::Clear(mask). The leading :: picks the global function from the GL header. decltype looks at
// the type without using the function, so this creates no link dependency, while the compiler
// still checks arguments against the real prototype.
#define GH_GL_DECLARE(name, symbol) extern decltype(&::symbol) name;
GH_GL_FUNCTIONS(GH_GL_DECLARE)
#undef GH_GL_DECLARE

// Loads every entry point for the current context. False (naming the first
// missing one) if the driver lacks any.
bool Load(std::string* error);

}  // namespace gh::render::gl
