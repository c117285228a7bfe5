// The program's compiled resources. InitProgramResources registers them with
// the kernel (FindResource, LoadResource, LoadString...) and installs the
// framework core's string loader, so CString::LoadString reads the string
// table. It runs by itself when the library is linked into a program that
// calls it or anything else here; calling it again does nothing.
#pragma once

#include "platform/win32/kernel/resources.h"

// The table the resource compiler made from resources/kestrane.rc.
extern const KernelResourceTable g_programResources;

void InitProgramResources();
