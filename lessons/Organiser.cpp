// The organiser (see Organiser.h).
#include "lessons/Organiser.h"

#include <algorithm>
#include <vector>

#include "lessons/PromptFile.h"
#include "lessons/StageProtocol.h"
#include "platform/afx/AfxRes.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/File.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/LessonRouting.h"
#include "base/PackedDib.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/WaitCursor.h"
#include "wordprocessor/SafeSave.h"

namespace {

const OrgField kFields[8][7] = {
    {{IDC_ORG_FIELD1, 136, 47, 185, 55},
     {IDC_ORG_FIELD2, 68, 165, 319, 53},
     {IDC_ORG_FIELD3, 68, 273, 319, 53},
     {IDC_ORG_FIELD4, 68, 381, 319, 53},
     {IDC_ORG_FIELD5, 68, 489, 319, 53},
     {IDC_ORG_FIELD6, 68, 597, 319, 53}},
    {{IDC_ORG_FIELD1, 142, 51, 175, 78},
     {IDC_ORG_FIELD2, 62, 206, 333, 102},
     {IDC_ORG_FIELD3, 40, 412, 151, 74},
     {IDC_ORG_FIELD4, 267, 457, 151, 74},
     {IDC_ORG_FIELD5, 139, 590, 177, 78}},
    {{IDC_ORG_FIELD1, 142, 42, 170, 43},
     {IDC_ORG_FIELD2, 74, 142, 307, 79},
     {IDC_ORG_FIELD3, 74, 287, 307, 79},
     {IDC_ORG_FIELD4, 74, 431, 307, 73},
     {IDC_ORG_FIELD5, 74, 572, 307, 73}},
    {{IDC_ORG_FIELD1, 59, 40, 328, 34},
     {IDC_ORG_FIELD2, 59, 115, 328, 42},
     {IDC_ORG_FIELD3, 59, 200, 328, 39},
     {IDC_ORG_FIELD4, 59, 320, 328, 42},
     {IDC_ORG_FIELD5, 59, 427, 328, 90},
     {IDC_ORG_FIELD6, 59, 573, 328, 35},
     {IDC_ORG_FIELD7, 59, 645, 328, 35}},
    {{IDC_ORG_FIELD1, 130, 56, 192, 69},
     {IDC_ORG_FIELD2, 30, 199, 165, 58},
     {IDC_ORG_FIELD3, 260, 260, 165, 58},
     {IDC_ORG_FIELD4, 30, 330, 165, 58},
     {IDC_ORG_FIELD5, 260, 387, 165, 58},
     {IDC_ORG_FIELD6, 32, 451, 165, 58},
     {IDC_ORG_FIELD7, 128, 582, 184, 90}},
    {{IDC_ORG_FIELD1, 70, 52, 315, 85},
     {IDC_ORG_FIELD2, 61, 232, 334, 116},
     {IDC_ORG_FIELD3, 36, 464, 149, 67},
     {IDC_ORG_FIELD4, 265, 465, 149, 67},
     {IDC_ORG_FIELD5, 36, 578, 149, 67},
     {IDC_ORG_FIELD6, 265, 579, 149, 67}},
    {{IDC_ORG_FIELD1, 59, 46, 339, 36},
     {IDC_ORG_FIELD2, 59, 151, 341, 64},
     {IDC_ORG_FIELD3, 59, 291, 341, 64},
     {IDC_ORG_FIELD4, 59, 436, 341, 77},
     {IDC_ORG_FIELD5, 59, 589, 341, 77}},
    {{IDC_ORG_FIELD1, 58, 58, 342, 48},
     {IDC_ORG_FIELD2, 58, 165, 342, 49},
     {IDC_ORG_FIELD3, 58, 273, 342, 49},
     {IDC_ORG_FIELD4, 144, 381, 172, 60},
     {IDC_ORG_FIELD5, 144, 492, 172, 60},
     {IDC_ORG_FIELD6, 144, 602, 172, 60}},
};
const int kFieldCounts[8] = {6, 5, 5, 7, 7, 6, 5, 6};

const OrgLabel kLabels[8][7] = {
    {{110, 17, 218, 34}, {22, 134, 172, 152}, {22, 242, 172, 260}, {22, 350, 172, 368}, {22, 458, 172, 476},
     {22, 566, 172, 584}},
    {{112, 17, 248, 36}, {19, 164, 155, 186}, {19, 374, 155, 391}, {246, 420, 382, 437}, {111, 557, 247, 574}},
    {{185, 15, 230, 40}, {95, 109, 189, 129}, {95, 255, 189, 289}, {95, 402, 230, 435}, {35, 543, 189, 565}},
    {{21, 14, 223, 32}, {21, 88, 223, 106}, {21, 172, 223, 190}, {21, 289, 243, 307}, {21, 379, 223, 397},
     {21, 547, 223, 565}, {21, 621, 223, 639}},
    {{141, 17, 345, 37}, {48, 162, 252, 181}, {268, 226, 479, 242}, {48, 293, 252, 309}, {252, 352, 479, 368},
     {48, 416, 252, 432}, {141, 544, 344, 560}},
    {{21, 18, 189, 43}, {20, 186, 188, 218}, {135, 423, 403, 445}},
    {{20, 18, 250, 37}, {20, 117, 250, 135}, {20, 255, 350, 280}, {20, 397, 250, 413}, {20, 548, 250, 564}},
    {{20, 24, 136, 42}, {20, 131, 155, 149}, {20, 240, 136, 258}, {110, 353, 226, 371}, {110, 464, 226, 482},
     {110, 575, 226, 593}},
};

bool LabelUsed(int nAssignment, int nLabel) {
  if (nLabel <= 2) return true;
  if (nLabel <= 4) return nAssignment != 6;
  if (nLabel == 5) return nAssignment == 1 || nAssignment == 3 || nAssignment == 4 || nAssignment == 5 || nAssignment == 8;
  return nAssignment == 4 || nAssignment == 5;
}

}  // namespace

