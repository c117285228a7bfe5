// The entry forms' base (see EFormView.h).
#include "bibliography/windows/EFormView.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"

// Backs the entry forms with the work they share: key handling, scrolling, edit commands and data
// exchange. Keys pass through PreTranslateMessage first, where Tab moves the focus and then
// scrolls the form after it, and the page keys become WM_VSCROLL messages. Every scrolling path
// ends in ScrollFormTo, which clamps the position and moves the controls; the window's own
// vertical scroll bar holds the only record of that position. The edit commands act on whatever
// window has the focus, and their update handlers enable them only for an edit control. The
// exchange helpers run from a form's DoDataExchange, in the direction its CDataExchange gives.
IMPLEMENT_DYNAMIC(CEFormView, CFormView)

BEGIN_MESSAGE_MAP(CEFormView, CFormView)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_COMMAND(IDC_BIB_REVISED, OnRevisedEdition)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const CString g_strRevisedEdition = "Rev. ed.";

// These const arrays are visible to the form classes only because the header declares them extern;
// a const at file scope is otherwise local to its file. Entry i of a last-name array and entry i
// of its first-name array are the two controls of one row, so both must keep the same order.
const int kAuthorLastIds[4] = {IDC_BIB_AUTHOR1_LAST, IDC_BIB_AUTHOR2_LAST, IDC_BIB_AUTHOR3_LAST, IDC_BIB_AUTHOR4_LAST},
          kAuthorFirstIds[4] = {IDC_BIB_AUTHOR1_FIRST, IDC_BIB_AUTHOR2_FIRST, IDC_BIB_AUTHOR3_FIRST, IDC_BIB_AUTHOR4_FIRST};
const int kEditorLastIds[4] = {IDC_BIB_EDITOR1_LAST, IDC_BIB_EDITOR2_LAST, IDC_BIB_EDITOR3_LAST, IDC_BIB_EDITOR4_LAST},
          kEditorFirstIds[4] = {IDC_BIB_EDITOR1_FIRST, IDC_BIB_EDITOR2_FIRST, IDC_BIB_EDITOR3_FIRST,
                                IDC_BIB_EDITOR4_FIRST};
const int kTranslatorLastIds[4] = {IDC_BIB_TRANSLATOR1_LAST, IDC_BIB_TRANSLATOR2_LAST, IDC_BIB_TRANSLATOR3_LAST,
                                   IDC_BIB_TRANSLATOR4_LAST},
          kTranslatorFirstIds[4] = {IDC_BIB_TRANSLATOR1_FIRST, IDC_BIB_TRANSLATOR2_FIRST, IDC_BIB_TRANSLATOR3_FIRST,
                                    IDC_BIB_TRANSLATOR4_FIRST};
const int kBookAuthorLastIds[4] = {IDC_BIB_BOOK_AUTHOR1_LAST, IDC_BIB_BOOK_AUTHOR2_LAST, IDC_BIB_BOOK_AUTHOR3_LAST,
                                   IDC_BIB_BOOK_AUTHOR4_LAST},
          kBookAuthorFirstIds[4] = {IDC_BIB_BOOK_AUTHOR1_FIRST, IDC_BIB_BOOK_AUTHOR2_FIRST, IDC_BIB_BOOK_AUTHOR3_FIRST,
                                    IDC_BIB_BOOK_AUTHOR4_FIRST};
const int kProducerLastIds[2] = {IDC_BIB_PRODUCER1_LAST, IDC_BIB_PRODUCER2_LAST},
          kProducerFirstIds[2] = {IDC_BIB_PRODUCER1_FIRST, IDC_BIB_PRODUCER2_FIRST};
const int kDirectorLastIds[2] = {IDC_BIB_DIRECTOR1_LAST, IDC_BIB_DIRECTOR2_LAST},
          kDirectorFirstIds[2] = {IDC_BIB_DIRECTOR1_FIRST, IDC_BIB_DIRECTOR2_FIRST};
const int kPerformerLastIds[2] = {IDC_BIB_PERFORMER1_LAST, IDC_BIB_PERFORMER2_LAST},
          kPerformerFirstIds[2] = {IDC_BIB_PERFORMER1_FIRST, IDC_BIB_PERFORMER2_FIRST};

namespace {

// The focus window when it is an edit control (its class name, read into
// six characters, is "edit" in any case).
HWND FocusedEdit() {
  HWND hFocus = ::GetFocus();
  if (hFocus == nullptr) return nullptr;
  // Six bytes hold five characters and the terminator, one more than "edit" needs. A longer class
  // name such as "EditBox" is cut to "EditB" and so does not pass for an edit control.
  char name[6] = {};
  ::GetClassNameA(hFocus, name, sizeof name);
  return lstrcmpiA(name, "edit") == 0 ? hFocus : nullptr;
}

bool HasSelection(HWND hEdit) {
  DWORD start = 0, end = 0;
  ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // EM_GETSEL reports equal start and end positions for a bare caret.
  return start != end;
}

void SendToFocus(UINT message) {
  if (HWND h = ::GetFocus()) ::SendMessageA(h, message, 0, 0);
}
}  // namespace

