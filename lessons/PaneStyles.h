// The window styles of the lesson screens' text panes (CTextPane).
#pragma once

#include "platform/win32/windows.h"
#include "wordprocessor/TextPane.h"

// The read-only page style: a visible child with the control's read-only
// multi-line bits; the hidden form for pages shown later.
constexpr DWORD kReadOnlyPaneStyle = 0x50000904;
constexpr DWORD kHiddenReadOnlyPaneStyle = 0x40000904;