OrgLayout GetOrgLayout(int nAssignment) {
  OrgLayout l{};
  if (nAssignment < 1 || nAssignment > 8) return l;
  l.nFields = kFieldCounts[nAssignment - 1];
  for (int i = 0; i < l.nFields; ++i) l.fields[i] = kFields[nAssignment - 1][i];
  for (int i = 0; i < 7; ++i) {
    l.labelUsed[i] = LabelUsed(nAssignment, i);
    if (l.labelUsed[i]) l.nLabels = i + 1;
    l.labels[i] = kLabels[nAssignment - 1][i];
  }
  // Label 5 of assignment 3 has a slot but no rectangle and no text.
  if (nAssignment == 3) l.labels[5] = OrgLabel{0, 0, 0, 0};
  l.idFirstLabel = IDS_ORG_LABELS_BASE + 10 * (nAssignment - 1);
  return l;
}

void ReadOrganizerTexts(CArchive& ar, int nFields, const std::function<void(int, const CString&)>& put) {
  std::vector<CString> texts(static_cast<size_t>(std::max(nFields, 0)));
  for (CString& strText : texts) ReadArchiveText(ar, strText);
  // The file holds the boxes' texts and nothing more: bytes left over mean
  // a length that was damaged smaller, and the boxes after it would show
  // the wrong texts.
  ExpectArchiveEnd(ar);
  for (size_t i = 0; i < texts.size(); ++i) put(static_cast<int>(i), texts[i]);
}

UINT OrganizerHelpTopic(int nAssignment) {
  if (nAssignment < 1 || nAssignment > 8) return 0;
  return IDH_ORGANIZER_BASE + IDH_ASSIGNMENT_STEP * static_cast<UINT>(nAssignment - 1);
}

// ---- COrgDoc ----

IMPLEMENT_DYNCREATE(COrgDoc, CDocument)

BEGIN_MESSAGE_MAP(COrgDoc, CDocument)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

COrgEd* COrgDoc::FindForm() {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(COrgEd))) return static_cast<COrgEd*>(pView);
  }
  return nullptr;
}

