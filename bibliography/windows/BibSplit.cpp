// The bibliography window's frame (see BibSplit.h).
#include "bibliography/windows/BibSplit.h"

#include "bibliography/windows/Audio.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibHead.h"
#include "bibliography/windows/BibKinds.h"
#include "bibliography/windows/BookEd.h"
#include "bibliography/windows/EncycVw.h"
#include "bibliography/windows/Film.h"
#include "bibliography/windows/JourVw.h"
#include "bibliography/windows/Letter.h"
#include "bibliography/windows/MagVw.h"
#include "bibliography/windows/NewsVw.h"
#include "bibliography/windows/Notecard.h"
#include "bibliography/windows/Online.h"
#include "bibliography/windows/OtherVw.h"
#include "bibliography/windows/PartVw.h"
#include "bibliography/windows/TVRadio.h"
#include "bibliography/windows/WorksCited.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/LessonRouting.h"
#include "base/TextUtils.h"

// Holds the two panes of a bibliography window: the header above, which stays, and below it either
// the entry form of the current kind or the notecard. Commands that leave or change a source first
// read both panes into the document and commit, then let the document act, and last refresh title,
// lower pane and header. ReplaceLowerView swaps the lower view, and m_chFormKind remembers which
// form was built last so that a fitting one is kept. The citation style belongs to the application
// and is shared by its bibliography windows.
IMPLEMENT_DYNCREATE(CBibSplit, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CBibSplit, CMDIChildWnd)
  ON_COMMAND(ID_BIB_ADD_SOURCE, OnAddSource)
  ON_COMMAND(ID_BIB_DELETE_SOURCE, OnDeleteSource)
  ON_COMMAND(ID_BIB_TOGGLE_STYLE, OnToggleStyle)
  ON_COMMAND(ID_BIB_CHANGE_SOURCE, OnChangeInformation)
  ON_COMMAND(ID_BIB_VIEW_NOTECARD, OnViewNotecard)
  ON_COMMAND(ID_BIB_MAKE_WORKS_CITED, OnMakeWorksCited)
  ON_UPDATE_COMMAND_UI(ID_BIB_CHANGE_SOURCE, OnUpdateChangeInformation)
  ON_UPDATE_COMMAND_UI(ID_BIB_VIEW_NOTECARD, OnUpdateViewNotecard)
  ON_UPDATE_COMMAND_UI(ID_BIBLIOGRAPHY_MAKER, OnUpdateBibliographyMaker)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
  // Writing Assignments opens the picker here (before the shared routing).
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnWritingAssignments)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SYSCOMMAND()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_BIB_REFRESH_MENU, OnRefreshMenu)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

namespace {
// The order counts: filter index 1 is plain text and 2 is RTF, and OnMakeWorksCited passes both
// the number of filters and the starting index to match.
const char* const kExportFilter = "Text files (*.txt)|*.txt|RTF files (*.rtf)|*.rtf||";

// Null for a kind without a form, which callers must rule out before they hand the class to
// ReplaceLowerView.
CRuntimeClass* FormClassForKind(int kind) {
  switch (kind) {
    case BIB_CLASS_BOOK: return RUNTIME_CLASS(CBookEd);
    case BIB_CLASS_PART_OF_BOOK: return RUNTIME_CLASS(CPartVw);
    case BIB_CLASS_REFERENCE_ARTICLE: return RUNTIME_CLASS(CEncycVw);
    case BIB_CLASS_AUDIO_RECORDING: return RUNTIME_CLASS(CAudio);
    case BIB_CLASS_FILM: return RUNTIME_CLASS(CFilm);
    case BIB_CLASS_JOURNAL: return RUNTIME_CLASS(CJourVw);
    case BIB_CLASS_MAGAZINE: return RUNTIME_CLASS(CMagVw);
    case BIB_CLASS_NEWSPAPER: return RUNTIME_CLASS(CNewsVw);
    case BIB_CLASS_TV_RADIO: return RUNTIME_CLASS(CTVRadio);
    case BIB_CLASS_LETTER: return RUNTIME_CLASS(CLetter);
    case BIB_CLASS_OTHER: return RUNTIME_CLASS(COtherVw);
    case BIB_CLASS_ONLINE_SOURCE: return RUNTIME_CLASS(COnline);
    default: return nullptr;
  }
}
}  // namespace

CBibSplit::CBibSplit() = default;

