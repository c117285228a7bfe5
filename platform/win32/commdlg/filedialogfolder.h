// Not Win32: the folder a file dialog opens in when its caller names none
// (the PDF printer's "Print To File" box). The program gives the logged-in
// user's folder, where its own file dialogs open; a file chosen in any file
// dialog makes its folder the next one.
#pragma once

#include "platform/win32/types.h"

void UserSetFileDialogFolder(LPCSTR windowsFolder);
// Not Win32: the document a print about to start prints (its Windows path;
// NULL or empty: none known). The print to file box opens in its folder
// when the user may write there.
void UserSetPrintDocument(LPCSTR windowsPath);

// Not Win32: the check every path a user chooses goes through (the file
// dialogs, and the documents saved for the user). TRUE when the user may
// read (bWrite FALSE) or write the path (see KernelUserAccess); otherwise a
// message box owned by `owner` says why (a place the user may not reach, or
// a link in the classroom folder) and the answer is FALSE.
BOOL UserCheckChosenPath(HWND owner, LPCSTR path, BOOL bWrite, LPCSTR caption);
// The text of that message box, for callers that report through their own.
#ifdef __cplusplus
#include <string>
std::string UserRefusedPathText(const std::string& path, bool write, DWORD error);
#endif
