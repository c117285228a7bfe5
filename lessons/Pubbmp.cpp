// The Publishing stage and its buttons (see Pubbmp.h).
#include "lessons/Pubbmp.h"

#include "lessons/StageProtocol.h"
#include "platform/afx/FileDialog.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "base/ShellMessage.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/WaitCursor.h"

namespace {

// Copies the student's saved stage files into the class turn-in folder and draws the captioned
// buttons that start it. Either button's handler first has open work committed and saved, because
// the copies are made from the files on disk. TurnInFolder supplies the destination, TurnInFiles
// does the copying and hands back the names that failed, and ReportTurnIn turns those names into
// one message. The screen itself is built in a fixed order, with SetupForAssignment filling in the
// pictures, page paths and positions that the panes and the background painting then use.
constexpr UINT kFirstPublishingTopic = IDH_PUBLISHING_BASE;
constexpr UINT kTopicStep = IDH_ASSIGNMENT_STEP;

// Each text ends in a line break because a folder path or the list of names is appended directly
// after it.
constexpr char kNotTurnedIn[] = "These documents could not be turned in:\r\n";
constexpr char kNoTurnInFolder[] = "Your turn-in folder could not be found:\r\n";
constexpr char kNothingTurnedIn[] = "\r\nNo document was turned in:\r\n";

// An empty folder stays empty rather than becoming a lone backslash, which would name the root of
// the current drive; FolderExists then answers FALSE for it.
CString WithBackslash(CString strFolder) {
  if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '\\') strFolder += '\\';
  return strFolder;
}

BOOL FolderExists(const CString& strFolder) {
  if (strFolder.IsEmpty()) return FALSE;
  // The last character is cut off unseen, so the folder must come in with its closing backslash,
  // as WithBackslash leaves it.
  const DWORD attributes = ::GetFileAttributesA(strFolder.Left(strFolder.GetLength() - 1));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// OnTurnInAll skips a name that has no file on disk, so an entry that differs from what its stage
// saves is left out without a message.
const char* const TURN_IN_FILE_NAMES[6] = {"DEVELOP.TXT", "DRAFT.PGF",   "PEERED.TXT",
                                           "CHOOSE.TXT",  "ORGANIZ.ORG", "REFLECT.TXT"};

// ---- CCaptionBitmapButton ----

BEGIN_MESSAGE_MAP(CCaptionBitmapButton, CDibButton)
END_MESSAGE_MAP()

CCaptionBitmapButton::CCaptionBitmapButton() = default;
CCaptionBitmapButton::~CCaptionBitmapButton() = default;

// The caption font starts from the frame's shared m_lfText, or from a zeroed LOGFONT with a fixed
// face when there is no frame.
void CCaptionBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rcClient;
  GetClientRect(&rcClient);
  CShellFrame* pMain = GetShellFrame();
  LOGFONTA lf{};
  if (pMain != nullptr) lf = pMain->m_lfText;
  else lstrcpyA(lf.lfFaceName, "Times New Roman");
  // 11.9 points converted to device pixels and cut to a whole number: at 96 dots per inch, 96 *
  // 11.9 / 72 = 15.87 gives 15. A positive lfHeight asks GDI for the cell height, not the
  // character height.
  lf.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * 11.9 / 72);
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfWeight = FW_BOLD;
  // The changed font goes back into the frame's shared copy. Only the weight is reset after
  // drawing, so the height, width and quality set here remain there for whoever reads m_lfText
  // next.
  if (pMain != nullptr) pMain->m_lfText = lf;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  const bool bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
  DrawDib(pDC, bPressed ? m_hDibDown : m_hDibUp, 0, 0);
  // The pressed state swaps the two system colours, so the caption shows inverted while the button
  // is held down.
  pDC->SetBkColor(::GetSysColor(bPressed ? COLOR_WINDOWTEXT : COLOR_WINDOW));
  pDC->SetTextColor(::GetSysColor(bPressed ? COLOR_WINDOW : COLOR_WINDOWTEXT));
  CRect rcText(0, 0, rcClient.Width() - 1, rcClient.Height() - 1);
  pDC->DrawText(m_strCaption, &rcText, DT_WORDBREAK);
  if (pMain != nullptr) pMain->m_lfText.lfWeight = FW_NORMAL;
  // The old font must be selected back before the local CFont goes out of scope, since GDI should
  // not delete a font still selected into a device context.
  pDC->SelectObject(pOld);
}

void CollapseFocusEditSelection() {
  CWnd* pFocus = CWnd::GetFocus();
  if (!IsEditControl(pFocus)) return;
  pFocus->SendMessage(EM_SETSEL, 0, 0);
  pFocus->SendMessage(EM_SCROLLCARET, 0, 0);
}

// ---- Turning in ----

