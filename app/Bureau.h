#pragma once

// Whether the desktop puts a window full screen when asked to. Under X11 that is the window
// manager's work, and only one that says it supports full screen does it: with none (a child's
// computer set up as a kiosk often runs none) the game covers the screen itself. Other
// platforms always do it.
bool bureauMetEnPleinEcran();
