// Drawing laid-out text through the styles' DrawTextProc.
#include "textengine/tests/draw_support.h"

#include <vector>

#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

// Paints text by walking the blocks, then the line records of each block that meet the area, and
// handing each one to the DrawTextProc of the style at its start. Layout runs first, because block
// bounds and line records are read from it. The two direct painters fill the area with the page
// colour and then run this walk on the document's port, while the buffered path repeats it once
// per offscreen band. A guard object around them keeps the begin and end calls paired and restores
// the current port.
void DrawTextArea(TextDocRecord* doc, const EngineRect* area, const EnginePoint* offset) {
  LayoutAll(doc);
  for (int32_t bi = 0; bi < TextBlockCount(doc); bi++) {
    TextBlock b = GetTextBlock(doc, bi);
    if (b.bounds.bottom < area->top || b.bounds.top > area->bottom) continue;
    std::vector<LineRecord> lines = GetBlockLines(doc, bi);
    // The copy lets the lock end before the draw procedures run; the extra zero byte keeps the
    // buffer non-empty for an empty block.
    std::vector<uint8_t> text(static_cast<size_t>(b.end - b.begin) + 1, 0);
    if (b.end > b.begin) {
      MemLock lock(b.text);
      std::copy(lock.as<uint8_t>(), lock.as<uint8_t>() + (b.end - b.begin), text.begin());
    }
    ScopedStyleWalker w(doc, b.begin, true);
    for (size_t k = 0; k < lines.size(); k++) {
      LineRecord item = lines[k];
      if (item.lineFlags & LINE_HIDDEN) continue;
      // A record ends where the next begins: starts 0 and 8 in a 12-character block give counts 8
      // and 4.
      int32_t end = k + 1 < lines.size() ? lines[k + 1].lineStart : b.end - b.begin;
      int32_t count = end - item.lineStart;
      if (count <= 0) continue;
      if (item.lineBounds.bottom <= area->top || item.lineBounds.top >= area->bottom) continue;
      // Shifted only after the area test, which compares document coordinates.
      if (offset) OffsetEngineRect(&item.lineBounds, offset->h, offset->v);
      SetStyleWalkerOffset(w.get(), b.begin + item.lineStart);
      w->curStyle->styleHooks.DrawTextProc(doc, w.get(), text.data(), item.lineStart, count, &item, LineExtraAmount(item.lineExtra), 3);
    }
  }
}

namespace {

// Ends the document's drawing and puts the engine's current port back on
// every path, also when an error unwinds through the drawing.
class DocDrawing {
 public:
  explicit DocDrawing(TextDocRecord* doc) : m_doc(doc), m_saved(doc->globals->currentPort) { BeginDocDrawing(doc); }
  ~DocDrawing() {
    m_doc->globals->currentPort = m_saved;
    EndDocDrawing(m_doc);
  }
  DocDrawing(const DocDrawing&) = delete;
  DocDrawing& operator=(const DocDrawing&) = delete;

 private:
  TextDocRecord* m_doc;
  EnginePort* m_saved;
};

}  // namespace

void DrawDocumentArea(TextDocRecord* doc, const EngineRect* area, bool buffered) {
  DocDrawing drawing(doc);
  if (!buffered) {
    EngineGlobals* g = doc->globals;
    EnginePort* saved = g->currentPort;
    g->currentPort = &doc->port;
    doc->port.fillColor = doc->pageColor;
    MakeFillBrush(&doc->port);
    FillEngineRect(g, area, nullptr, nullptr);
    DrawTextArea(doc, area, nullptr);
    g->currentPort = saved;
  } else {
    EngineRect out;
    EnginePoint off;
    BeginOffscreen(doc, area, &out, &off, 0, nullptr, 0);
    for (int guard = 0; guard < 100000; guard++) {
      DrawTextArea(doc, &out, &off);
      if (EndOffscreen(doc, 0, nullptr, &off, &out, 0)) break;
    }
  }
}

void DrawDocumentAreaAt(TextDocRecord* doc, const EngineRect* area, const EnginePoint* offset) {
  DocDrawing drawing(doc);
  EngineGlobals* g = doc->globals;
  // No restore is needed here, since the guard's destructor puts the port back.
  g->currentPort = &doc->port;
  doc->port.fillColor = doc->pageColor;
  MakeFillBrush(&doc->port);
  FillEngineRect(g, area, nullptr, offset);
  DrawTextArea(doc, area, offset);
}
