#pragma once
// The page's touches, mouse, keys and back button as engine input; internal to
// the browser host.
#include <string>

namespace gh::web {

// Listens on the canvas (CSS selector) and the page.
void InstallInput(const std::string& canvas);

}  // namespace gh::web
