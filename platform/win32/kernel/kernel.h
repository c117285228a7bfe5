// The kernel layer of the Win32-style API: files and paths, drives, profile
// files, movable memory, time, system information, program launch, character
// classes and the C-runtime replacements. Include this one header; the topic
// headers beside it hold the declarations.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/clock.h"
#include "platform/win32/kernel/crt.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/leftovers.h"
#include "platform/win32/kernel/mapping.h"
#include "platform/win32/kernel/memory.h"
#include "platform/win32/kernel/profile.h"
#include "platform/win32/kernel/system.h"
