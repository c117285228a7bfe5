// The application object: construction, start-up, idle processing, exit,
// help and the program's file dialog (see ClassroomApp.h).
#include "app/ClassroomApp.h"

#include <cstring>
#include <vector>

#include "bibliography/records/SortIndex.h"
#include "classnet/NetMessages.h"
#include "linguistics/engine/LinguisticEngine.h"
#include "objectstore/DbBase.h"
#include "platform/win32/commdlg/commdlg.h"
#include "platform/win32/help/help.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/media/media.h"
#include "resources/resource.h"
#include "app/MainFrame.h"
#include "base/ShellMessage.h"
#include "base/windows/SwitchView.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibHead.h"
#include "bibliography/windows/BibSplit.h"
#include "classnet/messages/Conference.h"
#include "classnet/windows/LoginView.h"
#include "classnet/messages/MailDoc.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"
#include "linguistics/windows/DictionaryWindow.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "media/MedDoc.h"
#include "media/MedSplit.h"
#include "media/MedTopView.h"
#include "wordprocessor/windows/ADJFrame.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/windows/AutoTextFrm.h"
#include "wordprocessor/windows/TextLessonDoc.h"
#include "wordprocessor/windows/VeskTextDoc.h"
#include "wordprocessor/windows/VeskTextFrm.h"
#include "wordprocessor/windows/VskPgView.h"

namespace {

CClassroomApp* g_pClassroomApp = nullptr;

constexpr char kTextControlFont[] = "Times New Roman";
constexpr char kProgramTitle[] = "Kestrane";
constexpr char kHelpFileName[] = "HELP.HLP";
// The standard lesson-window rectangle in the main window's client area.
constexpr int kStdFrameX = 171, kStdFrameY = 4, kStdFrameWidth = 463, kStdFrameHeight = 404;
constexpr SIZE_T kOneMegabyte = 1048576;
// How long after the first idle moment the movie preparation starts: the
// desktop shows what was painted at its next frame, a few milliseconds after
// the paint; the preparation then no longer holds the login picture back.
constexpr UINT kPrepareMoviesAfterMs = 30;
UINT_PTR g_prepareMoviesTimer = 0;

void CALLBACK PrepareMoviesTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_prepareMoviesTimer != 0) ::KillTimer(nullptr, g_prepareMoviesTimer);
  g_prepareMoviesTimer = 0;
  if (g_pClassroomApp != nullptr) g_pClassroomApp->PrepareMovies();
}
// The recent-file list that replaces the framework's: never read, never shown.
constexpr int kRecentFileCount = 5;
constexpr int kRecentFileDisplayLength = 30;

// Raises the kit's budget to three quarters of the available physical
// memory when that is larger.
void RaiseBudgetToAvailableMemory() {
  MEMORYSTATUS status = {};
  status.dwLength = sizeof status;
  ::GlobalMemoryStatus(&status);
  const int64_t threeQuarters = int64_t(status.dwAvailPhys) * 3 / 4;
  if (threeQuarters > g_nDbMemoryBudget) g_nDbMemoryBudget = threeQuarters;
}

// The message boxes of the base's framework-free code and of the class
// network's file layer appear as the program's own.
int ShellBoxThroughApp(LPCSTR pszText, UINT nType) {
  return g_pClassroomApp != nullptr ? g_pClassroomApp->ShowMessage(pszText, nType) : IDOK;
}
int NetBoxThroughApp(LPCSTR pszText, UINT nStyle) {
  return g_pClassroomApp != nullptr ? g_pClassroomApp->ShowMessage(pszText, nStyle) : NETBOX_IDOK;
}

}  // namespace

CClassroomApp* GetClassroomApp() { return g_pClassroomApp; }

void ShowAppMessage(const CString& text, UINT nType) {
  if (g_pClassroomApp != nullptr) g_pClassroomApp->ShowMessage(text, nType);
}

