// Stand-in: the lesson documents, frames and views the templates name and
// the stage commands open, until the lesson screens are built. The views
// are stage screens (ShellScreens.h): they record their stage pair and
// report it; the prompt, guidelines and Try It Out screens have two steps.
// The prompt and guidelines documents write a marker line to the student
// file they are bound to when they close.
#pragma once

#include "shell/standins/ShellScreens.h"

class CPromptfvDoc : public CMarkerDoc {
  DECLARE_DYNCREATE(CPromptfvDoc)
 public:
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // Stores the replies of the document's views (none yet).
  void OnCommitEdits();
  void CloseAllPromptViews();
  void SetPromptFile(const CString& strName) { m_strPromptFile = strName; }
  void ActivatePromptView();
  void PositionViewFrames();
  int m_nCommitOrder = 0;
  BOOL m_bStartedNew = TRUE;
  CString m_strPromptFile;

 protected:
  DECLARE_MESSAGE_MAP()
};
class CPromptView : public CStageScreen {
  DECLARE_DYNCREATE(CPromptView)
 public:
  BOOL HasSteps() const override { return TRUE; }
};
class CStartInv : public CStageScreen {
  DECLARE_DYNCREATE(CStartInv)
};
class CTryDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CTryDoc)
};
class COrgDoc : public CDocument {
  DECLARE_DYNCREATE(COrgDoc)
};
class COrgSplit : public CMDIChildWnd {
  DECLARE_DYNCREATE(COrgSplit)
 protected:
  DECLARE_MESSAGE_MAP()
};
class COrgView : public CStageScreen {
  DECLARE_DYNCREATE(COrgView)
};
class COrgEd : public CStageScreen {
  DECLARE_DYNCREATE(COrgEd)
};
class CGuidDoc : public CMarkerDoc {
  DECLARE_DYNCREATE(CGuidDoc)
 public:
  void SetGuidelinesFile(const CString& strName) { m_strGuidelinesFile = strName; }
  void ActivateGuidelineView();
  CString m_strGuidelinesFile;
};
class CGuidLFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGuidLFrm)
 protected:
  DECLARE_MESSAGE_MAP()
};
class CGuidLine : public CStageScreen {
  DECLARE_DYNCREATE(CGuidLine)
 public:
  BOOL HasSteps() const override { return TRUE; }
};
// The bitmap stage screens and those built on them.
class CGuidbmp : public CStageScreen {
  DECLARE_DYNCREATE(CGuidbmp)
};
class CTryView : public CGuidbmp {
  DECLARE_DYNCREATE(CTryView)
 public:
  BOOL HasSteps() const override { return TRUE; }
};
class CExampleView : public CGuidbmp {
  DECLARE_DYNCREATE(CExampleView)
};
class CAudview : public CGuidbmp {
  DECLARE_DYNCREATE(CAudview)
};
class CWordPTip : public CGuidbmp {
  DECLARE_DYNCREATE(CWordPTip)
};
class CPubbmp : public CGuidbmp {
  DECLARE_DYNCREATE(CPubbmp)
};
class CReflect : public CStageScreen {
  DECLARE_DYNCREATE(CReflect)
};

// The video screens of the Hello, Guide and Try It Out stages: a stage frame
// made for one of them says that the video is loading.
class CVidView : public CStageScreen {
  DECLARE_DYNCREATE(CVidView)
 public:
  // Notes the hint bar's text as the view is made.
  CVidView();
  static CString s_strHintWhenMade;
};
class CHookVid : public CVidView {
  DECLARE_DYNCREATE(CHookVid)
};
class CGuidVid : public CVidView {
  DECLARE_DYNCREATE(CGuidVid)
};
class CTryVid : public CVidView {
  DECLARE_DYNCREATE(CTryVid)
 public:
  BOOL HasSteps() const override { return TRUE; }
};

// The Peer Editing start dialog (template 404): New answers IDOK, Continue
// 1383, Cancel IDCANCEL.
constexpr UINT kPeerEditContinue = 1383;
class CPeerEditStartDlg : public CDialog {
 public:
  explicit CPeerEditStartDlg(CWnd* pParent = nullptr);
  void OnContinue();

 protected:
  DECLARE_MESSAGE_MAP()
};
