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
    {1154, "FB-LIB01", {6, 6}},
    {1155, "FB-LIB02", {96, 6}},
    {1156, "FB-LIB03", {6, 92}},
    {1157, "FB-LIB04", {96, 92}},
    {1158, "FB-LIB05", {6, 178}},
    // OB
    {1163, "OB-LIB01", {6, 264}},
    {1164, "OB-LIB02", {96, 264}},
    {1165, "OB-LIB03", {6, 350}},
    {1166, "OB-LIB04", {96, 350}},
    {1167, "OB-LIB05", {6, 436}},
    {1168, "OB-LIB06", {96, 436}},
    {1169, "OB-LIB07", {6, 522}},
    {1170, "OB-LIB08", {96, 522}},
    // AI
    {1173, "AI-LIB01", {6, 608}},
    {1174, "AI-LIB02", {96, 608}},
    {1175, "AI-LIB03", {6, 694}},
    {1176, "AI-LIB04", {96, 694}},
    {1177, "AI-LIB05", {6, 780}},
    {1178, "AI-LIB06", {96, 780}},
    {1179, "AI-LIB07", {6, 866}},
    {1180, "AI-LIB08", {96, 866}},
    // ST
    {1183, "ST-LIB01", {6, 952}},
    {1184, "ST-LIB02", {96, 952}},
    {1185, "ST-LIB03", {6, 1038}},
    {1186, "ST-LIB04", {96, 1038}},
    {1187, "ST-LIB05", {6, 1124}},
    {1188, "ST-LIB06", {96, 1124}},
    // CE
    {1193, "CE-LIB01", {6, 1210}},
    {1194, "CE-LIB02", {96, 1210}},
    {1195, "CE-LIB03", {6, 1296}},
    {1196, "CE-LIB04", {96, 1296}},
    {1197, "CE-LIB05", {6, 1382}},
    {1198, "CE-LIB06", {96, 1382}},
    // RI
    {1203, "RI-LIB01", {6, 1468}},
    {1204, "RI-LIB02", {96, 1468}},
    {1205, "RI-LIB03", {6, 1554}},
    {1206, "RI-LIB04", {96, 1554}},
    {1207, "RI-LIB05", {6, 1640}},
    {1208, "RI-LIB06", {96, 1640}},
    {1209, "RI-LIB07", {6, 1726}},
    {1210, "RI-LIB08", {96, 1726}},
    {1211, "RI-LIB09", {6, 1812}},
    // EV
    {1213, "EV-LIB02", {6, 1898}},
    {1214, "EV-LIB03", {96, 1898}},
    {1215, "EV-LIB04", {6, 1984}},
    {1216, "EV-LIB05", {96, 1984}},
    {1217, "EV-LIB06", {6, 2070}},
    {1218, "EV-LIB07", {96, 2070}},
    // PS
    {1223, "PS-LIB01", {6, 2156}},
    {1224, "PS-LIB02", {96, 2156}},
    {1225, "PS-LIB03", {6, 2242}},
    {1226, "PS-LIB04", {96, 2242}},
    {1227, "PS-LIB05", {6, 2328}},
    {1228, "PS-LIB06", {96, 2328}},
    // RF
    {1233, "RF-LIB01", {6, 2414}},
    {1234, "RF-LIB02", {96, 2414}},
    // IN
    {1243, "IN-LIB01", {6, 2500}},
    {1244, "IN-LIB02", {96, 2500}},
    {1245, "IN-LIB03", {6, 2586}},
    {1246, "IN-LIB04", {96, 2586}},
    // CI
    {1253, "CI-LIB01", {6, 2672}},
    {1254, "CI-LIB02", {96, 2672}},
    {1255, "CI-LIB03", {6, 2758}},
    {1256, "CI-LIB04", {96, 2758}},
    {1257, "CI-LIB05", {6, 2844}},
    {1258, "CI-LIB06", {96, 2844}},
    // general
    {1263, "bookmob", {6, 2930}},
    {1264, "camping", {96, 2930}},
    {1265, "carousel", {6, 3016}},
    {1266, "castle", {96, 3016}},
    {1267, "closer", {6, 3102}},
    {1268, "clothes", {96, 3102}},
    {1269, "control", {6, 3188}},
    {1270, "cropdust", {96, 3188}},
    {1271, "friend", {6, 3274}},
    {1272, "meeting", {96, 3274}},
    {1273, "fleabath", {6, 3360}},
    {1274, "freight", {96, 3360}},
    {1275, "grandma", {6, 3446}},
    {1276, "skaters", {96, 3446}},
    {1277, "inspirat", {6, 3532}},
    {1278, "irrigat", {96, 3532}},
    {1279, "kinetic", {6, 3618}},
    {1280, "kite", {96, 3618}},
    {1281, "landfill", {6, 3704}},
    {1282, "logging", {96, 3704}},
    {1283, "magic", {6, 3790}},
    {1284, "music", {96, 3790}},
    {1285, "neptune", {6, 3876}},
    {1286, "report", {96, 3876}},
    {1287, "pollinat", {6, 3962}},
    {1288, "pollutio", {96, 3962}},
    {1289, "rehears", {6, 4048}},
    {1290, "rose", {96, 4048}},
    {1291, "shoes", {6, 4134}},
    {1292, "sledding", {96, 4134}},
    {1293, "spider", {6, 4220}},
    {1294, "sports", {96, 4220}},
    {1295, "study", {6, 4306}},
    {1296, "colosseu", {96, 4306}},
    {1297, "thinking", {6, 4392}},
    {1298, "trees", {96, 4392}},
    {1299, "quelby", {6, 4478}},
    {1300, "waiting", {96, 4478}},
};

const UINT PICTURE_SPARE_IDS[kMediaPictureSpares] = {
    1159, 1160, 1161, 1162, 1171, 1172, 1181, 1182, 1189, 1190, 1191, 1192, 1199, 1200, 1201,
    1202, 1212, 1219, 1220, 1221, 1222, 1229, 1230, 1231, 1232, 1235, 1236, 1237, 1238, 1239,
    1240, 1241, 1242, 1247, 1248, 1249, 1250, 1251, 1252, 1259, 1260, 1261, 1262,
};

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
  const LRESULT result = BuildItemButtons(
      kMediaPictures,
      [&](int i, CPalette* pPalette) {
        const MediaPictureRow& row = MEDIA_PICTURE_TABLE[i];
        m_aItems[i].CreateFromFiles(row.nID, this, pPalette, folder + row.pszStem + ".THP", CString(), CString());
        return MediaItemPlace{row.nID, row.pt};
      },
      [&] {
        for (UINT nID : PICTURE_SPARE_IDS)
          if (CWnd* pSpare = GetDlgItem(static_cast<int>(nID))) pSpare->ShowWindow(SW_HIDE);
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
