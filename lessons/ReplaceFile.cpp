// Writing a student file through a temporary file (see ReplaceFile.h).
#include "lessons/ReplaceFile.h"

#include "platform/afx/AfxRes.h"
#include "platform/afx/File.h"
#include "shell/WaitCursor.h"

// Hands the caller's writer a CArchive on a temporary file beside the target and swaps that file
// in once it has been written, flushed and closed, so the target is not touched while the content
// is still being written.
BOOL WriteReplacingFile(const CString& strTarget, const std::function<void(CArchive&)>& write,
                        const std::function<void(CException*, UINT)>& report) {
  const CString strTemp = strTarget + ".~tmp";
  CFile file;
  CFileException fe;
  if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe)) {
    report(&fe, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  HCURSOR hOld = ShowWaitCursor();
  try {
    CArchive ar(&file, CArchive::store, 4096);
    write(ar);
    ar.Close();
    file.Flush();
    file.Close();
  } catch (CException* e) {
    // Abort closes the handle without throwing. An open file with exclusive sharing could not be
    // deleted on the next line.
    file.Abort();
    ::DeleteFileA(strTemp);
    RestoreCursor(hOld);
    report(e, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  RestoreCursor(hOld);
  if (!::MoveFileExA(strTemp, strTarget, MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFileA(strTemp);
    // Whatever stopped the rename, the caller gets accessDenied with the target's name and no
    // system code (-1).
    CFileException moveError(CFileException::accessDenied, -1, strTarget);
    report(&moveError, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  return TRUE;
}