void COrgDoc::OnCommitEdits() {
  // At exit: the typed text is written before the windows go. A file saved
  // meanwhile from another desktop is left to the exit's own save, which
  // asks before writing over it.
  COrgEd* pForm = FindForm();
  if (pForm == nullptr || IsFileChangedSinceNoted(OrganizerTarget(pForm->m_strOrganizerFile))) return;
  SaveOrganizerFile(pForm->m_strOrganizerFile, pForm);
}

CString COrgDoc::OrganizerTarget(const CString& strPath) {
  CString strTarget = strPath;
  strTarget.MakeUpper();
  return strTarget;
}

BOOL COrgDoc::CloseKeepingTheirs(COrgEd* pForm) {
  if (!AskCloseKeepingTheirs(OrganizerTarget(pForm->m_strOrganizerFile))) return FALSE;
  // Closed without saving: the typing is let go.
  pForm->ClearFieldsModified();
  return TRUE;
}

BOOL COrgDoc::LoadOrganizerFile(const CString& strPath, COrgEd* pForm) {
  CFile file;
  CFileException fe;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareExclusive, &fe)) {
    pForm->m_bFileUnreadable = TRUE;
    ReportSaveLoadException(strPath, &fe, FALSE, AFX_IDP_INVALID_FILENAME);
    AfxMessageBox("Your organizer could not be read, so it will not be saved over:\r\n" + strPath,
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  HCURSOR hOld = ShowWaitCursor();
  try {
    CArchive ar(&file, CArchive::load, 4096);
    pForm->SerializeFields(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    RestoreCursor(hOld);
    pForm->m_bFileUnreadable = TRUE;
    ReportSaveLoadException(strPath, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    AfxMessageBox("Your organizer could not be read, so it will not be saved over:\r\n" + strPath,
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  RestoreCursor(hOld);
  // What was read is what a later save must find there, else it asks.
  NoteFileStamp(OrganizerTarget(strPath));
  return TRUE;
}

BOOL COrgDoc::SaveOrganizerFile(const CString& strPath, COrgEd* pForm) {
  if (pForm == nullptr || !pForm->IsAnyFieldModified()) return TRUE;
  // A file that could not be read is kept as it is.
  if (pForm->m_bFileUnreadable) return TRUE;
  const CString strTarget = OrganizerTarget(strPath);
  // Boxes saved meanwhile from another desktop are not written over
  // without asking; No writes nothing and keeps the typing.
  if (!ConfirmOverwriteIfChanged(strTarget)) return FALSE;
  const BOOL bSaved = WriteReplacingFile(
      strTarget, [&](CArchive& ar) { pForm->SerializeFields(ar); },
      [&](CException* e, UINT nIDPrompt) { ReportSaveLoadException(strTarget, e, TRUE, nIDPrompt); });
  if (bSaved) {
    NoteFileStamp(strTarget);
    pForm->ClearFieldsModified();
  }
  return bSaved;
}

// ---- COrgSplit ----

IMPLEMENT_DYNCREATE(COrgSplit, CMDIChildWnd)

BEGIN_MESSAGE_MAP(COrgSplit, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_RECALC_SPLITTERS, OnRecalcSplitters)
  ON_COMMAND(ID_CONTEXT_HELP, OnAssignmentHelp)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

COrgSplit::~COrgSplit() {
  if (NavigatorIsOpen()) ReportStageFrameClosed(this);
}

BOOL COrgSplit::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  return TRUE;
}

BOOL COrgSplit::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 2, 1)) return FALSE;
  if (!m_wndSplitter.CreateView(0, 0, pContext->m_pNewViewClass, CSize(200, 80), pContext)) return FALSE;
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
  if (!m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(COrgEd), CSize(0, 0), pContext)) return FALSE;
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(1, 0)));
  m_wndSplitter.m_bLocked = TRUE;
  if (CShellApp* pApp = GetShellApp())
    SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth, pApp->m_nStdFrameHeight,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  SetWindowText("Prewriting: Organizing Ideas");
  return TRUE;
}

