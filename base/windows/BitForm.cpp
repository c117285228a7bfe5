// The bitmap form view base (see BitForm.h): creation from the template,
// palette realization and negotiation, picture loading and drawing, Edit
// routing to the focus window and the printing of one edit control.
#include "base/windows/BitForm.h"


#include "resources/resource.h"
#include "base/windows/EditPrinting.h"
#include "base/PackedDib.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

constexpr char kNoResourceMessage[] = "Could not open bitmap resource.";

// The window with the keyboard focus when it is a visible edit control.
CWnd* FocusEdit() {
  // GetFocus may answer null; IsEditControl turns that case away, so IsWindowVisible runs only on
  // a live window. The Update handlers below rely on this check, while the Edit commands send to
  // the focus window whatever it is.
  CWnd* pFocus = CWnd::GetFocus();
  if (!IsEditControl(pFocus) || !pFocus->IsWindowVisible()) return nullptr;
  return pFocus;
}

}  // namespace

IMPLEMENT_DYNAMIC(CBitForm, CFormView)

BEGIN_MESSAGE_MAP(CBitForm, CFormView)
  ON_MESSAGE(WM_REALIZE_PALETTE, OnRealizePalette)
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
  ON_COMMAND(ID_EDIT_COPY, EditCopy)
  ON_COMMAND(ID_EDIT_CUT, EditCut)
  ON_COMMAND(ID_EDIT_CLEAR, EditClear)
  ON_COMMAND(ID_EDIT_PASTE, EditPaste)
  ON_COMMAND(ID_EDIT_UNDO, EditUndo)
  ON_COMMAND(ID_SELECT_ALL, EditSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, UpdateEditCopyCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, UpdateEditCopyCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, UpdateEditCopyCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, UpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, UpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, UpdateEditSelectAll)
END_MESSAGE_MAP()

BOOL IsEditControl(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr || !::IsWindow(pWnd->m_hWnd)) return FALSE;
  // A 6-character buffer: longer class names never match.
  char name[6] = {};
  ::GetClassNameA(pWnd->m_hWnd, name, sizeof name);
  // "edit" and its terminator need five bytes; the sixth keeps longer names apart. "editor"
  // arrives as "edito" and fails, where a five-byte buffer would cut it to "edit" and match.
  return lstrcmpiA(name, "edit") == 0;
}

CBitForm::CBitForm(UINT nIDTemplate) : CFormView(nIDTemplate), m_nTemplateId(static_cast<int>(nIDTemplate)) {}

CBitForm::~CBitForm() {
  // The form owns this block and the palette made from it. Blocks a subclass loads into slots of
  // its own are not freed here.
  if (m_hDib != nullptr) ::GlobalFree(m_hDib);
  delete m_pPalette;
}

