// The pictures pane (see MedRPict.h).
#include "media/MedRPict.h"

#include "media/MCBigPict.h"
#include "media/MedDoc.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"

namespace {
}  // namespace

// Section by section; every section starts a new row (x 6 or 96, y 6 + 86
// times the row).
const MediaPictureRow MEDIA_PICTURE_TABLE[kMediaPictures] = {
    // FB
    {IDC_PICTURES_FB, "FB-LIB01", {6, 6}},
    {IDC_PICTURES_FB + 1, "FB-LIB02", {96, 6}},
    {IDC_PICTURES_FB + 2, "FB-LIB03", {6, 92}},
    {IDC_PICTURES_FB + 3, "FB-LIB04", {96, 92}},
    {IDC_PICTURES_FB + 4, "FB-LIB05", {6, 178}},
    // OB
    {IDC_PICTURES_OB, "OB-LIB01", {6, 264}},
    {IDC_PICTURES_OB + 1, "OB-LIB02", {96, 264}},
    {IDC_PICTURES_OB + 2, "OB-LIB03", {6, 350}},
    {IDC_PICTURES_OB + 3, "OB-LIB04", {96, 350}},
    {IDC_PICTURES_OB + 4, "OB-LIB05", {6, 436}},
    {IDC_PICTURES_OB + 5, "OB-LIB06", {96, 436}},
    {IDC_PICTURES_OB + 6, "OB-LIB07", {6, 522}},
    {IDC_PICTURES_OB + 7, "OB-LIB08", {96, 522}},
    // AI
    {IDC_PICTURES_AI, "AI-LIB01", {6, 608}},
    {IDC_PICTURES_AI + 1, "AI-LIB02", {96, 608}},
    {IDC_PICTURES_AI + 2, "AI-LIB03", {6, 694}},
    {IDC_PICTURES_AI + 3, "AI-LIB04", {96, 694}},
    {IDC_PICTURES_AI + 4, "AI-LIB05", {6, 780}},
    {IDC_PICTURES_AI + 5, "AI-LIB06", {96, 780}},
    {IDC_PICTURES_AI + 6, "AI-LIB07", {6, 866}},
    {IDC_PICTURES_AI + 7, "AI-LIB08", {96, 866}},
    // ST
    {IDC_PICTURES_ST, "ST-LIB01", {6, 952}},
    {IDC_PICTURES_ST + 1, "ST-LIB02", {96, 952}},
    {IDC_PICTURES_ST + 2, "ST-LIB03", {6, 1038}},
    {IDC_PICTURES_ST + 3, "ST-LIB04", {96, 1038}},
    {IDC_PICTURES_ST + 4, "ST-LIB05", {6, 1124}},
    {IDC_PICTURES_ST + 5, "ST-LIB06", {96, 1124}},
    // CE
    {IDC_PICTURES_CE, "CE-LIB01", {6, 1210}},
    {IDC_PICTURES_CE + 1, "CE-LIB02", {96, 1210}},
    {IDC_PICTURES_CE + 2, "CE-LIB03", {6, 1296}},
    {IDC_PICTURES_CE + 3, "CE-LIB04", {96, 1296}},
    {IDC_PICTURES_CE + 4, "CE-LIB05", {6, 1382}},
    {IDC_PICTURES_CE + 5, "CE-LIB06", {96, 1382}},
    // RI
    {IDC_PICTURES_RI, "RI-LIB01", {6, 1468}},
    {IDC_PICTURES_RI + 1, "RI-LIB02", {96, 1468}},
    {IDC_PICTURES_RI + 2, "RI-LIB03", {6, 1554}},
    {IDC_PICTURES_RI + 3, "RI-LIB04", {96, 1554}},
    {IDC_PICTURES_RI + 4, "RI-LIB05", {6, 1640}},
    {IDC_PICTURES_RI + 5, "RI-LIB06", {96, 1640}},
    {IDC_PICTURES_RI + 6, "RI-LIB07", {6, 1726}},
    {IDC_PICTURES_RI + 7, "RI-LIB08", {96, 1726}},
    {IDC_PICTURES_RI + 8, "RI-LIB09", {6, 1812}},
    // EV
    {IDC_PICTURES_EV, "EV-LIB02", {6, 1898}},
    {IDC_PICTURES_EV + 1, "EV-LIB03", {96, 1898}},
    {IDC_PICTURES_EV + 2, "EV-LIB04", {6, 1984}},
    {IDC_PICTURES_EV + 3, "EV-LIB05", {96, 1984}},
    {IDC_PICTURES_EV + 4, "EV-LIB06", {6, 2070}},
    {IDC_PICTURES_EV + 5, "EV-LIB07", {96, 2070}},
    // PS
    {IDC_PICTURES_PS, "PS-LIB01", {6, 2156}},
    {IDC_PICTURES_PS + 1, "PS-LIB02", {96, 2156}},
    {IDC_PICTURES_PS + 2, "PS-LIB03", {6, 2242}},
    {IDC_PICTURES_PS + 3, "PS-LIB04", {96, 2242}},
    {IDC_PICTURES_PS + 4, "PS-LIB05", {6, 2328}},
    {IDC_PICTURES_PS + 5, "PS-LIB06", {96, 2328}},
    // RF
    {IDC_PICTURES_RF, "RF-LIB01", {6, 2414}},
    {IDC_PICTURES_RF + 1, "RF-LIB02", {96, 2414}},
    // IN
    {IDC_PICTURES_IN, "IN-LIB01", {6, 2500}},
    {IDC_PICTURES_IN + 1, "IN-LIB02", {96, 2500}},
    {IDC_PICTURES_IN + 2, "IN-LIB03", {6, 2586}},
    {IDC_PICTURES_IN + 3, "IN-LIB04", {96, 2586}},
    // CI
    {IDC_PICTURES_CI, "CI-LIB01", {6, 2672}},
    {IDC_PICTURES_CI + 1, "CI-LIB02", {96, 2672}},
    {IDC_PICTURES_CI + 2, "CI-LIB03", {6, 2758}},
    {IDC_PICTURES_CI + 3, "CI-LIB04", {96, 2758}},
    {IDC_PICTURES_CI + 4, "CI-LIB05", {6, 2844}},
    {IDC_PICTURES_CI + 5, "CI-LIB06", {96, 2844}},
    // general
    {IDC_PICTURES_GENERAL, "bookmob", {6, 2930}},
    {IDC_PICTURES_GENERAL + 1, "camping", {96, 2930}},
    {IDC_PICTURES_GENERAL + 2, "carousel", {6, 3016}},
    {IDC_PICTURES_GENERAL + 3, "castle", {96, 3016}},
    {IDC_PICTURES_GENERAL + 4, "closer", {6, 3102}},
    {IDC_PICTURES_GENERAL + 5, "clothes", {96, 3102}},
    {IDC_PICTURES_GENERAL + 6, "control", {6, 3188}},
    {IDC_PICTURES_GENERAL + 7, "cropdust", {96, 3188}},
    {IDC_PICTURES_GENERAL + 8, "friend", {6, 3274}},
    {IDC_PICTURES_GENERAL + 9, "meeting", {96, 3274}},
    {IDC_PICTURES_GENERAL + 10, "fleabath", {6, 3360}},
    {IDC_PICTURES_GENERAL + 11, "freight", {96, 3360}},
    {IDC_PICTURES_GENERAL + 12, "grandma", {6, 3446}},
    {IDC_PICTURES_GENERAL + 13, "skaters", {96, 3446}},
    {IDC_PICTURES_GENERAL + 14, "inspirat", {6, 3532}},
    {IDC_PICTURES_GENERAL + 15, "irrigat", {96, 3532}},
    {IDC_PICTURES_GENERAL + 16, "kinetic", {6, 3618}},
    {IDC_PICTURES_GENERAL + 17, "kite", {96, 3618}},
    {IDC_PICTURES_GENERAL + 18, "landfill", {6, 3704}},
    {IDC_PICTURES_GENERAL + 19, "logging", {96, 3704}},
    {IDC_PICTURES_GENERAL + 20, "magic", {6, 3790}},
    {IDC_PICTURES_GENERAL + 21, "music", {96, 3790}},
    {IDC_PICTURES_GENERAL + 22, "neptune", {6, 3876}},
    {IDC_PICTURES_GENERAL + 23, "report", {96, 3876}},
    {IDC_PICTURES_GENERAL + 24, "pollinat", {6, 3962}},
    {IDC_PICTURES_GENERAL + 25, "pollutio", {96, 3962}},
    {IDC_PICTURES_GENERAL + 26, "rehears", {6, 4048}},
    {IDC_PICTURES_GENERAL + 27, "rose", {96, 4048}},
    {IDC_PICTURES_GENERAL + 28, "shoes", {6, 4134}},
    {IDC_PICTURES_GENERAL + 29, "sledding", {96, 4134}},
    {IDC_PICTURES_GENERAL + 30, "spider", {6, 4220}},
    {IDC_PICTURES_GENERAL + 31, "sports", {96, 4220}},
    {IDC_PICTURES_GENERAL + 32, "study", {6, 4306}},
    {IDC_PICTURES_GENERAL + 33, "colosseu", {96, 4306}},
    {IDC_PICTURES_GENERAL + 34, "thinking", {6, 4392}},
    {IDC_PICTURES_GENERAL + 35, "trees", {96, 4392}},
    {IDC_PICTURES_GENERAL + 36, "quelby", {6, 4478}},
    {IDC_PICTURES_GENERAL + 37, "waiting", {96, 4478}},
};

