// CObject, CRuntimeClass and the class registration list.
#include "platform/afx/core/Object.h"

#include <cstdio>
#include <cstring>

#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Exception.h"

namespace {
// Head of the registration list. A plain pointer is zero-initialised before
// any dynamic initialisation, so registrations from any translation unit are
// safe in whatever order they run.
CRuntimeClass* g_pFirstClass = nullptr;
// Longest class name Load accepts (the stored length must be below this).
constexpr UINT kMaxClassNameLength = 64;
}  // namespace

// Written out by hand because the IMPLEMENT_ macros need a base class. The null base ends the walk
// in IsDerivedFrom.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), AFX_NO_SCHEMA,
                                       nullptr,   nullptr,                            nullptr};
static const AFX_CLASSINIT _afx_init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
  // The new class goes in front. Register a class only once: a second time would tie the list into
  // a loop, and FromName would never finish on an unknown name.
  pNewClass->m_pNextClass = g_pFirstClass;
  g_pFirstClass = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const {
  // Classes set up with IMPLEMENT_DYNAMIC have no creation function and give null. Otherwise the
  // caller owns the new object.
  if (m_pfnCreateObject == nullptr) return nullptr;
  return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts at the class itself, so a class counts as derived from itself.
  for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass) {
    if (p == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  for (CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass) {
    if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  // Null means either an unknown name or a class that can't be created.
  return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
  // The cast drops the VERSIONABLE_SCHEMA bit: 0x80000002 is stored as 2. The length leaves out
  // the closing zero, which Load adds back.
  ar << static_cast<WORD>(m_wSchema) << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema = 0;
  WORD nLen = 0;
  ar >> wSchema >> nLen;
  *pwSchemaNum = wSchema;
  char szClassName[kMaxClassNameLength];
  // The length is tested before the read, so the buffer can't overflow; 63 characters leave room
  // for the zero. A longer name is refused with its bytes still unread in the archive.
  if (nLen >= kMaxClassNameLength || ar.Read(szClassName, nLen) != nLen) return nullptr;
  szClassName[nLen] = '\0';
  return FromName(szClassName);
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

// Asks through the virtual GetRuntimeClass, so a class without its own macros answers with its
// base's schema.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != AFX_NO_SCHEMA; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << "\n";
}

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz) {
  // fputs must not be given null, so a placeholder is printed.
  std::fputs(lpsz != nullptr ? lpsz : "(null)", stderr);
  return *this;
}
CDumpContext& CDumpContext::operator<<(const void* lp) {
  std::fprintf(stderr, "%p", lp);
  return *this;
}
CDumpContext& CDumpContext::operator<<(int n) {
  std::fprintf(stderr, "%d", n);
  return *this;
}
CDumpContext& CDumpContext::operator<<(UINT u) {
  std::fprintf(stderr, "%u", u);
  return *this;
}
CDumpContext& CDumpContext::operator<<(double d) {
  std::fprintf(stderr, "%g", d);
  return *this;
}
void CDumpContext::Flush() { std::fflush(stderr); }
