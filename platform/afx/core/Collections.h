// The named collections of the framework, built on the templates of
// Templates.h: arrays of bytes, words, double words, unsigned ints,
// pointers, objects and strings; lists of pointers, objects and strings;
// and the maps keyed by strings, words and pointers. Those that the
// framework can store carry a serial runtime class; those holding raw
// pointers (CPtrArray, CPtrList, CMapPtrToPtr...) and CUIntArray cannot be
// stored and carry a dynamic one.
//
// Containers of CObject pointers never delete what they hold: owners delete
// the objects themselves.
#pragma once

#include "platform/afx/core/Templates.h"

#define AFX_NAMED_ARRAY_(class_name, TYPE, ARG_TYPE, DECLARE) \
  class class_name : public CArray<TYPE, ARG_TYPE> {         \
    DECLARE(class_name)                                      \
   public:                                                   \
    class_name() = default;                                  \
  };

AFX_NAMED_ARRAY_(CByteArray, BYTE, BYTE, DECLARE_SERIAL)
AFX_NAMED_ARRAY_(CWordArray, WORD, WORD, DECLARE_SERIAL)
AFX_NAMED_ARRAY_(CDWordArray, DWORD, DWORD, DECLARE_SERIAL)
AFX_NAMED_ARRAY_(CUIntArray, UINT, UINT, DECLARE_DYNAMIC)
AFX_NAMED_ARRAY_(CPtrArray, void*, void*, DECLARE_DYNAMIC)
AFX_NAMED_ARRAY_(CObArray, CObject*, CObject*, DECLARE_SERIAL)
AFX_NAMED_ARRAY_(CStringArray, CString, const CString&, DECLARE_SERIAL)

#define AFX_NAMED_LIST_(class_name, TYPE, ARG_TYPE, DECLARE)                        \
  class class_name : public CList<TYPE, ARG_TYPE> {                                 \
    DECLARE(class_name)                                                             \
   public:                                                                          \
    explicit class_name(int nBlockSize = 10) : CList<TYPE, ARG_TYPE>(nBlockSize) {} \
  };

AFX_NAMED_LIST_(CPtrList, void*, void*, DECLARE_DYNAMIC)
AFX_NAMED_LIST_(CObList, CObject*, CObject*, DECLARE_SERIAL)
AFX_NAMED_LIST_(CStringList, CString, const CString&, DECLARE_SERIAL)

#define AFX_NAMED_MAP_(class_name, KEY, ARG_KEY, VALUE, ARG_VALUE, DECLARE)                          \
  class class_name : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {                                   \
    DECLARE(class_name)                                                                              \
   public:                                                                                           \
    explicit class_name(int nBlockSize = 10) : CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {} \
  };

AFX_NAMED_MAP_(CMapWordToPtr, WORD, WORD, void*, void*, DECLARE_DYNAMIC)
AFX_NAMED_MAP_(CMapPtrToWord, void*, void*, WORD, WORD, DECLARE_DYNAMIC)
AFX_NAMED_MAP_(CMapPtrToPtr, void*, void*, void*, void*, DECLARE_DYNAMIC)
AFX_NAMED_MAP_(CMapWordToOb, WORD, WORD, CObject*, CObject*, DECLARE_SERIAL)
AFX_NAMED_MAP_(CMapStringToPtr, CString, LPCTSTR, void*, void*, DECLARE_DYNAMIC)
AFX_NAMED_MAP_(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*, DECLARE_SERIAL)
AFX_NAMED_MAP_(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR, DECLARE_SERIAL)

#undef AFX_NAMED_ARRAY_
#undef AFX_NAMED_LIST_
#undef AFX_NAMED_MAP_