BEGIN_MESSAGE_MAP(CClassroomApp, CDbBudgetApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

CClassroomApp::CClassroomApp() : CShellApp(nullptr) {
  g_pClassroomApp = this;
  if (!AfxLoadString(AFX_IDS_APP_TITLE, m_strAppTitle)) m_strAppTitle = kProgramTitle;
  m_pszAppName = m_strAppTitle;
  InitLinguisticEngine();
  m_strNetworkRoot.Empty();
  m_strCDRoot.Empty();
  // A machine that reports less than a megabyte for the budget gets one
  // more look after a megabyte has been taken and given back.
  if (g_nDbMemoryBudget < int64_t(kOneMegabyte)) {
    if (HGLOBAL hProbe = ::GlobalAlloc(GMEM_FIXED, kOneMegabyte)) ::GlobalFree(hProbe);
    RaiseBudgetToAvailableMemory();
  }
}

CClassroomApp::~CClassroomApp() {
  ExitLinguisticEngine();
  if (g_pClassroomApp == this) {
    SetShellMessageBoxHook(nullptr);
    SetNetMessageBoxHook(nullptr);
    g_pClassroomApp = nullptr;
  }
}

CRuntimeClass* CClassroomApp::ScreenViewClass(AppScreen screen) const {
  switch (screen) {
    case AppScreen::Opening:
      return RUNTIME_CLASS(CIntroView);
    case AppScreen::Picker:
      return RUNTIME_CLASS(CPickAss);
  }
  return nullptr;
}

FolderRoots CClassroomApp::Roots() const {
  FolderRoots roots;
  roots.strProgramDir = m_strProgramDir.IsEmpty() ? GetProgramDir() : m_strProgramDir;
  roots.strCDRoot = m_strCDRoot;
  roots.strNetworkRoot = m_strNetworkRoot;
  return roots;
}

int CClassroomApp::ShowMessage(LPCTSTR lpszText, UINT nType) {
  HWND hOwner = nullptr;
  if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) hOwner = m_pMainWnd->m_hWnd;
  ++m_nDisablePumpCount;
  const int nAnswer = AfxShowMessageBox(hOwner, lpszText != nullptr ? lpszText : "", m_pszAppName, nType);
  --m_nDisablePumpCount;
  return nAnswer;
}

