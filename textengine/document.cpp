// The engine document record: creation and disposal, attributes, the change
// counter, page settings, display scale and areas.
#include "textengine/document.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "textengine/bidi.h"
#include "textengine/measure.h"
#include "textengine/port.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

// Creates, configures and disposes of the document record, which lives in a MemRef together with
// lists for text blocks, styles, fonts and selection. Creation allocates all of these under a
// memory tag of their own, and disposal runs the detach hooks and then frees everything with that
// tag. The setters lock the record, change it, and mark text, caches or regions stale as the
// change requires. Those with a drawMode redraw through g_displayDocumentProc after their lock has
// ended; while that pointer is null, or drawMode is 0, nothing is drawn.
DisplayDocumentProcPtr g_displayDocumentProc = nullptr;

namespace {

void Draw(MemRef doc, int32_t drawMode) {
  if (drawMode && g_displayDocumentProc) g_displayDocumentProc(doc, drawMode);
}

// The tag, memory globals and own reference are copied out first, because the record is itself one
// of the tagged blocks. After this call d must not be used.
void DisposeDocBlocks(TextDocRecord* d, bool force) {
  MemoryGlobals* mg = d->globals->memory;
  uint32_t tag = d->memTag;
  MemRef self = d->docRef;
  UnlockMemRefFully(self);
  if (force)
    ForceDisposeMemRefsWithTag(mg, tag);
  else
    DisposeMemRefsWithTag(mg, tag);
}

// Takes a document apart from the outside in: notice, nested documents, detach hooks, owned
// references, port, and last the record's own memory. Nested disposal uses the forced calls for
// memory and leaves extraRefs alone.
void DisposeDocument(MemRef ref, bool nested) {
  if (!ref || !*ref) return;
  TextDocRecord* d = static_cast<TextDocRecord*>(LockMemRef(ref));
  EngineGlobals* g = d->globals;
  // The notice goes out while the record is still whole, so the receiver can read it.
  g->engineReadyProc(ref, 2);
  for (MemRef& n : d->nestedDocs) {
    DisposeNestedDocument(n);
    n = nullptr;
  }
  // A document whose creation failed partway may lack these lists, and it is disposed of through
  // here too.
  bool haveLists = d->styles && d->paragraphs && *d->styles && *d->paragraphs;
  if (haveLists) {
    int32_t ns = GetMemRefSize(d->styles);
    for (int32_t i = 0; i < ns; i++) {
      StyleRecord* s = MemRefAt<StyleRecord>(d->styles, i);
      if (s->styleHooks.StyleDetachProc) s->styleHooks.StyleDetachProc(d, g, DETACH_DISPOSE, d->styles, s);
    }
    int32_t np = GetMemRefSize(d->paragraphs);
    for (int32_t i = 0; i < np; i++) {
      ParagraphRecord* p = MemRefAt<ParagraphRecord>(d->paragraphs, i);
      if (p->paragraphHooks.ParDetachProc) p->paragraphHooks.ParDetachProc(d, DETACH_DISPOSE, d->paragraphs, p);
    }
  }
  if (d->subDocument) DisposeNestedDocument(d->subDocument);
  d->subDocument = nullptr;
  if (d->copiedRanges && *d->copiedRanges) {
    if (nested)
      ForceDisposeMemRef(d->copiedRanges);
    else
      DisposeMemRef(d->copiedRanges);
  }
  d->copiedRanges = nullptr;
  if (!nested && d->extraRefs && *d->extraRefs) DisposeMemRef(d->extraRefs);
  // A shared port is a copy of the engine's default port, whose resources other documents use, so
  // it must not be released here.
  if (!(d->attributes & DOC_ATTR_SHARED_PORT) && d->port.savedStates) ReleasePort(g, &d->port);
  DisposeDocBlocks(d, nested);
}

}  // namespace

// Leaves the bottom alone, since that follows the text and is set by UpdateDocTextBounds.
void UpdateDocBounds(TextDocRecord* d) {
  EngineRect b;
  GetShapeBounds(d->pageArea, &b);
  d->docBounds.top = b.top;
  d->docBounds.left = b.left;
  d->docBounds.right = b.right;
}

