// CCommonDialog: the base of the common-dialog wrappers (file open and save,
// print and print set-up, font choice). Each wrapper fills in its structure
// and runs the window layer's common dialog as a modal loop owned by the
// parent given (else the main window), during which the application runs
// no idle processing, exactly as for a dialog from a template.
#pragma once

#include "platform/afx/Dialog.h"
#include "platform/win32/commdlg/commdlg.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd = nullptr);
  ~CCommonDialog() override;

 protected:
  // Before the common dialog runs: answers its owner (the top-level window
  // of the parent, else of the main window, else none) and holds back the
  // application's idle processing until PostModal_.
  HWND PreModal_();
  void PostModal_();
};
