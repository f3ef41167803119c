#pragma once
// A short notice over everything (an unlocked achievement): it slides in at
// the top of the screen, stays a few seconds of real time and fades away. It
// outlives scene loads while it shows.
#include <string>

namespace gh::ui {

// Object name of the notice, for tests and scripts: "Notice".
void ShowNotice(const std::string& title, const std::string& text, float seconds = 3.0f);

}  // namespace gh::ui
