// CMailRead: the read window of the Messages window (IDD_MAIL_READ, frame
// "Read Message"): the header and the text of one message, read-only, with
// Reply, Return to List, Print and Save a Copy. It shows a message only to
// a user the mail rules let read it, and every command that passes the
// text on asks again.
#pragma once

#include "classnet/MessageHeader.h"
#include "classnet/messages/MailViewSupport.h"
#include "platform/afx/afxwin.h"

class CMailDoc;

class CMailRead : public CFormView {
  DECLARE_DYNCREATE(CMailRead)
 public:
  CMailRead();
  ~CMailRead() override;

  CMailDoc* GetDocument() const;
  void OnInitialUpdate() override;
  // Writes the To, From, Subject and Date lines, a blank line and the text
  // (Save a Copy).
  void WriteMessageText(CArchive& ar);
  // TRUE when the window holds a message the user may read.
  BOOL MayShowMessage() const;

  void OnReturnToList();
  void OnReply();
  void OnFileSaveCopy();
  void OnFilePrint();
  void OnUpdateFilePrint(CCmdUI* pCmdUI);
  void OnUpdateDisabled(CCmdUI* pCmdUI);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  FormColours m_colours;
  CFont m_fontBody;
  // The message shown (a copy: the list may change meanwhile).
  MessageHeader m_header;
  BOOL m_bHasMessage = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};
