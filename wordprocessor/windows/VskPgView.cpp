// The writing windows' view (see VskPgView.h).
#include "wordprocessor/windows/VskPgView.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/SwitchView.h"
#include "wordprocessor/windows/TextEditDoc.h"
#include "wordprocessor/windows/VeskTextFrm.h"

// Sets up a writing window and loads its document. The constructor fixes the stage and margins;
// OnInitialUpdate then places the frame, sizes the page, applies a lock if the frame asks for one,
// and either reads the file or starts an empty text. m_nStageGroup, 0 outside the stages, chooses
// between the drafting title with navigator reports and the frame's own mode. m_bReadOnly holds
// back the editing commands in the update handlers.
IMPLEMENT_DYNCREATE(CVskPgView, CTextEditView)
IMPLEMENT_DYNCREATE(CPageLessonView, CVskPgView)

const char kDraftingTitle[] = "Drafting: Word Processor";
const char kNotReadableFormat[] =
    "%s could not be read as a document. Its text is shown here; to keep that file as it is, your work will be "
    "saved under a name you choose.";
const char kNotReadableEmptyFormat[] =
    "%s could not be read as a document. To keep that file as it is, your work will be saved under a name you choose.";

namespace {
constexpr double kLetterWidthInches = 8.5;
constexpr double kLetterHeightInches = 11.0;
constexpr int kNewDocumentPoints = 12;
}  // namespace

// This map is searched before CTextEditView's, and a handler found here ends the search, so
// OnUpdateLockedEdit has to call the inherited checks itself.
BEGIN_MESSAGE_MAP(CVskPgView, CTextEditView)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnWritingAssignments)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateLockedEdit)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateLockedEdit)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateLockedEdit)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateEditReplace)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPageLessonView, CVskPgView)
END_MESSAGE_MAP()

CVskPgView::CVskPgView() : m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {
  m_dMarginLeft = 0.25;
  m_dMarginTop = 0.5;
  m_dMarginRight = 1.85;
  m_dMarginBottom = 1.0;
  // The stage was copied from the globals above, so a later change there does not alter a view
  // already open. A view made while m_bOpeningTool is set belongs to no stage.
  const CShellApp* pApp = GetShellApp();
  if (pApp != nullptr && pApp->m_bOpeningTool) m_nStageGroup = m_nStage = 0;
}

CVskPgView::~CVskPgView() = default;

void CVskPgView::PositionFrame() {
  const CShellApp* pApp = GetShellApp();
  CFrameWnd* pFrame = GetParentFrame();
  if (pApp == nullptr || pFrame == nullptr) return;
  pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth, pApp->m_nStdFrameHeight,
                       SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
}

void CVskPgView::OnInitialUpdate() {
  PositionFrame();
  CTextEditView::OnInitialUpdate();
  // Undo stays off through page setup and loading, and comes back on once the text is in place.
  SendMessage(RTM_ENABLE_UNDO, 0);
  RECT page{0, 0, 0, 0};
  {
    CClientDC dc(this);
    // The page is letter paper less the margins: at 96 dpi, 96 * (8.5 - 2.1) gives 614 pixels
    // across and 96 * (11 - 1.5) gives 912 down.
    page.right = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSX) * (kLetterWidthInches - (m_dMarginRight + m_dMarginLeft)));
    page.bottom = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * (kLetterHeightInches - (m_dMarginBottom + m_dMarginTop)));
  }
  SendMessage(RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&page));

  int bLocked = 0;
  CFrameWnd* pFrame = GetParentFrame();
  if (m_nStageGroup != 0) {
    if (pFrame != nullptr) pFrame->SetWindowText(kDraftingTitle);
  } else if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CVeskTextFrm))) {
    static_cast<CVeskTextFrm*>(pFrame)->ApplyDocumentMode(&bLocked);
    if (bLocked) {
      MemRef doc = GetEngineDocument();
      // The bit is added to the attributes already set, so the others survive.
      if (doc != nullptr) SetDocAttributes(doc, GetDocAttributes(doc) | DOC_ATTR_NO_EDIT);
      m_bReadOnly = 1;
    }
  }

  CTextEditDoc* pDoc = GetDocument();
  if (pDoc != nullptr && !pDoc->GetPathName().IsEmpty()) {
    ReadDocumentFile();
  } else {
    CClientDC dc(this);
    // Points become pixels: at 96 dpi, 12 * 96 / 72 = 16.
    SendMessage(RTM_SET_TEXT_SIZE, FALSE, ::MulDiv(kNewDocumentPoints, dc.GetDeviceCaps(LOGPIXELSY), 72));
    if (pDoc != nullptr) pDoc->SetModifiedFlag(FALSE);
  }
  if (!bLocked) SendMessage(RTM_PREPARE_UNDO, UNDO_INSERT);
  SendMessage(RTM_ENABLE_UNDO, 1);
  SetModified(FALSE);
}

