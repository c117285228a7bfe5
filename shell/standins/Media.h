// Stand-in: the media center's document, frame and views, until the media
// center is built. The document records the stage pair when it is made
// (0 and 0 while a tool is being opened); the top view reports the
// document's pair when activated, and the frame and right pane answer
// WM_REPORT_STAGE with it.
#pragma once

#include "shell/standins/ShellScreens.h"

class CMedDoc : public CDocument {
  DECLARE_DYNCREATE(CMedDoc)
 public:
  CMedDoc();
  int m_nStageGroup = 0;
  int m_nStage = 0;
};
class CMedSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMedSplit)
 public:
  LRESULT OnReportStage(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};
class CMedTopView : public CStageScreen {
  DECLARE_DYNCREATE(CMedTopView)
 public:
  void ReportedPair(int& nGroup, int& nStage) const override;
};
class CMediaLeft : public CPlainScreen {
  DECLARE_DYNCREATE(CMediaLeft)
};
class CMediaRight : public CPlainScreen {
  DECLARE_DYNCREATE(CMediaRight)
 public:
  LRESULT OnReportStage(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};
