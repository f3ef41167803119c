#pragma once
// A short notice over everything (an unlocked achievement): it slides in at
// the top of the screen, stays a few seconds of real time and fades away. It
// outlives scene loads while it shows.
#include <string>

namespace gh::ui {

// Object name of the notice, for tests and scripts: "Notice".
void ShowNotice(const std::string& title, const std::string& text, float seconds = 3.0f);

// A notice the player closes: a problem they must hear of. It dims the screen
// and takes every touch until its "OK" button (object "AlertOk") is pressed;
// it outlives scene loads. A second one while it shows is added to its text.
// Objects: "AlertCanvas", "Alert", "AlertTitle", "AlertText", "AlertOk".
void ShowAlert(const std::string& title, const std::string& text);
bool AlertShowing();

}  // namespace gh::ui
