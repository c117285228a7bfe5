// CBibSplit: the Bibliography Maker's MDI child frame, split into two rows
// the user cannot drag: the header pane (CBibHead) on top, and below the
// entry form of the current source's kind or the notecard. It runs the
// window's commands (add, delete, notecard, change information, the style
// toggle, the works-cited export) and routes the application's shared
// commands as the lesson frames do (base/windows/LessonRouting.h).
#pragma once

#include "base/windows/LockSplit.h"
#include "platform/afx/afxwin.h"

class CBibDoc;
class CBibHead;

// Posted to the frame: show the bibliography's menu when it is active.
constexpr UINT WM_BIB_REFRESH_MENU = WM_APP + 0x162;

class CBibSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBibSplit)
 public:
  CBibSplit();
  ~CBibSplit() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  CView* GetFormView() const;
  BOOL IsNotecardShown() const;
  void UpdateFormData(BOOL bSave);
  BOOL GetFormClassForKind(int kind, CCreateContext* pContext);
  BOOL ShowFormForKind();
  void ShowPanesForDocument();
  void ShowCitation();
  CBibDoc* GetBibDoc() const;
  CBibHead* GetHead() const;

  void OnAddSource();
  void OnDeleteSource();
  void OnToggleStyle();
  void OnChangeInformation();
  void OnViewNotecard();
  void OnMakeWorksCited();
  void OnUpdateChangeInformation(CCmdUI* pCmdUI);
  void OnUpdateViewNotecard(CCmdUI* pCmdUI);
  void OnUpdateBibliographyMaker(CCmdUI* pCmdUI);
  void OnUpdateFilePrint(CCmdUI* pCmdUI);
  void OnWritingAssignments();
  void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  void OnSysCommand(UINT nID, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnRefreshMenu(WPARAM wParam, LPARAM lParam);

  CLockSplit m_wndSplitter;
  int m_chFormKind = 0;
  int m_nMinLeft = 155;

 protected:
  // Replaces the lower pane's view by one of the class.
  BOOL ReplaceLowerView(CRuntimeClass* pClass);
  DECLARE_MESSAGE_MAP()
};
