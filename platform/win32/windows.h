// The program's view of the Win32 API: one include for the types, constants
// and functions of every platform module. Modules that only need the kernel
// include platform/win32/kernel/kernel.h directly.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"

#if __has_include("platform/win32/gdi/gdi.h")
#include "platform/win32/gdi/gdi.h"
#endif
#if __has_include("platform/win32/user/user.h")
#include "platform/win32/user/user.h"
#endif
#if __has_include("platform/win32/controls/controls.h")
#include "platform/win32/controls/controls.h"
#endif
#if __has_include("platform/win32/media/media.h")
#include "platform/win32/media/media.h"
#endif
#if __has_include("platform/win32/help/help.h")
#include "platform/win32/help/help.h"
#endif
