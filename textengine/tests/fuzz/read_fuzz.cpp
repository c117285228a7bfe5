// Fuzz target: arbitrary bytes read as a document file, then the document
// is laid out, drawn into an offscreen bitmap, edited, saved and read again. Any crash, sanitizer report or
// broken invariant is a finding.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/gdi/gdi.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/fileformat.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/textstore.h"

namespace {

// These live for the whole process: the initializer fills them once and every input uses them
// again, so each input has to dispose the documents and buffers it makes.
MemoryGlobals g_mg;
EngineGlobals g_g;
HDC g_surface;  // an offscreen bitmap every document draws into

// Edges are listed top, left, bottom, right, so the page is 300 wide and 1000 high. One shape
// serves both shape arguments and is disposed here even when creation fails.
MemRef NewDoc() {
  EngineRect page{0, 0, 1000, 300};
  EngineShape shape = NewShape(&g_mg, &page);
  MemRef d = CreateTextDocument(&g_g, PORT_SOURCE_SHARED, shape, shape, nullptr, 0);
  DisposeShape(shape);
  return d;
}

MemRef FileOf(const uint8_t* data, size_t size) {
  MemRef f = AllocMemRef(&g_mg, 1, static_cast<int32_t>(size), 256, false);
  // An empty input may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (size) std::memcpy(LockMemRef(f), data, size), UnlockMemRef(f);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt reads this variable when its application object is created, so it is set before the engine
  // starts.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  InitMemoryManager(&g_mg, 0);
  InitTextEngine(&g_g, &g_mg);
  g_surface = CreateCompatibleDC(g_g.screenDC);
  SelectObject(g_surface, CreateCompatibleBitmap(g_g.screenDC, 320, 200));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  MemRef d = NewDoc();
  if (!d) return 0;
  MemRef file = FileOf(data, size);
  int32_t pos = 0;
  // The result is ignored on purpose of coverage: even after a refused file the document must
  // survive the steps below.
  ReadDocumentFile(d, &pos, nullptr, 0, MemoryFileRead, file);
  DisposeMemRef(file);
  {
    DocLock doc(d);
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_SHARED_PORT);
    InitPort(&g_g, nullptr, g_surface, &doc->port);
    RunFramed(&g_mg, [&] {
      LayoutAll(doc.get());
      DisplayDocument(doc.get(), nullptr, 0, -1, nullptr, nullptr, 5, false);
      // With a textLength below 2 the end falls before the start, so short documents try a
      // reversed range.
      SetSelectionRange(doc.get(), 1, doc->textLength - 1);
    });
  }
  InsertText(d, reinterpret_cast<const uint8_t*>("ab\rc"), 4, -1, INSERT_HOST, 0, 0);
  InsertText(d, reinterpret_cast<const uint8_t*>("\x08\x1C\x1Dz"), 4, -1, INSERT_TYPED, 0, 0);
  MemRef out = AllocMemRef(&g_mg, 1, 0, 256, false);
  pos = 0;
  // Both writers share pos, so the end record follows the document, while the reread counts from
  // its own zero.
  if (SaveDocumentFile(d, &pos, nullptr, 0, MemoryFileWrite, out, 0) == 0 && WriteEndRecord(d, &pos, MemoryFileWrite, out) == 0) {
    MemRef again = NewDoc();
    int32_t p2 = 0;
    int rc = ReadDocumentFile(again, &p2, nullptr, 0, MemoryFileRead, out);
    if (rc != 0) { fprintf(stderr, "reread failed %d\n", rc); abort(); }  // what we wrote must read
    if (GetTextLength(again) != GetTextLength(d)) abort();
    DisposeTextDocument(again);
  }
  DisposeMemRef(out);
  DisposeTextDocument(d);
  return 0;
}