void CClassroomApp::CreateDocumentTemplates() {
  struct Row {
    UINT nID;
    CRuntimeClass* pDoc;
    CRuntimeClass* pFrame;
    CRuntimeClass* pView;
    CMultiDocTemplate** ppField;
  };
  // The order of this table is the order of the framework's template list.
  const Row rows[] = {
      {IDR_WORDPROCESSOR, RUNTIME_CLASS(CVeskTextDoc), RUNTIME_CLASS(CVeskTextFrm), RUNTIME_CLASS(CVskPgView),
       &m_pWordProcessorTemplate},
      {IDR_WORDPROCESSOR, RUNTIME_CLASS(CTextLessonDoc), RUNTIME_CLASS(CAutoTextFrm), RUNTIME_CLASS(CPageLessonView),
       &m_pLessonPageTemplate},
      {IDR_WORDPROCESSOR, RUNTIME_CLASS(CADJPageDoc), RUNTIME_CLASS(CADJFrame), RUNTIME_CLASS(CVskPgView),
       &m_pAdjunctDocTemplate},
      {IDR_PROMPT, RUNTIME_CLASS(CPromptfvDoc), RUNTIME_CLASS(CPromFrm), RUNTIME_CLASS(CPromptView), &m_pPromptTemplate},
      {IDR_MAINFRAME, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CPalWnd), RUNTIME_CLASS(CSwitchView), &m_pDeskTemplate},
      {IDR_LESSON, RUNTIME_CLASS(CAssDoc), RUNTIME_CLASS(CLeftPal), RUNTIME_CLASS(CWriteAss), &m_pAssignmentTemplate},
      {IDR_LESSON, RUNTIME_CLASS(CTryDoc), RUNTIME_CLASS(CGuidWnd), RUNTIME_CLASS(CSwitchView), &m_pTryItOutTemplate},
      {IDR_LESSON, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CGuidWnd), RUNTIME_CLASS(CSwitchView), &m_pStageTemplate},
      {IDR_BIBLIOGRAPHY, RUNTIME_CLASS(CBibDoc), RUNTIME_CLASS(CBibSplit), RUNTIME_CLASS(CBibHead), &m_pBibTemplate},
      {IDR_LESSON, RUNTIME_CLASS(COrgDoc), RUNTIME_CLASS(COrgSplit), RUNTIME_CLASS(COrgView), &m_pOrganizerTemplate},
      {IDR_GUIDELINES, RUNTIME_CLASS(CGuidDoc), RUNTIME_CLASS(CGuidLFrm), RUNTIME_CLASS(CGuidLine),
       &m_pGuidelinesTemplate},
      {IDR_LESSON, RUNTIME_CLASS(CMedDoc), RUNTIME_CLASS(CMedSplit), RUNTIME_CLASS(CMedTopView), &m_pMediaTemplate},
      {IDR_MAIL, RUNTIME_CLASS(CMailDoc), RUNTIME_CLASS(CMailWnd), RUNTIME_CLASS(CSwitchView), &m_pMailTemplate},
      {IDR_CONFERENCE, RUNTIME_CLASS(CConfDoc), RUNTIME_CLASS(CConfFrm), RUNTIME_CLASS(CConference),
       &m_pConferenceTemplate},
      {IDR_LESSON, RUNTIME_CLASS(CDsth5Doc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CDsth5View),
       &m_pDictionaryTemplate},
  };
  for (const Row& row : rows) {
    *row.ppField = new CMultiDocTemplate(row.nID, row.pDoc, row.pFrame, row.pView);
    AddDocTemplate(*row.ppField);
  }
}

BOOL CClassroomApp::InitInstance() {
  // The base's and the class network's message boxes are the program's.
  SetShellMessageBoxHook(ShellBoxThroughApp);
  SetNetMessageBoxHook(NetBoxThroughApp);

  // 1. The Windows version as major x 256 + minor.
  const DWORD dwVersion = ::GetVersion();
  m_wWinVersion = static_cast<WORD>(((dwVersion & 0xFF) << 8) | ((dwVersion >> 8) & 0xFF));
  // 2. The course CD (messages but no stop when it cannot be found).
  m_strCDRoot = LocateCourseCdRoot(GetProgramDir());
  // 3. The processor.
  SYSTEM_INFO info = {};
  ::GetSystemInfo(&info);
  m_wProcessorType = static_cast<WORD>(info.dwProcessorType);
  // 4. The standard lesson-window rectangle.
  m_nStdFrameX = kStdFrameX;
  m_nStdFrameY = kStdFrameY;
  m_nStdFrameWidth = kStdFrameWidth;
  m_nStdFrameHeight = kStdFrameHeight;
  m_bOpeningTool = FALSE;
  // 5. The text control's window class.
  RegisterTextControlClass(m_hInstance, kTextControlFont, nullptr);
  // 6. An empty recent-file list. It is never filled (AddToRecentFileList
  // does nothing), so reading the profile's list first would serve nothing.
  delete m_pRecentFileList;
  m_pRecentFileList =
      new CRecentFileList(0, "Recent File List", "File%d", kRecentFileCount, kRecentFileDisplayLength);
  // 7. The document templates.
  CreateDocumentTemplates();
  // 8. The bibliography's persistent classes with their sort indexes.
  RegisterBibliographyClasses();
  // 9. The main frame.
  auto* pMainFrame = new CMainFrame;
  if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  // 10. Shown maximized, it brings itself back to its fixed size at once.
  m_pMainWnd = pMainFrame;
  m_nCitationStyle = 1;
  m_nCurrentAssignment = 0;
  pMainFrame->CenterWindow();
  pMainFrame->ShowWindow(SW_SHOWMAXIMIZED);
  pMainFrame->UpdateWindow();
  // 11. and 12. The program folder and the network root.
  m_strProgramDir = GetProgramDir();
  pMainFrame->ReadNetworkRoot();
  // 13. The login screen.
  OpenDeskScreen(RUNTIME_CLASS(CLoginView));
  return TRUE;
}

