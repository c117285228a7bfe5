// The printing of one edit control's lines, shared by the screens that
// print what a student typed (the bitmap forms' File > Print and the
// reflection screen): the print dialog, then each line of the edit 100
// units (of a 300-dot-per-inch page) below the one before, from 100 units in
// at the page's top-left corner, in a 12-point face as a draft prints. A line that would pass the page's printable height
// starts a new page at the top, so no line is drawn off the paper; the
// first page is laid out the same either way.
#pragma once

#include "platform/afx/afxwin.h"

// Print is offered for a visible edit that holds some text.
BOOL CanPrintEditLines(CWnd* pEdit);
// Asks for the printer (Cancel prints nothing) and prints the edit's lines
// as the document "Vesk Login". Nothing without an edit.
void PrintEditLines(CWnd* pEdit);