// Offset -1 stands for the first selection point; other negative values become 0. The text length
// itself is allowed, as the position after the last character: with 10 characters, 15 becomes 10.
int32_t ClampTextOffset(TextDocRecord* d, int32_t offset) {
  if (offset == -1) {
    SelectionPoint p;
    GetMemRefElement(d->selection, 0, &p);
    offset = p.offset;
  }
  if (offset < 0) return 0;
  if (offset > d->textLength) return d->textLength;
  return offset;
}

void InvalidateWholeText(TextDocRecord* d) { InvalidateTextRange(d, 0, d->textLength + 1); }

// Returns the new document, or null if anything fails. portSource is either one of the two
// PORT_SOURCE values or a window handle. The three shapes may be null, which gives empty ones, and
// are duplicated, so the caller keeps its own.
MemRef CreateTextDocument(EngineGlobals* g, intptr_t portSource, EngineShape visible, EngineShape page, EngineShape exclusion,
                          uint32_t attributes) {
  MemoryGlobals* mg = g->memory;
  MemRef ref = nullptr;
  uint32_t savedTag = mg->currentTag;
  EngineErr err = RunFramed(mg, [&] {
    // Blocks allocated from here on belong to this document through the current tag, which is what
    // lets DisposeDocBlocks find them all.
    mg->lastTag++;
    mg->currentTag = mg->lastTag;
    ref = AllocMemRef(mg, sizeof(TextDocRecord), 1, 0, true);
    MemLock lock(ref);
    TextDocRecord* d = lock.as<TextDocRecord>();
    d->memTag = mg->currentTag;
    d->globals = g;
    d->docVersion = DOC_VERSION_NEW;
    d->layoutVersion = DOC_LAYOUT_VERSION;
    d->ownerRef = 0;
    d->rootRef = ref;
    // The caller can't set DOC_ATTR_SHARED_PORT. It is set below only when the port really is the
    // shared one, because DisposeDocument relies on it.
    d->attributes = attributes & ~static_cast<uint32_t>(DOC_ATTR_SHARED_PORT);
    if (d->attributes & DOC_ATTR_LAZY_LAYOUT) d->attributes |= DOC_ATTR_WRAP_NONE | DOC_ATTR_CRLF;
    d->scrollAlignMask[0] = d->scrollAlignMask[1] = 0xFFFFFFFFu;
    d->pageInfo.pageCount = 1;
    d->defaultDirection = SystemDirection(g);
    d->pageColor = g->defaultPageColor;
    d->docHooks = g->docHookDefaults;
    d->keepTarget = -1;
    if (portSource == PORT_SOURCE_SHARED) {
      d->port = g->defaultPort;
      d->attributes |= DOC_ATTR_SHARED_PORT;
    } else if (portSource == PORT_SOURCE_FOCUS) {
      InitPortForFocus(g, &d->port);
    } else {
      InitPort(g, reinterpret_cast<HWND>(portSource), nullptr, &d->port);
    }
    d->layoutResolution = d->port.resolution ? d->port.resolution : 0x600060;
    d->docRef = ref;
    d->selection = AllocMemRef(mg, sizeof(SelectionPoint), 2, 4, true);
    {
      // Both points of the first insertion point still need their positions.
      MemLock points(d->selection);
      for (int32_t i = 0; i < 2; i++) points.as<SelectionPoint>()[i].flags = 0x1;
    }
    d->visArea = visible ? DuplicateMemRef(visible) : NewShape(mg, nullptr);
    d->pageArea = page ? DuplicateMemRef(page) : NewShape(mg, nullptr);
    d->exclusionArea = exclusion ? DuplicateMemRef(exclusion) : NewShape(mg, nullptr);
    EngineRect vb;
    GetShapeBounds(d->visArea, &vb);
    d->visOrigin = EnginePoint{vb.top, vb.left};
    // Even an empty document has one text block, so code that reads block 0 or the last block
    // needs no special case.
    d->textBlocks = AllocMemRef(mg, sizeof(TextBlock), 1, 4, true);
    {
      TextBlock b;
      InitTextBlock(d, 0, nullptr, &b);
      SetMemRefElement(d->textBlocks, 0, &b);
    }
    d->highlightShape = NewShape(mg, nullptr);
    d->prevHighlightShape = NewShape(mg, nullptr);
    d->styles = AllocMemRef(mg, sizeof(StyleRecord), 1, 2, true);
    d->paragraphs = AllocMemRef(mg, sizeof(ParagraphRecord), 1, 1, true);
    d->fonts = AllocMemRef(mg, sizeof(FontRecord), 1, 1, true);
    // Both run lists start with two entries: the run for the whole text and a closing one that
    // marks where it ends.
    d->styleRuns = AllocMemRef(mg, sizeof(StyleRun), 2, 4, true);
    d->paragraphRuns = AllocMemRef(mg, sizeof(StyleRun), 2, 4, true);
    d->typedAheadBuffer = AllocMemRef(mg, 1, 0, 16, false);
    d->pageAreaValues = AllocMemRef(mg, sizeof(int32_t), 0, 4, false);
    d->exclusionValues = AllocMemRef(mg, sizeof(int32_t), 0, 4, false);
    d->auxBytes = AllocMemRef(mg, 1, 0, 48, false);
    int32_t cacheGrow = g->blockLimit / 4;
    for (LineCacheEntry& e : d->lineCaches) {
      e.positions = AllocMemRef(mg, sizeof(int32_t), 0, cacheGrow, false);
      e.values = AllocMemRef(mg, sizeof(uint16_t), 0, cacheGrow, false);
      // No text offset is -1, so a new cache entry can't match a position.
      e.cacheBegin = -1;
      SetMemRefPurge(e.positions, 224, false);
      SetMemRefPurge(e.values, 224, false);
    }
    FontRecord font = g->defaultFont;
    SetMemRefElement(d->fonts, 0, &font);
    StyleRecord style = g->defaultStyle;
    SetMemRefElement(d->styles, 0, &style);
    {
      FontRecord* f0 = MemRefAt<FontRecord>(d->fonts, 0);
      // The font is made ready before the style, because the style's init hook takes the finished
      // font. The attach hook follows once the style is complete.
      d->docHooks.FontInitProc(d, f0);
      StyleRecord* s0 = MemRefAt<StyleRecord>(d->styles, 0);
      FontRecord fcopy = *f0;
      s0->styleHooks.StyleInitProc(d, s0, &fcopy);
      s0->styleHooks.StyleAttachProc(0, d, d, ATTACH_CREATION, d->styles, s0);
      s0->useCount = 2;
    }
    ParagraphRecord par = g->defaultParagraph;
    SetMemRefElement(d->paragraphs, 0, &par);
    {
      ParagraphRecord* p0 = MemRefAt<ParagraphRecord>(d->paragraphs, 0);
      p0->paragraphHooks.ParAttachProc(0, d, d, d->paragraphs, p0);
      p0->useCount = 2;
    }
    for (MemRef runs : {d->styleRuns, d->paragraphRuns}) {
      StyleRun* r = MemRefAt<StyleRun>(runs, 1);
      // Offset 2 puts the closing run beyond the end of the empty text, so the first run covers
      // every position in it.
      r->offset = 2;
    }
    UpdateDocBounds(d);
    for (MemRef m : {d->visArea, d->selection, d->highlightShape, d->textBlocks, ref}) SetMemRefPurge(m, 255, false);
    SetMemRefPurge(d->styleRuns, 160, false);
    SetMemRefPurge(d->paragraphRuns, 160, false);
    // Moves on to a fresh tag, so that memory allocated later is not freed along with this
    // document.
    mg->lastTag++;
    mg->currentTag = mg->lastTag;
    d->pageInfo.pageFlags = PAGE_STRETCH;
    // Comes last because it works from the areas, blocks, styles and page flags set up above.
    UpdateDocRegions(d, true, true, true, false);
  });
  if (err) {
    mg->currentTag = savedTag == 0 ? mg->lastTag : mg->lastTag;
    // The record may be only partly built; DisposeDocument checks for missing lists, and the
    // nested form forces its blocks out.
    if (ref && *ref) DisposeNestedDocument(ref);
    return nullptr;
  }
  g->engineReadyProc(ref, 1);
  return ref;
}

