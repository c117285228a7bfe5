// Writing a "richtext" control's text to a file without ever leaving a
// half-written file in place of the old one: a temporary file in the same
// folder, flushed, then renamed over the target. Used by the word
// processor's documents; kept free of the framework's document classes so
// a small program can drive it too.
#pragma once

#include "platform/afx/afxwin.h"

// Writes the control's text to lpszPath, in the engine's document format
// (bNative) or as plain text; answers the bytes the control wrote (0 for an
// empty text). Throws a CFileException, leaving the old file as it was,
// when the target is read-only or cannot be written, its folder is gone,
// or the write fails.
LRESULT SaveControlToFile(HWND hControl, LPCTSTR lpszPath, bool bNative);
