// The media item button and its tables (see MediaItemButton.h).
#include "media/MediaItemButton.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <string>
#include <vector>

#include "media/MedRPict.h"
#include "media/MediaPanes.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/PackedDib.h"
#include "base/TextUtils.h"

namespace {
// A file's identity as the last folder read saw it.
struct FileStamp {
  DWORD nSize = 0;
  FILETIME ftWrite{};
  bool operator==(const FileStamp& o) const {
    return nSize == o.nSize && ftWrite.dwLowDateTime == o.ftWrite.dwLowDateTime &&
           ftWrite.dwHighDateTime == o.ftWrite.dwHighDateTime;
  }
};
struct KeptFace {
  FileStamp stamp;
  std::vector<unsigned char> bytes;   // the packed DIB as the file gave it
};
// Keys: the full path in upper case. The pictures of the course CD do not
// change while the program runs; a file that does is read again when its
// size or last-write time differs (a rewrite of the same size within one
// step of the file system's clock would keep the old copy).
// A file as a folder's listing saw it, and which listing that was: only
// the entries of the current listing count (the others are files of an
// earlier one, kept so that listing the folder again allocates nothing).
struct NotedFile {
  FileStamp stamp;
  unsigned nListing = 0;
  // False when the listing took the file's name alone (see NoteFolderFiles):
  // its stamp is taken as it is read.
  bool bStamped = true;
};
unsigned g_nCurrentListing = 0;  // 0: none
std::unordered_map<std::string, NotedFile>& NotedFiles() {
  static std::unordered_map<std::string, NotedFile> files;
  return files;
}
// The current listing's entry of a file, or null.
const NotedFile* FindNoted(const std::string& key) {
  if (g_nCurrentListing == 0) return nullptr;
  const auto noted = NotedFiles().find(key);
  return noted != NotedFiles().end() && noted->second.nListing == g_nCurrentListing ? &noted->second : nullptr;
}
std::unordered_map<std::string, KeptFace>& KeptFaces() {
  static std::unordered_map<std::string, KeptFace> faces;
  return faces;
}
// The path with its ASCII letters in upper case, whatever the locale (the
// course's file names are ASCII).
std::string PathKey(LPCTSTR pszPath) {
  std::string key(pszPath);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}
// Whether a face read from a file of the folder (a key ending in a
// backslash) is kept.
bool KeepsFaceIn(const std::string& folderKey) {
  for (const auto& face : KeptFaces())
    if (face.first.compare(0, folderKey.size(), folderKey) == 0 &&
        face.first.find('\\', folderKey.size()) == std::string::npos)
      return true;
  return false;
}
// The size and last-write time of an open file; false when not known.
bool StampOfOpenFile(HANDLE hFile, FileStamp* pStamp) {
  DWORD high = 0;
  const DWORD size = ::GetFileSize(hFile, &high);
  if ((size == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) || high != 0) return false;
  FILETIME write{};
  if (!::GetFileTime(hFile, nullptr, nullptr, &write)) return false;
  pStamp->nSize = size;
  pStamp->ftWrite = write;
  return true;
}

constexpr int kItemWidth = 88;
constexpr int kItemHeight = 78;
constexpr char kNoCaption[] = "Noname yet";
}  // namespace

const PictureCaptionOffset PICTURE_CAPTION_OFFSETS[kPictureCaptionOffsets] = {
    {IDC_PICTURES_OB, IDS_PICTURES_FB - IDC_PICTURES_FB},      {IDC_PICTURES_AI, IDS_PICTURES_OB - IDC_PICTURES_OB},
    {IDC_PICTURES_ST, IDS_PICTURES_AI - IDC_PICTURES_AI},      {IDC_PICTURES_CE, IDS_PICTURES_ST - IDC_PICTURES_ST},
    {IDC_PICTURES_RI, IDS_PICTURES_CE - IDC_PICTURES_CE},      {IDC_PICTURES_EV, IDS_PICTURES_RI - IDC_PICTURES_RI},
    {IDC_PICTURES_PS, IDS_PICTURES_EV - IDC_PICTURES_EV},      {IDC_PICTURES_RF, IDS_PICTURES_PS - IDC_PICTURES_PS},
    {IDC_PICTURES_IN, IDS_PICTURES_RF - IDC_PICTURES_RF},      {IDC_PICTURES_CI, IDS_PICTURES_IN - IDC_PICTURES_IN},
    {IDC_PICTURES_GENERAL, IDS_PICTURES_CI - IDC_PICTURES_CI}, {INT_MAX, IDS_PICTURES_GENERAL - IDC_PICTURES_GENERAL},
};

