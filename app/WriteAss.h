// The writing-assignment navigator: the 165 by 420 strip at the left of the
// main window while an assignment is worked on.
//
// - CWriteAss: the navigator's form view (IDD_NAVIGATOR). It shows the
//   assignment's title, six stage-group buttons whose popup menus offer the
//   18 stages, the buttons to the opening screen and the desk, Help, and
//   Previous and Next. It sets the assignment context up, keeps the list of
//   open stage windows (the one activated last at the tail), opens each
//   stage's window (WriteAssStages.cpp) and runs the tool commands every
//   lesson frame forwards to it (WriteAssCommands.cpp).
// - CStageButton: a stage-group button; pressed, it drops its group's
//   popup menu and shows its down face while the menu is open and while its
//   group is current.
// - CStagePopupMenu: the menu object a stage-group button tracks; its
//   destruction tells the button the menu closed.
// - CLeftPal: the navigator's frame; closing it closes the stage windows
//   first and stops when one of them refuses.
//
// While the navigator exists it keeps the waveform-audio device open.
#pragma once

#include <vector>

#include "platform/afx/afxwin.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"
#include "base/windows/PanelFrames.h"

class CStageButton : public CDibButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void OnLButtonDown(UINT nFlags, CPoint point);
  // A second click soon after the first (the menu closed with Esc, then the
  // button clicked again) arrives as a double click: it opens the menu too.
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnKillFocus(CWnd* pNewWnd);
  // The popup menu closed: the parent takes the focus back.
  void OnMenuClosed();

  BOOL m_bMenuOpen = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CStagePopupMenu : public CMenu {
 public:
  explicit CStagePopupMenu(CStageButton* pOwner) : m_pOwner(pOwner) {}
  ~CStagePopupMenu() override;
  CStageButton* m_pOwner;
};

class CWriteAss : public CBitForm {
  DECLARE_DYNCREATE(CWriteAss)
 public:
  CWriteAss();
  ~CWriteAss() override;

  void DoDataExchange(CDataExchange*) override {}
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;

