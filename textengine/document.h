// The engine document record: creation, disposal, attributes, the change
// counter, page settings, display scale and the page and visible areas.
// Every public operation takes the document's MemRef and locks the record only
// while it works.
#pragma once

#include "textengine/engine.h"

constexpr int32_t DOC_VERSION_NEW = 0x10012;
constexpr uint32_t DOC_LAYOUT_VERSION = 0x101;
constexpr intptr_t PORT_SOURCE_FOCUS = 0;
constexpr intptr_t PORT_SOURCE_SHARED = -1;

MemRef CreateTextDocument(EngineGlobals* g, intptr_t portSource, EngineShape visible, EngineShape page, EngineShape exclusion,
                          uint32_t attributes);
MemRef CreateScratchDocument(EngineGlobals* g);
void DisposeTextDocument(MemRef doc);
void DisposeNestedDocument(MemRef doc);
int32_t GetTextLength(MemRef doc);
// GetDocAttributes, SetDocAttributes, GetDocChangeCount and
// SetDocChangeCount are declared in textcontrol.h: hosts call them.
void GetPageInfo(MemRef doc, PageInfoRecord* out);
void SetPageInfo(MemRef doc, const PageInfoRecord* info, bool invalidate, int32_t drawMode);
int32_t GetDocBaseStyle(MemRef doc, StyleRecord* out);
void SetDocBaseStyle(MemRef doc, const StyleRecord* style, int32_t drawMode);
void GetDisplayScale(MemRef doc, EngineScale* out);
void SetDisplayScale(MemRef doc, const EngineScale* scale, int32_t drawMode);
HPALETTE GetDocPalette(MemRef doc);
void SetDocPalette(MemRef doc, HPALETTE palette);
EngineGlobals* GetDocGlobals(MemRef doc);
void GetPageColor(MemRef doc, EngineColor* out);
void SetPageColor(MemRef doc, const EngineColor* color);
int32_t GetDocHeight(MemRef doc, bool layOutFirst);
void GetDocAreas(MemRef doc, EngineShape pageOut, EngineShape visibleOut);
void SetDocAreas(MemRef doc, const EngineRect* page, const EngineRect* visible);
void UpdateDocBounds(TextDocRecord* doc);
int32_t ClampTextOffset(TextDocRecord* doc, int32_t offset);
void InvalidateWholeText(TextDocRecord* doc);

// Locks a document record for the life of the object.
class DocLock {
 public:
  explicit DocLock(MemRef ref) : m_ref(ref), m_doc(static_cast<TextDocRecord*>(LockMemRef(ref))) {}
  ~DocLock() { UnlockMemRef(m_ref); }
  DocLock(const DocLock&) = delete;
  DocLock& operator=(const DocLock&) = delete;
  TextDocRecord* operator->() const { return m_doc; }
  TextDocRecord* get() const { return m_doc; }

 private:
  MemRef m_ref;
  TextDocRecord* m_doc;
};

// Hook that draws a document; installed by the display code. Until then a
// draw mode only invalidates.
typedef void (*DisplayDocumentProcPtr)(MemRef doc, int32_t drawMode);
extern DisplayDocumentProcPtr g_displayDocumentProc;
