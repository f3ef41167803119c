#pragma once
// The page's WebGL2 context and its renderer; internal to the browser host.
#include <string>

namespace gh::render {
class Renderer;
}

namespace gh::web {

bool CreateContext(const std::string& canvas, std::string* error);
// Whether the browser took the context away (it may give it back later).
bool ContextLost();
// The renderer, with its context current; null before CreateContext and
// while the context is lost.
render::Renderer* ContextRenderer();
// The canvas's drawing-buffer size in pixels.
void CanvasSize(int* width, int* height);

}  // namespace gh::web
