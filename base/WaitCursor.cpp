// The hourglass cursor pair (see WaitCursor.h).
#include "base/WaitCursor.h"

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"

// Swaps the cursor and moves the show count one step each way, so each ShowWaitCursor needs
// exactly one RestoreCursor, given its result.
HCURSOR ShowWaitCursor() {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  return previous;
}

void RestoreCursor(HCURSOR hCursor) {
  ShowCursor(FALSE);
  SetCursor(hCursor);
}
