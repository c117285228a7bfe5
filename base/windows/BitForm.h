// CBitForm: the base of every bitmap screen (desk, opening screen, picker,
// navigator, login, lesson screens, message list, conference, media panes).
// A form view on a dialog template that owns one background picture (a
// packed DIB in a movable block) and the palette made from its colour
// table, draws packed DIBs with that palette, takes part in the main
// window's palette negotiation, sends the Edit menu's commands to whichever
// edit control has the focus, and prints the lines of one edit control a
// subclass names.
//
// Subclasses load their pictures (LoadBitmapResource, LoadBitmapFile) before
// calling OnInitialUpdate, draw them from WM_ERASEBKGND or OnDraw with
// DrawDib, and change the Edit behaviour by overriding the virtuals.
#pragma once

#include "platform/afx/afxwin.h"

class CBitForm : public CFormView {
  DECLARE_DYNAMIC(CBitForm)
 public:
  ~CBitForm() override;

  using CFormView::Create;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwRequestedStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  // ---- What subclasses change ----
  // Per-screen set-up for the current assignment; empty here.
  virtual void SetupForAssignment() {}
  // The edit control File Print prints; none here (Print disabled).
  virtual CWnd* GetPrintEdit() { return nullptr; }
  virtual void EditCopy();
  virtual void EditCut();
  virtual void EditPaste();
  virtual void EditClear();
  virtual void EditUndo();
  virtual void EditSelectAll();
  virtual void UpdateEditCopyCut(CCmdUI* pCmdUI);
  virtual void UpdateEditPaste(CCmdUI* pCmdUI);
  virtual void UpdateEditUndo(CCmdUI* pCmdUI);
  virtual void UpdateEditSelectAll(CCmdUI* pCmdUI);

  // ---- Pictures ----
  // Copies a bitmap resource into a new block in *phSlot (an older block
  // there is freed). FALSE without a message when the resource is missing.
  BOOL LoadBitmapResource(HGLOBAL* phSlot, UINT nIDResource);
  // Reads a .BMP file into a new block in *phSlot (an older block there is
  // freed); failures are told to the user and leave the slot empty.
  BOOL LoadBitmapFile(HGLOBAL* phSlot, LPCTSTR lpszPath);
  // Rebuilds m_pPalette from m_hDib's colour table.
  void RebuildPalette();
  // Draws a DIB at its own size at (x, y) with the form's palette.
  void DrawDib(CDC* pDC, HGLOBAL hDib, int x, int y);
  // Realizes the palette on the form's own DC; answers the entries changed.
  int RealizeFormPalette(BOOL bBackground);

  // ---- Handlers ----
  LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
  void OnPaletteChanged(CWnd* pFocusWnd);
  BOOL OnQueryNewPalette();
  void OnFilePrint();
  void OnUpdateFilePrint(CCmdUI* pCmdUI);

  int m_nTemplateId;
  HGLOBAL m_hDib = nullptr;
  CPalette* m_pPalette = nullptr;

 protected:
  explicit CBitForm(UINT nIDTemplate);
  // Puts a new block into a slot, freeing the block that was there.
  void ReplaceSlot(HGLOBAL* phSlot, HGLOBAL hNew);
  DECLARE_MESSAGE_MAP()
};

// TRUE when the window exists, has a handle and its class is "edit" (in
// any case).
BOOL IsEditControl(CWnd* pWnd);
