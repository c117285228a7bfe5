// The works-cited export's choice of file: from the name typed in the save
// dialog and the filter chosen there, the file to write and its form (rich
// text or plain text), and the names the export refuses.
#pragma once

#include "platform/afx/core/String.h"

// The upper-cased file name and whether it is written as rich text
// (filter 1 text, 2 RTF; a name ending in ".RTF" or ".TXT" decides alone).
struct WorksCitedTarget {
  CString strPath;
  bool bRichText;
};
WorksCitedTarget ChooseWorksCitedFile(const CString& typed, int nFilterIndex, bool bTypedExtension);

// A name the export never writes: a bibliography (".BIB", the open one
// among them), so a works-cited list can never replace a student's sources.
bool IsRefusedWorksCitedName(const CString& upperPath);

// The texts of the export.
extern const char* const kWorksCitedReplacePrompt;
extern const char* const kWorksCitedRefused;
