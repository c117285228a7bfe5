// WinHelp and the layer's help viewer. Help files are in this layer's own
// text format (README.md beside this file): HTML topics addressed by context
// number and keyword. The viewer is a top-level window of the layer with
// contents, back and forward, placed beside the calling window or below its
// menu bar; without a display only its state exists (help/recorder.h).
#pragma once

#include "platform/win32/types.h"

#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_SETINDEX 0x0005L
#define HELP_SETCONTENTS 0x0005L
#define HELP_CONTEXTPOPUP 0x0008L
#define HELP_FORCEFILE 0x0009L
#define HELP_FINDER 0x000BL
#define HELP_KEY 0x0101L
#define HELP_COMMAND 0x0102L
#define HELP_PARTIALKEY 0x0105L
#define HELP_MULTIKEY 0x0201L
#define HELP_SETWINPOS 0x0203L

// Shows a topic of `helpFile` (a Windows path):
// - HELP_CONTEXT, HELP_CONTEXTPOPUP: the topic mapped to the context number
//   `data`; a number the file does not map shows the contents topic.
// - HELP_CONTENTS (HELP_INDEX), HELP_FINDER, HELP_FORCEFILE: the contents.
// - HELP_KEY, HELP_PARTIALKEY: the topic of the keyword `data` points to
//   (without regard to case; a partial key matches the first keyword it
//   begins); an unknown keyword shows the contents.
// - HELP_SETCONTENTS: the context `data` becomes the contents topic while
//   the viewer stays open.
// - HELP_HELPONHELP: how to use the viewer (the file's "helponhelp" topic, or
//   the viewer's own page).
// - HELP_QUIT: closes the viewer (TRUE even when it was not open).
// FALSE when the file is missing or is not a help file, or for a command this
// layer does not carry out; the viewer is then left as it was.
BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data);
inline BOOL WinHelp(HWND h, LPCSTR f, UINT c, ULONG_PTR d) { return WinHelpA(h, f, c, d); }
