// The bitmap screens' shared helpers (see BitmapScreen.h).
#include "shell/app/BitmapScreen.h"

#include "platform/win32/media/media.h"
#include "shell/app/ClassroomApp.h"
#include "shell/common/Folders.h"

namespace {
// Gives the bitmap screens their common mouse, tooltip, sound and switching code. A screen passes
// its own spot table to both the hit test and the tooltip setup, so clicks and tips use the same
// rectangles. The tooltip must exist before tools are added.
constexpr UINT kTooltipDelayMs = 250;
}  // namespace

const ScreenHotSpot* FindHotSpot(const ScreenHotSpot* pSpots, size_t nSpots, POINT pt) {
  for (size_t i = 0; i < nSpots; ++i) {
    if (::PtInRect(&pSpots[i].rc, pt)) return &pSpots[i];
  }
  return nullptr;
}

void AddHotSpotTools(CToolTipCtrl& tip, CWnd* pView, const ScreenHotSpot* pSpots, size_t nSpots, UINT nFirstToolId) {
  UINT nToolId = nFirstToolId;
  for (size_t i = 0; i < nSpots; ++i) {
    if (pSpots[i].nTipId == 0) continue;
    // The id advances only for spots with a tip, so skipped spots leave no gap in the numbering.
    tip.AddTool(pView, pSpots[i].nTipId, &pSpots[i].rc, nToolId++);
  }
  tip.Activate(TRUE);
  tip.SetDelayTime(kTooltipDelayMs);
}

void RelayToTooltip(CToolTipCtrl& tip, CWnd* pView, const MSG* pMsg) {
  if (tip.m_hWnd == nullptr) return;
  switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      MSG copy = *pMsg;
      // The tools were registered with pView, so the copy must carry that window's handle to match
      // them.
      copy.hwnd = pView->m_hWnd;
      tip.RelayEvent(&copy);
      break;
    }
    default:
      break;
  }
}

void OpenBitmapScreen(CView* pFrom, CRuntimeClass* pViewClass) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pApp->m_pDeskTemplate == nullptr) return;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain != nullptr) pMain->LockWindowUpdate();
  // Set before the document opens, since the class travels through the application object and not
  // as an argument.
  pApp->m_pNextViewClass = pViewClass;
  pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  if (pMain != nullptr) pMain->UnlockWindowUpdate();
  // Sent, not posted, so the close is handled before this returns; callers should not use pFrom
  // afterwards.
  if (CFrameWnd* pFrame = pFrom->GetParentFrame()) pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PlayScreenSound(LPCTSTR lpszName) {
  ::sndPlaySound(nullptr, SND_ASYNC);
  const CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  const CString path = GetMediaCenterFolder(pApp->Roots()) + "AUDIO\\" + lpszName;
  ::sndPlaySound(path, SND_ASYNC);
}

LRESULT FillStatusHint(LPARAM lParam, UINT nHintId) {
  if (auto* pHint = reinterpret_cast<CString*>(lParam)) AfxLoadString(nHintId, *pHint);
  return 0;
}