const MediaInterviewRow MEDIA_INTERVIEW_TABLE[kMediaInterviews] = {
    {IDC_INTERVIEW1, "1FB-LIB.THP", IDS_INTERVIEW_LEARN_BY_EXAMPLE, {6, 6}},
    {IDC_INTERVIEW2, "1OB-LIB.THP", IDS_INTERVIEW_FOCUS_ON_OBJECTS, {96, 6}},
    {IDC_INTERVIEW3, "1AI-LIB.THP", IDS_INTERVIEW_USING_YOUR_LIFE, {6, 92}},
    {IDC_INTERVIEW4, "1ST-LIB.THP", IDS_INTERVIEW_TELL_AND_DESCRIBE, {96, 92}},
    {IDC_INTERVIEW5, "1ST-LIB2.THP", IDS_INTERVIEW_WRITING_FREELY, {6, 178}},
    {IDC_INTERVIEW6, "1CE-LIB.THP", IDS_INTERVIEW_WRITING_AND_PLAY, {96, 178}},
    {IDC_INTERVIEW7, "1RI-LIB.THP", IDS_INTERVIEW_IDEA_BEGINNINGS, {6, 264}},
    {IDC_INTERVIEW8, "1EV-LIB.THP", IDS_INTERVIEW_WHY_WRITE, {96, 264}},
    {IDC_INTERVIEW9, "1PS-LIB.THP", IDS_INTERVIEW_ENDLESS_PICTURES, {6, 350}},
};

const MediaExampleRow MEDIA_EXAMPLE_TABLE[kMediaExamples] = {
    {IDC_EXAMPLE_ITEM1, IDS_EXAMPLE_FIRST_BIOGRAPHY, 1, {6, 6}},
    {IDC_EXAMPLE_ITEM2, IDS_EXAMPLE_AUTOBIOGRAPHY, 2, {96, 6}},
    {IDC_EXAMPLE_ITEM3, IDS_EXAMPLE_STORY, 3, {6, 92}},
    {IDC_EXAMPLE_ITEM4, IDS_EXAMPLE_CAUSE_EFFECT, 4, {96, 92}},
};

const MediaSoundRow MEDIA_SOUND_TABLE[kMediaSounds] = {
    {IDC_SOUND1, IDS_SOUND_BASKETBALL_GAME, "basketb.wav", {6, 6}},
    {IDC_SOUND2, IDS_SOUND_RAIN_FOREST, "rainfor.wav", {96, 6}},
    {IDC_SOUND3, IDS_SOUND_SEASHORE, "seashore.wav", {6, 92}},
    {IDC_SOUND4, IDS_SOUND_FIREFIGHTERS, "fire.wav", {96, 92}},
    {IDC_SOUND5, IDS_SOUND_ROLLER_COASTER, "rollerc.wav", {6, 178}},
    {IDC_SOUND6, IDS_SOUND_ORCHESTRA_TUNING, "orchest.wav", {96, 178}},
    {IDC_SOUND7, IDS_SOUND_BASEBALL_HOMERUN, "baseball.wav", {6, 264}},
    {IDC_SOUND8, IDS_SOUND_CRASH, "crash.wav", {96, 264}},
    {IDC_SOUND9, IDS_SOUND_THUNDERSTORM, "thunder.wav", {6, 350}},
    {IDC_SOUND10, IDS_SOUND_FLIGHT_CHECK, "flight.wav", {96, 350}},
    {IDC_SOUND11, IDS_SOUND_GRANDFATHER_CLOCK, "clock.wav", {6, 436}},
    {IDC_SOUND12, IDS_SOUND_NASA_COUNTDOWN, "nasa.wav", {96, 436}},
    {IDC_SOUND13, IDS_SOUND_PARADE, "parade.wav", {6, 522}},
    {IDC_SOUND14, IDS_SOUND_PLAYGROUND, "playgrou.wav", {96, 522}},
    {IDC_SOUND15, IDS_SOUND_SUBWAY, "subway.wav", {6, 608}},
    {IDC_SOUND16, IDS_SOUND_SWIMMING, "swimming.wav", {96, 608}},
    {IDC_SOUND17, IDS_SOUND_TAPS, "taps.wav", {6, 694}},
    {IDC_SOUND18, IDS_SOUND_WILD_ANIMALS, "animals.wav", {96, 694}},
};