void COrgSplit::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  if (!(lpwndpos->flags & SWP_NOMOVE) && lpwndpos->x < 165) lpwndpos->x = 165;
  CMDIChildWnd::OnWindowPosChanging(lpwndpos);
}

CString OrganizerUnreadableAtClose(const CString& strPath) {
  return "Your organizer could not be read, so what you typed here will not be saved over it:\r\n" + strPath +
         "\r\nDo you want to save it under another name?";
}

BOOL COrgDoc::OfferSaveOfUnreadable(COrgEd* pForm) {
  if (pForm == nullptr || !pForm->m_bFileUnreadable || !pForm->IsAnyFieldModified()) return TRUE;
  switch (AfxMessageBox(OrganizerUnreadableAtClose(pForm->m_strOrganizerFile), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDNO: return TRUE;
    case IDYES: break;
    default: return FALSE;
  }
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return FALSE;
  for (;;) {
    CString strChosen;
    if (!pApp->PromptFileName(strChosen, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                              FALSE, nullptr, nullptr, nullptr, nullptr, nullptr))
      return FALSE;
    CString strTarget = strChosen;
    strTarget.MakeUpper();
    CString strUnread = pForm->m_strOrganizerFile;
    strUnread.MakeUpper();
    if (strTarget == strUnread) {
      // Never over the file that could not be read.
      AfxMessageBox("Your organizer could not be read, so it will not be saved over:\r\n" + pForm->m_strOrganizerFile,
                    MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    const BOOL bSaved = WriteReplacingFile(
        strTarget, [&](CArchive& ar) { pForm->SerializeFields(ar); },
        [&](CException* e, UINT nIDPrompt) { ReportSaveLoadException(strTarget, e, TRUE, nIDPrompt); });
    if (!bSaved) return FALSE;
    pForm->ClearFieldsModified();
    return TRUE;
  }
}

CString OrganizerCannotSaveQuestion(const CString& strPath) {
  return "Can not save your current work at the default path:\r\n" + strPath +
         "\r\nDo you want to close this document without saving?";
}

// Every way the window goes asks here: its close box and the navigator
// (through the frame's close), File > Close (which closes the document
// without passing the frame's close) and the end of the program. What was
// typed is written; a file that could not be read is never written over
// (another name is offered); a save that fails asks whether to close
// without saving.
BOOL COrgDoc::SaveModified() {
  COrgEd* pForm = FindForm();
  if (pForm == nullptr) return TRUE;
  if (pForm->m_bFileUnreadable) return OfferSaveOfUnreadable(pForm);
  TakeOverwriteDeclined();
  if (SaveOrganizerFile(pForm->m_strOrganizerFile, pForm)) return TRUE;
  // No at the changed-file question: nothing failed, so the box after it
  // asks whether to close without saving or go back to the boxes.
  if (TakeOverwriteDeclined()) return CloseKeepingTheirs(pForm);
  return AfxMessageBox(OrganizerCannotSaveQuestion(pForm->m_strOrganizerFile), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The boxes are written before the framework's close, which asks the
// document's SaveModified: a save done here leaves nothing modified, so
// that asks nothing and writes nothing again. A save that failed here has
// said why and the question is asked here once, rather than the framework's
// close trying the save a second time. A file that could not be read is
// not written here (SaveOrganizerFile keeps it); the framework's close
// offers another name for it.
void COrgSplit::OnClose() {
  auto* pDoc = DYNAMIC_DOWNCAST(COrgDoc, GetActiveDocument());
  COrgEd* pForm = pDoc != nullptr ? pDoc->FindForm() : nullptr;
  if (pDoc != nullptr) pDoc->TakeOverwriteDeclined();
  if (pForm != nullptr && !pDoc->SaveOrganizerFile(pForm->m_strOrganizerFile, pForm)) {
    // No at the changed-file question: the box after it, whose default
    // goes back to the boxes.
    if (pDoc->TakeOverwriteDeclined()) {
      if (!pDoc->CloseKeepingTheirs(pForm)) return;
      CMDIChildWnd::OnClose();
      return;
    }
    if (AfxMessageBox(OrganizerCannotSaveQuestion(pForm->m_strOrganizerFile), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // Closed without saving: the typing is let go.
    pForm->ClearFieldsModified();
  }
  CMDIChildWnd::OnClose();
}

LRESULT COrgSplit::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam == AFX_IDS_IDLEMESSAGE) {
    CString strHint;
    strHint.LoadString(IDS_HINT_ORGANIZER);
    return CMDIChildWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strHint)));
  }
  return CMDIChildWnd::OnSetMessageString(wParam, lParam);
}

LRESULT COrgSplit::OnRecalcSplitters(WPARAM, LPARAM) {
  m_wndSplitter.RecalcLayout();
  return 1;
}

void COrgSplit::OnAssignmentHelp() { ShowHelpContext(OrganizerHelpTopic(CurrentAssignment())); }

// ---- COrgView ----

IMPLEMENT_DYNCREATE(COrgView, CView)

BEGIN_MESSAGE_MAP(COrgView, CView)
END_MESSAGE_MAP()

COrgView::COrgView() : m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}

void COrgView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  m_strPagePath = g_strLessonTextDir + g_strAssignmentPrefix + "ORG." + kLessonFileExt;
  CRect rc;
  GetClientRect(&rc);
  rc.DeflateRect(6, 6);
  if (m_paneText.Create(kReadOnlyPaneStyle, rc, this, IDC_ORG_PAGE)) m_paneText.LoadFile(m_strPagePath, TRUE);
}

