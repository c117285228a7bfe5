// Writing a student's file without ever leaving a half-written file in
// place of the old one: the content goes to a temporary file in the same
// folder, is flushed, and only then renamed over the target. One routine
// does this for every writer of student files (the word processor's
// documents, the lesson screens' replies, organisers and reflections);
// kept free of the framework's document classes so a small program can
// drive it too.
#pragma once

#include <functional>

#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/File.h"
#include "platform/afx/afxwin.h"

// The temporary file a save of lpszPath writes first: one name per
// process, so two stations saving one shared file never write into each
// other's temporary file.
CString SafeSaveTempPath(LPCTSTR lpszPath);

// Writes lpszPath through its temporary file: `write` puts the content into
// the open temporary file (throwing a CException on failure), which is then
// flushed and renamed over the target. On any failure the old file stays as
// it was, the temporary file is removed, and a CException is thrown: the
// one `write` threw, or a CFileException naming the target when the target
// is read-only or a folder, cannot be opened for writing, its folder is
// gone, or the flush or rename fails.
void WriteFileSafely(LPCTSTR lpszPath, const std::function<void(CFile&)>& write);

// Writes the control's text to lpszPath, in the engine's document format
// (bNative) or as plain text; answers the bytes the control wrote (0 for an
// empty text). Throws a CFileException, leaving the old file as it was,
// as WriteFileSafely does.
LRESULT SaveControlToFile(HWND hControl, LPCTSTR lpszPath, bool bNative);

// Writes `write`'s archive content to strTarget in the same way, with the
// hourglass up. A failure is passed to `report` with the prompt id the
// framework's save messages use (AFX_IDP_INVALID_FILENAME when the file
// could not be opened for saving, AFX_IDP_FAILED_TO_SAVE_DOC when writing
// or replacing failed); FALSE then.
BOOL WriteReplacingFile(const CString& strTarget, const std::function<void(CArchive&)>& write,
                        const std::function<void(CException*, UINT)>& report);
