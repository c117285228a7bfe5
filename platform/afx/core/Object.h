// CObject, the root of the framework's classes, and CRuntimeClass, the
// description of a class that lets the program ask an object for its class,
// test derivation, create objects by class or by class name and store them
// in archives with a schema number.
//
// Declaring a class:
//   class CFoo : public CObject { DECLARE_SERIAL(CFoo) ... };
//   IMPLEMENT_SERIAL(CFoo, CObject, 1)              // in one source file,
//                                                   // after including afx.h
// DECLARE_DYNAMIC gives the runtime class only; DECLARE_DYNCREATE adds
// creation (the class needs a default constructor); DECLARE_SERIAL adds the
// schema and the typed "ar >> pFoo" extraction. The macros leave the class
// body in "public:" mode.
//
// Runtime classes are compared by address. Every class with an IMPLEMENT_
// macro is registered before main() in a list searched by FromName; a class
// in a static library is registered only when its object file is linked in
// (something in the program must refer to it).
#pragma once

#include "platform/afx/core/AfxBase.h"

class CObject;
class CArchive;
class CDumpContext;

// Set in a class's schema (the third argument of IMPLEMENT_SERIAL) to let
// ReadObject load older schemas; the object then asks GetObjectSchema.
#define VERSIONABLE_SCHEMA (0x80000000u)
// The schema of a class that cannot be stored.
#define AFX_NO_SCHEMA 0xFFFFu

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // AFX_NO_SCHEMA when not serialisable
  CObject* (*m_pfnCreateObject)();  // null when not dynamically creatable
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // the registration list

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registered class of that exact (case-sensitive) name, or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);

  // Archive form of a class: WORD schema, WORD name length, the name's bytes.
  void Store(CArchive& ar) const;
  // Reads that form and answers the registered class of the name read (null
  // when the name is too long, cut short or unknown); *pwSchemaNum gets the
  // schema read.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Adds a class to the registration list (used by the IMPLEMENT_ macros).
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

// A minimal diagnostic sink for Dump: writes to standard error.
class CDumpContext {
 public:
  CDumpContext& operator<<(LPCSTR lpsz);
  CDumpContext& operator<<(const void* lp);
  CDumpContext& operator<<(int n);
  CDumpContext& operator<<(UINT u);
  CDumpContext& operator<<(double d);
  void Flush();
};
extern CDumpContext afxDump;

class CObject {
 public:
  static CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

 protected:
  CObject() = default;

 private:
  // Objects are not copied through the base: derived classes that want
  // copies define their own.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
// The object as a pointer to the class when it is one (by its runtime
// class), else null; null stays null.
#define DYNAMIC_DOWNCAST(class_name, object)                                                   \
  ([](CObject* pObject_) -> class_name* {                                                       \
    return pObject_ != nullptr && pObject_->IsKindOf(RUNTIME_CLASS(class_name))                 \
               ? static_cast<class_name*>(pObject_)                                              \
               : nullptr;                                                                        \
  }(object))

// The declaration macros do not mark GetRuntimeClass "override"; the pragma
// keeps clang quiet when the rest of the class does use "override".
#ifdef __clang__
#define AFX_OVERRIDE_WARNING_OFF_ \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Winconsistent-missing-override\"")
#define AFX_OVERRIDE_WARNING_ON_ _Pragma("clang diagnostic pop")
#else
#define AFX_OVERRIDE_WARNING_OFF_
#define AFX_OVERRIDE_WARNING_ON_
#endif

#define AFX_DECLARE_RUNTIME_MEMBERS_(class_name)   \
 public:                                          \
  static CRuntimeClass class##class_name;         \
  AFX_OVERRIDE_WARNING_OFF_                       \
  virtual CRuntimeClass* GetRuntimeClass() const; \
  AFX_OVERRIDE_WARNING_ON_

#define DECLARE_DYNAMIC(class_name) AFX_DECLARE_RUNTIME_MEMBERS_(class_name)

#define DECLARE_DYNCREATE(class_name)           \
  AFX_DECLARE_RUNTIME_MEMBERS_(class_name)      \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                  \
  DECLARE_DYNCREATE(class_name)                                     \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, wSchema, pfnNew)                    \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 wSchema, pfnNew, RUNTIME_CLASS(base_class_name),   \
                                                 nullptr};                                          \
  static const AFX_CLASSINIT _afx_init_##class_name(&class_name::class##class_name);                \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, AFX_NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
  CObject* class_name::CreateObject() { return new class_name; }            \
  AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, AFX_NO_SCHEMA, \
                              class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                  \
  CObject* class_name::CreateObject() { return new class_name; }                                \
  AFX_IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                        \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                   \
    return ar;                                                                                  \
  }
