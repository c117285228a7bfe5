// The window layer: windows, classes, the message queue, timers, painting,
// input, focus, capture, caret, cursors, non-client frames, scroll bars and
// the text clipboard; menus and accelerators (menu.h); the dialog manager and
// message boxes (dialog.h). One UI thread, one queue; see the topic headers.
// The common dialogs are in platform/win32/commdlg/commdlg.h (not included here).
//
// Not Win32, and not included here: simulate.h (input as a user makes it,
// the loop's waits under the kernel's manual clock, window pictures), used by
// the host and by platform/testing; scripting.h (the hook through which the
// test support answers modal windows); templates.h (the template readers).
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/messages.h"
#include "platform/win32/user/window.h"
#include "platform/win32/user/input.h"
#include "platform/win32/user/paint.h"
#include "platform/win32/user/scroll.h"
#include "platform/win32/user/rect.h"
#include "platform/win32/user/clipboard.h"
#include "platform/win32/user/strings.h"
#include "platform/win32/user/menu.h"
#include "platform/win32/user/dialog.h"
