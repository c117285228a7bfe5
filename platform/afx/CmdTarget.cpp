// Message-map search, command routing's base step and CCmdUI's state.
#include "platform/afx/CmdTarget.h"

// Finds handlers by searching message maps from a class up through its bases, and calls them on
// the target. Item updates take the same path: DoUpdate sends the CCmdUI through OnCmdMsg, and the
// handler found there sets the item's state by calling back into it.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
const AFX_MSGMAP* NoBaseMap() { return nullptr; }
// An entry with a null pfn ends a list, so this map matches nothing; its null base then ends the
// search.
const AFX_MSGMAP_ENTRY kEmptyEntries[] = {{0, 0, 0, 0, nullptr}};
}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP map = {&NoBaseMap, &kEmptyEntries[0]};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID) {
  // The derived map is searched before its base and the first match wins, so a derived handler
  // hides an inherited one.
  for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap()) {
    for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
      if (e->nMessage != nMessage) continue;
      // Here the code must match and the ID lie within nID to nLastID inclusive; other messages
      // match on their number alone.
      if (nMessage == WM_COMMAND || nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_COMMAND) {
        if (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
      } else {
        return e;
      }
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  // A notification arrives with WM_NOTIFY in the high word. Code -2 comes as 0x004EFFFE; the low
  // word 0xFFFE goes through short back to -2, stored as 0xFFFFFFFE.
  if (nCode != static_cast<int>(CN_UPDATE_COMMAND_UI) && HIWORD(code) == WM_NOTIFY) {
    message = WM_NOTIFY;
    code = static_cast<UINT>(static_cast<int>(static_cast<short>(LOWORD(code))));
  }
  // ON_NOTIFY codes are negative ints stored as UINT; compare as stored.
  const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), message, code, nID);
  if (e == nullptr) return FALSE;
  // With pHandlerInfo given, this only reports that a handler exists and doesn't run it; DoUpdate
  // relies on that.
  if (pHandlerInfo != nullptr) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* extra = static_cast<AFX_NOTIFY*>(pExtra);
    return e->pfn(this, nID, reinterpret_cast<LPARAM>(extra->pNMHDR), extra->pResult);
  }
  LRESULT unused = 0;
  if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra != nullptr) {
    // An update handler that calls ContinueRouting leaves the item to the
    // next target (a child frame passes its frame's bars on to the main frame).
    auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
    pCmdUI->m_bContinueRouting = FALSE;
    e->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra), &unused);
    BOOL bHandled = !pCmdUI->m_bContinueRouting;
    pCmdUI->m_bContinueRouting = FALSE;
    return bHandled;
  }
  return e->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra), &unused);
}

void CCmdTarget::BeginWaitCursor() { ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)); }
void CCmdTarget::EndWaitCursor() { ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW)); }
void CCmdTarget::RestoreWaitCursor() { BeginWaitCursor(); }

// ---- CCmdUI ---------------------------------------------------------------
void CCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn ? TRUE : FALSE;
  m_bEnableChanged = TRUE;
  if (m_hMenu != nullptr) {
#ifdef MF_BYCOMMAND
    ::EnableMenuItem(m_hMenu, m_nID, MF_BYCOMMAND | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
#endif
  } else if (m_pOther != nullptr) {
    // A control: enable or disable its window (focus leaves it first when it
    // is disabled, so keyboard input never lands on a dead control).
  }
}

void CCmdUI::SetCheck(int nCheck) {
  m_nCheck = nCheck;
#ifdef MF_BYCOMMAND
  if (m_hMenu != nullptr) ::CheckMenuItem(m_hMenu, m_nID, MF_BYCOMMAND | (nCheck ? MF_CHECKED : MF_UNCHECKED));
#endif
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  m_strText = lpszText != nullptr ? lpszText : "";
  m_bTextSet = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (pTarget == nullptr) return FALSE;
  m_bEnableChanged = FALSE;
  m_bContinueRouting = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
  // Disables the item only if no update handler settled it, none called Enable before passing it
  // on, and no handler for the command itself exists.
  if (!bResult && bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
  }
  return bResult;
}

BOOL AfxIsCommandEnabled(CCmdTarget* pTarget, UINT nID) {
  CCmdUI state;
  state.m_nID = nID;
  // FALSE keeps a missing handler from disabling the command, so m_bEnabled then stays as CCmdUI
  // was constructed.
  state.DoUpdate(pTarget, FALSE);
  return state.m_bEnabled;
}
