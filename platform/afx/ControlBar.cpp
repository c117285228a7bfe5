// CControlBar and CStatusBar: fixed layout, panes and their texts, idle
// update of indicator panes through CCmdUI, and drawing.
#include "platform/afx/ControlBar.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"

// Keeps a strip of text panes up to date for a frame window and passes on whatever a bar does not
// handle itself. At idle time the frame's message reaches OnIdleUpdateCmdUI, which calls the bar's
// OnUpdateCmdUI. The status bar then routes one CStatusCmdUI per indicator through the frame, and
// the handler's choices come back through SetPaneInfo and SetPaneText. Those two store into
// m_panes and invalidate only on a change, and OnPaint later draws from the same vector.
// m_pDockSite ties a bar to its frame and has to be cleared before the window or object goes.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CControlBar::CControlBar() = default;
// Covers a bar deleted while still docked, so that the frame is told before the object is gone.
// After a normal window destruction OnDestroy has already cleared m_pDockSite and nothing happens
// here.
CControlBar::~CControlBar() {
  if (m_pDockSite != nullptr) m_pDockSite->RemoveControlBar(this);
}

// Width 0 means the base has no width of its own to ask for; only the height counts.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, m_cyBar); }

void CControlBar::OnDestroy() {
  if (m_pDockSite != nullptr) {
    m_pDockSite->RemoveControlBar(this);
    // Cleared so that the destructor does not remove the bar a second time.
    m_pDockSite = nullptr;
  }
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // Only bars allocated with new may set m_bAutoDelete. The object is gone after this line, so
  // nothing may touch a member afterwards.
  if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // An undocked bar still gets updates, through the frame found above it in the window tree.
  // wParam carries the disable-if-no-handler flag, and a hidden bar skips the work.
  CFrameWnd* pTarget = m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
  if (pTarget != nullptr && IsWindowVisible()) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
  return 0;
}

// The bar's own message map comes first. What it leaves goes to the docked frame, or to the
// window's parent when there is none, and counts as handled whatever the frame answers.
BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  HWND hOwner = m_pDockSite != nullptr ? m_pDockSite->m_hWnd : ::GetParent(m_hWnd);
  if (hOwner == nullptr) return FALSE;
  ::SendMessageA(hOwner, WM_COMMAND, wParam, lParam);
  return TRUE;
}

// Same route as OnCommand, except that the frame's answer matters to the control that sent the
// notification, so it is handed back through pResult.
BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  HWND hOwner = m_pDockSite != nullptr ? m_pDockSite->m_hWnd : ::GetParent(m_hWnd);
  if (hOwner == nullptr) return FALSE;
  *pResult = ::SendMessageA(hOwner, WM_NOTIFY, wParam, lParam);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

// ---- CStatusBar -------------------------------------------------------------------
namespace {
// The status-pane form of CCmdUI: enabling shows or hides the pane text,
// SetText sets it.
class CStatusCmdUI : public CCmdUI {
 public:
  // Needs m_pOther and m_nIndex set by OnUpdateCmdUI. The pane's id and width are read first
  // because SetPaneInfo writes all three values; only the disabled bit changes. The text stays
  // stored, so enabling the pane shows it again.
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    auto* pBar = static_cast<CStatusBar*>(m_pOther);
    UINT id, style;
    int cx;
    pBar->GetPaneInfo(static_cast<int>(m_nIndex), id, style, cx);
    style = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    pBar->SetPaneInfo(static_cast<int>(m_nIndex), id, style, cx);
  }
  void SetText(LPCTSTR lpszText) override {
    CCmdUI::SetText(lpszText);
    static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
  }
};
const int kStatusHeight = 20;
}  // namespace

// Set here and not in Create, so a layout can ask for the height before the window exists.
CStatusBar::CStatusBar() { m_cyBar = kStatusHeight; }
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {

  // Only the alignment is remembered, and anything without the top bit counts as bottom.
  m_dwStyle = (dwStyle & CBRS_ALIGN_TOP) ? CBRS_ALIGN_TOP : CBRS_ALIGN_BOTTOM;
  AfxRegisterFrameworkClasses();
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  CRect rc(0, 0, 0, kStatusHeight);
  // Of the caller's style only WS_VISIBLE is kept, since the CBRS_ bits are meant for the bar and
  // not for the window. The width starts at 0 and is left to a later layout.
  if (!CWnd::CreateEx(0, cls, nullptr, (dwStyle & (WS_VISIBLE)) | WS_CHILD | WS_CLIPSIBLINGS, rc, pParentWnd, nID))
    return FALSE;
  // A stock object is shared by the system, so the bar does not own this font and never deletes
  // it.
  m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    static_cast<CFrameWnd*>(pParentWnd)->AddControlBar(this);
  return TRUE;
}

// Replaces all panes, texts included. Bad arguments answer FALSE and leave the old panes alone; a
// count of 0 empties the bar.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr)) return FALSE;
  m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
  for (int i = 0; i < nIDCount; ++i) {
    Pane& p = m_panes[static_cast<size_t>(i)];
    p.nID = lpIDArray[i];
    if (p.nID == ID_SEPARATOR) {
      // Only a separator in first place stretches, which makes it the message pane.
      p.nStyle = SBPS_NOBORDERS | (i == 0 ? SBPS_STRETCH : 0);
      p.cxText = 0;
    } else {
      // An indicator's width fits its string resource text.
      CString s;
      AfxLoadString(p.nID, s);
      p.strText = s;
      // An estimate of 7 pixels per character plus 4, not a measurement: "CAP" gives 3 * 7 + 4 =
      // 25.
      p.cxText = s.GetLength() * 7 + 4;
    }
  }
  if (m_hWnd != nullptr) Invalidate();
  return TRUE;
}

