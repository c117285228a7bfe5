// The media item button and its tables (see MediaItemButton.h).
#include "media/MediaItemButton.h"

#include <algorithm>
#include <climits>

#include "media/MedRPict.h"
#include "media/MediaPanes.h"
#include "shell/MainFrame.h"
#include "shell/TextUtils.h"

namespace {
constexpr int kItemWidth = 88;
constexpr int kItemHeight = 78;
constexpr char kNoCaption[] = "Noname yet";
}  // namespace

const PictureCaptionOffset PICTURE_CAPTION_OFFSETS[kPictureCaptionOffsets] = {
    {1163, 586}, {1173, 592}, {1183, 527}, {1193, 607}, {1203, 520},     {1213, 572},
    {1223, 517}, {1233, 542}, {1243, 552}, {1253, 507}, {1263, 467}, {INT_MAX, 357},
};

const MediaInterviewRow MEDIA_INTERVIEW_TABLE[kMediaInterviews] = {
    {1077, "1FB-LIB.THP", 1800, {6, 6}},    {1078, "1OB-LIB.THP", 1804, {96, 6}},
    {1079, "1AI-LIB.THP", 1801, {6, 92}},   {1080, "1ST-LIB.THP", 1807, {96, 92}},
    {1081, "1ST-LIB2.THP", 1808, {6, 178}}, {1082, "1CE-LIB.THP", 1802, {96, 178}},
    {1083, "1RI-LIB.THP", 1806, {6, 264}},  {1084, "1EV-LIB.THP", 1803, {96, 264}},
    {1059, "1PS-LIB.THP", 1805, {6, 350}},
};

const MediaExampleRow MEDIA_EXAMPLE_TABLE[kMediaExamples] = {
    {1077, 1822, 1, {6, 6}},
    {1078, 1820, 2, {96, 6}},
    {1079, 1823, 3, {6, 92}},
    {1080, 1821, 4, {96, 92}},
};

const MediaSoundRow MEDIA_SOUND_TABLE[kMediaSounds] = {
    {1077, 1840, "basketb.wav", {6, 6}},    {1078, 1841, "rainfor.wav", {96, 6}},
    {1060, 1842, "seashore.wav", {6, 92}},  {1354, 1843, "fire.wav", {96, 92}},
    {1355, 1844, "rollerc.wav", {6, 178}},  {1356, 1845, "orchest.wav", {96, 178}},
    {1357, 1846, "baseball.wav", {6, 264}}, {1358, 1847, "crash.wav", {96, 264}},
    {1359, 1848, "thunder.wav", {6, 350}},  {1360, 1849, "flight.wav", {96, 350}},
    {1361, 1850, "clock.wav", {6, 436}},    {1362, 1851, "nasa.wav", {96, 436}},
    {1363, 1852, "parade.wav", {6, 522}},   {1364, 1853, "playgrou.wav", {96, 522}},
    {1365, 1854, "subway.wav", {6, 608}},   {1366, 1855, "swimming.wav", {96, 608}},
    {1367, 1856, "taps.wav", {6, 694}},     {1368, 1857, "animals.wav", {96, 694}},
};

UINT PictureCaptionId(int nID) {
  for (const PictureCaptionOffset& row : PICTURE_CAPTION_OFFSETS)
    if (nID < row.nBelow) return static_cast<UINT>(nID + row.nAdd);
  return 0;
}

BEGIN_MESSAGE_MAP(CMediaItemButton, CDibButton)
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CMediaItemButton::LoadBitmapFiles(UINT nIDControl, CWnd* pParent, CPalette* pPalette, CString strUp,
                                       CString strDown, CString strAlternate) {
  if (!TakeOver(nIDControl, pParent)) return FALSE;
  m_strThumbPath = strUp;
  BOOL bUp = FALSE;
  if (!strUp.IsEmpty()) bUp = LoadDibFile(&m_hDibUp, strUp, pPalette);
  if (!strDown.IsEmpty()) LoadDibFile(&m_hDibDown, strDown, pPalette);
  if (!strAlternate.IsEmpty()) LoadDibFile(&m_hDibAlternate, strAlternate, pPalette);
  if (!bUp) return FALSE;
  SetItemFromId(nIDControl, pParent);
  SizeToItem();
  return TRUE;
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
  // captions line up.
  CDibButton::SizeToContent();
  if (m_hDibUp == nullptr) m_nWidth = m_nHeight = 0;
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
  // A 10-point caption; a long one runs to the button's edge.
  LOGFONTA lf{};
  if (CMainFrame* pMain = GetMainFrame()) lf = pMain->m_lfSans;
  lf.lfHeight = pDC->GetDeviceCaps(LOGPIXELSY) * 10 / 72;
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = pDC->SelectObject(&font);
  pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  const int nOldBk = pDC->SetBkMode(TRANSPARENT);
  CRect rc(0, m_nHeight + 1, client.right, client.bottom);
  // Left and top aligned, unwrapped and unclipped.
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