BOOL CBitForm::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwRequestedStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext) {
  // Whatever style was asked for, the form is asked for as a bordered,
  // visible child; the border and caption bits asked for are put back after.
  CREATESTRUCT cs{};
  cs.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  // Only the verdict counts: changes PreCreateWindow makes to cs do not reach the Create call
  // below.
  if (!PreCreateWindow(cs)) return FALSE;
  // WS_VISIBLE is held back so that the window does not appear before its border and position are
  // final.
  if (!CFormView::Create(lpszClassName, lpszWindowName, dwRequestedStyle & ~WS_VISIBLE, rect, pParentWnd, nID,
                         pContext))
    return FALSE;
  const LONG keep = WS_BORDER | WS_CAPTION;
  LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
  // Both bits are cleared first, so a border the template set goes away unless the caller asked
  // for it. The frame is measured again only because SWP_FRAMECHANGED follows.
  style = (style & ~keep) | (static_cast<LONG>(dwRequestedStyle) & keep);
  ::SetWindowLongA(m_hWnd, GWL_STYLE, style);
  ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (dwRequestedStyle & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

void CBitForm::OnInitialUpdate() {
  // Scaled to fit a size one pixel larger than the client area: both scroll
  // bars go away and the form never scrolls.
  CRect client;
  GetClientRect(&client);
  // A client area of 640 by 480 gives a fit size of 641 by 481.
  SetScaleToFitSize(CSize(client.Width() + 1, client.Height() + 1));
  CFormView::OnInitialUpdate();
  CClientDC dc(this);
  if (m_pPalette != nullptr) {
    CPalette* pOld = dc.SelectPalette(m_pPalette, FALSE);
    // The count must be taken from this first call: the second RealizePalette below is for the old
    // palette, put back so that the DC is not released with ours selected.
    const UINT nChanged = dc.RealizePalette();
    if (pOld != nullptr) dc.SelectPalette(pOld, TRUE);
    dc.RealizePalette();
    if (nChanged != 0) Invalidate(TRUE);
  }
  // The message carries this form's handle, which OnPaletteChanged compares with its own to tell
  // who caused the change.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CBitForm::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---- Palettes ----------------------------------------------------------------

void CBitForm::RebuildPalette() {
  // A picture without a colour table (24-bit) is kept and drawn without a
  // palette.
  ReplaceDibPalette(&m_pPalette, m_hDib);
}

namespace {
// A form without a palette passes on a null handle instead of dereferencing a null CPalette.
HPALETTE HandleOf(CPalette* pPalette) { return pPalette != nullptr ? static_cast<HPALETTE>(*pPalette) : nullptr; }
}  // namespace

int CBitForm::RealizeFormPalette(BOOL bBackground) {
  const int nChanged = RealizeWindowPalette(m_hWnd, HandleOf(m_pPalette), bBackground);
  // In the background the form is repainted even when the count is 0; in the foreground only when
  // entries changed.
  if (nChanged != 0 || bBackground) Invalidate(TRUE);
  return nChanged;
}

BOOL CBitForm::OnQueryNewPalette() {
  const int nChanged = RealizeWindowPalette(m_hWnd, HandleOf(m_pPalette), FALSE);
  if (nChanged != 0) Invalidate(TRUE);
  return nChanged;
}

void CBitForm::OnPaletteChanged(CWnd* pFocusWnd) {
  // A form that answered its own change would realize again and set off another round of palette
  // messages.
  if (pFocusWnd != nullptr && pFocusWnd->m_hWnd == m_hWnd) return;
  RealizeFormPalette(TRUE);
  Invalidate(TRUE);
}

LRESULT CBitForm::OnRealizePalette(WPARAM wParam, LPARAM) {
  if (m_hDib == nullptr || m_pPalette == nullptr) return 0;
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return 0;
  // The repaint goes through OnUpdate, so a subclass that overrides it takes part. The answer is 0
  // on every path and tells the sender nothing.
  if (RealizePaletteInMainWindow(pMain->m_hWnd, *m_pPalette, m_hWnd, reinterpret_cast<HWND>(wParam)))
    OnUpdate(nullptr, 0, nullptr);
  return 0;
}

// ---- Pictures ------------------------------------------------------------------

void CBitForm::ReplaceSlot(HGLOBAL* phSlot, HGLOBAL hNew) {
  // Passing the block already in the slot must not free it, or the slot would keep a dead handle.
  // A null hNew simply empties the slot.
  if (*phSlot != nullptr && *phSlot != hNew) ::GlobalFree(*phSlot);
  *phSlot = hNew;
}

BOOL CBitForm::LoadBitmapResource(HGLOBAL* phSlot, UINT nIDResource) {
  HGLOBAL hBlock = CopyDibResource(AfxGetResourceHandle(), nIDResource);
  // The picture already in the slot stays when no copy could be made.
  if (hBlock == nullptr) return FALSE;
  ReplaceSlot(phSlot, hBlock);
  // The address of the slot decides: only the background picture supplies the palette, and it must
  // be in place first because RebuildPalette reads m_hDib.
  if (phSlot == &m_hDib) RebuildPalette();
  if (*phSlot == nullptr) {
    AfxMessageBox(kNoResourceMessage, MB_OK);
    return FALSE;
  }
  return TRUE;
}

BOOL CBitForm::LoadBitmapFile(HGLOBAL* phSlot, LPCTSTR lpszPath) {
  HGLOBAL hNew = nullptr;
  switch (LoadDibFromPath(lpszPath, &hNew)) {
    case kDibLoaded:
      ReplaceSlot(phSlot, hNew);
      if (phSlot == &m_hDib) RebuildPalette();
      return TRUE;
    case kDibFileNotOpened:
      // The slot is not touched on this path, so an earlier picture stays. The report goes through
      // the document; a form without one shows nothing here.
      if (CDocument* pDoc = GetDocument())
        pDoc->ReportSaveLoadException(lpszPath, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
      return FALSE;
    case kDibNotReadable:
    case kDibNoMemory:
      // The reader has told the user; the slot is left empty.
      ReplaceSlot(phSlot, nullptr);
      return FALSE;
    // The slot is emptied as above, but no message is shown from here.
    case kDibNotABitmap:
      ReplaceSlot(phSlot, nullptr);
      return FALSE;
  }
  return FALSE;
}

void CBitForm::DrawDib(CDC* pDC, HGLOBAL hDib, int x, int y) {
  if (hDib == nullptr || pDC == nullptr) return;
  const void* pHeader = ::GlobalLock(hDib);
  if (pHeader == nullptr) return;
  const int nWidth = GetDibWidth(pHeader);
  const int nHeight = GetDibHeight(pHeader);
  ::GlobalUnlock(hDib);
  const RECT src = {0, 0, nWidth, nHeight};
  // Source and destination have the same size, so nothing is scaled: a 100 by 50 picture at (10,
  // 20) fills 10, 20, 110, 70.
  const RECT dest = {x, y, x + nWidth, y + nHeight};
  // An MFC CDC can hold separate output and attribute handles, as in print preview; the mapping
  // mode is read from the attribute one when there is one.
  HDC hAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC;
  const int nOldMode = ::GetMapMode(hAttrib);
  // One unit must be one pixel with y running down, as the rectangles above assume; the caller's
  // mode is put back after drawing.
  pDC->SetMapMode(MM_TEXT);
  DrawDibToDc(pDC->m_hDC, &dest, hDib, &src, m_pPalette != nullptr ? static_cast<HPALETTE>(*m_pPalette) : nullptr);
  pDC->SetMapMode(nOldMode);
}

// ---- Edit routing ----------------------------------------------------------------

void CBitForm::EditCopy() {
  // Nothing checks here that the focus window is an edit control; the message goes to any window,
  // and the greying is left to UpdateEditCopyCut.
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(WM_COPY);
}
void CBitForm::EditCut() {
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(WM_CUT);
}
void CBitForm::EditPaste() {
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(WM_PASTE);
}
void CBitForm::EditClear() {
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(WM_CLEAR);
}
void CBitForm::EditUndo() {
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(EM_UNDO);
}
void CBitForm::EditSelectAll() {
  // 0 and -1 are the edit control's way to select the whole text.
  if (CWnd* pFocus = CWnd::GetFocus()) pFocus->SendMessage(EM_SETSEL, 0, -1);
}

void CBitForm::UpdateEditCopyCut(CCmdUI* pCmdUI) {
  CWnd* pEdit = FocusEdit();
  BOOL bEnable = FALSE;
  if (pEdit != nullptr) {
    DWORD nStart = 0, nEnd = 0;
    pEdit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
    // Equal ends mean a bare caret: 5 and 5 disables the commands, 5 and 8 enables them.
    bEnable = nStart != nEnd;
  }
  pCmdUI->Enable(bEnable);
}

void CBitForm::UpdateEditPaste(CCmdUI* pCmdUI) {
  // Windows also reports CF_TEXT when the clipboard holds Unicode text, which it converts on
  // request.
  pCmdUI->Enable(FocusEdit() != nullptr && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CBitForm::UpdateEditUndo(CCmdUI* pCmdUI) {
  CWnd* pEdit = FocusEdit();
  pCmdUI->Enable(pEdit != nullptr && pEdit->SendMessage(EM_CANUNDO) != 0);
}

void CBitForm::UpdateEditSelectAll(CCmdUI* pCmdUI) {
  CWnd* pEdit = FocusEdit();
  pCmdUI->Enable(pEdit != nullptr && pEdit->GetWindowTextLength() != 0);
}

// ---- Printing ----------------------------------------------------------------------

void CBitForm::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPrintEditLines(GetPrintEdit())); }

// GetPrintEdit is asked again rather than remembered from the update, so the control named at this
// moment is printed.
void CBitForm::OnFilePrint() { PrintEditLines(GetPrintEdit()); }