UINT PictureCaptionId(int nID) {
  for (const PictureCaptionOffset& row : PICTURE_CAPTION_OFFSETS)
    if (nID < row.nBelow) return static_cast<UINT>(nID + row.nAdd);
  return 0;
}

namespace {
// Posted by a button to itself: read its put-off face the ordinary way,
// which reports a file that will not read.
constexpr UINT kLoadMediaFaceNow = WM_APP + 0x51;
}  // namespace

BEGIN_MESSAGE_MAP(CMediaItemButton, CDibButton)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_PAINT()
  ON_MESSAGE(kLoadMediaFaceNow, OnLoadFaceNow)
END_MESSAGE_MAP()

BOOL CMediaItemButton::LoadBitmapFiles(UINT nIDControl, CWnd* pParent, CPalette* pPalette, CString strUp,
                                       CString strDown, CString strAlternate) {
  if (!TakeOver(nIDControl, pParent)) return FALSE;
  m_strThumbPath = strUp;
  m_bFaceDeferred = FALSE;
  m_bFaceLoadPosted = FALSE;
  BOOL bUp = FALSE;
  if (!strUp.IsEmpty()) bUp = LoadFaceByFile(&m_hDibUp, strUp, pPalette);
  if (!strDown.IsEmpty()) LoadFaceByFile(&m_hDibDown, strDown, pPalette);
  if (!strAlternate.IsEmpty()) LoadFaceByFile(&m_hDibAlternate, strAlternate, pPalette);
  if (!bUp) return FALSE;
  SetItemFromId(nIDControl, pParent);
  SizeToItem();
  return TRUE;
}

void CMediaItemButton::NoteFolderFiles(const CString& strFolder, LPCTSTR lpszPattern) {
  std::unordered_map<std::string, NotedFile>& files = NotedFiles();
  if (++g_nCurrentListing == 0) {
    // The count came round: no entry may pass for the new listing.
    files.clear();
    g_nCurrentListing = 1;
  }
  std::string key = PathKey(strFolder);
  const size_t nFolder = key.size();
  if (!KeepsFaceIn(key)) {
    // No face of the folder is kept (a session's first build): every file
    // named is read from disk anyway, and stamped as it is read, so the
    // listing takes the names alone. Reading every entry's size and time
    // (a look-up of each) was about half of a first build's own work.
    struct Noting {
      std::string* pKey;
      size_t nFolder;
    } noting{&key, nFolder};
    KernelListFolderNames(
        strFolder + lpszPattern,
        [](LPCSTR lpName, BOOL bFolder, void* pContext) {
          if (bFolder) return;
          auto* pNoting = static_cast<Noting*>(pContext);
          pNoting->pKey->resize(pNoting->nFolder);
          *pNoting->pKey += PathKey(lpName);
          NotedFile& noted = NotedFiles()[*pNoting->pKey];
          noted.stamp = FileStamp{};
          noted.bStamped = false;
          noted.nListing = g_nCurrentListing;
        },
        &noting);
    return;
  }
  WIN32_FIND_DATAA fd;
  HANDLE hFind = ::FindFirstFileA(strFolder + lpszPattern, &fd);
  if (hFind == INVALID_HANDLE_VALUE) return;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    key.resize(nFolder);
    key += PathKey(fd.cFileName);
    NotedFile& noted = files[key];
    noted.stamp.nSize = fd.nFileSizeLow;
    noted.stamp.ftWrite = fd.ftLastWriteTime;
    noted.bStamped = true;
    noted.nListing = g_nCurrentListing;
  } while (::FindNextFileA(hFind, &fd));
  ::FindClose(hFind);
}

void CMediaItemButton::ForgetFolderFiles() {
  if (++g_nCurrentListing == 0) {
    NotedFiles().clear();
    g_nCurrentListing = 1;
  }
}