const UINT PICTURE_SPARE_IDS[kMediaPictureSpares] = {
    IDC_PICTURES_FB + 5, IDC_PICTURES_FB + 6, IDC_PICTURES_FB + 7, IDC_PICTURES_FB + 8, IDC_PICTURES_OB + 8,
    IDC_PICTURES_OB + 9, IDC_PICTURES_AI + 8, IDC_PICTURES_AI + 9, IDC_PICTURES_ST + 6, IDC_PICTURES_ST + 7,
    IDC_PICTURES_ST + 8, IDC_PICTURES_ST + 9, IDC_PICTURES_CE + 6, IDC_PICTURES_CE + 7, IDC_PICTURES_CE + 8,
    IDC_PICTURES_CE + 9, IDC_PICTURES_RI + 9, IDC_PICTURES_EV + 6, IDC_PICTURES_EV + 7, IDC_PICTURES_EV + 8,
    IDC_PICTURES_EV + 9, IDC_PICTURES_PS + 6, IDC_PICTURES_PS + 7, IDC_PICTURES_PS + 8, IDC_PICTURES_PS + 9,
    IDC_PICTURES_RF + 2, IDC_PICTURES_RF + 3, IDC_PICTURES_RF + 4, IDC_PICTURES_RF + 5, IDC_PICTURES_RF + 6,
    IDC_PICTURES_RF + 7, IDC_PICTURES_RF + 8, IDC_PICTURES_RF + 9, IDC_PICTURES_IN + 4, IDC_PICTURES_IN + 5,
    IDC_PICTURES_IN + 6, IDC_PICTURES_IN + 7, IDC_PICTURES_IN + 8, IDC_PICTURES_IN + 9, IDC_PICTURES_CI + 6,
    IDC_PICTURES_CI + 7, IDC_PICTURES_CI + 8, IDC_PICTURES_CI + 9};