CBibSplit::~CBibSplit() {
  // The main status bar goes back to its idle text.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

BOOL CBibSplit::PreCreateWindow(CREATESTRUCT& cs) {
  // The style is assigned, not added to, so the minimize and maximize boxes of a usual child
  // window are left out.
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | FWS_ADDTOTITLE;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CBibSplit::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  if (!m_wndSplitter.CreateView(0, 0, pContext->m_pNewViewClass, CSize(200, 120), pContext)) return FALSE;
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
  // The book form only fills the pane at first; ShowPanesForDocument later puts in the view that
  // the document needs. m_chFormKind must say Book from here on, or ShowFormForKind would misjudge
  // whether this form can stay.
  if (!m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CBookEd), CSize(0, 0), pContext)) return FALSE;
  m_chFormKind = BIB_CLASS_BOOK;
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(1, 0)));
  m_wndSplitter.m_bLocked = TRUE;
  if (CShellApp* pApp = GetShellApp()) {
    // The left edge moves out by 10 and the width grows by 10, so the right edge stays put: with a
    // standard left of 50 and width of 600 the window runs from 40 to 650.
    SetWindowPos(nullptr, pApp->m_nStdFrameX - 10, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth + 10,
                 pApp->m_nStdFrameHeight, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
  }
  return TRUE;
}

CBibDoc* CBibSplit::GetBibDoc() const {
  // The document is taken from the header because that pane is never replaced, while the lower one
  // may be empty in the middle of a swap. The handle is tested first, as GetPane needs an existing
  // splitter window.
  CView* pHead = static_cast<CView*>(m_wndSplitter.GetSafeHwnd() ? m_wndSplitter.GetPane(0, 0) : nullptr);
  return pHead != nullptr ? dynamic_cast<CBibDoc*>(pHead->GetDocument()) : nullptr;
}

CBibHead* CBibSplit::GetHead() const {
  return m_wndSplitter.GetSafeHwnd() ? dynamic_cast<CBibHead*>(m_wndSplitter.GetPane(0, 0)) : nullptr;
}

CView* CBibSplit::GetFormView() const {
  return m_wndSplitter.GetSafeHwnd() ? dynamic_cast<CView*>(m_wndSplitter.GetPane(1, 0)) : nullptr;
}

BOOL CBibSplit::IsNotecardShown() const {
  CView* pView = GetFormView();
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CNotecard));
}

void CBibSplit::UpdateFormData(BOOL bSave) {
  CView* pView = GetFormView();
  // A view without a document is passed over, since the entry fields that the exchange fills
  // belong to the document.
  if (pView != nullptr && pView->GetDocument() != nullptr) pView->UpdateData(bSave);
}

void CBibSplit::ShowCitation() {
  if (auto* pCard = dynamic_cast<CNotecard*>(GetFormView())) pCard->ShowCitation();
}

// Leaves m_chFormKind alone, so a caller that puts in an entry form has to set it after success.
// The document pointer is fetched up front for the new view's context.
BOOL CBibSplit::ReplaceLowerView(CRuntimeClass* pClass) {
  CBibDoc* pDoc = GetBibDoc();
  // The old view goes first because CreateView needs a free pane. The header is then made active,
  // so that the frame never keeps a deleted view as its active one.
  if (GetFormView() != nullptr) m_wndSplitter.DeletePaneView(1, 0);
  SetActiveView(GetHead());
  CCreateContext context;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = pClass;
  if (!m_wndSplitter.CreateView(1, 0, pClass, CSize(0, 0), &context)) return FALSE;
  // The framework's initial update of the frame's views does not reach a view made later, so it is
  // called by hand. RecalcLayout then gives the view its real size, as it was created with 0 by 0.
  if (CView* pView = GetFormView()) pView->OnInitialUpdate();
  m_wndSplitter.RecalcLayout();
  return TRUE;
}

// Despite its name this creates the form view. The lower pane must be empty, as nothing is deleted
// here, and on failure m_chFormKind keeps its value.
BOOL CBibSplit::GetFormClassForKind(int kind, CCreateContext* pContext) {
  CRuntimeClass* pClass = FormClassForKind(kind);
  if (pClass == nullptr) return FALSE;
  if (!m_wndSplitter.CreateView(1, 0, pClass, CSize(0, 0), pContext)) return FALSE;
  m_chFormKind = kind;
  return TRUE;
}

