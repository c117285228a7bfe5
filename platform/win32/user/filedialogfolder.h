// Not Win32: the folder a file dialog opens in when its caller names none
// (the PDF printer's "Print To File" box). The program gives the logged-in
// user's folder, where its own file dialogs open; a file chosen in any file
// dialog makes its folder the next one.
#pragma once

#include "platform/win32/types.h"

void UserSetFileDialogFolder(LPCSTR windowsFolder);
