#pragma once
// The page's WebGL2 context and its renderer; internal to the browser host.
#include <string>

namespace gh::render {
class Renderer;
}

namespace gh::web {

bool CreateContext(const std::string& canvas, std::string* error);
// The renderer, with its context current; null before CreateContext.
render::Renderer* ContextRenderer();
// The canvas's drawing-buffer size in pixels.
void CanvasSize(int* width, int* height);

}  // namespace gh::web