BOOL CBibSplit::ShowFormForKind() {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return FALSE;
  if (!IsEnterableKind(pDoc->m_chKind) || pDoc->m_pCurrentSource == nullptr) {
    // No source that a form can show (an empty bibliography, or sources of
    // kinds this program does not enter): the empty notecard stands there.
    if (!IsNotecardShown()) ReplaceLowerView(RUNTIME_CLASS(CNotecard));
    // 0 matches no enterable kind, so the next source that has a form is sure to get a new one.
    m_chFormKind = 0;
    return FALSE;
  }
  // From one book to the next the form stays and only its contents change, which is left to the
  // caller's UpdateFormData(FALSE). Coming from the notecard the form is rebuilt even for the same
  // kind, since m_chFormKind still names the form shown before the card.
  if (pDoc->m_chKind != m_chFormKind || IsNotecardShown()) {
    if (!ReplaceLowerView(FormClassForKind(pDoc->m_chKind))) return FALSE;
    m_chFormKind = pDoc->m_chKind;
  }
  CView* pView = GetFormView();
  if (pView != nullptr) {
    SetActiveView(pView);
    if (auto* pForm = dynamic_cast<CEFormView*>(pView)) pForm->ResetFocusSelection();
  }
  return TRUE;
}

void CBibSplit::ShowPanesForDocument() {
  SetActiveView(GetHead());
  ShowFormForKind();
  if (CView* pView = GetFormView()) SetActiveView(pView);
  // The start dialogs close after the window was made active and leave the
  // main window's default menu behind; the bibliography's menu comes back
  // once they are gone.
  PostMessage(WM_BIB_REFRESH_MENU);
}

LRESULT CBibSplit::OnRefreshMenu(WPARAM, LPARAM) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // The message was posted, so another window may have become active by now; its menu must not be
  // replaced.
  if (pFrame != nullptr && pFrame->MDIGetActive() == this) {
    pFrame->OnUpdateFrameMenu(nullptr);
    // The closing dialogs took the keyboard focus with them: it goes back to
    // the active pane (the entry form), so the first field takes typing.
    const HWND hFocus = ::GetFocus();
    // Focus is taken only when nothing has it or the main frame itself does. A control that the
    // user has already chosen keeps it.
    if (hFocus == nullptr || hFocus == pFrame->m_hWnd) {
      if (CView* pView = GetActiveView()) pView->SetFocus();
    }
  }
  return 0;
}

// ---- The window's commands ---------------------------------------------------
void CBibSplit::OnViewNotecard() {
  CBibDoc* pDoc = GetBibDoc();
  CBibHead* pHead = GetHead();
  if (pDoc == nullptr || pHead == nullptr || pDoc->m_pCurrentSource == nullptr) return;
  // Input is gathered from both panes before the commit. The commit may change the sort key, say
  // an author from Adams to Young, so the position is found again before the header is refreshed.
  pHead->UpdateData(TRUE);
  UpdateFormData(TRUE);
  pDoc->CommitCurrentSource();
  pDoc->UpdatePosition();
  pDoc->UpdateEntryTitle();
  pHead->UpdateData(FALSE);
  pHead->UpdateNavigationButtons();
  pHead->ShowNotecardButtons();
  // The swap comes last, because it destroys the form whose input was read above.
  ReplaceLowerView(RUNTIME_CLASS(CNotecard));
}

void CBibSplit::OnChangeInformation() {
  CBibDoc* pDoc = GetBibDoc();
  CBibHead* pHead = GetHead();
  if (pDoc == nullptr || pHead == nullptr) return;
  if (pDoc->m_pCurrentSource != nullptr) {
    pHead->UpdateData(TRUE);
    UpdateFormData(TRUE);
    pDoc->CommitCurrentSource();
    pHead->ShowFormButtons();
  }
  CRuntimeClass* pClass = FormClassForKind(pDoc->m_chKind);
  // Without a source or a form for its kind, ShowFormForKind puts the empty notecard in the pane
  // instead.
  if (pClass == nullptr || pDoc->m_pCurrentSource == nullptr) {
    ShowFormForKind();
    return;
  }
  if (ReplaceLowerView(pClass)) {
    m_chFormKind = pDoc->m_chKind;
    SetActiveView(GetFormView());
  }
}

