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

// The navigator's frame.
class CLeftPal : public CPalWnd {
  DECLARE_DYNCREATE(CLeftPal)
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
  void StageActivated(CFrameWnd*, int, int) {}
  void StageFrameClosed(CFrameWnd* pFrame) { m_closedFrames.push_back(pFrame); }
  CString Caption() const override { return "Writing Assignments"; }
  // The tool, stage and Start Over commands that reached the navigator, in order.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  std::vector<UINT> m_commands;
  std::vector<CFrameWnd*> m_closedFrames;
};
// The open navigator view (null when none is open).
extern CWriteAss* g_pWriteAss;

// Counts the ID_COMMIT_EDITS commands the stand-in documents handled; each
// document keeps the count at its last commit, so the order shows.
extern int g_nStandinCommitSequence;
