// Whether the text of a screen fits its places, measured as the screen is
// drawn: every visible window is drawn again, one at a time from the bottom
// of the screen up, with the graphics layer's text log open
// (platform/win32/gdi/text_log.h), so each run of text is known with the
// ink of its glyphs, the part its window let show and the part windows
// drawn over it later took away. A run does not fit when
//   - it is cut: some or all of its ink is clipped away by its window's
//     edge or its own clipping rectangle (a line below the last one that
//     fits), or some of it is covered by a window standing over it; or
//   - it overlaps: its ink shares pixels with another run's.
// Text a window has scrolled out of sight (the window, or the pane holding
// it, has a scroll bar) and text under another frame (a window with a
// caption, which the user moves and stacks over others) are not cut, nor is
// a run that a window standing over it covers whole.
#pragma once

#include <string>
#include <vector>


namespace kestrane_testing {

// What does not fit on the screen now, one line per run:
// "<where>: cut "<text>"" or "<where>: "<text>" overlaps "<text>"", where
// <where> names the window (class, control id, text) and its top-level
// window. Empty when everything fits. The windows are drawn again on the
// way (what they show is what they showed).
std::vector<std::string> TextThatDoesNotFit();

}  // namespace kestrane_testing
