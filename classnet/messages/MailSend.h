// CMailSend: the compose window of the Messages window (IDD_MAIL_SEND, frame
// "Send Message"): To, Subject, a Private box and the text of a new message
// or of a reply. Send appends the message to the class's mail store and
// closes the window once the message is written; when the store is busy
// the window stays with the text, and Send tries again.
#pragma once

#include "classnet/messages/MailViewSupport.h"
#include "platform/afx/afxwin.h"

class CMailDoc;

class CMailSend : public CFormView {
  DECLARE_DYNCREATE(CMailSend)
 public:
  CMailSend();
  ~CMailSend() override;

  CMailDoc* GetDocument() const;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitialUpdate() override;
  // Fills To, Subject and the text from the document's reply data.
  void FillReply();

  void OnSend();
  void OnCancel();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnUpdateDisabled(CCmdUI* pCmdUI);

  CEdit m_editBody;
  BOOL m_bPrivate = FALSE;
  FormColours m_colours;
  CFont m_fontBody;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The texts of the compose window's refusals and of a store that stayed
// busy.
extern const char* const kMailNoRecipient;
extern const char* const kMailUnknownRecipient;
extern const char* const kMailNoSubject;
extern const char* const kMailNoText;
extern const char* const kMailNotSentYet;
