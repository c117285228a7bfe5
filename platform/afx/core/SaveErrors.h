// Telling why a file could not be saved, beyond the general messages.
#pragma once

#include "platform/win32/types.h"

// The prompt for a save refused because no new file may be made in the
// document's folder (a CFileException of cause accessDenied carrying
// ERROR_WRITE_PROTECT).
#define AFX_IDP_FAILED_FOLDER_READ_ONLY 0xF12A

// The error to report for a new file lpszNewFile that could not be made with
// lOsError: when the system denied it (or the drive is write-protected) and
// no file of that name is in the way, it is the folder that takes no new
// file, and the answer is ERROR_WRITE_PROTECT; otherwise lOsError.
LONG AfxNewFileRefusal_(LONG lOsError, LPCTSTR lpszNewFile);
