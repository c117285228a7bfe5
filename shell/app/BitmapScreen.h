// What the three full-width bitmap screens (opening screen, desk, picker)
// share: their hot-spot tables and the way a click finds a spot, the move
// to another bitmap screen, their sounds and their tooltips.
//
// Hot spots are fixed client rectangles tested in the table's order on
// button release; the first that contains the point wins (left and top
// edges inside, right and bottom edges outside).
#pragma once

#include <cstddef>

#include "platform/afx/afxwin.h"

struct ScreenHotSpot {
  RECT rc;
  UINT nTipId;  // tooltip text's string id; 0: no tooltip
  int nAction;  // what the screen does (its own numbering)
};

// The first spot containing the point, or null.
const ScreenHotSpot* FindHotSpot(const ScreenHotSpot* pSpots, size_t nSpots, POINT pt);

// Adds one tool per spot with a tooltip (tool ids from nFirstToolId in table
// order), activates the tooltip and sets its automatic delay to 250 ms.
void AddHotSpotTools(CToolTipCtrl& tip, CWnd* pView, const ScreenHotSpot* pSpots, size_t nSpots, UINT nFirstToolId);

// Relays a mouse message that reaches the view to its tooltip, as if the
// view itself had received it.
void RelayToTooltip(CToolTipCtrl& tip, CWnd* pView, const MSG* pMsg);

// Opens another bitmap screen showing pViewClass (the new screen exists
// before this one's frame closes).
void OpenBitmapScreen(CView* pFrom, CRuntimeClass* pViewClass);

// Stops any sound, then plays the media center's AUDIO\<name> without
// waiting.
void PlayScreenSound(LPCTSTR lpszName);

// Fills the CString* in lParam (when not null) with a string resource.
LRESULT FillStatusHint(LPARAM lParam, UINT nHintId);