namespace {
// Larger files than this are no thumbnails: read the ordinary way.
constexpr DWORD kMaxThumbnailFileSize = 1024 * 1024;

// A thumbnail read in one piece: every byte in one read, made into a face.
// `nKnownSize` is the size the folder's listing gave just before (0: not
// known, asked of the file). `pStamp` (or null): set to the open file's
// size and time, for a file no listing stamped (left as it is when they
// cannot be had). Null when any of it fails, or the file is not that size
// any more: the caller then reads it the ordinary way, which also says
// what went wrong.
HGLOBAL ReadThumbnailFile(const CString& strPath, DWORD nKnownSize, FileStamp* pStamp = nullptr) {
  HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return nullptr;
  HGLOBAL hDib = nullptr;
  DWORD high = 0;
  FileStamp opened;
  const bool bStamped = pStamp != nullptr && StampOfOpenFile(hFile, &opened);
  if (bStamped) *pStamp = opened;
  const DWORD length = nKnownSize != 0 ? nKnownSize : bStamped ? opened.nSize : ::GetFileSize(hFile, &high);
  if (high == 0 && length != INVALID_FILE_SIZE && length <= kMaxThumbnailFileSize) {
    // One buffer for every thumbnail the program reads (on the window
    // thread only), so reading a pane's files allocates and clears nothing
    // but the faces themselves.
    static std::vector<unsigned char> bytes;
    if (bytes.size() < length) bytes.resize(length);
    DWORD got = 0;
    // A file that grew since the listing still reads as a whole picture
    // only when its header says so; its new size and time make the next
    // build read it again.
    if (::ReadFile(hFile, bytes.data(), length, &got, nullptr) && got == length)
      hDib = LoadDibFromMemory(bytes.data(), length);
  }
  ::CloseHandle(hFile);
  return hDib;
}
}  // namespace

namespace {
// Keeps a copy of the face just read from `key`'s file, as the listing
// stamped the file; a face that cannot be kept drops the old copy.
void KeepMediaFace(const std::string& key, const FileStamp& stamp, HGLOBAL hFace) {
  std::unordered_map<std::string, KeptFace>& faces = KeptFaces();
  const SIZE_T nSize = hFace != nullptr ? ::GlobalSize(hFace) : 0;
  const void* pFace = nSize != 0 ? ::GlobalLock(hFace) : nullptr;
  const auto old = faces.find(key);
  if (pFace == nullptr) {
    if (old != faces.end()) faces.erase(old);
    return;
  }
  // A face read again replaces the one kept in place (its memory reused).
  KeptFace& face = old != faces.end() ? old->second : faces[key];
  face.stamp = stamp;
  face.bytes.assign(static_cast<const unsigned char*>(pFace), static_cast<const unsigned char*>(pFace) + nSize);
  ::GlobalUnlock(hFace);
}
}  // namespace

BOOL CMediaItemButton::LoadThumbnail(HGLOBAL* phSlot, const CString& strPath, CPalette* pPalette, DWORD nKnownSize) {
  HGLOBAL hDib = ReadThumbnailFile(strPath, nKnownSize);
  if (hDib == nullptr) return LoadDibFile(phSlot, strPath, pPalette);
  if (*phSlot != nullptr) ::GlobalFree(*phSlot);
  *phSlot = hDib;
  m_pPalette = pPalette;
  return TRUE;
}

BOOL CMediaItemButton::LoadFaceByFile(HGLOBAL* phSlot, const CString& strPath, CPalette* pPalette) {
  const std::string key = PathKey(strPath);
  const NotedFile* noted = FindNoted(key);
  if (noted == nullptr) return LoadThumbnail(phSlot, strPath, pPalette, 0);
  // Named by a listing that took names alone: no face of its folder is
  // kept, and the file's stamp is taken as it is read.
  const bool bStamped = noted->bStamped;
  std::unordered_map<std::string, KeptFace>& faces = KeptFaces();
  const auto kept = bStamped ? faces.find(key) : faces.end();
  if (kept != faces.end() && kept->second.stamp == noted->stamp && !kept->second.bytes.empty()) {
    const std::vector<unsigned char>& bytes = kept->second.bytes;
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* pCopy = hCopy != nullptr ? ::GlobalLock(hCopy) : nullptr;
    if (pCopy != nullptr) {
      std::memcpy(pCopy, bytes.data(), bytes.size());
      ::GlobalUnlock(hCopy);
      if (*phSlot != nullptr) ::GlobalFree(*phSlot);
      *phSlot = hCopy;
      m_pPalette = pPalette;
      return TRUE;
    }
    if (hCopy != nullptr) ::GlobalFree(hCopy);
    // Out of memory for the copy: the file is read as before.
  }
  if (m_bMayDeferFace && phSlot == &m_hDibUp) {
    // Read when first painted; an older face of the file is out of date.
    if (*phSlot != nullptr) ::GlobalFree(*phSlot);
    *phSlot = nullptr;
    m_bFaceDeferred = TRUE;
    m_bDeferredStampKnown = bStamped;
    m_nDeferredSize = noted->stamp.nSize;
    m_ftDeferredWrite = noted->stamp.ftWrite;
    m_pPalette = pPalette;
    return TRUE;
  }
  // Reading may show a message box, whose messages may build a pane again
  // and change both tables: the stamp is copied and the kept face looked up
  // again afterwards. A file the listing did not stamp is stamped as it is
  // read; one that cannot be keeps the empty stamp, which no file's
  // matches, and is read again at the next build.
  FileStamp stamp = noted->stamp;
  BOOL bRead = FALSE;
  if (bStamped) {
    bRead = LoadThumbnail(phSlot, strPath, pPalette, stamp.nSize);
  } else if (HGLOBAL hDib = ReadThumbnailFile(strPath, 0, &stamp)) {
    if (*phSlot != nullptr) ::GlobalFree(*phSlot);
    *phSlot = hDib;
    m_pPalette = pPalette;
    bRead = TRUE;
  } else {
    bRead = LoadDibFile(phSlot, strPath, pPalette);  // says what went wrong
  }
  KeepMediaFace(key, stamp, bRead ? *phSlot : nullptr);
  return bRead;
}

