#pragma once

namespace gh {

// The platform's back button (Esc on the desktop, the browser's back, a
// script's `back`). In a battle it closes what is open, and with nothing open
// opens the pause menu. In the lobby it closes the open panel, and with none
// open asks "Quit?" before leaving. False when the application should leave.
bool PressBackButton();

}  // namespace gh
