// Base definitions of the framework core: the diagnostic macros (ASSERT,
// VERIFY, TRACE), the POSITION type of the collections, and the hooks through
// which later layers (resources, message boxes) plug into the core without
// the core depending on them.
#pragma once

#include "platform/win32/types.h"

#include <cstdarg>

// A position inside a list or map: an opaque pointer to the element.
struct __POSITION {};
typedef __POSITION* POSITION;
// The position a map answers before iteration has found its first entry.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

// Diagnostic macros. ASSERT aborts with file and line in debug builds and
// compiles to nothing (but still "uses" its expression) in release builds;
// VERIFY always evaluates its expression. TRACE writes to standard error
// only when the environment variable KESTRANE_TRACE is set.
void AfxAssertFailedLine(const char* lpszFileName, int nLine, const char* lpszExpr);
void AfxTrace(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));

#ifdef NDEBUG
#define ASSERT(f) ((void)sizeof(!(f)))
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#endif
#define ASSERT_VALID(pOb) ASSERT((pOb) != nullptr)
#define ASSERT_POINTER(p, type) ASSERT((p) != nullptr)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define TRACE0(sz) AfxTrace("%s", sz)
#define TRACE1(sz, p1) AfxTrace(sz, p1)
#define TRACE2(sz, p1, p2) AfxTrace(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) AfxTrace(sz, p1, p2, p3)
#define DEBUG_NEW new
#define AFXAPI
#define AFX_CDECL

// Hooks set by higher layers. Until they are set the core answers as if the
// resource or the user were absent.
//
// String resources: the resource layer installs a loader with the signature
// of LoadString (copies at most nBufferMax - 1 characters and a terminating
// zero, answers the number of characters copied, 0 when the id is unknown).
// CString::LoadString and CString::Format(UINT, ...) go through it.
typedef int (*AFX_LOADSTRING_HOOK)(UINT nID, LPSTR lpBuffer, int nBufferMax);
void AfxSetLoadStringHook(AFX_LOADSTRING_HOOK pfn);
AFX_LOADSTRING_HOOK AfxGetLoadStringHook();

// Message boxes: the window layer installs AfxMessageBox's body here so that
// CException::ReportError can show its text. Without a hook the text goes to
// standard error and the answer is IDOK (1).
typedef int (*AFX_MESSAGEBOX_HOOK)(LPCTSTR lpszText, UINT nType, UINT nIDHelp);
void AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfn);
int AfxCoreMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp);
