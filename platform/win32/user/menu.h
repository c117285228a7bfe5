// Menus and accelerators: menu objects (bars and popups) and their items,
// menus read from menu templates, the menu bar drawn in a window's frame with
// mouse and keyboard access, popup menus tracked in a modal loop, the system
// menu, and accelerator tables with TranslateAccelerator.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/user/messages.h"

// ---- Item flags ---------------------------------------------------------------------
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

// ---- TrackPopupMenu --------------------------------------------------------------------
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
typedef TPMPARAMS* LPTPMPARAMS;

// ---- Menus -----------------------------------------------------------------------------
HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU hMenu);  // and its popups
BOOL IsMenu(HMENU hMenu);
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU LoadMenuIndirectA(const void* lpMenuTemplate);
inline HMENU LoadMenu(HINSTANCE i, LPCSTR n) { return LoadMenuA(i, n); }
inline HMENU LoadMenuIndirect(const void* t) { return LoadMenuIndirectA(t); }

// uIDNewItem is the command id, or the popup's HMENU with MF_POPUP.
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);  // destroys a popup it removes
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);  // keeps it
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR id, LPCSTR s) { return AppendMenuA(m, f, id, s); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR s) { return InsertMenuA(m, p, f, id, s); }
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ModifyMenuA(m, p, f, id, s); }

int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
inline int GetMenuString(HMENU m, UINT id, LPSTR s, int n, UINT f) { return GetMenuStringA(m, id, s, n, f); }
int GetMenuItemCount(HMENU hMenu);         // -1 for a bad handle
UINT GetMenuItemID(HMENU hMenu, int nPos); // 0xFFFFFFFF for a popup or a bad position
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);  // popups: item count in the high byte
HMENU GetSubMenu(HMENU hMenu, int nPos);
DWORD EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);  // previous state, or -1
DWORD CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck);     // previous state, or -1
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, UINT uIDHiliteItem, UINT uHilite);
UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);

HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU hMenu);  // the frame is recomputed; the old menu is kept
BOOL DrawMenuBar(HWND hWnd);
// Screen rectangle of a bar item of the window's menu, or of an item of a popup being shown.
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);
// The window's own copy of the standard system menu; bRevert drops the copy.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm);
BOOL EndMenu(void);

// ---- Accelerators ------------------------------------------------------------------------
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
inline HACCEL LoadAccelerators(HINSTANCE i, LPCSTR n) { return LoadAcceleratorsA(i, n); }
HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
inline HACCEL CreateAcceleratorTable(LPACCEL a, int n) { return CreateAcceleratorTableA(a, n); }
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// WM_KEYDOWN/WM_SYSKEYDOWN (virtual keys with Shift, Ctrl and Alt exactly as
// held) and WM_CHAR/WM_SYSCHAR (character entries) become WM_COMMAND with
// HIWORD(wParam) 1, sent to hWnd, after WM_INITMENU and WM_INITMENUPOPUP when
// the command is an item of the window's menu; nothing is sent for a disabled
// or grayed item. TRUE when an entry matched (the key is then used up).
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
inline int TranslateAccelerator(HWND h, HACCEL a, LPMSG m) { return TranslateAcceleratorA(h, a, m); }