  // ---- The window ----
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  // The middle and right buttons, released anywhere over the navigator.
  LRESULT OnOtherButtonUp(WPARAM wParam, LPARAM lParam);
  void OnSetFocus(CWnd* pOldWnd);
  LRESULT OnCloseEmptyPalette(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  void UpdateGroupButtons();
  void ReleaseGroupButton();
  void RefreshButtons();
  // Closes the stage windows, the one activated last first. Stops at a
  // window that stays open (its save cancelled): it and the older ones
  // stay listed, and the answer is FALSE.
  BOOL CloseAllStageFrames();

  // ---- Stage windows (WriteAssStages.cpp) ----
  // The screens pass their parent frame; only MDI child frames are listed.
  void StageActivated(CFrameWnd* pFrame, int nStageGroup, int nStage);
  void StageFrameClosed(CFrameWnd* pFrame);
  BOOL ActivateStageFrame(int nStage);
  BOOL CloseStageFrame(int nStage);
  void RequestChoosingTopicReport();
  void OpenIntroGuide();
  // The stage a frame's active view was made for; 0 for other windows.
  static int GetStageOfFrame(CFrameWnd* pFrame);
  // The first listed frame of the stage, from the head; null when none.
  CMDIChildWnd* FindStageFrame(int nStage);
  LRESULT OnShowCurrentStage(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenFirstStage(WPARAM wParam, LPARAM lParam);
  void OnStageCommand(UINT nID);
  void OpenStage(int nStage);
  void OnStageDevelopingTopic();
  void OnStageWordProcessor();
  void OnStageRevisingGuidelines();
  void OnStageProofreadingGuidelines();
  void OnStagePeerEditing();
  void OnUpdateLessonCommand(CCmdUI* pCmdUI);
  void OnNext();
  void OnPrevious();
  // Moves the peer-editing replies and their text export to the first free
  // archive number.
  void ArchivePeerEditing(const CString& strReplyFile, const CString& strTextFile);

  // ---- Other commands (WriteAssCommands.cpp) ----
  void OnNavDesk();
  void OnNavIntro();
  void OnNavHelp();
  void OnAssignmentHelp();
  void OnMediaCenter();
  void OnWordProcessor();
  void OnWritingAssignments();
  void OnMessages();
  void OnConferencing();
  void OnDictionary();
  void OnJournal();
  LRESULT OnOpenJournal(WPARAM wParam, LPARAM lParam);
  void OnReadDocumentCommand();
  LRESULT OnReadDocument(WPARAM wParam, LPARAM lParam);
  void OnAnnouncements();
  void OnPostAnnouncements();
  LRESULT OnOpenAnnouncements(WPARAM wParam, LPARAM lParam);
  void OnTurnInDocument();
  void OnConferenceTranscript();
  // TRUE when the transcript was written to its end; nTranscribed is the
  // number of index records it covered.
  BOOL WriteConferenceTranscript(int& nTranscribed);
  void DeleteConferenceIndex(int nTranscribed);
  void OnFileOpen();
  void OnGuidedTour();
  void OnClassToolCommand(UINT nID);
  void OnUpdateAdministratorTool(CCmdUI* pCmdUI);
  void OnUpdateInstructorTool(CCmdUI* pCmdUI);
  void OnStartOver();
  BOOL FindToolFrame(CRuntimeClass* pFrameClass);
  BOOL FindMessagesFrame();
  BOOL FindWordProcessorFrame();
  BOOL FindAdjunctFrame(CRuntimeClass* pFrameClass, int nMode);
  BOOL CloseAdjunctFrame(CRuntimeClass* pFrameClass, int nMode);
  // The main window's MDI children from the active one towards the bottom
  // of the z-order, then from the one above it towards the top; none
  // without an active child.
  static std::vector<CMDIChildWnd*> ChildrenFromActive();
  // Hides every window and opens a bitmap screen.
  void BackToScreen(CRuntimeClass* pViewClass);

  HGLOBAL m_hTitleDib = nullptr;
  int m_nTitleX = 7;
  int m_nTitleY = 5;
  std::vector<CMDIChildWnd*> m_listStageFrames;
  CStageButton m_btnIntro, m_btnPrewrite, m_btnDraft, m_btnRevise, m_btnProof, m_btnPublish;
  CDibButton m_btnIntroScreen, m_btnDesk, m_btnNext, m_btnPrevious, m_btnHelp;
  int m_nAssignment = 0;

 protected:
  // The six group buttons in group order.
  CStageButton* GroupButton(int nGroup);
  // Drops listed frames that no longer exist (a frame that went without
  // telling the navigator).
  void PruneStageFrames();
  // Brings a listed frame up, showing the hidden windows first when the
  // navigator is hidden.
  void BringUpStageFrame(CMDIChildWnd* pFrame);
  // Asks the windows of the other draft stages to close; the one that stays
  // open, or null.
  CMDIChildWnd* CloseOtherDraftWindows(int nStage);
  // Opens a stage's window through a template (the pair set first).
  CDocument* OpenThroughTemplate(CMultiDocTemplate* pTemplate, CRuntimeClass* pViewClass, LPCTSTR lpszPath);
  // Opens the prompt reply file, or a new reply document from the
  // question file; the message when neither exists.
  void OpenPromptStage(const CString& strReplyFile, const CString& strQuestionName, LPCTSTR lpszMissingMessage);
  void OpenGuidelinesStage(int nStage);
  DECLARE_MESSAGE_MAP()
};

class CLeftPal : public CPalWnd {
  DECLARE_DYNCREATE(CLeftPal)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PositionFrame() override;
  void OnSysCommand(UINT nID, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

// The navigator view; valid while CMainFrame::FindAssignmentPalette finds
// the navigator, cleared when the navigator goes.
extern CWriteAss* g_pWriteAss;
// The waveform-audio device the navigator keeps open (0: none).
extern UINT g_nWaveDeviceId;
