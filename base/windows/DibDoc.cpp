// The bitmap screens' and the navigator's empty documents (see DibDoc.h).
#include "base/windows/DibDoc.h"

#include "resources/resource.h"
#include "base/windows/ShellServices.h"

// Supplies documents without data of their own: saving reports success and writes nothing, and the
// views are given the chance to store what they hold when edits are committed or the window
// closes.
IMPLEMENT_DYNCREATE(CDibDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(CAssDoc, CDibDoc)

BEGIN_MESSAGE_MAP(CDibDoc, CSwitchDoc)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAssDoc, CDibDoc)
END_MESSAGE_MAP()

CDibDoc::CDibDoc() { SetTitle(""); }

BOOL CDibDoc::OnNewDocument() { return CSwitchDoc::OnNewDocument() ? TRUE : FALSE; }

BOOL CDibDoc::OnSaveDocument(LPCTSTR) { return TRUE; }

BOOL CDibDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A non-null pHandlerInfo only asks who would handle the command, so nothing is run for it.
  // Commands no view accepts take the normal route.
  if (nID == ID_COMMIT_EDITS && nCode == CN_COMMAND && pHandlerInfo == nullptr && OfferCommandToViews(this, nID))
    return TRUE;
  return CSwitchDoc::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDibDoc::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

BOOL CDibDoc::SaveModified() { return SaveViewsForClose(this); }

BOOL CAssDoc::OnNewDocument() { return CDibDoc::OnNewDocument(); }

void CAssDoc::Serialize(CArchive&) {}
