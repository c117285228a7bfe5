// The full-size picture window (see MCBigPict.h).
#include "media/MCBigPict.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/kernel/files.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/LessonRouting.h"
#include "base/PackedDib.h"
#include "base/windows/PanelFrames.h"
#include "base/ShellMessage.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/DibDoc.h"
#include "base/windows/SwitchView.h"

namespace {

constexpr DWORD kFrameStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU;
constexpr int kMainWindowWidth = 640;
constexpr char kCannotOpenFile[] = "Could not open bitmap file: \r\n";
constexpr char kCannotReadFile[] = "Could not read bitmap file: \r\n";
constexpr char kNoMemoryForFile[] = "Not enough memory to read bitmap file: \r\n";
constexpr char kNotABitmap[] = "Could not open bitmap file.";

// Pictures read before, kept decoded by file so that opening one again
// copies it from memory instead of reading and decoding the file. A kept
// picture serves only while its file has the size and last-write time it
// had when read; otherwise the file is read again. (A rewrite of the same
// size within one step of the file system's clock would keep the old copy;
// the course CD's pictures do not change while the program runs.) At most
// kKeptPictures are kept, the one used longest ago giving way.
constexpr size_t kKeptPictures = 16;

struct KeptPicture {
  DWORD nSize = 0, nSizeHigh = 0;
  FILETIME ftWrite{};
  unsigned long long nLastUse = 0;
  std::vector<unsigned char> bytes;  // the packed DIB as the file gave it
  bool Matches(DWORD size, DWORD sizeHigh, const FILETIME& write) const {
    return nSize == size && nSizeHigh == sizeHigh && ftWrite.dwLowDateTime == write.dwLowDateTime &&
           ftWrite.dwHighDateTime == write.dwHighDateTime;
  }
};

std::map<std::string, KeptPicture>& KeptPictures() {
  static std::map<std::string, KeptPicture> pictures;
  return pictures;
}

unsigned long long g_nPictureUses = 0;

std::string PictureKey(const CString& strPath) {
  std::string key(static_cast<LPCTSTR>(strPath));
  for (char& c : key) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  return key;
}

// A copy of a kept picture in a new block; NULL when memory runs out.
HGLOBAL CopyOfKept(const KeptPicture& kept) {
  HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, kept.bytes.size());
  void* pCopy = hCopy != nullptr ? ::GlobalLock(hCopy) : nullptr;
  if (pCopy == nullptr) {
    if (hCopy != nullptr) ::GlobalFree(hCopy);
    return nullptr;
  }
  std::memcpy(pCopy, kept.bytes.data(), kept.bytes.size());
  ::GlobalUnlock(hCopy);
  return hCopy;
}

void KeepPicture(const std::string& key, DWORD nSize, DWORD nSizeHigh, const FILETIME& ftWrite, HGLOBAL hDib) {
  const SIZE_T nBytes = ::GlobalSize(hDib);
  const void* pDib = nBytes != 0 ? ::GlobalLock(hDib) : nullptr;
  if (pDib == nullptr) return;
  std::map<std::string, KeptPicture>& pictures = KeptPictures();
  if (pictures.size() >= kKeptPictures && pictures.find(key) == pictures.end()) {
    auto oldest = pictures.begin();
    for (auto it = pictures.begin(); it != pictures.end(); ++it)
      if (it->second.nLastUse < oldest->second.nLastUse) oldest = it;
    pictures.erase(oldest);
  }
  KeptPicture& kept = pictures[key];
  kept.nSize = nSize;
  kept.nSizeHigh = nSizeHigh;
  kept.ftWrite = ftWrite;
  kept.nLastUse = ++g_nPictureUses;
  kept.bytes.assign(static_cast<const unsigned char*>(pDib), static_cast<const unsigned char*>(pDib) + nBytes);
  ::GlobalUnlock(hDib);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMCBigPict, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CMCBigPict, CMDIChildWnd)
  ON_WM_ERASEBKGND()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
  ON_MESSAGE(WM_REALIZE_PALETTE, OnRealizePalette)
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_COMMAND(ID_CONTEXT_HELP, OnAssignmentHelp)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CMCBigPict::~CMCBigPict() {
  if (m_hDib != nullptr) ::GlobalFree(m_hDib);
  delete m_pPalette;
}

BOOL CMCBigPict::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = kFrameStyle;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CMCBigPict::ShowPicture(const MediaItemRequest& request) {
  // 1. The frame, hidden, with the lesson frames' menu.
  if (!LoadFrame(IDR_MEDIA_FRAME, kFrameStyle, AfxGetMainWnd(), nullptr)) return FALSE;
  if (const CShellApp* pApp = GetShellApp())
    if (pApp->m_pMediaTemplate != nullptr) m_hMenuShared = pApp->m_pMediaTemplate->m_hMenuShared;
  // 2. The picture; without it the window closes unseen.
  if (!LoadPicture(*request.pPath, &m_hDib)) {
    PostMessage(WM_CLOSE, 0, 0);
    return FALSE;
  }
  Present(request);
  return TRUE;
}

BOOL CMCBigPict::ReplacePicture(const MediaItemRequest& request) {
  ShowWindow(SW_HIDE);
  if (m_hDib != nullptr) ::GlobalFree(m_hDib);
  m_hDib = nullptr;
  if (!LoadPicture(*request.pPath, &m_hDib)) {
    PostMessage(WM_CLOSE, 0, 0);
    return FALSE;
  }
  Present(request);
  Invalidate(FALSE);
  UpdateWindow();
  return TRUE;
}

