// The course CD's linguistic data folder, as the program names it and as the
// engine, which reads host files, needs it.
#pragma once

#include "platform/afx/core/String.h"

// The folder in the program's (Windows) form, ending in "\"; empty before the
// application is up.
CString LinguisticDataFolder();
// The folder's host form, ending in "/" (the folder itself when it names no
// drive the kernel knows).
CString HostDataFolder(const CString& folder);