void CVskPgView::ReadDocumentFile() {
  CTextEditDoc* pDoc = GetDocument();
  // This copy is still needed for the message after SetPathName has cleared the document's own
  // path.
  const CString path = pDoc->GetPathName();
  CString upper = path;
  upper.MakeUpper();
  const bool bNativeName = upper.Right(4) == ".PGF";
  const bool bKnownName = bNativeName || upper.Right(4) == ".TXT";
  CTextEditDoc::ReadKind kind = CTextEditDoc::kReadFailed;
  pDoc->ReadFile(this, path, CTextEditDoc::PathExtension(path), &kind);
  // A document keeps the scroll position it was saved with; one saved while
  // scrolled sideways would reopen with its left margin out of view.
  if (kind == CTextEditDoc::kReadDocument) SendMessage(WM_HSCROLL, SB_LEFT);

  // A file named as a document that is not one, or a file that is there but
  // could not be read, must never be written over by a later save: the
  // document gives up the path and the user is told.
  const bool bUnreadable = kind == CTextEditDoc::kReadFailed && FileExists(path);
  // A .PGF or .TXT file that does not exist stays out of this branch and keeps its path, so a
  // later save can create it.
  if ((bNativeName && kind == CTextEditDoc::kReadAsText) || bUnreadable) {
    pDoc->SetPathName("", FALSE);
    pDoc->SetModifiedFlag(FALSE);
    // A damaged document is refused whole (the control keeps nothing of
    // it), so only a file read as text has any text to show.
    const char* format = bUnreadable ? kNotReadableEmptyFormat : kNotReadableFormat;
    // The path takes the place of the two characters of %s, so this size holds the whole message
    // and its terminating null.
    std::string text(std::strlen(format) + static_cast<size_t>(path.GetLength()) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, static_cast<LPCTSTR>(path));
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (bKnownName) {
    pDoc->SetModifiedFlag(FALSE);
  } else {
    // Any other name: the text is imported and a Save asks for a name.
    pDoc->SetPathName("", FALSE);
    pDoc->SetModifiedFlag(TRUE);
  }
}

void CVskPgView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate && m_nStageGroup != 0) {
    if (CNavigatorLink* pNavigator = GetNavigator())
      pNavigator->StageActivated(GetParentFrame(), m_nStageGroup, m_nStage);
  }
  CTextEditView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate) {
    // When the parent is a CVeskTextFrm, its OnSetMessageString turns this into the frame's own
    // hint.
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  }
}

void CVskPgView::OnWritingAssignments() {
  CShellFrame* pMain = GetShellFrame();
  CShellApp* pApp = GetShellApp();
  if (pMain == nullptr || pApp == nullptr) return;
  // Painting is held while the children are hidden and the picker opens, so the switch appears as
  // one change. An early return before UnlockWindowUpdate would leave the main window frozen.
  pMain->LockWindowUpdate();
  pMain->HideAllChildren();
  pApp->m_pNextViewClass = pApp->ScreenViewClass(AppScreen::Picker);
  if (pApp->m_pDeskTemplate != nullptr) pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  pMain->UnlockWindowUpdate();
}

void CVskPgView::OnUpdateLockedEdit(CCmdUI* pCmdUI) {
  if (m_bReadOnly) {
    pCmdUI->Enable(FALSE);
    return;
  }
  switch (pCmdUI->m_nID) {
    case ID_EDIT_UNDO: OnUpdateEditUndo(pCmdUI); break;
    case ID_EDIT_CUT: OnUpdateNeedSelection(pCmdUI); break;
    case ID_EDIT_PASTE: OnUpdateEditPaste(pCmdUI); break;
    default: break;
  }
}

// Replace needs some text to search as well as the right to edit, so an empty document disables it
// too.
void CVskPgView::OnUpdateEditReplace(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bReadOnly && GetTextLength() != 0); }