void CMCBigPict::Present(const MediaItemRequest& request) {
  // 3-5. Size and place, title, show.
  SizeToPicture();
  SetWindowText(*request.pCaption);
  ShowWindow(SW_SHOW);
  // 6. The picture's palette in the foreground.
  if (RealizeOwnPalette(FALSE) != 0) Invalidate(TRUE);
  // 7. Everyone else realizes theirs in the background.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

int CMCBigPict::RealizeOwnPalette(BOOL bBackground) {
  if (m_pPalette == nullptr) return 0;
  return RealizeWindowPalette(m_hWnd, *m_pPalette, bBackground);
}

BOOL CMCBigPict::LoadPicture(const CString& strPath, HGLOBAL* phTarget) {
  HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    ShellMessageBox(CString(kCannotOpenFile) + strPath);
    return FALSE;
  }
  // The file as it is now: a kept picture of it serves while it matches.
  DWORD nSizeHigh = 0;
  const DWORD nSize = ::GetFileSize(hFile, &nSizeHigh);
  FILETIME ftWrite{};
  const bool bStamped = nSize != INVALID_FILE_SIZE && ::GetFileTime(hFile, nullptr, nullptr, &ftWrite);
  const std::string key = PictureKey(strPath);
  HGLOBAL hDib = nullptr;
  if (bStamped) {
    auto kept = KeptPictures().find(key);
    if (kept != KeptPictures().end() && kept->second.Matches(nSize, nSizeHigh, ftWrite)) {
      hDib = CopyOfKept(kept->second);  // (out of memory for the copy: the file is read as before)
      if (hDib != nullptr) kept->second.nLastUse = ++g_nPictureUses;
    }
  }
  BOOL bReadError = FALSE;
  BOOL bNoMemory = FALSE;
  if (hDib == nullptr) {
    KeptPictures().erase(key);
    hDib = LoadDibFromFile(hFile, &bReadError, &bNoMemory);
    if (hDib != nullptr && bStamped) KeepPicture(key, nSize, nSizeHigh, ftWrite, hDib);
  }
  ::CloseHandle(hFile);
  if (hDib == nullptr && (bReadError || bNoMemory)) {
    ShellMessageBox(CString(bNoMemory ? kNoMemoryForFile : kCannotReadFile) + strPath);
    *phTarget = nullptr;
    return FALSE;
  }
  *phTarget = hDib;
  if (phTarget == &m_hDib) BuildPalette();
  if (*phTarget == nullptr) {
    ShellMessageBox(kNotABitmap);
    return FALSE;
  }
  return TRUE;
}

void CMCBigPict::BuildPalette() {
  // A picture without a colour table is drawn without a palette.
  ReplaceDibPalette(&m_pPalette, m_hDib);
}

void CMCBigPict::SizeToPicture() {
  if (m_hDib == nullptr) return;
  const void* pHeader = ::GlobalLock(m_hDib);
  if (pHeader == nullptr) return;
  m_nWidth = GetDibWidth(pHeader);
  m_nHeight = GetDibHeight(pHeader);
  ::GlobalUnlock(m_hDib);
  // The client area holds the whole picture: the frame is the picture's
  // size plus the caption and borders.
  RECT rc = {0, 0, m_nWidth, m_nHeight};
  ::AdjustWindowRectEx(&rc, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
  const int nOuterWidth = rc.right - rc.left;
  const int nOuterHeight = rc.bottom - rc.top;
  SetWindowPos(nullptr, 0, 0, nOuterWidth, nOuterHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  SetWindowPos(nullptr, kMainWindowWidth - nOuterWidth, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CMCBigPict::DrawPicture(CDC* pDC, HGLOBAL hDib, int x, int y) {
  if (hDib == nullptr || pDC == nullptr) return;
  const RECT dest = {x, y, x + m_nWidth, y + m_nHeight};
  const RECT src = {0, 0, m_nWidth, m_nHeight};
  const int nOldMode = pDC->SetMapMode(MM_TEXT);
  DrawDibToDc(pDC->m_hDC, &dest, hDib, &src, m_pPalette != nullptr ? static_cast<HPALETTE>(*m_pPalette) : nullptr);
  pDC->SetMapMode(nOldMode);
}

BOOL CMCBigPict::OnEraseBkgnd(CDC* pDC) {
  const BOOL bResult = static_cast<BOOL>(Default());
  DrawPicture(pDC, m_hDib, 0, 0);
  return bResult;
}

void CMCBigPict::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

BOOL CMCBigPict::OnQueryNewPalette() {
  const int n = RealizeOwnPalette(FALSE);
  if (n != 0) Invalidate(TRUE);
  return n;
}

void CMCBigPict::OnPaletteChanged(CWnd* pFocusWnd) {
  if (pFocusWnd == this) return;
  RealizeOwnPalette(TRUE);
  Invalidate(TRUE);
}

LRESULT CMCBigPict::OnRealizePalette(WPARAM wParam, LPARAM) {
  if (m_hDib == nullptr || m_pPalette == nullptr) return 0;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return 0;
  if (RealizePaletteInMainWindow(pMain->m_hWnd, *m_pPalette, m_hWnd, reinterpret_cast<HWND>(wParam))) Invalidate(FALSE);
  return 0;
}

void CMCBigPict::OnSetFocus(CWnd* pOldWnd) {
  CMDIChildWnd::OnSetFocus(pOldWnd);
  // The media center stays the current stage while its picture is in front.
  if (CNavigatorLink* pNavigator = m_bInStage ? GetNavigator() : nullptr) pNavigator->RequestChoosingTopicReport();
}

LRESULT CMCBigPict::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  CString hint;
  hint.LoadString(MediaStatusHintId());
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void CMCBigPict::OnAssignmentHelp() {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
}