std::vector<CString> TurnInFiles(const CString& strFolder, const std::vector<TurnInFile>& files) {
  std::vector<CString> failed;
  if (!FolderExists(strFolder)) {
    // Every name is answered as failed, so the caller can list the files that stayed behind
    // without a separate result for a missing folder.
    for (const TurnInFile& file : files) failed.push_back(file.strName);
    return failed;
  }
  for (const TurnInFile& file : files) {
    const CString target = strFolder + file.strName;
    // The temporary file sits in the target folder itself, so the move that follows is a rename
    // within one volume. DRAFT.PGF, for example, passes through DRAFT.PGF.~tmp.
    const CString temporary = target + ".~tmp";
    // The copy lands under the temporary name first; the turned-in name
    // only ever holds a whole file, the old one or the new one.
    BOOL bCopied = ::CopyFileA(file.strSource, temporary, FALSE);
    // The move is tried only after a complete copy. FALSE in the copy lets it overwrite a
    // temporary file left from an earlier attempt, and the flag here lets a document be turned in
    // again over its older copy.
    bCopied = bCopied && ::MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING);
    // A failure at either step clears the temporary file and goes on with the next document, so
    // one locked file does not hold back the rest.
    if (!bCopied) {
      ::DeleteFileA(temporary);
      failed.push_back(file.strName);
    }
  }
  return failed;
}

// ---- CPubbmp ----

IMPLEMENT_DYNCREATE(CPubbmp, CGuidbmp)

BEGIN_MESSAGE_MAP(CPubbmp, CGuidbmp)
  ON_BN_CLICKED(IDC_TURN_IN_ALL, OnTurnInAll)
  ON_BN_CLICKED(IDC_TURN_IN_ONE, OnTurnInOne)
  ON_WM_ERASEBKGND()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CPubbmp::CPubbmp() : CGuidbmp(IDD_PUBLISHING) {}

CPubbmp::~CPubbmp() {
  if (m_hTurnInPicture != nullptr) ::GlobalFree(m_hTurnInPicture);
}

// Must run before the panes are created, because it builds the paths they are opened with. The top
// and instruction pages carry the assignment prefix, while the CLICK page has none and is the same
// for every assignment.
void CPubbmp::SetupForAssignment() {
  LoadPictureOrClose(&m_hDib, IDB_PUBLISHING_BACKGROUND);
  LoadPictureOrClose(&m_hPicture, IDB_PUBLISHING_PICTURE);
  LoadPictureOrClose(&m_hBanner, IDB_PUBLISHING_BANNER);
  LoadPictureOrClose(&m_hTurnInPicture, IDB_TURN_IN_PICTURE);
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Publishing");
  const CString ext = kLessonFileExt;
  m_strTopTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "PINS." + ext;
  m_strBottomTextFile = g_strLessonTextDir + "CLICK." + ext;
  m_strInstructionsFile = g_strLessonTextDir + g_strAssignmentPrefix + "PIDE." + ext;
  m_ptPicture = CPoint(12, 12);
  m_ptBackground = CPoint(0, 260);
  m_ptBannerAt = CPoint(12, 95);
  m_ptTurnInPicture = CPoint(219, 95);
  m_bShowPictures = TRUE;
}

