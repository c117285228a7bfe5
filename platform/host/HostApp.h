// The one host application object (Qt's QApplication, so widgets-based
// dialogs are possible), created on first use by whatever needs the host
// first: a font, a window, the screen size. Host code must not create another.
#pragma once

// Creates the application when none exists. Uses Qt's offscreen platform when
// there is no display (no DISPLAY and no WAYLAND_DISPLAY); an explicit
// QT_QPA_PLATFORM is always respected. Safe to call any number of times.
void HostEnsureApplication();

// Size of the primary screen in pixels; false when there is none. The
// offscreen platform reports its own virtual screen.
bool HostScreenSize(int* width, int* height);