void CClassroomApp::OpenDeskScreen(CRuntimeClass* pViewClass) {
  if (m_pDeskTemplate == nullptr) return;
  m_pNextViewClass = pViewClass;
  m_pDeskTemplate->OpenDocumentFile(nullptr);
}

CString CClassroomApp::FindLessonMovie() const {
  // The lessons' movies lie one folder down, a folder per assignment.
  const CString strVideo = GetLessonVideoFolder(Roots());
  WIN32_FIND_DATAA fd;
  HANDLE hFolders = ::FindFirstFileA(strVideo + "*", &fd);
  if (hFolders == INVALID_HANDLE_VALUE) return CString();
  CString strFound;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.cFileName[0] == '.') continue;
    const CString strFolder = strVideo + fd.cFileName + "\\";
    WIN32_FIND_DATAA movie;
    HANDLE hMovie = ::FindFirstFileA(strFolder + "*.MOV", &movie);
    if (hMovie == INVALID_HANDLE_VALUE) continue;
    strFound = strFolder + movie.cFileName;
    ::FindClose(hMovie);
  } while (strFound.IsEmpty() && ::FindNextFileA(hFolders, &fd));
  ::FindClose(hFolders);
  return strFound;
}

BOOL CClassroomApp::OnIdle(LONG lCount) {
  if (g_nDbMemoryBudget < int64_t(kOneMegabyte)) RaiseBudgetToAvailableMemory();
  const BOOL bMore = CDbBudgetApp::OnIdle(lCount);
  CMainFrame* pMain = GetMainFrame();
  if (m_bPrepareMovies && lCount == 0 && pMain != nullptr && ::IsWindow(pMain->m_hWnd)) {
    m_bPrepareMovies = FALSE;
    // Not at once: the login picture, just painted, is not on the screen
    // until the desktop's next frame, and the preparation would hold it
    // back for as long as it takes.
    g_prepareMoviesTimer = ::SetTimer(nullptr, 0, kPrepareMoviesAfterMs, PrepareMoviesTimer);
    if (g_prepareMoviesTimer == 0) PrepareMovies();
  }
  if (lCount == 0 && pMain != nullptr && ::IsWindow(pMain->m_hWnd)) pMain->FollowActiveScreen();
  if (!bMore && pMain != nullptr && ::IsWindow(pMain->m_hWnd) && pMain->MDIGetActive() == nullptr) {
    // The last window has closed: the opening screen comes back, or the
    // login screen while nobody has logged in.
    OpenDeskScreen(pMain->IsUserLoggedIn() ? RUNTIME_CLASS(CIntroView) : RUNTIME_CLASS(CLoginView));
  }
  return bMore;
}

BOOL CClassroomApp::IsIdleMessage(MSG* pMsg) {
  // The messages and conference windows' timers must not keep idle
  // processing going.
  if (pMsg->message == WM_TIMER) return FALSE;
  return CDbBudgetApp::IsIdleMessage(pMsg);
}

void CClassroomApp::PrepareMovies() {
  if (m_bMoviesPrepared) return;
  m_bMoviesPrepared = TRUE;
  MediaPrepareMovies();
  const CString strMovie = FindLessonMovie();
  if (!strMovie.IsEmpty()) MediaPrepareMovieFile(strMovie);
}

int CClassroomApp::ExitInstance() {
  if (g_prepareMoviesTimer != 0) ::KillTimer(nullptr, g_prepareMoviesTimer);
  g_prepareMoviesTimer = 0;
  ShutdownTextControl();
  // The recent-file list is empty and never read: nothing is written back.
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  return CDbBudgetApp::ExitInstance();
}