void COrgView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) AskFrameForHint(this);
}

// ---- COrgEd ----

IMPLEMENT_DYNCREATE(COrgEd, CBitForm)

BEGIN_MESSAGE_MAP(COrgEd, CBitForm)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
  ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
END_MESSAGE_MAP()

COrgEd::COrgEd() : CBitForm(IDD_ORGANIZER), m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}
COrgEd::~COrgEd() = default;

void COrgEd::DoDataExchange(CDataExchange* pDX) {
  CBitForm::DoDataExchange(pDX);
  for (int i = 0; i < kOrgFields; ++i) DDX_Control(pDX, IDC_ORG_FIELD7 - i, m_editFields[i]);
}

void COrgEd::SetupForAssignment() {
  const int n = CurrentAssignment();
  const OrgLayout l = GetOrgLayout(n);
  if (n < 1 || n > 8) return;
  for (int i = 0; i < 7; ++i) {
    if (!l.labelUsed[i]) continue;
    m_strLabels[i].LoadString(static_cast<UINT>(l.idFirstLabel + i));
    m_rcLabels[i] = CRect(l.labels[i].left, l.labels[i].top, l.labels[i].right, l.labels[i].bottom);
  }
}

void COrgEd::OnInitialUpdate() {
  SetupForAssignment();
  CShellApp* pApp = GetShellApp();
  const CString strPicture =
      (pApp != nullptr ? GetLessonGraphicsFolder(pApp->Roots()) : CString()) + g_strAssignmentFolder + g_strOrganizerPicture;
  if (!LoadBitmapFile(&m_hDib, strPicture)) AfxMessageBox("Can not find organizer background picture.", MB_OK);
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brWindow.CreateSolidBrush(m_crWindow);
  m_strOrganizerFile = g_strStudentAssignmentDir + g_strOrganizerFile;
  CFormView::OnInitialUpdate();
  auto* pDoc = static_cast<COrgDoc*>(GetDocument());
  // The file as it stands now (or that there is none yet) is what a later
  // save must find, else it asks; a read notes it again.
  pDoc->NoteFileStamp(COrgDoc::OrganizerTarget(m_strOrganizerFile));
  if (FileExists(m_strOrganizerFile)) pDoc->LoadOrganizerFile(m_strOrganizerFile, this);
  if (m_hDib != nullptr) {
    const void* pHeader = ::GlobalLock(m_hDib);
    m_sizeTotal = CSize(GetDibWidth(pHeader), GetDibHeight(pHeader));
    ::GlobalUnlock(m_hDib);
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_RECALC_SPLITTERS, 0, 0);
  }
  PlaceFields();
  UpdateScrollBar();
  // The form took the focus while its boxes were still hidden, so the
  // focus stayed on the form itself and typing went nowhere: the student
  // is told to begin typing in the first box.
  if (::GetFocus() == m_hWnd) {
    if (CWnd* pFirst = GetDlgItem(IDC_ORG_FIRST_FIELD)) pFirst->SetFocus();
  }
  OnQueryNewPalette();
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
}

