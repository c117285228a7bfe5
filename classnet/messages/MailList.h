// CMailList: the Messages window's list form (IDD_MAIL_LIST): Send, Read and
// Delete buttons over a list of the class's messages, one row per message
// (CMessageListBox builds the rows), refreshed from the store every 30
// seconds. It opens the compose and read windows of its document over
// itself, and closing it closes them.
#pragma once

#include <array>

#include "classnet/messages/MailViewSupport.h"
#include "platform/afx/afxwin.h"
#include "base/windows/BitForm.h"

class CMailDoc;
class MessageHeader;

// Sent to the list form by a double click on a row (no arguments).
constexpr UINT WM_OPEN_SELECTED_MESSAGE = 0x413;
// Posted by the list form to itself at the end of its initial update (no
// arguments): the window is set up and shown.
constexpr UINT WM_MAIL_LIST_START = 0x419;

class CMessageListBox : public CListBox {
 public:
  // Inserts the rows of `count` headers of the document from list position
  // `firstRow` on, at that row.
  void AddHeaders(CMailDoc* pDoc, int count, int firstRow);
  // The row text of the header at `position` (from 1); FALSE, with
  // "* Private *", when the user may not read the message.
  BOOL FormatLine(CMailDoc* pDoc, CString& out, int position);
  void OnDblclk();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMailList : public CBitForm {
  DECLARE_DYNCREATE(CMailList)
 public:
  CMailList();
  ~CMailList() override;

  CMailDoc* GetDocument() const;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  // Reads the records added to the store since the last refresh and adds
  // their rows.
  void RefreshList();
  // Whether the user may read (or delete) the header at that row; beeps
  // when not.
  BOOL CanRead(int row);
  BOOL CanDelete(int row);
  // The selected row whose header exists, or -1.
  int SelectedRow() const;

  void OnSend();
  void OnRead();
  void OnDelete();
  void OnWritingAssignments();
  LRESULT OnOpenSelectedMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnMailListStart(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnUpdateDisabled(CCmdUI* pCmdUI);

  CMessageListBox m_listMessages;
  FormColours m_colours;
  CFont m_fontList;
  POINT m_ptPicture{338, 0};
  UINT_PTR m_nTimer = 0;
  // A damaged store is named once by this window, and not before the
  // window is set up and shown (the first refresh runs inside its initial
  // update): what that refresh met is named when the window starts.
  DamageNotice m_damage;
  BOOL m_bSetUp = FALSE;

 protected:
  // Opens the store of the class's mail; FALSE when it cannot be opened
  // (the store has said why).
  BOOL OpenMailStore();
  // Puts the list form's rectangle where the next compose or read frame
  // goes.
  void PlaceNextFrame();
  BOOL m_bRefreshing = FALSE;
  DECLARE_MESSAGE_MAP()
};
