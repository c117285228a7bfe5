// What the messages windows and the conference share: the logged-in user
// as the mail rules see it, the refusal beep, the fonts made from the main
// frame's text font, the window-colour painting of their forms, the Edit
// commands of the compose and read forms, which send them to the edit
// control that has the focus, and the opening and timed polling of the
// class's stores.
#pragma once

#include <string>

#include "classnet/MessageHeader.h"
#include "classnet/messages/MailRules.h"
#include "platform/afx/afxwin.h"

// The user the main frame holds.
MailUser CurrentMailUser();
// The logged-in user as the roster holds her now, found by her folder
// (which a rename keeps, and no other user has): a user renamed since she
// logged in takes her new names (and her type) before a class action
// writes under them. FALSE after "log in again" when no roster line has
// her folder any more; the action is then not done.
BOOL RefreshSessionUser();
extern const char* const kLogInAgain;
// Refused read or delete, empty conference message: 1000 Hz for 500 ms.
void RefusalBeep();
// A font from the main frame's text font, nPoints high on the window's
// screen, draft quality.
void CreateTextFont(CFont& font, CWnd* pWnd, int nPoints);

// The window colours a form paints itself with, read at initial update.
struct FormColours {
  COLORREF window = 0;
  COLORREF text = 0;
  CBrush brush;
  void Load();
  // WM_CTLCOLOR of the forms: the form itself and its static texts in the
  // window colours; null for anything else (the default then).
  HBRUSH ForControl(CDC* pDC, UINT nCtlColor);
};

// The frame shows the idle prompt when the view itself is activated.
void ShowIdlePromptOnActivate(CView* pView, BOOL bActivate, CView* pActivateView);
// Writing Assignments from the messages and conference windows: every
// window hidden, the assignment picker opened over them.
void OpenAssignmentPicker();

// The Edit commands of a form without the bitmap forms' handling: each goes
// to the focus window when it is an edit control.
struct FocusEditCommands {
  static void Copy();
  static void Cut();
  static void Paste();
  static void Undo();
  static void SelectAll();
  static void UpdateCopyCut(CCmdUI* pCmdUI);
  static void UpdatePaste(CCmdUI* pCmdUI);
  static void UpdateUndo(CCmdUI* pCmdUI);
  static void UpdateSelectAll(CCmdUI* pCmdUI);
};
// Message-map entries calling them.
#define ON_FOCUS_EDIT_COMMAND(id, fn)                                            \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),        \
   AFX_THUNK_(FocusEditCommands::fn(); return TRUE;)},
#define ON_FOCUS_EDIT_UPDATE(id, fn)                                             \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_THUNK_(FocusEditCommands::fn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)},

// Places a frame at a rectangle measured from the top left corner of the
// main window's client area (as the mail document keeps them).
void PlaceFrameAt(CWnd* pFrame, const RECT& rc);
// A window's rectangle on screen made relative to the top left corner of
// the main window's client area, wherever the main window stands.
RECT RectBelowMainClientTop(CWnd* pWnd, BOOL bClientArea);

class CMessageStore;
class CMsgIndexFile;

// Opens a class store (the mail or the conference): its folder, MAIN.IDX,
// the prefix of its message files and how long a send waits for a busy
// index. FALSE when no class was joined or the index cannot be opened (the
// store has said which file).
BOOL OpenClassStore(CMsgIndexFile& store, const CString& folder, LPCSTR pszFilePrefix, int nFlushLimitMs);

// Reads the headers of the records after nLastRead up to `to` into headers
// and moves nLastRead on to `to`, deleted records included, so that a run
// of them never stops the reading; answers how many live headers came.
// While another station appends (the index is locked) it answers 0 and
// moves nothing: the next poll reads the same records. Lines that are not
// well formed are passed over and counted in `damaged` when given.
int ReadHeadersAfter(CMessageStore& store, int& nLastRead, int to, MessageHeaderList& headers,
                     int* damaged = nullptr);

// TRUE when record n is marked deleted now (another station deleted it
// after its header was read).
BOOL DeletedSince(CMessageStore& store, int n);

// A window names a damaged store once: the first time it meets records it
// cannot read (index lines that are not well formed, message files that
// are missing) it says so in one message, with what it can still show.
class DamageNotice {
 public:
  // Adds what one refresh met; after the refresh, Show says it once.
  void Count(int unreadable) { m_nThisRefresh += unreadable; }
  // Shows the message when this refresh met damage and the window has not
  // said so yet.
  void Show(LPCSTR text);
  BOOL WasShown() const { return m_bShown; }

 private:
  int m_nThisRefresh = 0;
  BOOL m_bShown = FALSE;
};

// 1 when the window has read every line of the store's index (its last
// record read, `nLastRead`, is the index's last) and lines are missing
// from the index's end (CMessageStore::HasLostIndexLines), so the messages
// they named cannot be shown; 0 otherwise, and once the notice was shown.
int LostIndexLinesMet(CMessageStore& store, const DamageNotice& notice, int nLastRead);

// What the messages list and the conference say of a damaged store.
extern const char* const kDamagedMail;
extern const char* const kDamagedConference;

// One timed poll of a store by a window, for its lifetime: the hourglass up
// and the window's timer stopped, started again at the end. A poll never
// starts inside another one of the same window (a message box of the store
// runs its own loop, where timers and updates keep coming): Started() is
// FALSE then and the poll does nothing.
class StorePoll {
 public:
  StorePoll(CWnd* pWnd, BOOL& bPolling, UINT_PTR nTimer, UINT nElapseMs, UINT_PTR& nTimerId);
  ~StorePoll();
  StorePoll(const StorePoll&) = delete;
  StorePoll& operator=(const StorePoll&) = delete;
  BOOL Started() const { return m_bStarted; }

 private:
  CWnd* m_pWnd;
  BOOL& m_bPolling;
  UINT_PTR m_nTimer;
  UINT m_nElapseMs;
  UINT_PTR& m_nTimerId;
  BOOL m_bStarted;
};
// Appends a message and waits for it to be written. When it is only
// queued (the index stayed busy for the store's whole flush time) or
// cannot be written, it is taken back out of the queue, the user is told
// (busyText for a busy index; the store itself names a write that failed),
// and the answer is FALSE: the window that sent it keeps it, and nothing
// is written later behind the user's back.
BOOL SendToStore(CMessageStore& store, const std::string& text, const MessageHeader& header, LPCSTR busyText);
