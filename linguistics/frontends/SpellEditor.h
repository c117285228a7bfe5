// ISpellEditor: what the spell-check dialog needs of the text it checks. The
// word processor's view implements it over its text control; the dialog
// reads the text through the control's own messages (the window handle),
// and selects, scrolls to and replaces words through these operations.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"

class ISpellEditor {
 public:
  // The "richtext" control whose text is checked.
  virtual HWND GetTextWindow() const = 0;
  // Selects the range (start, end); FALSE when end lies past the text.
  virtual BOOL SelectRange(int nStart, int nEnd) = 0;
  // Scrolls the selection into view.
  virtual void ScrollToCaret() = 0;
  // Replaces the selection with the word.
  virtual void InsertText(LPCSTR lpszText) = 0;

 protected:
  ~ISpellEditor() = default;
};