void CClassroomApp::AddToRecentFileList(LPCTSTR) {}

void CClassroomApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  const CString path = GetHelpFolder(Roots()) + kHelpFileName;
  HWND hMain = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
  if (::WinHelpA(hMain, path, nCmd, dwData)) return;
  if (::WinExec(CString("winhelp ") + path, SW_SHOW) < 32) ShowMessage(kWinHelpFailed);
}

BOOL CClassroomApp::PromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   LPCTSTR lpszFilter, int* pnFilters, int* pnFilterIndex, CString* pstrExtension,
                                   LPCTSTR lpszDefExt) {
  CString title;
  AfxLoadString(nIDSTitle, title);
  CString strInitialFolder;
  if (CMainFrame* pMain = GetMainFrame()) {
    strInitialFolder = pMain->GetUserFolder();
  } else {
    strInitialFolder = GetUserFolder(Roots(), UserFolders{});
  }
  ::SetCurrentDirectoryA(strInitialFolder);
  // The framework's dialog takes its filter ended by "||".
  CString filter = lpszFilter != nullptr ? lpszFilter : "";
  if (filter.Right(2) != "||") filter += "|";
  CFileDialog dlg(bOpenFileDialog, lpszDefExt, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter,
                  m_pMainWnd);
  dlg.m_ofn.Flags &= ~static_cast<DWORD>(OFN_EXPLORER);  // the old-style dialog
  dlg.m_ofn.lpstrTitle = title;
  dlg.m_ofn.lpstrInitialDir = strInitialFolder;
  if (pnFilters != nullptr && *pnFilters > 0) dlg.m_ofn.nMaxCustFilter += static_cast<DWORD>(*pnFilters);
  if (dlg.DoModal() != IDOK) return FALSE;
  fileName = dlg.GetPathName();
  if (pnFilterIndex != nullptr) *pnFilterIndex = static_cast<int>(dlg.m_ofn.nFilterIndex);
  // The extension of the file name only: a "." in a folder name is not one.
  if (pstrExtension != nullptr) *pstrExtension = dlg.GetFileExt();
  return TRUE;
}

void CClassroomApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

void CClassroomApp::OnAppExit() {
  SendCommandToAllDocuments(ID_COMMIT_EDITS);
  CDbBudgetApp::OnAppExit();
}

void CClassroomApp::OnFilePrintSetup() { CDbBudgetApp::OnFilePrintSetup(); }

