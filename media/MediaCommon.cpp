// The media center's shared helpers (see MediaCommon.h).
#include "media/MediaCommon.h"

#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/ShellMessage.h"
#include "base/windows/SwitchView.h"

namespace {
MediaStageObserver g_stageObserver = nullptr;
// g_idsStatusHints: the media center's entry.
constexpr int kMediaHintSlot = 2;
}  // namespace

UINT MediaStatusHintId() {
  // The navigator fills the table when it opens; before that (the media
  // center opened before any assignment) the id is the same.
  const int id = g_idsStatusHints[kMediaHintSlot];
  return id != 0 ? static_cast<UINT>(id) : IDS_MEDIA_STATUS_HINT;
}

CString MediaFolder() {
  const CShellApp* pApp = GetShellApp();
  return pApp != nullptr ? GetMediaCenterFolder(pApp->Roots()) : CString();
}

bool CheckMediaFolder() {
  static bool s_bNamed = false;
  const CString folder = MediaFolder();
  if (folder.IsEmpty()) return false;
  static const char* const kParts[] = {"", "GRAPHICS\\WIN\\", "AUDIO\\", "VIDEO\\", "TEXT\\"};
  bool bWhole = true;
  for (const char* part : kParts) {
    const DWORD attrs = ::GetFileAttributesA(folder + part);
    bWhole = bWhole && attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  if (!bWhole && !s_bNamed) {
    s_bNamed = true;
    ShellMessageBox(CString("Cannot read the media folder:\r\n") + folder, MB_OK | MB_ICONEXCLAMATION);
  }
  return bWhole;
}

void MakeMediaTextFont(CFont& font, CDC* pDC) {
  LOGFONTA lf{};
  if (CShellFrame* pMain = GetShellFrame()) lf = pMain->m_lfText;
  // An 11.9-point cell, computed in double precision and cut toward zero.
  lf.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * (11.9 / 72));
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  font.CreateFontIndirect(&lf);
}

void ReportMediaStage(CFrameWnd* pFrame, int nStageGroup, int nStage) {
  CNavigatorLink* pNavigator = GetNavigator();
  if (pNavigator == nullptr) return;
  pNavigator->StageActivated(pFrame, nStageGroup, nStage);
  if (g_stageObserver != nullptr) g_stageObserver(pFrame, nStageGroup, nStage);
}

void SetMediaStageObserver(MediaStageObserver observer) { g_stageObserver = observer; }