CPoint COrgEd::GetScrollPosition() const { return m_ptScroll; }

void COrgEd::ScrollToPosition(CPoint pt) {
  CRect rc;
  GetClientRect(&rc);
  const int nMaxY = m_sizeTotal.cy > rc.Height() ? m_sizeTotal.cy - rc.Height() : 0;
  const int nMaxX = m_sizeTotal.cx > rc.Width() ? m_sizeTotal.cx - rc.Width() : 0;
  pt.x = pt.x < 0 ? 0 : (pt.x > nMaxX ? nMaxX : pt.x);
  pt.y = pt.y < 0 ? 0 : (pt.y > nMaxY ? nMaxY : pt.y);
  if (pt.x == m_ptScroll.x && pt.y == m_ptScroll.y) return;
  m_ptScroll = pt;
  PlaceFields();
  SetScrollPos(SB_VERT, m_ptScroll.y);
  Invalidate(TRUE);
}

void COrgEd::UpdateScrollBar() {
  if (m_hWnd == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = m_sizeTotal.cy > 0 ? m_sizeTotal.cy - 1 : 0;
  si.nPage = static_cast<UINT>(std::max(0L, static_cast<long>(rc.Height())));
  si.nPos = m_ptScroll.y;
  SetScrollInfo(SB_VERT, &si);
}

void COrgEd::OnSize(UINT nType, int cx, int cy) {
  CBitForm::OnSize(nType, cx, cy);
  UpdateScrollBar();
  ScrollToPosition(m_ptScroll);  // keeps the position inside the new range
}

// A page is the form's height (as Page Up and Page Down move), a line a
// tenth of it.
void COrgEd::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
  CRect rc;
  GetClientRect(&rc);
  const int nPage = rc.Height();
  const int nLine = std::max(1, nPage / 10);
  int y = m_ptScroll.y;
  switch (nSBCode) {
    case SB_LINEUP: y -= nLine; break;
    case SB_LINEDOWN: y += nLine; break;
    case SB_PAGEUP: y -= nPage; break;
    case SB_PAGEDOWN: y += nPage; break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = m_sizeTotal.cy; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(SB_VERT, &si)) return;
      y = si.nTrackPos;
      break;
    }
    default: return;
  }
  ScrollToPosition(CPoint(m_ptScroll.x, y));
}

// Three lines a notch, over the form or one of its boxes (a box passes the
// wheel on to the form).
LRESULT COrgEd::OnMouseWheel(WPARAM wParam, LPARAM) {
  const int nDelta = static_cast<short>(HIWORD(wParam));
  CRect rc;
  GetClientRect(&rc);
  const int nLine = std::max(1, rc.Height() / 10);
  ScrollToPosition(CPoint(m_ptScroll.x, m_ptScroll.y - nDelta * 3 * nLine / 120));
  return 0;
}

void COrgEd::PlaceFields() {
  const OrgLayout l = GetOrgLayout(CurrentAssignment());
  for (int i = 0; i < l.nFields; ++i) {
    CWnd* pField = GetDlgItem(l.fields[i].nID);
    if (pField == nullptr) continue;
    CPoint ptScroll = GetScrollPosition();
    pField->SetWindowPos(nullptr, l.fields[i].x - ptScroll.x, l.fields[i].y - ptScroll.y, l.fields[i].cx,
                         l.fields[i].cy, SWP_NOZORDER | SWP_NOREDRAW);
    pField->ShowWindow(SW_SHOW);
  }
}

