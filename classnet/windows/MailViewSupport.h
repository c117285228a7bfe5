// What the messages windows and the conference share: the logged-in user
// as the mail rules see it, the refusal beep, the fonts made from the main
// frame's text font, the window-colour painting of their forms, and the
// Edit commands of the compose and read forms, which send them to the edit
// control that has the focus.
#pragma once

#include <string>

#include "classnet/windows/MailRules.h"
#include "platform/afx/afxwin.h"

// The user the main frame holds.
MailUser CurrentMailUser();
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
};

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

// Places a frame at a rectangle whose top and bottom are measured from the
// top of the main window's client area (as the mail document keeps them).
void PlaceFrameAt(CWnd* pFrame, const RECT& rc);
// A window's rectangle on screen with its top and bottom made relative to
// the top of the main window's client area.
RECT RectBelowMainClientTop(CWnd* pWnd, BOOL bClientArea);

class CMessageStore;
class MessageHeader;
// Appends a message and waits for it to be written. When it is only
// queued (the index stayed busy for the store's whole flush time) or
// cannot be written, it is taken back out of the queue, the user is told,
// and the answer is FALSE: the window that sent it keeps it, and nothing
// is written later behind the user's back.
BOOL SendToStore(CMessageStore& store, const std::string& text, const MessageHeader& header, LPCSTR busyText);
