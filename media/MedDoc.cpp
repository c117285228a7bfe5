// The media center's document (see MedDoc.h).
#include "media/MedDoc.h"

#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"

IMPLEMENT_DYNCREATE(CMedDoc, CDocument)

BEGIN_MESSAGE_MAP(CMedDoc, CDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

CMedDoc::CMedDoc() : m_nStageGroup(g_nStageGroup), m_nStage(g_nStage), m_nMediaKind(0), m_hPalette(nullptr) {
  // Opened as a tool (from the Information menu) it belongs to no stage.
  const CShellApp* pApp = GetShellApp();
  if (pApp != nullptr && pApp->m_bOpeningTool) {
    m_nStageGroup = 0;
    m_nStage = 0;
  }
}

BOOL CMedDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// Nothing to save: Save and Save a Copy stay grey.
void CMedDoc::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

BOOL CMedDoc::SaveModified() { return SaveViewsForClose(this); }

BOOL CMedDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID == ID_COMMIT_EDITS && nCode == CN_COMMAND && pHandlerInfo == nullptr && OfferCommandToViews(this, nID))
    return TRUE;
  return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
