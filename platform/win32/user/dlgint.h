// Private to the dialog files (dialog.cpp, dlgnav.cpp, msgbox.cpp): the
// per-dialog state the dialog manager keeps beside the window.
#pragma once

#include "platform/win32/user/dialog.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/scripting.h"

namespace user {

struct DialogState {
  HFONT font = nullptr;
  bool ownFont = false;
  int baseX = 8, baseY = 16;  // dialog base units in pixels
  HWND focus = nullptr;       // the control that had the focus when the dialog lost it
  int defId = 0;              // DM_SETDEFID's id (0: the default push button's, else IDOK)
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
};

DialogState* DialogStateOf(HWND hwnd);  // NULL for a window that is not a dialog
// Moves the focus to a control as the keyboard does (an edit's text selected).
void SetDialogFocus(HWND dlg, HWND ctl);
// The dialog whose keyboard a child belongs to (WS_EX_CONTROLPARENT aware).
bool IsDialogChild(HWND dlg, HWND hwnd);

struct DialogTemplate;
// The modal loop of DialogBox and MessageBox: `hookInfo` (may be NULL) tells
// the test support what kind of window this is.
INT_PTR RunModalDialog(HINSTANCE inst, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                       LPCSTR templateName, const UserModalInfo* hookInfo);

}  // namespace user