// Where the pane opens in the stage of assignments 1 to 8: the first row
// of the assignment's section 6 pixels below the top.
const int MEDIA_PICTURE_SCROLL[8] = {0, 258, 602, 946, 1204, 1462, 1892, 2150};

IMPLEMENT_DYNCREATE(CMedRPict, CMediaRight)

BEGIN_MESSAGE_MAP(CMedRPict, CMediaRight)
  ON_MESSAGE(WM_BUILD_MEDIA_PANE, OnBuildPane)
  ON_MESSAGE(WM_OPEN_MEDIA_ITEM, OnOpenItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMedRPict::CMedRPict() : CMediaRight(IDD_MEDIA_PICTURES) {}

LRESULT CMedRPict::OnBuildPane(WPARAM, LPARAM) {
  const CString folder = MediaFolder() + "GRAPHICS\\WIN\\";
  // One read of the folder: thumbnails unchanged since they were last read
  // are copied from memory instead of being read and decoded again.
  CMediaItemButton::NoteFolderFiles(folder, "*.THP");
  // The items the pane shows once built (at the stage's scroll position,
  // or where it stands) read their thumbnails now; the others read theirs
  // when first painted, so the student waits for about a tenth of them.
  // A pane not yet given a height reads them all.
  int nShownTop = GetScrollY();
  const CMedDoc* pBuildDoc = GetMediaDoc();
  if (pBuildDoc != nullptr && pBuildDoc->m_nStageGroup != 0) {
    const CShellApp* pApp = GetShellApp();
    const int n = pApp != nullptr ? pApp->m_nCurrentAssignment : 0;
    nShownTop = n >= 1 && n <= 8 ? MEDIA_PICTURE_SCROLL[n - 1] : 0;
  }
  CRect shown;
  GetClientRect(&shown);
  const int nShownHeight = shown.Height();
  auto mayDefer = [&](const POINT& pt) {
    // A row's item and caption reach 86 pixels down; a row either side is
    // read as well, for a scroll position the range moves.
    constexpr int kRowSpan = 86;
    return nShownHeight > 0 && (pt.y + 2 * kRowSpan <= nShownTop || pt.y - kRowSpan >= nShownTop + nShownHeight);
  };
  const LRESULT result = BuildItemButtons(
      kMediaPictures,
      [&](int i, CPalette* pPalette) {
        const MediaPictureRow& row = MEDIA_PICTURE_TABLE[i];
        m_aItems[i].m_bMayDeferFace = mayDefer(row.pt);
        m_aItems[i].CreateFromFiles(row.nID, this, pPalette, folder + row.pszStem + ".THP", CString(), CString());
        m_aItems[i].m_bMayDeferFace = FALSE;
        return MediaItemPlace{row.nID, row.pt, m_aItems[i].m_hWnd};
      },
      [&] {
        // The buttons the pane does not use go, without each asking for
        // its place to be drawn again: the whole pane is drawn again once
        // the build ends. Those hidden by an earlier build are left alone.
        for (UINT nID : PICTURE_SPARE_IDS) {
          HWND hSpare = ::GetDlgItem(m_hWnd, static_cast<int>(nID));
          if (hSpare != nullptr && (::GetWindowLongA(hSpare, GWL_STYLE) & WS_VISIBLE))
            ::SetWindowPos(hSpare, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        }
        // In the stage the assignment's own pictures come first.
        const CMedDoc* pDoc = GetMediaDoc();
        if (pDoc != nullptr && pDoc->m_nStageGroup != 0) {
          const CShellApp* pApp = GetShellApp();
          const int n = pApp != nullptr ? pApp->m_nCurrentAssignment : 0;
          ScrollToY(n >= 1 && n <= 8 ? MEDIA_PICTURE_SCROLL[n - 1] : 0);
        }
      });
  // The stamps are only good for this build.
  CMediaItemButton::ForgetFolderFiles();
  return result;
}

CMCBigPict* CMedRPict::GetOpenPicture() const {
  return IsWindowStillOpen(RUNTIME_CLASS(CMCBigPict), m_pBigPict, m_hBigPict) ? m_pBigPict : nullptr;
}

LRESULT CMedRPict::OnOpenItem(WPARAM, LPARAM lParam) {
  const auto* pRequest = reinterpret_cast<const MediaItemRequest*>(lParam);
  if (pRequest == nullptr) return 0;
  if (CMCBigPict* pOpen = GetOpenPicture()) {
    pOpen->ReplacePicture(*pRequest);
  } else {
    m_pBigPict = new CMCBigPict;
    CMCBigPict* pNew = m_pBigPict;
    m_hBigPict = nullptr;
    if (!pNew->ShowPicture(*pRequest)) {
      // The window was never made: nothing deletes it but us.
      if (pNew->m_hWnd == nullptr) delete pNew;
      m_pBigPict = nullptr;
      return 0;
    }
    m_hBigPict = pNew->m_hWnd;
    const CMedDoc* pDoc = GetMediaDoc();
    if (pDoc != nullptr && pDoc->m_nStageGroup != 0) pNew->m_bInStage = TRUE;
  }
  if (CMCBigPict* pOpen = GetOpenPicture()) pOpen->BringWindowToTop();
  return 0;
}

void CMedRPict::OnDestroy() {
  if (CMCBigPict* pOpen = GetOpenPicture()) pOpen->SendMessage(WM_CLOSE, 0, 0);
  CMediaRight::OnDestroy();
}