void CBibSplit::OnDeleteSource() {
  CBibDoc* pDoc = GetBibDoc();
  CBibHead* pHead = GetHead();
  if (pDoc == nullptr || pHead == nullptr) return;
  // The form is not read first, unlike in the other commands, because its input belongs to the
  // record being deleted.
  pDoc->DeleteCurrentSource();
  pDoc->UpdateEntryTitle();
  pDoc->LoadRecordIntoForm();
  if (IsNotecardShown()) {
    ShowCitation();
  } else {
    // After a deletion the current source may be of another kind, so the form is matched to it
    // before the fields are shown in it.
    ShowFormForKind();
    UpdateFormData(FALSE);
  }
  pHead->UpdateData(FALSE);
  pHead->UpdateNavigationButtons();
}

void CBibSplit::OnAddSource() {
  CBibDoc* pDoc = GetBibDoc();
  CBibHead* pHead = GetHead();
  if (pDoc == nullptr || pHead == nullptr) return;
  // The source being edited is committed before AddSource can make another one current, or its
  // last input would be lost.
  pHead->UpdateData(TRUE);
  UpdateFormData(TRUE);
  pDoc->CommitCurrentSource();
  // The handle is copied because this frame object may be gone when AddSource returns; until the
  // test below has passed, no member may be touched.
  const HWND hSelf = m_hWnd;
  pDoc->AddSource(pDoc->m_chKind);
  if (!::IsWindow(hSelf)) return;  // a failed add closed the window
  pDoc->UpdateEntryTitle();
  pDoc->LoadRecordIntoForm();
  if (IsNotecardShown()) {
    ShowCitation();
  } else {
    ShowFormForKind();
  }
  pHead->UpdateData(FALSE);
  UpdateFormData(FALSE);
  pHead->UpdateNavigationButtons();
  if (pDoc->m_pCurrentSource != nullptr) {
    pHead->UpdateData(TRUE);
    UpdateFormData(TRUE);
    pDoc->CommitCurrentSource();
    pHead->ShowFormButtons();
  }
  // After Add New Source the entry form is always shown.
  if (CRuntimeClass* pClass = FormClassForKind(pDoc->m_chKind); pClass != nullptr && pDoc->m_pCurrentSource != nullptr) {
    // This also replaces a notecard that was open when the command was given, in keeping with the
    // buttons set by ShowFormButtons.
    if (ReplaceLowerView(pClass)) {
      m_chFormKind = pDoc->m_chKind;
      SetActiveView(GetFormView());
    }
  }
}

void CBibSplit::OnToggleStyle() {
  CShellApp* pApp = GetShellApp();
  CWnd* pMain = AfxGetMainWnd();
  // The texts belong to the bibliography template's shared menu, which
  // every bibliography window shows (and the main window while one is active).
  HMENU hMenu = pApp != nullptr && pApp->m_pBibTemplate != nullptr ? pApp->m_pBibTemplate->m_hMenuShared : nullptr;
  if (hMenu == nullptr && pMain != nullptr) hMenu = ::GetMenu(pMain->GetSafeHwnd());
  // The menu texts name what the next click does. With style 2 (APA) in force toMla is true: the
  // style becomes 1, the export item reads "Make Works Cited" and the toggle offers APA.
  const bool toMla = pApp != nullptr ? pApp->m_nCitationStyle == 2 : CBibDoc::CitationStyle() == 2;
  if (hMenu != nullptr) {
    ::ModifyMenuA(hMenu, ID_BIB_MAKE_WORKS_CITED, MF_BYCOMMAND | MF_STRING, ID_BIB_MAKE_WORKS_CITED,
                  toMla ? "Make &Works Cited" : "Make &References");
    ::ModifyMenuA(hMenu, ID_BIB_TOGGLE_STYLE, MF_BYCOMMAND | MF_STRING, ID_BIB_TOGGLE_STYLE,
                  toMla ? "Change to APA &Style" : "Change to MLA &Style");
  }
  if (pApp != nullptr) {
    pApp->m_nCitationStyle = toMla ? 1 : 2;
  } else {
    CBibDoc::SetFallbackStyle(toMla ? 1 : 2);
  }
  // An open card is written anew because its citation depends on the style; an entry form stays as
  // it is, and only the header's title is brought up to date.
  if (IsNotecardShown()) ShowCitation();
  if (CBibDoc* pDoc = GetBibDoc()) {
    pDoc->UpdateEntryTitle();
    if (CBibHead* pHead = GetHead()) pHead->UpdateData(FALSE);
  }
}

