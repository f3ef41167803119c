#pragma once
#include <string>

namespace gh {

// Desktop keys, by SDL key name: Space pauses and resumes, 1/2/3 set the speed,
// Escape is the platform's back button (BackButton.h). They call what the HUD's buttons call
// and only when those buttons could be pressed.
void OnDesktopKey(const std::string& key);

}  // namespace gh
