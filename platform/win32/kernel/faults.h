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

// Counts the file layer's calls from now on and fails the nFailAt-th of them
// (1 for the next; 0 only counts). Every call that touches a file or a
// folder entry counts once, whatever the file: CreateFile (and the older
// forms built on it), ReadFile, WriteFile, SetEndOfFile, FlushFileBuffers,
// CloseHandle of a file, DeleteFile, MoveFile/MoveFileEx, CopyFile,
// CreateDirectory, RemoveDirectory, SetFileAttributes, KernelFlushFolder and
// a write of a profile file. Questions that change nothing (attributes,
// sizes, the file pointer, finding files) do not count, so a caller that
// looks before it writes does not shift the count.
//
// The failing call fails as the real one would on a full or failing disk:
// with dwError, or when dwError is 0 with the error that fits the call
// (KernelFileFaultErrorForTests). A failing write writes the first half of
// its bytes first, as a disk that fills part way would; a failing close
// still closes the handle (the host's close always lets go of the file),
// only its answer is a failure. Calls after the failing one work again,
// unless bLaterCallsToo: then every call from the nFailAt-th on fails the
// same way, as on a disk that went away there (the clean-up a failed save
// makes fails too, and shows what it leaves behind).
void KernelFailFileCallForTests(long nFailAt, DWORD dwError, BOOL bLaterCallsToo = FALSE);

// How many of the file layer's calls were made since the last
// KernelFailFileCallForTests, the failing one included: a test runs its
// work once with nFailAt 0 to learn N, then once for each k in 1..N.
long KernelFileCallsForTests();

// The kinds of call the count knows, for KernelFileFaultErrorForTests.
enum class KernelFileCall {
  Open, Create, Read, Write, SetEnd, Flush, Close, Delete, Move, Copy,
  MakeFolder, RemoveFolder, SetAttributes, FlushFolder, Profile
};

// The error a failure of that kind of call gives when the test named none:
// ERROR_DISK_FULL for what needs space (creating, writing, setting the end,
// copying, a new folder, a profile write), ERROR_WRITE_FAULT for a flush, a
// folder flush or a close, ERROR_READ_FAULT for a read, ERROR_ACCESS_DENIED
// for opening an existing file, deleting, renaming and the other changes of
// folder entries.
DWORD KernelFileFaultErrorForTests(KernelFileCall call);
