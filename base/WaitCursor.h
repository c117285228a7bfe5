// The hourglass around long file work: callers pair ShowWaitCursor with
// RestoreCursor, handing back the cursor ShowWaitCursor answered.
#pragma once

#include "platform/win32/types.h"

// Sets the hourglass and raises the cursor show count; answers the cursor
// that was set before.
HCURSOR ShowWaitCursor();
// Lowers the show count again and sets the given cursor back.
void RestoreCursor(HCURSOR hCursor);