MemRef CreateScratchDocument(EngineGlobals* g) { return CreateTextDocument(g, PORT_SOURCE_SHARED, nullptr, nullptr, nullptr, 0); }

void DisposeTextDocument(MemRef doc) { DisposeDocument(doc, false); }
void DisposeNestedDocument(MemRef doc) { DisposeDocument(doc, true); }

int32_t GetTextLength(MemRef doc) { return DocLock(doc)->textLength; }
uint32_t GetDocAttributes(MemRef doc) { return DocLock(doc)->attributes; }

// Replaces the whole attribute word, including state bits such as the caret and shared port flags,
// so a caller that wants to change one bit has to start from GetDocAttributes. Returns 1 if the
// stored word differs afterwards.
int SetDocAttributes(MemRef ref, uint32_t attributes) {
  DocLock d(ref);
  uint32_t old = d->attributes;
  d->attributes = attributes;
  if (attributes & DOC_ATTR_LAZY_LAYOUT) d->attributes |= DOC_ATTR_WRAP_NONE | DOC_ATTR_CRLF;
  if (attributes & DOC_ATTR_FIXED_ORIGIN) d->drawOrigin = EnginePoint{0, 0};
  // Compared after the implied bits are added, so turning on lazy layout also counts as a change
  // of DOC_ATTR_WRAP_NONE if that was off.
  uint32_t changed = old ^ d->attributes;
  if (changed & (DOC_ATTR_WRAP_NONE | DOC_ATTR_HIDE_HIDDEN)) {
    InvalidateWholeText(d.get());
    d->changeCount++;
  }
  if (changed & DOC_ATTR_HIDE_HIDDEN) {
    ClearLineCaches(d.get());
    MarkSelectionDirty(d.get());
  }
  if (changed & (DOC_ATTR_NO_LEADING | DOC_ATTR_LAZY_LAYOUT)) {
    // The styles' metrics follow these two: the styles made before the
    // change are made ready again, so that every line has the height a
    // style made now (or read back from a file) gives it.
    const int32_t n = GetMemRefSize(d->styles);
    for (int32_t i = 0; i < n; i++) {
      StyleRecord s;
      GetMemRefElement(d->styles, i, &s);
      // Embedded objects keep the metrics they have, and a style without an init hook can't be
      // made ready again.
      if (!s.styleHooks.StyleInitProc || s.embedRef) continue;
      // The font index is clamped to the font list, so a style with a stale index still gets an
      // existing font.
      FontRecord font = GetFontRecord(d.get(), std::clamp<int32_t>(s.fontIndex, 0, std::max(0, GetMemRefSize(d->fonts) - 1)));
      s.styleHooks.StyleInitProc(d.get(), &s, &font);
      SetMemRefElement(d->styles, i, &s);
    }
    ClearLineCaches(d.get());
    InvalidateWholeText(d.get());
  }
  return d->attributes != old ? 1 : 0;
}