void CPubbmp::OnInitialUpdate() {
  SetupForAssignment();
  ReadColours();
  // Calls CBitForm directly, passing over the CGuidbmp level, since this stage creates its own
  // panes and buttons below.
  CBitForm::OnInitialUpdate();
  CreatePublishingPanes(m_strTopTextFile, m_strBottomTextFile, m_strInstructionsFile);
  // Both buttons share one pair of up and down pictures; only the captions tell them apart.
  m_btnTurnInAll.LoadBitmaps(IDC_TURN_IN_ALL, this, m_pPalette, IDB_TURN_IN_UP, IDB_TURN_IN_DOWN);
  m_btnTurnInOne.LoadBitmaps(IDC_TURN_IN_ONE, this, m_pPalette, IDB_TURN_IN_UP, IDB_TURN_IN_DOWN);
  m_btnTurnInAll.SetCaption("Turn in All Documents");
  m_btnTurnInOne.SetCaption("Turn in One Document");
  const struct {
    CCaptionBitmapButton* pButton;
    CPoint pt;
  } places[] = {{&m_btnTurnInAll, CPoint(12, 166)}, {&m_btnTurnInOne, CPoint(12, 206)}};
  // Only the position is set here, as SWP_NOSIZE makes the zero width and height ignored. A button
  // without a window is skipped.
  for (const auto& place : places) {
    if (place.pButton->GetSafeHwnd() == nullptr) continue;
    place.pButton->SetWindowPos(nullptr, place.pt.x, place.pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    place.pButton->EnableWindow(TRUE);
  }
}

void CPubbmp::CreatePublishingPanes(const CString& strTop, const CString& strBottom, const CString& strThird) {
  CRect rc;
  GetClientRect(&rc);
  CreatePagePane(m_paneTop, this, CRect(12, 40, rc.right - 12, 90), IDC_PANE_TOP, strTop);
  // The buttons' page reaches under the ideas column (which begins at
  // 219); its text is written in lines short enough to end before it.
  CreatePagePane(m_paneBottom, this, CRect(12, 125, 227, 165), IDC_PANE_BOTTOM, strBottom);
  // The right and bottom edges follow the client area: in one 620 by 400 the pane runs from 219 to
  // 614 across and from 125 to 388 down.
  CreatePagePane(m_paneInstructions, this, CRect(219, 125, rc.right - 6, rc.bottom - 12), IDC_PANE_INSTRUCTIONS,
                 strThird);
  // The ideas begin at the left edge of their pane: the buttons' page stays
  // under it and keeps its drawing out of it, so painting the buttons' page
  // never covers the first letters of the ideas.
  if (m_paneBottom.GetSafeHwnd() != nullptr && m_paneInstructions.GetSafeHwnd() != nullptr) {
    m_paneBottom.ModifyStyle(0, WS_CLIPSIBLINGS);
    ::SetWindowPos(m_paneInstructions.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Without a shell frame the result is empty, which TurnInFiles treats like a missing folder and
// answers with every name.
CString CPubbmp::TurnInFolder() {
  CShellFrame* pMain = GetShellFrame();
  return pMain != nullptr ? WithBackslash(pMain->GetTurnInFolder()) : CString();
}

void CPubbmp::ReportTurnIn(const CString& strFolder, const std::vector<CString>& failed) {
  if (failed.empty()) return;
  CString names;
  for (const CString& name : failed) names += "\r\n" + name;
  // The folder is looked up again here because the list of names alone does not tell a missing
  // folder from single failed copies.
  if (!FolderExists(strFolder))
    ShellMessageBox(CString(kNoTurnInFolder) + strFolder + kNothingTurnedIn + names.Mid(2));
  else
    ShellMessageBox(CString(kNotTurnedIn) + names.Mid(2));
}

void CPubbmp::OnTurnInAll() {
  // Saving comes before the files are looked for, so a stage file first written by this save is
  // also found and turned in. If it fails, nothing is copied.
  if (!CommitAndSaveWorkIn(g_strStudentAssignmentDir)) {
    ShellMessageBox(kWorkNotSavedNothingTurnedIn);
    return;
  }
  const HCURSOR hOld = ShowWaitCursor();
  const CString folder = TurnInFolder();
  std::vector<TurnInFile> files;
  for (const char* pszName : TURN_IN_FILE_NAMES) {
    const CString name = g_strAssignmentNumber + pszName;
    const CString source = g_strStudentAssignmentDir + name;
    // A stage the student has not done yet has no file: nothing to turn in.
    if (FileExists(source)) files.push_back({source, name});
  }
  const std::vector<CString> failed = TurnInFiles(folder, files);
  // The cursor is put back before any message box appears, so the student does not answer it under
  // the wait cursor.
  RestoreCursor(hOld);
  ReportTurnIn(folder, failed);
}

void CPubbmp::OnTurnInOne() {
  const CString folder = TurnInFolder();
  CFileDialog dialog(TRUE, nullptr, "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                     "All files (*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "Turn in document";
  // The dialog structure holds only a pointer to this text, so the global string must stay
  // unchanged while the dialog is open.
  dialog.m_ofn.lpstrInitialDir = g_strStudentAssignmentDir;
  ::SetCurrentDirectoryA(g_strStudentAssignmentDir);
  // Cancel changes nothing; a turn-in that goes ahead first saves the open
  // work, so what the student sees on the screen is what is turned in.
  if (dialog.DoModal() != IDOK) return;
  if (!CommitAndSaveWorkIn(g_strStudentAssignmentDir)) {
    ShellMessageBox(kWorkNotSavedNothingTurnedIn);
    return;
  }
  const CString source = dialog.GetPathName();
  if (!FileExists(source)) return;
  const HCURSOR hOld = ShowWaitCursor();
  // The copy keeps the picked file's own name without its path, so a file of the same name already
  // in the turn-in folder is replaced.
  const std::vector<CString> failed = TurnInFiles(folder, {{source, dialog.GetFileName()}});
  RestoreCursor(hOld);
  ReportTurnIn(folder, failed);
}

// The background picture is drawn first and the others after it, so where they overlap the later
// ones stay on top.
BOOL CPubbmp::OnEraseBkgnd(CDC* pDC) {
  const BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
  DrawDib(pDC, m_hBanner, m_ptBannerAt.x, m_ptBannerAt.y);
  DrawDib(pDC, m_hTurnInPicture, m_ptTurnInPicture.x, m_ptTurnInPicture.y);
  return bResult;
}

LRESULT CPubbmp::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IDS_HINT_PUBLISHING);
  return 0;
}

// With no assignment open the help contents come up.
void CPubbmp::OnContextHelp() {
  const int nAssignment = CurrentAssignment();
  // Topics are spaced by a fixed step from the first assignment's: assignment 1 adds nothing, and
  // assignment 3 adds 2 * kTopicStep.
  ShowAssignmentHelp(nAssignment >= 1 && nAssignment <= 8 ? kFirstPublishingTopic + kTopicStep * (nAssignment - 1)
                                                          : 0);
}
