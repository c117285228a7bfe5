// CVeskTextFrm: the frame of the word-processor windows. It keeps right of
// the navigator strip, routes the program's menu commands like the lesson
// frames, makes the close check see the control's modified state, and shows
// the word processor's idle hint. CADJFrame and CAutoTextFrm derive from it.
#pragma once

#include "platform/afx/afxwin.h"

class CVeskTextFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CVeskTextFrm)
 public:
  CVeskTextFrm();
  ~CVeskTextFrm() override;

  // Titles the frame by its document's mode and reports whether the
  // document is locked; nothing here (the word processor is never locked).
  virtual void ApplyDocumentMode(int* pbLocked);
  // Shows the template's menu once the frame is shown: the child was made
  // active while it was being created, before it knew its menu.
  void ActivateFrame(int nCmdShow = -1) override;

  void OnWindowPosChanging(WINDOWPOS* pPos);
  void OnSysCommand(UINT nID, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);

 protected:
  // The idle hint's string id (0: an empty hint).
  virtual UINT IdleHintId() const;
  DECLARE_MESSAGE_MAP()
};