void CMediaItemButton::LoadDeferredFace(bool bQuiet) {
  if (!m_bFaceDeferred) return;
  m_bFaceDeferred = FALSE;
  FileStamp stamp;
  stamp.nSize = m_nDeferredSize;
  stamp.ftWrite = m_ftDeferredWrite;
  HGLOBAL hDib = ReadThumbnailFile(m_strThumbPath, 0, m_bDeferredStampKnown ? nullptr : &stamp);
  if (hDib == nullptr && bQuiet) {
    // Reported outside the paint; the button shows no face meanwhile.
    m_bFaceLoadPosted = TRUE;
    PostMessage(kLoadMediaFaceNow, 0, 0);
    return;
  }
  if (hDib != nullptr) {
    if (m_hDibUp != nullptr) ::GlobalFree(m_hDibUp);
    m_hDibUp = hDib;
  } else if (!LoadThumbnail(&m_hDibUp, m_strThumbPath, m_pPalette, 0)) {
    return;
  }
  // Kept under the listing's stamp: a file changed since then differs from
  // the next listing and is read again then.
  KeepMediaFace(PathKey(m_strThumbPath), stamp, m_hDibUp);
  m_nWidth = m_nHeight = 0;
  if (const void* pFace = m_hDibUp != nullptr ? ::GlobalLock(m_hDibUp) : nullptr) {
    m_nWidth = GetDibWidth(pFace);
    m_nHeight = GetDibHeight(pFace);
    ::GlobalUnlock(m_hDibUp);
  }
}

void CMediaItemButton::OnPaint() {
  LoadDeferredFace(true);
  Default();
}

LRESULT CMediaItemButton::OnLoadFaceNow(WPARAM, LPARAM) {
  // A later build may have loaded the button again meanwhile.
  if (!m_bFaceLoadPosted) return 0;
  m_bFaceLoadPosted = FALSE;
  m_bFaceDeferred = TRUE;
  LoadDeferredFace(false);
  Invalidate(TRUE);
  return 0;
}

BOOL CMediaItemButton::CreateFromResources(UINT nIDControl, CWnd* pParent, CPalette* pPalette, UINT nIDUp,
                                           UINT nIDDown, UINT nIDAlternate) {
  if (!TakeOver(nIDControl, pParent)) return FALSE;
  BOOL bUp = FALSE;
  if (nIDUp != 0) bUp = LoadDibResource(&m_hDibUp, nIDUp, pPalette);
  if (nIDDown != 0) LoadDibResource(&m_hDibDown, nIDDown, pPalette);
  if (nIDAlternate != 0) LoadDibResource(&m_hDibAlternate, nIDAlternate, pPalette);
  if (!bUp) return FALSE;
  SetItemFromId(nIDControl, pParent);
  SizeToItem();
  return TRUE;
}