// With duplicate ids the leftmost pane wins; -1 means not found.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return (nIndex >= 0 && nIndex < static_cast<int>(m_panes.size())) ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0) return FALSE;
  // Lets a bar without indicators show a message: the first text set creates one stretching pane.
  // Any other index on an empty bar fails below.
  if (m_panes.empty() && nIndex == 0) m_panes.push_back(Pane{ID_SEPARATOR, SBPS_STRETCH, 0, CString()});
  if (nIndex >= static_cast<int>(m_panes.size())) return FALSE;
  Pane& p = m_panes[static_cast<size_t>(nIndex)];
  CString text = lpszNewText != nullptr ? lpszNewText : "";
  // Idle updates set the same text over and over; stopping here spares a repaint each time.
  if (p.strText == text) return TRUE;
  p.strText = text;
  if (bUpdate && m_hWnd != nullptr) {
    // The pane's whole column, the bar's edges above and below it included:
    // a bar that paints its text itself may reach past the pane's inner
    // rectangle (a second line's descenders), and whatever it drew there
    // must go with the old text.
    CRect r, client;
    GetItemRect(nIndex, &r);
    GetClientRect(&client);
    r.top = client.top;
    r.bottom = client.bottom;
    InvalidateRect(&r);
  }
  return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return CString();
  return m_panes[static_cast<size_t>(nIndex)].strText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  Pane& p = m_panes[static_cast<size_t>(nIndex)];
  // The id is not drawn, so changing it alone needs no repaint. A new width shifts the
  // neighbouring panes, which is why the whole bar is invalidated.
  BOOL changed = p.nStyle != nStyle || p.cxText != cxWidth;
  p.nID = nID;
  p.nStyle = nStyle;
  p.cxText = cxWidth;
  if (changed && m_hWnd != nullptr) Invalidate();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // Outputs are cleared first, so a bad index still gives the caller defined values.
  nID = nStyle = 0;
  cxWidth = 0;
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  const Pane& p = m_panes[static_cast<size_t>(nIndex)];
  nID = p.nID;
  nStyle = p.nStyle;
  cxWidth = p.cxText;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  // Panes sit left to right; the stretchy pane takes the space the fixed
  // ones leave; each has a 2-pixel gap.
  CRect client;
  GetClientRect(&client);
  int fixed = 0;
  // Each fixed pane takes cxText + 4 for itself and 2 for the gap. With a client width of 400, a
  // stretching pane and two indicators of 25, fixed is 62 and the stretching pane gets 400 - 62 -
  // 4 = 334. The panes then span 2 to 336, 338 to 367 and 369 to 398. The sum assumes a single
  // stretching pane; an index that matches no pane yields an empty rectangle.
  for (const Pane& p : m_panes)
    if (!(p.nStyle & SBPS_STRETCH)) fixed += p.cxText + 6;
  int x = 2;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    int cx = (p.nStyle & SBPS_STRETCH) ? std::max(0, client.Width() - fixed - 4) : p.cxText + 4;
    if (static_cast<int>(i) == nIndex) {
      *lpRect = CRect(x, 2, x + cx, client.bottom - 1);
      return;
    }
    x += cx + 2;
  }
  *lpRect = CRect();
}

// The huge width asks for all the room there is instead of a measured size.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, m_cyBar); }

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  state.m_pOther = this;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    state.m_nID = m_panes[i].nID;
    state.m_nIndex = static_cast<UINT>(i);
    // Separators stand for no command, so the message pane is left to SetPaneText.
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler && FALSE);
  }
}

// Background first, then frames and texts. A disabled pane keeps its border and loses only its
// text.
void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc.FillSolidRect(0, 0, client.Width(), 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldFont = m_hFont != nullptr ? ::SelectObject(dc.m_hDC, m_hFont) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < m_panes.size(); ++i) {
    CRect r;
    GetItemRect(static_cast<int>(i), &r);
    const Pane& p = m_panes[i];
    if (!(p.nStyle & SBPS_NOBORDERS))
      dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (!(p.nStyle & SBPS_DISABLED)) {
      CRect text = r;
      text.DeflateRect(2, 1);
      dc.DrawText(p.strText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  // The old font goes back before dc is destroyed at the end of the function.
  if (oldFont != nullptr) ::SelectObject(dc.m_hDC, oldFont);
}

// The stretching pane's width follows the client width and moves the panes after it, so a partial
// repaint would leave old borders behind.
void CStatusBar::OnSize(UINT, int, int) { Invalidate(); }

// The window text is the first pane's text.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam));
  return TRUE;
}
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  CString s = GetPaneText(0);
  int n = static_cast<int>(wParam);
  if (n <= 0 || lParam == 0) return 0;
  // wParam counts the terminator: with a buffer of 5 and the text "Ready", 4 characters are copied
  // and 4 is returned.
  int len = std::min(n - 1, s.GetLength());
  memcpy(reinterpret_cast<char*>(lParam), s.GetString(), static_cast<size_t>(len));
  reinterpret_cast<char*>(lParam)[len] = '\0';
  return len;
}
LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return GetPaneText(0).GetLength(); }

// WM_DESTROY and the idle update are not listed because the search goes on into CControlBar's
// table.
BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()