CEFormView::CEFormView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

// Returns null when the view has no document or one of another class, so callers must test the
// result before using it.
CBibDoc* CEFormView::GetBibDoc() const {
  CDocument* pDoc = m_pDocument;
  return pDoc != nullptr && pDoc->IsKindOf(RUNTIME_CLASS(CBibDoc)) ? static_cast<CBibDoc*>(pDoc) : nullptr;
}

void CEFormView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // Comes after the base call, which fills the controls from the document; the range is then
  // measured on the form's finished child windows.
  UpdateScrollBar();
}

void CEFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // The base is also called when the view loses activation, so the document's store is made
  // current only when this very view is the one gaining it.
  if (bActivate && pActivateView == this)
    if (CBibDoc* pDoc = GetBibDoc()) pDoc->MakeStoreCurrent();
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // Puts the idle prompt back in the status bar, replacing whatever message was there before the
  // change of view.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

BOOL CEFormView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    CShellFrame* pMain = GetShellFrame();
    // Keys are handled here only while this form's frame is the active MDI child; otherwise they
    // take the normal route.
    if (pMain != nullptr && pMain->MDIGetActive() == GetParentFrame()) {
      if (pMsg->wParam == VK_TAB) {
        // IsDialogMessageA moves the focus itself, so the new field can be scrolled into view only
        // after it returns. When it declines the key, the base class gets it.
        if (::IsDialogMessageA(m_hWnd, pMsg)) {
          ScrollFocusIntoView();
          return TRUE;
        }
        return CFormView::PreTranslateMessage(pMsg);
      }
      if (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) {
        // Goes through OnVScroll, so a page key moves exactly as far as a click in the scroll
        // bar's shaft. Returning TRUE then keeps the key from the focused control.
        SendMessage(WM_VSCROLL, pMsg->wParam == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return TRUE;
      }
    }
  }
  return CFormView::PreTranslateMessage(pMsg);
}

void CEFormView::ResetFocusSelection() {
  if (HWND hEdit = FocusedEdit()) {
    ::SendMessageA(hEdit, EM_SETSEL, 0, 0);
    ::SendMessageA(hEdit, EM_SCROLLCARET, 0, 0);
  }
}

void CEFormView::ScrollFocusIntoView() {
  HWND hFocus = ::GetFocus();
  // The focus may be in another pane or window, whose position says nothing about this form's
  // scrolling.
  if (hFocus == nullptr || !::IsChild(m_hWnd, hFocus)) return;
  CRect form, control;
  GetWindowRect(&form);
  ::GetWindowRect(hFocus, &control);
  // Ten pixels of margin above and below make a field that touches the pane's edge count as out of
  // sight.
  const POINT topLeft = {control.left, control.top - 10};
  const POINT bottomRight = {control.right, control.bottom + 10};
  if (form.PtInRect(topLeft) && form.PtInRect(bottomRight)) return;
  // Both rectangles are in screen coordinates, so their difference is the field's distance from
  // the pane's top. At position 40, with the form's top at 100 and the field's at 500, the target
  // is 40 + 400 - 20 = 420, which leaves the field 20 pixels below the top unless the clamp
  // intervenes.
  ScrollFormTo(GetFormScrollPos() + (control.top - form.top) - 20);
}

// ---- Scrolling ---------------------------------------------------------------------
int CEFormView::GetFormScrollPos() const { return ::GetScrollPos(m_hWnd, SB_VERT); }

int CEFormView::ContentHeight() const {
  int bottom = 0;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    RECT rc;
    ::GetWindowRect(h, &rc);
    POINT pt = {rc.right, rc.bottom};
    ::ScreenToClient(m_hWnd, &pt);
    if (pt.y > bottom) bottom = pt.y;
  }
  // The children have already been moved up by the scroll position, so it is added back. A lowest
  // edge at 300 while scrolled by 120 gives 300 + 120 + 8 = 428, the same result as when
  // unscrolled.
  return bottom + GetFormScrollPos() + 8;
}

void CEFormView::UpdateScrollBar() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  const int content = ContentHeight();
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  // The range is inclusive, hence the minus one. With a content of 428 and a page of 200 the last
  // reachable position is 427 - 200 + 1 = 228, which equals content minus client height.
  si.nMax = content - 1;
  si.nPage = UINT(client.Height() > 0 ? client.Height() : 0);
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  const int maxPos = content - client.Height();
  if (GetFormScrollPos() > (maxPos > 0 ? maxPos : 0)) ScrollFormTo(maxPos);
}

void CEFormView::ScrollFormTo(int y) {
  CRect client;
  GetClientRect(&client);
  const int maxPos = ContentHeight() - client.Height();
  // The upper limit is applied before the lower one: a form shorter than its pane has a negative
  // maxPos, and the second test turns that into 0.
  if (y > maxPos) y = maxPos;
  if (y < 0) y = 0;
  const int old = GetFormScrollPos();
  if (y == old) return;
  ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
  ::ScrollWindow(m_hWnd, 0, old - y, nullptr, nullptr);
  Invalidate();
}

