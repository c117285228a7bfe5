// Stand-in: the shell's navigator (its frame and view), until the navigator is built.
//
// CPlainScreen is the plain view the stand-ins of every subsystem use: it
// draws one colour and a caption and answers its idle hint.
#pragma once

#include <vector>

#include "platform/afx/afxwin.h"
#include "shell/DeskView.h"
#include "shell/DibDoc.h"
#include "shell/IntroView.h"
#include "shell/PanelFrames.h"
#include "shell/PickAss.h"
#include "shell/SwitchView.h"

// The navigator's frame. While s_bRefuseClose is set it stays open when
// asked to close, as the navigator does when a stage window refuses.
class CLeftPal : public CPalWnd {
  DECLARE_DYNCREATE(CLeftPal)
 public:
  void OnSysCommand(UINT nID, LPARAM lParam);
  static BOOL s_bRefuseClose;

 protected:
  DECLARE_MESSAGE_MAP()
};

// ---- Views ----
// A plain screen that draws one colour and a caption and answers a hint.
class CPlainScreen : public CView {
  DECLARE_DYNAMIC(CPlainScreen)
 public:
  void OnDraw(CDC* pDC) override;
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  virtual COLORREF ScreenColor() const { return RGB(0, 64, 96); }
  virtual CString Caption() const { return CString(); }
  virtual CString Hint() const { return CString(); }

 protected:
  DECLARE_MESSAGE_MAP()
};

// The navigator view.
class CWriteAss : public CPlainScreen {
  DECLARE_DYNCREATE(CWriteAss)
 public:
  CWriteAss();
  ~CWriteAss() override;
  void RefreshButtons() {}
  // Records the current assignment and sets the assignment context up.
  void OnInitialUpdate() override;
  int m_nAssignment = 0;
  void StageActivated(CFrameWnd*, int, int) {}
  void StageFrameClosed(CFrameWnd* pFrame) { m_closedFrames.push_back(pFrame); }
  // Asks the open Choosing A Topic window to report its stage (every MDI
  // child is asked; only the media center's frame answers).
  void RequestChoosingTopicReport();
  CString Caption() const override { return "Writing Assignments"; }

 protected:
  DECLARE_MESSAGE_MAP()
 public:
  // Keeps the tool, stage and Start Over commands that reach the navigator.
  void OnNavigatorCommand(UINT nID) { m_commands.push_back(nID); }
  std::vector<UINT> m_commands;
  std::vector<CFrameWnd*> m_closedFrames;
};
// The open navigator view (null when none is open).
extern CWriteAss* g_pWriteAss;

// Counts the ID_COMMIT_EDITS commands the stand-in documents handled; each
// document keeps the count at its last commit, so the order shows.
extern int g_nStandinCommitSequence;
