// The text clipboard, shared with the desktop through the host. CF_TEXT data
// is an HGLOBAL holding a zero-terminated Windows-1252 string; after
// SetClipboardData the clipboard owns the block.
#pragma once

#include "platform/win32/types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard(void);
BOOL EmptyClipboard(void);
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
inline UINT RegisterClipboardFormat(LPCSTR s) { return RegisterClipboardFormatA(s); }
HWND GetClipboardOwner(void);
int CountClipboardFormats(void);
UINT EnumClipboardFormats(UINT format);
