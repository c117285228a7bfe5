// CMedSplit: the media center's frame. Three locked splitters nest in it:
// the banner over the rest, the left pane beside the content column, and the
// hint line over the content pane, whose view the left pane's kind buttons
// replace (ShowMediaKind). The frame places itself on the standard lesson
// rectangle, never left of the navigator strip, and in the stage makes the
// left pane (with the notepad) its active view; it answers every idle status
// request with the media center's hint, reports its stage when the
// navigator asks (in the stage only) and routes the menu commands as every
// lesson frame does.
#pragma once

#include "media/MediaCommon.h"
#include "base/windows/LockSplit.h"

class CMedDoc;
class CTextView;

class CMedSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMedSplit)
 public:
  CMedSplit() = default;
  ~CMedSplit() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // Tab past the last control of the left pane or of the content pane goes
  // on to the other pane (Shift+Tab back), so the keyboard reaches the
  // notepad and every item from wherever it is.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Replaces the content pane by a pane of the kind; FALSE when it could not
  // be made (the content pane is then empty).
  BOOL ShowMediaKind(int nKind, CCreateContext* pContext);
  // The help context of the stage for an assignment (1 to 8).
  static DWORD StageHelpTopic(int nAssignment);

  // The hint line and the content pane (null when there is none).
  CTextView* GetHintView() const;
  CWnd* GetContentPane() const;
  CMedDoc* GetMediaDoc() const;

  LRESULT OnRecalcSplitters(WPARAM wParam, LPARAM lParam);
  LRESULT OnReportStage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnWindowPosChanging(WINDOWPOS* pPos);
  void OnAssignmentHelp();

  CLockSplit m_wndBanner;
  CLockSplit m_wndColumns;
  CLockSplit m_wndContent;

 protected:
  DECLARE_MESSAGE_MAP()
};