int32_t GetDocChangeCount(MemRef doc) { return DocLock(doc)->changeCount; }
void SetDocChangeCount(MemRef doc, int32_t value) { DocLock(doc)->changeCount = value; }

void GetPageInfo(MemRef doc, PageInfoRecord* out) { *out = DocLock(doc)->pageInfo; }

void SetPageInfo(MemRef ref, const PageInfoRecord* info, bool invalidate, int32_t drawMode) {
  {
    DocLock d(ref);
    // This is a reference to the stored settings, not a copy, so the comparison has to come before
    // the assignment below.
    const PageInfoRecord& o = d->pageInfo;
    bool changed = o.pageFlags != info->pageFlags || o.pageGapH != info->pageGapH || o.pageGapV != info->pageGapV ||
                   o.orphanLines != info->orphanLines || o.widowLines != info->widowLines;
    if (invalidate) {
      InvalidateWholeText(d.get());
      if (changed) d->attributes |= DOC_ATTR_PAGES_CHANGED;
    }
    d->pageInfo = *info;
    // PAGE_STRETCH is always the opposite of PAGE_KEEP_SIZE; whatever the caller passes for it is
    // overridden.
    if (d->pageInfo.pageFlags & PAGE_KEEP_SIZE)
      d->pageInfo.pageFlags &= ~static_cast<uint32_t>(PAGE_STRETCH);
    else
      d->pageInfo.pageFlags |= PAGE_STRETCH;
    if (changed) UpdateDocRegions(d.get(), true, true, true, false);
  }
  // The inner scope has ended by now, so the drawing callback runs without this function's lock on
  // the document.
  Draw(ref, drawMode);
}