BOOL DrawIconResource(HDC hdc, int x, int y, UINT nID) {
  HRSRC hGroup = ::FindResource(nullptr, MAKEINTRESOURCE(nID), RT_GROUP_ICON);
  const BYTE* pGroup = hGroup != nullptr ? static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, hGroup))) : nullptr;
  const DWORD nGroupSize = hGroup != nullptr ? ::SizeofResource(nullptr, hGroup) : 0;
  auto word = [](const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); };
  if (pGroup == nullptr || nGroupSize < 6 || word(pGroup + 2) != 1) return FALSE;
  const int nCount = word(pGroup + 4);
  // The image nearest 32 pixels wide (a width byte of 0 means 256).
  int nBest = -1, nBestDistance = 0;
  for (int i = 0; i < nCount && 6 + (i + 1) * 14 <= static_cast<int>(nGroupSize); ++i) {
    const int nWidth = pGroup[6 + i * 14] == 0 ? 256 : pGroup[6 + i * 14];
    const int nDistance = nWidth > 32 ? nWidth - 32 : 32 - nWidth;
    if (nBest < 0 || nDistance < nBestDistance) nBest = i, nBestDistance = nDistance;
  }
  if (nBest < 0) return FALSE;
  const WORD nImage = word(pGroup + 6 + nBest * 14 + 12);
  HRSRC hImage = ::FindResource(nullptr, MAKEINTRESOURCE(nImage), RT_ICON);
  const BYTE* pImage = hImage != nullptr ? static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, hImage))) : nullptr;
  const DWORD nImageSize = hImage != nullptr ? ::SizeofResource(nullptr, hImage) : 0;
  if (pImage == nullptr || nImageSize < sizeof(BITMAPINFOHEADER)) return FALSE;  // PNG images are not drawn
  BITMAPINFOHEADER header;
  memcpy(&header, pImage, sizeof header);
  const int nWidth = header.biWidth, nHeight = header.biHeight / 2;
  const int nBits = header.biBitCount;
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB || nWidth <= 0 || nHeight <= 0 ||
      nWidth > 256 || nHeight > 256 || (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32))
    return FALSE;
  const DWORD nColours = nBits <= 8 ? (header.biClrUsed != 0 ? header.biClrUsed : 1u << nBits) : 0;
  if (nColours > 256u) return FALSE;
  const size_t nInfo = sizeof header + nColours * sizeof(RGBQUAD);
  const size_t nColourStride = ((static_cast<size_t>(nWidth) * nBits + 31) / 32) * 4;
  const size_t nMaskStride = ((static_cast<size_t>(nWidth) + 31) / 32) * 4;
  const size_t nNeeded = nInfo + (nColourStride + nMaskStride) * static_cast<size_t>(nHeight);
  if (nImageSize < nNeeded) return FALSE;

  // The colour part: the image's own header with the icon's real height.
  std::vector<BYTE> colourInfo(pImage, pImage + nInfo);
  reinterpret_cast<BITMAPINFOHEADER*>(colourInfo.data())->biHeight = nHeight;
  reinterpret_cast<BITMAPINFOHEADER*>(colourInfo.data())->biSizeImage = 0;
  // The mask: one bit a pixel, black keeps the colour, white the background.
  std::vector<BYTE> maskInfo(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD), 0);
  auto* pMask = reinterpret_cast<BITMAPINFOHEADER*>(maskInfo.data());
  *pMask = *reinterpret_cast<BITMAPINFOHEADER*>(colourInfo.data());
  pMask->biBitCount = 1;
  pMask->biClrUsed = 2;
  pMask->biClrImportant = 0;
  RGBQUAD* pTable = reinterpret_cast<RGBQUAD*>(maskInfo.data() + sizeof(BITMAPINFOHEADER));
  pTable[1] = RGBQUAD{255, 255, 255, 0};
  const BYTE* pColourBits = pImage + nInfo;
  const BYTE* pMaskBits = pColourBits + nColourStride * static_cast<size_t>(nHeight);
  ::StretchDIBits(hdc, x, y, nWidth, nHeight, 0, 0, nWidth, nHeight, pMaskBits,
                  reinterpret_cast<const BITMAPINFO*>(maskInfo.data()), DIB_RGB_COLORS, SRCAND);
  ::StretchDIBits(hdc, x, y, nWidth, nHeight, 0, 0, nWidth, nHeight, pColourBits,
                  reinterpret_cast<const BITMAPINFO*>(colourInfo.data()), DIB_RGB_COLORS, SRCINVERT);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CIconFrame, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CIconFrame::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // The dialog's background, as the parent colours its statics.
  HBRUSH hBrush = nullptr;
  if (CWnd* pParent = GetParent())
    hBrush = reinterpret_cast<HBRUSH>(pParent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                                                            reinterpret_cast<LPARAM>(m_hWnd)));
  ::FillRect(dc.m_hDC, &rc, hBrush != nullptr ? hBrush : ::GetSysColorBrush(COLOR_BTNFACE));
  DrawIconResource(dc.m_hDC, 0, 0, m_nIcon);
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX), m_wndIcon(IDR_MAINFRAME) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template's icon frame shows the program's icon.
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    char szClass[16] = "";
    ::GetClassName(hChild, szClass, sizeof szClass);
    if (::lstrcmpi(szClass, "Static") == 0 && (::GetWindowLong(hChild, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      m_wndIcon.SubclassWindow(hChild);
      break;
    }
  }
  CenterWindow(AfxGetMainWnd());
  return TRUE;
}
