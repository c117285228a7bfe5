// Not Win32: errors the kernel makes on purpose for tests, so a test of a
// refusal means the same whoever runs it (the superuser writes anywhere).
// Test builds only: the kernel library defines these (and checks for the
// faults at all) only when compiled with KESTRANE_TEST_SEAMS, which the
// build sets when the tests are built; the program built without tests
// carries none of it, and a caller there fails to link.
#pragma once

#include "platform/win32/types.h"

// From now on, creating a new file directly in folder lpFolder (a Windows
// path) fails with dwError, as a folder the user may not write
// (ERROR_ACCESS_DENIED) or a full disk (ERROR_DISK_FULL) would make it fail.
// Opening existing files is unaffected. A null folder ends it.
void KernelFailFileCreationForTests(LPCSTR lpFolder, DWORD dwError);

// From now on, files directly in folder lpFolder (a Windows path) take only
// dwBytes more bytes between them, as a disk that fills up would: a write
// reaching past them writes what still fits and fails with dwError
// (ERROR_DISK_FULL), and every later write there fails the same way. Files
// elsewhere are unaffected. A null folder ends it.
void KernelFailFileWritesForTests(LPCSTR lpFolder, DWORD dwBytes, DWORD dwError);