int32_t GetDocBaseStyle(MemRef ref, StyleRecord* out) {
  DocLock d(ref);
  *out = GetStyleRecord(d.get(), d->baseStyleIndex);
  return d->baseStyleIndex;
}

void SetDocBaseStyle(MemRef ref, const StyleRecord* style, int32_t drawMode) {
  {
    DocLock d(ref);
    StyleRecord* s = MemRefAt<StyleRecord>(d->styles, d->baseStyleIndex);
    // The use count belongs to the entry in the style list, not to the style passed in, so it is
    // carried across the overwrite.
    int32_t uses = s->useCount;
    *s = *style;
    s->useCount = uses;
    ClearLineCaches(d.get());
    InvalidateWholeText(d.get());
  }
  Draw(ref, drawMode);
}

void GetDisplayScale(MemRef ref, EngineScale* out) {
  DocLock d(ref);
  *out = d->displayScale;
  // Gives back the scale word the caller once set, since SetDisplayScale may have stored 0 in its
  // place.
  out->scaleWord = static_cast<int32_t>(d->scaleAsGiven);
}

void SetDisplayScale(MemRef ref, const EngineScale* scale, int32_t drawMode) {
  {
    DocLock d(ref);
    MarkSelectionDirty(d.get());
    d->displayScale = *scale;
    d->scaleAsGiven = static_cast<uint32_t>(scale->scaleWord);
    uint32_t w = static_cast<uint32_t>(scale->scaleWord);
    // Equal halves mean a scale of one to one: 0x00020002 is stored as 0, so drawing can skip
    // scaling, while scaleAsGiven keeps the original word.
    if (w != 0 && (w >> 16) == (w & 0xFFFF)) d->displayScale.scaleWord = 0;
    if (ScaleWordIsIdentity(d->displayScale.scaleWord)) d->displayScale.scaleWord = 0;
    SetPortScale(d.get());
    UpdateDocRegions(d.get(), true, false, false, false);
  }
  Draw(ref, drawMode);
}

HPALETTE GetDocPalette(MemRef doc) { return DocLock(doc)->port.palette; }
void SetDocPalette(MemRef doc, HPALETTE palette) { DocLock(doc)->port.palette = palette; }
EngineGlobals* GetDocGlobals(MemRef doc) { return DocLock(doc)->globals; }
void GetPageColor(MemRef doc, EngineColor* out) { *out = DocLock(doc)->pageColor; }
// Counts as a change to the document but does not redraw; the caller has to do that.
void SetPageColor(MemRef ref, const EngineColor* color) {
  DocLock d(ref);
  d->pageColor = *color;
  d->changeCount++;
}

// Without layOutFirst the height is that of the last layout and may lag behind recent edits.
int32_t GetDocHeight(MemRef ref, bool layOutFirst) {
  DocLock d(ref);
  if (layOutFirst) LayOutThrough(d.get(), d->textLength, false);
  return d->docBounds.bottom - d->docBounds.top;
}

void GetDocAreas(MemRef ref, EngineShape pageOut, EngineShape visibleOut) {
  DocLock d(ref);
  if (pageOut) CopyMemRef(d->pageArea, pageOut);
  if (visibleOut) CopyMemRef(d->visArea, visibleOut);
}

// Replaces either area with a single rectangle; a null argument leaves that area as it is.
void SetDocAreas(MemRef ref, const EngineRect* page, const EngineRect* visible) {
  DocLock d(ref);
  if (page) SetShapeRect(d->pageArea, page);
  if (visible) {
    SetShapeRect(d->visArea, visible);
    // visOrigin repeats the view's top left corner and has to be updated with it.
    d->visOrigin = EnginePoint{visible->top, visible->left};
  }
  UpdateDocBounds(d.get());
  // Read-only documents keep their line layout when an area changes; only their regions are
  // updated.
  if (!(d->attributes & DOC_ATTR_NO_EDIT)) InvalidateWholeText(d.get());
  d->changeCount++;
  UpdateDocRegions(d.get(), visible != nullptr, page != nullptr, false, false);
}