void COrgEd::SerializeFields(CArchive& ar) {
  int nFields = 0;
  while (GetDlgItem(IDC_ORG_FIRST_FIELD + static_cast<UINT>(nFields)) != nullptr) ++nFields;
  if (ar.IsStoring()) {
    for (int i = 0; i < nFields; ++i) {
      CString strText;
      GetDlgItem(IDC_ORG_FIRST_FIELD + static_cast<UINT>(i))->GetWindowText(strText);
      ar << strText;
    }
    return;
  }
  ReadOrganizerTexts(ar, nFields, [&](int i, const CString& strText) {
    CWnd* pField = GetDlgItem(IDC_ORG_FIRST_FIELD + static_cast<UINT>(i));
    pField->SetWindowText(strText);
    pField->SendMessage(EM_SETMODIFY, FALSE, 0);
  });
}

BOOL COrgEd::IsAnyFieldModified() {
  for (UINT nID = IDC_ORG_FIRST_FIELD;; ++nID) {
    CWnd* pField = GetDlgItem(nID);
    if (pField == nullptr) return FALSE;
    if (pField->SendMessage(EM_GETMODIFY, 0, 0) != 0) return TRUE;
  }
}

void COrgEd::ClearFieldsModified() {
  for (UINT nID = IDC_ORG_FIRST_FIELD;; ++nID) {
    CWnd* pField = GetDlgItem(nID);
    if (pField == nullptr) return;
    pField->SendMessage(EM_SETMODIFY, FALSE, 0);
  }
}

void COrgEd::ScrollFocusIntoView() {
  HWND hFocus = ::GetFocus();
  if (hFocus == nullptr) return;
  CRect rcView;
  GetWindowRect(&rcView);
  CRect rcField;
  ::GetWindowRect(hFocus, &rcField);
  rcField.top -= 10;
  rcField.bottom += 10;
  if (rcView.PtInRect(CPoint(rcField.left, rcField.top)) && rcView.PtInRect(CPoint(rcField.right, rcField.bottom)))
    return;
  CPoint pt = GetScrollPosition();
  ScrollToPosition(CPoint(0, pt.y + (rcField.top - rcView.top) - rcField.Height()));
}

BOOL COrgEd::PreTranslateMessage(MSG* pMsg) {
  CShellFrame* pMain = GetShellFrame();
  if (pMsg->message == WM_KEYDOWN && pMain != nullptr && pMain->MDIGetActive() == GetParentFrame()) {
    if (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) {
      CRect rc;
      GetClientRect(&rc);
      const int nPage = pMsg->wParam == VK_NEXT ? rc.Height() : -rc.Height();
      ScrollToPosition(CPoint(0, m_ptScroll.y + nPage));
      return TRUE;
    }
    if (pMsg->wParam == VK_TAB && ::IsDialogMessageA(GetSafeHwnd(), pMsg)) {
      ScrollFocusIntoView();
      return TRUE;
    }
  }
  return CBitForm::PreTranslateMessage(pMsg);
}

void COrgEd::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) AskFrameForHint(this);
}

HBRUSH COrgEd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brWindow.GetSafeHandle());
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(m_crWindow);
    pDC->SetTextColor(m_crWindowText);
    return static_cast<HBRUSH>(m_brWindow.GetSafeHandle());
  }
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL COrgEd::OnEraseBkgnd(CDC* pDC) {
  BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  CPoint pt = GetScrollPosition();
  DrawDib(pDC, m_hDib, -pt.x, -pt.y);
  LOGFONTA lf{};
  CShellFrame* pMain = GetShellFrame();
  if (pMain != nullptr) lf = pMain->m_lfSans;
  else lstrcpyA(lf.lfFaceName, "Arial");
  lf.lfHeight = pDC->GetDeviceCaps(LOGPIXELSY) * 12 / 72;
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  if (pMain != nullptr) pMain->m_lfSans = lf;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  for (int i = 0; i < kOrgFields; ++i) {
    if (m_strLabels[i].IsEmpty()) continue;
    CRect rc = m_rcLabels[i];
    rc.OffsetRect(-pt.x, -pt.y);
    pDC->DrawText(m_strLabels[i], &rc, DT_WORDBREAK);
  }
  pDC->SelectObject(pOld);
  return bResult;
}
