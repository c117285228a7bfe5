// The Conferencing window, the class's chat: CConfDoc (the document, with
// the class's conference store CHAT\MAIN.IDX), CConfFrm (its frame) and
// CConference (the form, dialog IDD_CONFERENCE): the upper pane shows every message
// sent to the conference with its sender's name, the lower pane is where
// the user types, and every 5 seconds a poll adds up to five records that
// any station has appended meanwhile, unless the user has scrolled up to
// read back.
#pragma once

#include "classnet/MessageStore.h"
#include "classnet/messages/MailViewSupport.h"
#include "platform/afx/afxwin.h"
#include "base/windows/BitForm.h"

class CConference;

// Posted by the form to itself (no arguments): a poll is due; the window
// has opened.
constexpr UINT WM_CONFERENCE_POLL = 0x414;
constexpr UINT WM_CONFERENCE_START = 0x418;

class CConfDoc : public CDocument {
  DECLARE_DYNCREATE(CConfDoc)
 public:
  CConfDoc();
  ~CConfDoc() override;

  void Serialize(CArchive& ar) override;
  BOOL SaveModified() override;
  void OnFileSaveCopy();
  void OnUpdateDisabled(CCmdUI* pCmdUI);
  void OnWritingAssignments();
  CConference* FindConference() const;

  CMsgIndexFile m_store;
  MessageHeaderList m_headers;
  // The last index record a poll has examined, live or deleted: the next
  // poll starts after it, so deleted records never hold it up.
  int m_nLastRecordRead = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CConfFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CConfFrm)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CConference : public CBitForm {
  DECLARE_DYNCREATE(CConference)
 public:
  CConference();
  ~CConference() override;

  CConfDoc* GetDocument() const;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  // One poll: this station's queued messages get another try, then up to
  // five new index records are read and their messages added.
  void ReadNewMessages();
  // Adds an entry at the end of the transcript, keeping it within its
  // limits, and scrolls it into view.
  void AppendToTranscript(const CString& text);
  // Save a Copy: the transcript when it has the focus, else the typed text.
  void WriteTranscriptText(CArchive& ar);
  // Save a Copy: notes which pane has the focus when the command is chosen,
  // before the file dialog takes the focus; WriteTranscriptText then saves
  // that pane's text.
  void NoteFocusForSave();
  bool TranscriptHasFocus() const;

  void OnSend();
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnConferencePoll(WPARAM wParam, LPARAM lParam);
  LRESULT OnConferenceStart(WPARAM wParam, LPARAM lParam);
  void OnDestroy();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnUpdateEditCut(CCmdUI* pCmdUI);
  void OnUpdateEditPaste(CCmdUI* pCmdUI);
  void UpdateEditUndo(CCmdUI* pCmdUI) override;

  CEdit m_editTranscript;
  CEdit m_editInput;
  enum class SavePane { Focus, Transcript, Input };
  SavePane m_savePane = SavePane::Focus;
  CString m_strInput;
  CString m_strTranscript;
  FormColours m_colours;
  POINT m_ptPictures[3]{{9, 2}, {88, 2}, {168, 2}};
  UINT_PTR m_nTimer = 0;
  CFont m_fontPane;
  CFont m_fontLabel;
  int m_nShown = 0;
  // A damaged store is named once by this window, and not before the
  // window is set up (the first poll runs inside its initial update): what
  // that poll met is named when the window starts.
  DamageNotice m_damage;
  BOOL m_bStarted = FALSE;

 protected:
  BOOL OpenConferenceStore();
  // The focus is an edit control other than the transcript.
  CWnd* FocusInputEdit() const;
  // TRUE when a live record lies after the last one examined.
  BOOL LiveRecordsWaiting(int count);
  void StartPollTimer();
  BOOL m_bPolling = FALSE;
  DECLARE_MESSAGE_MAP()
};

// The text of the conference's empty-message refusal box is none: it only
// beeps. The text shown when the store stayed busy:
extern const char* const kConferenceNotSentYet;