void CBibSplit::OnMakeWorksCited() {
  CShellApp* pApp = GetShellApp();
  CBibDoc* pDoc = GetBibDoc();
  if (pApp == nullptr || pDoc == nullptr) return;
  // A refused name or a No to replacing a file leads back to the file dialog; cancelling the
  // dialog leaves without writing anything.
  for (;;) {
    CString name = "*.txt";
    int nFilters = 2, nFilterIndex = 1;
    CString extension;
    if (!pApp->PromptFileName(name, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, kExportFilter,
                              &nFilters, &nFilterIndex, &extension, nullptr))
      return;
    const WorksCitedTarget target = ChooseWorksCitedFile(name, nFilterIndex, !extension.IsEmpty());
    // Never over a bibliography (the open one among them): the student's
    // sources would be gone.
    CString own = pDoc->GetPathName();
    own.MakeUpper();
    // A bibliography not yet saved has an empty path, which is kept out of the comparison.
    if (IsRefusedWorksCitedName(target.strPath) || (!own.IsEmpty() && own == target.strPath)) {
      ShowBibMessage(CString(kWorksCitedRefused) + target.strPath, MB_ICONEXCLAMATION);
      continue;
    }
    // The dialog is opened without OFN_OVERWRITEPROMPT, so the question about an existing file is
    // asked here, once the final name is settled.
    if (::GetFileAttributesA(target.strPath) != INVALID_FILE_ATTRIBUTES) {
      if (AfxMessageBox(target.strPath + kWorksCitedReplacePrompt, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) continue;
    }
    pDoc->WriteWorksCited(target.strPath, target.bRichText ? TRUE : FALSE);
    return;
  }
}

// This and the next handler enable opposite menu items, depending on which view the lower pane
// holds. The header's two buttons are set separately by ShowFormButtons and ShowNotecardButtons.
void CBibSplit::OnUpdateChangeInformation(CCmdUI* pCmdUI) { pCmdUI->Enable(IsNotecardShown()); }
void CBibSplit::OnUpdateViewNotecard(CCmdUI* pCmdUI) { pCmdUI->Enable(GetFormView() != nullptr && !IsNotecardShown()); }
void CBibSplit::OnUpdateBibliographyMaker(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
// The bibliography window has no printout of its own (its sources leave it
// as the works-cited export): File > Print is greyed, as in the other
// windows that do not print, rather than printing an empty page.
void CBibSplit::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CBibSplit::OnWritingAssignments() {
  CShellFrame* pMain = GetShellFrame();
  CShellApp* pApp = GetShellApp();
  if (pMain == nullptr || pApp == nullptr) return;
  // Drawing is held back so that the change of screens does not flicker. The null tests come
  // before the lock, as a return after it would leave the main window frozen.
  pMain->LockWindowUpdate();
  pMain->HideAllChildren();
  // The view class must be set before OpenDocumentFile, which creates the new window during the
  // call.
  pApp->m_pNextViewClass = pApp->ScreenViewClass(AppScreen::Picker);
  pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  pMain->UnlockWindowUpdate();
}

void CBibSplit::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  CMDIChildWnd::OnWindowPosChanging(lpwndpos);
  // With SWP_NOMOVE set, x carries no meaning and is left alone. Otherwise a position left of
  // m_nMinLeft is moved to it: with a limit of 20, an x of 5 becomes 20.
  if (!(lpwndpos->flags & SWP_NOMOVE) && lpwndpos->x < m_nMinLeft) lpwndpos->x = m_nMinLeft;
}

void CBibSplit::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of the command for itself, so they are masked off: 0xF063 still
  // counts as SC_CLOSE (0xF060). The commit runs before the base call, while the views still
  // exist.
  if ((nID & 0xFFF0) == SC_CLOSE) {
    CBibDoc* pDoc = GetBibDoc();
    if (pDoc != nullptr && pDoc->m_pCurrentSource != nullptr) pDoc->CommitCurrentSource();
  }
  CMDIChildWnd::OnSysCommand(nID, lParam);
}

LRESULT CBibSplit::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam == AFX_IDS_IDLEMESSAGE) {
    CString hint;
    hint.LoadString(IDS_HINT_SOURCE_TYPE);
    // Id 0 tells the receiver to take the text from lParam. It has to be sent, not posted, because
    // the pointer leads into a local string that is gone after the return.
    if (CWnd* pMain = AfxGetMainWnd()) return pMain->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(LPCTSTR(hint)));
    return 0;
  }
  if (CWnd* pMain = AfxGetMainWnd()) return pMain->SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
  return 0;
}