void CEFormView::OnSize(UINT nType, int cx, int cy) {
  // The form keeps its own range (the height of its fields), not the
  // template's.
  CView::OnSize(nType, cx, cy);
  UpdateScrollBar();
}

BOOL CEFormView::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
  // A notch (120) moves three of the arrow's steps, as scroll views do.
  if ((nFlags & (MK_SHIFT | MK_CONTROL)) != 0) return static_cast<BOOL>(Default());
  // A notch away from the user (120) moves the form up by 48 pixels, and one toward the user
  // (-120) moves it down by 48.
  ScrollFormTo(GetFormScrollPos() - zDelta * 3 * 16 / 120);
  return TRUE;
}

void CEFormView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  const int pos = GetFormScrollPos();
  switch (nSBCode) {
    case SB_LINEUP: ScrollFormTo(pos - 16); break;
    case SB_LINEDOWN: ScrollFormTo(pos + 16); break;
    case SB_PAGEUP: ScrollFormTo(pos - client.Height()); break;
    case SB_PAGEDOWN: ScrollFormTo(pos + client.Height()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollFormTo(int(nPos)); break;
    case SB_TOP: ScrollFormTo(0); break;
    // Asks for more than the largest position and relies on ScrollFormTo to clamp it to the end.
    case SB_BOTTOM: ScrollFormTo(ContentHeight()); break;
    default: break;
  }
}

// ---- Edit commands -------------------------------------------------------------------
void CEFormView::OnEditCut() { SendToFocus(WM_CUT); }
void CEFormView::OnEditCopy() { SendToFocus(WM_COPY); }
void CEFormView::OnEditClear() { SendToFocus(WM_CLEAR); }
void CEFormView::OnEditPaste() { SendToFocus(WM_PASTE); }
void CEFormView::OnEditUndo() { SendToFocus(EM_UNDO); }

// The message map also uses this handler for Copy and Clear, since all three need a selection in a
// focused edit control.
void CEFormView::OnUpdateEditCut(CCmdUI* pCmdUI) {
  HWND hEdit = FocusedEdit();
  pCmdUI->Enable(hEdit != nullptr && HasSelection(hEdit));
}

void CEFormView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  pCmdUI->Enable(FocusedEdit() != nullptr && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CEFormView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  HWND hEdit = FocusedEdit();
  pCmdUI->Enable(hEdit != nullptr && ::SendMessageA(hEdit, EM_CANUNDO, 0, 0) != 0);
}

// ---- Shared exchanges -------------------------------------------------------------------
void CEFormView::ExchangeRows(CDataExchange* pDX, const int* lastIds, const int* firstIds, CString* last,
                              CString* first, int rows) {
  // Each DDX_Text call reads or writes according to pDX, so one loop serves both directions. All
  // four arrays must have at least the given number of rows.
  for (int i = 0; i < rows; ++i) {
    DDX_Text(pDX, lastIds[i], last[i]);
    DDX_Text(pDX, firstIds[i], first[i]);
  }
}

void CEFormView::ExchangeEdition(CDataExchange* pDX, CString& edition, int& revised) {
  CWnd* pEdit = GetDlgItem(IDC_BIB_EDITION);
  if (pDX->m_bSaveAndValidate) {
    // While the box is checked, the fixed text is taken as the edition and the edit control's
    // content is not read.
    if (IsDlgButtonChecked(IDC_BIB_REVISED)) {
      revised = 1;
      edition = g_strRevisedEdition;
      if (pEdit != nullptr) pEdit->EnableWindow(FALSE);
    } else {
      revised = 0;
      DDX_Text(pDX, IDC_BIB_EDITION, edition);
    }
    return;
  }
  DDX_Text(pDX, IDC_BIB_EDITION, edition);
  // On the way to the screen the text decides first: this exact edition checks the box and locks
  // the edit, even if the flag was 0.
  if (edition == "Rev. ed.") {
    revised = 1;
    CheckDlgButton(IDC_BIB_REVISED, 1);
    if (pEdit != nullptr) pEdit->EnableWindow(FALSE);
  } else {
    CheckDlgButton(IDC_BIB_REVISED, revised ? 1 : 0);
    if (pEdit != nullptr) pEdit->EnableWindow(TRUE);
  }
}

void CEFormView::OnRevisedEdition() {
  CString* edition = EditionField();
  // A form that does not override EditionField has no edition to change, and the click does
  // nothing.
  if (edition == nullptr) return;
  CWnd* pEdit = GetDlgItem(IDC_BIB_EDITION);
  if (IsDlgButtonChecked(IDC_BIB_REVISED)) {
    *edition = g_strRevisedEdition;
    SetDlgItemText(IDC_BIB_EDITION, *edition);
    if (pEdit != nullptr) pEdit->EnableWindow(FALSE);
  } else {
    if (pEdit != nullptr) pEdit->EnableWindow(TRUE);
    // Clearing the box empties both the entry field and the control, so the fixed text does not
    // stay behind as if it had been typed.
    edition->Empty();
    SetDlgItemText(IDC_BIB_EDITION, "");
  }
}
