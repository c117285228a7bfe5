// CMailDoc: the messages document. One per open Messages window; it owns
// the class's mail store (MAIL\MAIN.IDX of the class folder) and the
// headers read from it so far (row i of the list shows entry i), and opens
// the compose and read windows as further frames on itself, placed over
// the list. Its first frame shows the list (CMailList).
#pragma once

#include <string>

#include "classnet/MessageStore.h"
#include "platform/afx/afxwin.h"
#include "base/windows/SwitchView.h"

class CMailList;
class CMailSend;
class CMailRead;

class CMailDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CMailDoc)
 public:
  CMailDoc();
  ~CMailDoc() override;

  // Brings an open compose window to the top (filling in a requested
  // reply first) or opens one.
  void OpenSendView();
  // Brings an open read window to the top unchanged, or opens one on the
  // message at that list position.
  void OpenReadView(int position);
  // Closes every compose and read window of the document.
  void CloseOtherViews();
  // Save a Copy of the message the read window shows, into the user's
  // folder by default.
  void SaveACopy();
  void Serialize(CArchive& ar) override;
  // Messages still waiting to be written get one more try; when some are
  // left the user decides whether to drop them.
  BOOL SaveModified() override;

  CMailList* FindList() const;
  CMailSend* FindSendView() const;
  CMailRead* FindReadView() const;

  CMsgIndexFile m_store;
  MessageHeaderList m_headers;
  RECT m_rcNextFrame{};
  int m_nReadIndex = 0;
  CString m_strReplyBody;
  CString m_strReplyTo;
  CString m_strReplySubject;
  BOOL m_bReply = FALSE;
  // The message replied to was private: the reply starts private.
  BOOL m_bReplyPrivate = FALSE;
  // The last index record the list has examined (live or deleted): the
  // next refresh reads the records after it.
  int m_nLastRecordRead = 0;
  // The text of the message the next read window shows, read by the list
  // before it opens the window (record 0: none read).
  std::string m_strReadText;
  int m_nReadTextRecord = 0;

 protected:
  // Opens one more frame of the messages template showing a view of that
  // class; "Command failed." when no frame can be made.
  void OpenFrameWithView(CRuntimeClass* pViewClass);
  CView* FindView(CRuntimeClass* pClass) const;
  DECLARE_MESSAGE_MAP()
};

// What Read says for a message deleted on another station since the list
// was read, and for one whose file cannot be read (before the file name).
extern const char* const kMessageDeleted;
extern const char* const kMessageUnreadable;

// Asks about queued messages before a document with a store closes: one
// more flush, then, when some are still waiting, a question; TRUE when the
// document may close (the messages are then dropped).
BOOL ConfirmDropQueuedMessages(CMessageStore& store);
