// The help viewer's page: a topic's HTML laid out by the host at a width and
// drawn, a strip at a time, into pixels the help viewer's window shows with
// the layer's own drawing; links found under a point. The window itself,
// its caption, buttons and scroll bar belong to the window layer
// (platform/win32/help), so it looks and closes like every other window of
// the program, with and without a window manager. Works without a display.
#pragma once

#include <cstdint>
#include <string>

struct HostHelpPage;

HostHelpPage* HostHelpPageCreate();
void HostHelpPageDestroy(HostHelpPage* page);
// The page's text (Windows-1252 HTML); the scroll position is the caller's.
void HostHelpPageSetHtml(HostHelpPage* page, const char* html);
// Lays the page out `width` pixels wide; answers its height in pixels.
int HostHelpPageLayout(HostHelpPage* page, int width);
// Draws the part of the page from `top` down, `width` by `height` pixels,
// into `argb` (rows of `width` 0xAARRGGBB pixels, top row first), on white.
void HostHelpPageDraw(HostHelpPage* page, int top, int width, int height, uint32_t* argb);
// The address of the link at (x, y) of the page (page coordinates, the
// scroll position added); empty when there is none.
std::string HostHelpPageLinkAt(HostHelpPage* page, int x, int y);