void CMediaItemButton::SizeToContent() {
  // The face's own size is drawn; the item is always the same size, so the
  // captions line up. The window is sized once, straight to the item's size
  // (not first to the face's, as a plain picture button is).
  m_nWidth = m_nHeight = 0;
  if (const void* pFace = m_hDibUp != nullptr ? ::GlobalLock(m_hDibUp) : nullptr) {
    m_nWidth = GetDibWidth(pFace);
    m_nHeight = GetDibHeight(pFace);
    ::GlobalUnlock(m_hDibUp);
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, kItemWidth, kItemHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CMediaItemButton::SetItemFromId(UINT nIDControl, CWnd* pParent) {
  UINT nCaption = 0;
  m_strSoundFile.Empty();
  if (pParent == nullptr) return;
  if (pParent->IsKindOf(RUNTIME_CLASS(CMedRPict))) {
    m_bPicture = TRUE;
    nCaption = PictureCaptionId(static_cast<int>(nIDControl));
  } else if (pParent->IsKindOf(RUNTIME_CLASS(CMedRAud))) {
    m_bSound = TRUE;
    for (const MediaSoundRow& row : MEDIA_SOUND_TABLE)
      if (row.nID == nIDControl) {
        nCaption = row.nCaption;
        m_strSoundFile = row.pszWave;
      }
  } else if (pParent->IsKindOf(RUNTIME_CLASS(CMedRInterview))) {
    m_bInterview = TRUE;
    for (const MediaInterviewRow& row : MEDIA_INTERVIEW_TABLE)
      if (row.nID == nIDControl) nCaption = row.nCaption;
  } else if (pParent->IsKindOf(RUNTIME_CLASS(CMedRExam))) {
    m_bExample = TRUE;
    for (const MediaExampleRow& row : MEDIA_EXAMPLE_TABLE)
      if (row.nID == nIDControl) nCaption = row.nCaption;
  }
  m_strCaption.Empty();
  if (nCaption != 0) m_strCaption.LoadString(nCaption);
}

void CMediaItemButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDibButton::DrawItem(lpDIS);
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect client;
  GetClientRect(&client);
  const CString caption = m_strCaption.IsEmpty() ? CString(kNoCaption) : m_strCaption;
  const int nOldMap = pDC->SetMapMode(MM_TEXT);
  // A 10-point caption.
  LOGFONTA lf{};
  if (CShellFrame* pMain = GetShellFrame()) lf = pMain->m_lfSans;
  lf.lfHeight = pDC->GetDeviceCaps(LOGPIXELSY) * 10 / 72;
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = pDC->SelectObject(&font);
  pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  const int nOldBk = pDC->SetBkMode(TRANSPARENT);
  // Left and top aligned under the picture on one line, unclipped: a caption
  // wider than the button runs to its edge, where the button's window ends
  // it. The course's own captions are kept short enough to fit.
  CRect rc(0, m_nHeight + 1, client.right, client.bottom);
  pDC->DrawText(caption, &rc, DT_NOCLIP);
  pDC->SetMapMode(nOldMap);
  pDC->SetBkMode(nOldBk);
  pDC->SelectObject(pOldFont);
}

void CMediaItemButton::OnLButtonDblClk(UINT, CPoint) {
  MediaItemRequest* pRequest = nullptr;
  LPARAM lParam = 0;
  if (m_bPicture) {
    pRequest = new MediaItemRequest{new CString(GetNameWithoutExtension(m_strThumbPath) + ".BMP"),
                                    new CString(m_strCaption)};
  } else if (m_bSound) {
    lParam = reinterpret_cast<LPARAM>(&m_strSoundFile);
  } else if (m_bInterview) {
    pRequest = new MediaItemRequest{new CString(GetNameWithoutExtension(m_strThumbPath) + ".MOV"),
                                    new CString(m_strCaption)};
  } else if (m_bExample) {
    // "...\TEXT\TEXT.BMP" less its extension and the last four characters:
    // the examples folder with its backslash.
    CString folder = GetNameWithoutExtension(m_strThumbPath);
    folder = folder.Left(std::max(0, folder.GetLength() - 4));
    pRequest = new MediaItemRequest{new CString(folder), new CString(m_strCaption)};
  }
  if (pRequest != nullptr) lParam = reinterpret_cast<LPARAM>(pRequest);
  if (lParam != 0)
    if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_OPEN_MEDIA_ITEM, 0, lParam);
  if (pRequest != nullptr) {
    delete pRequest->pPath;
    delete pRequest->pCaption;
    delete pRequest;
  }
  Default();
}
