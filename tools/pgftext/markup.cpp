// pgftext's mark-up parser and the engine work behind the tool: a document
// is made with the engine, its runs set from the marks, and it is saved
// with the engine's own writer, so the files are the program's own.
#include "tools/pgftext/markup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/fileformat.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr int32_t PAGE_WIDTH = 600;  // pixels at 96 dpi: a lesson page's text column
constexpr int32_t PAGE_HEIGHT = 800;

struct Tag {
  const char* name;
  uint8_t bit;
};
// Names are compared exactly and in lower case, so {B} is refused as an unknown mark.
const Tag kTags[] = {{"b", MARK_BOLD}, {"i", MARK_ITALIC}, {"u", MARK_UNDERLINE}};

struct Alignment {
  const char* word;
  int16_t justification;
};
// Each word includes its trailing space, which is eaten with it; "@center" directly followed by a
// line end stays in the text.
const Alignment kAlignments[] = {{"@left ", JUSTIFY_LEFT}, {"@center ", JUSTIFY_CENTER}, {"@right ", JUSTIFY_RIGHT}, {"@full ", JUSTIFY_FULL}};

}  // namespace

// Copies the source character by character and pushes the current mark set with each one, so text
// and styles keep equal lengths. Marks are bits switched on and off, not a stack: in {b}{i}x{/b}y,
// x is bold and italic and y is italic, and a mark left open carries on over line ends.
MarkedText ParseMarkup(const std::string& source) {
  MarkedText out;
  uint8_t marks = 0;
  size_t lineNo = 1;
  size_t i = 0;
  bool lineStart = true;
  // The bound includes source.size() so that an empty last line still gets its alignment entry:
  // "a\n" gives two entries and an empty source gives one.
  while (i <= source.size()) {
    if (lineStart) {
      int16_t just = JUSTIFY_LEFT;
      for (const Alignment& a : kAlignments)
        if (source.compare(i, std::strlen(a.word), a.word) == 0) {
          just = a.justification;
          i += std::strlen(a.word);
          break;
        }
      out.alignments.push_back(just);
      lineStart = false;
    }
    if (i == source.size()) break;
    char c = source[i];
    // The carriage return of a CR LF pair is dropped here; the line feed after it then adds the
    // single 0x0D that ends the paragraph.
    if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') {
      i++;
      continue;
    }
    if (c == '\n') {
      out.text.push_back('\r');
      out.styles.push_back(marks);
      lineNo++;
      i++;
      lineStart = true;
      continue;
    }
    if (c == '{') {
      if (i + 1 < source.size() && source[i + 1] == '{') {
        out.text.push_back('{');
        out.styles.push_back(marks);
        i += 2;
        continue;
      }
      size_t close = source.find('}', i);
      // Without a closing brace the tag stays empty, matches no entry and returns with an error,
      // so close + 1 below is never computed from npos.
      std::string tag = close == std::string::npos ? "" : source.substr(i + 1, close - i - 1);
      bool ending = !tag.empty() && tag[0] == '/';
      if (ending) tag.erase(0, 1);
      const Tag* found = nullptr;
      for (const Tag& t : kTags)
        if (tag == t.name) found = &t;
      if (!found) {
        out.error = "line " + std::to_string(lineNo) + ": unknown mark {" + (ending ? "/" : "") + tag + "}";
        return out;
      }
      if (ending)
        marks &= static_cast<uint8_t>(~found->bit);
      else
        marks |= found->bit;
      i = close + 1;
      continue;
    }
    out.text.push_back(c);
    out.styles.push_back(marks);
    i++;
  }
  // A final line without its own line end ends no paragraph; the document's
  // last paragraph needs no end mark.
  return out;
}

MemRef BuildDocument(EngineGlobals* g, const MarkedText& marked) {
  EngineRect page{0, 0, PAGE_HEIGHT, PAGE_WIDTH};
  EngineShape shape = NewShape(g->memory, &page);
  MemRef d = CreateTextDocument(g, PORT_SOURCE_SHARED, shape, shape, nullptr, 0);
  DisposeShape(shape);
  if (!d) return nullptr;
  DocLock doc(d);
  EngineErr err = RunFramed(g->memory, [&] {
    int32_t n = static_cast<int32_t>(marked.text.size());
    if (n) InsertTextChars(doc.get(), 0, reinterpret_cast<const uint8_t*>(marked.text.data()), n, false);
    StyleRecord base = GetStyleRecord(doc.get(), 0);
    int32_t from = 0;
    // Groups neighbouring characters with equal marks into one range. "Bold end" with only the
    // first word bold gives 0 to 4 with MARK_BOLD and 4 to 8 with 0; the second range keeps the
    // base style.
    while (from < n) {
      int32_t to = from;
      uint8_t m = marked.styles[static_cast<size_t>(from)];
      while (to < n && marked.styles[static_cast<size_t>(to)] == m) to++;
      if (m) {
        StyleRecord s = base;
        // The copy brought along the use count of the base record, which does not belong to the
        // new one.
        s.useCount = 0;
        s.styleItems[ITEM_BOLD] = (m & MARK_BOLD) ? 1 : 0;
        s.styleItems[ITEM_ITALIC] = (m & MARK_ITALIC) ? 1 : 0;
        s.styleItems[ITEM_UNDERLINE] = (m & MARK_UNDERLINE) ? 1 : 0;
        int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &s);
        ApplyStyleToRange(doc.get(), from, to, index);
      }
      from = to;
    }
    ParagraphRecord basePar = GetParagraphRecord(doc.get(), 0);
    int32_t start = 0;
    for (int16_t just : marked.alignments) {
      int32_t end = start;
      while (end < n && marked.text[static_cast<size_t>(end)] != '\r') end++;
      // The carriage return belongs to the paragraph it ends, so the next paragraph starts just
      // after it.
      if (end < n) end++;
      if (just != JUSTIFY_LEFT && end > start) {
        ParagraphRecord p = basePar;
        p.useCount = 0;
        p.justification = just;
        int32_t index = AddParagraphRecord(doc.get(), doc.get(), ATTACH_FORMAT, &p);
        ApplyParagraphToRange(doc.get(), start, end, index);
      }
      start = end;
      // Text that ends with a line end has one more alignment than it has paragraphs with
      // characters; the extra entry finds nothing to format.
      if (start >= n) break;
    }
    SetCaretOffset(doc.get(), 0);
    // Inserting and formatting are part of making the document, so it is handed over with no
    // changes counted.
    doc->changeCount = 0;
  });
  if (err) {
    DisposeTextDocument(d);
    return nullptr;
  }
  return d;
}

// Writes into a growing memory block that stands in for a file, then copies it out. The bytes are
// copied even after a failed write, so the caller must test the result before using them.
bool SaveDocumentBytes(MemRef doc, std::vector<uint8_t>* out) {
  EngineGlobals* g = GetDocGlobals(doc);
  MemRef file = AllocMemRef(g->memory, 1, 0, 4096, false);
  int32_t pos = 0;
  EngineErr err = SaveDocumentFile(doc, &pos, nullptr, 0, MemoryFileWrite, file, 0);
  // pos still holds the place where the document's own data stopped, and the end record continues
  // from there.
  if (!err) err = WriteEndRecord(doc, &pos, MemoryFileWrite, file);
  out->assign(static_cast<size_t>(GetMemRefSize(file)), 0);
  if (!out->empty()) std::memcpy(out->data(), LockMemRef(file), out->size()), UnlockMemRef(file);
  DisposeMemRef(file);
  return err == 0;
}

// Loads into a fresh document of the same page size as BuildDocument uses. *err is set on success
// too (to 0), and the caller owns the document returned.
MemRef ReadDocumentBytes(EngineGlobals* g, const std::vector<uint8_t>& bytes, EngineErr* err) {
  EngineShape shape = NewShape(g->memory, nullptr);
  EngineRect page{0, 0, PAGE_HEIGHT, PAGE_WIDTH};
  SetShapeRect(shape, &page);
  MemRef d = CreateTextDocument(g, PORT_SOURCE_SHARED, shape, shape, nullptr, 0);
  DisposeShape(shape);
  if (!d) {
    *err = ERR_NO_MEMORY;
    return nullptr;
  }
  MemRef file = AllocMemRef(g->memory, 1, static_cast<int32_t>(bytes.size()), 4096, false);
  if (!bytes.empty()) std::memcpy(LockMemRef(file), bytes.data(), bytes.size()), UnlockMemRef(file);
  *err = CheckDocumentFile(file, MemoryFileRead, 0);
  int32_t pos = 0;
  // The contents are read into the document only when the check above has accepted the file.
  if (!*err) *err = ReadDocumentFile(d, &pos, nullptr, 0, MemoryFileRead, file);
  DisposeMemRef(file);
  if (*err) {
    DisposeTextDocument(d);
    return nullptr;
  }
  return d;
}

// Braces are not doubled and styles are not written, so the result is plain text rather than
// mark-up that ParseMarkup would turn back into the same document.
std::string DocumentPlainText(MemRef d) {
  DocLock doc(d);
  std::string s(static_cast<size_t>(doc->textLength), '\0');
  GetTextChars(doc.get(), 0, doc->textLength, reinterpret_cast<uint8_t*>(s.data()));
  std::string out;
  for (char c : s) {
    if (c == '\r')
      out += "\r\n";
    else
      out.push_back(c);
  }
  return out;
}

bool ReadInputFile(const char* path, std::string* out, std::string* why) {
  out->clear();
  // The kind of file is tested before opening, because on some systems a folder can be opened for
  // reading and fails only at the first read.
  struct stat st {};
  if (::stat(path, &st) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *why = "it is a folder, not a file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = "it is not a plain file";
    return false;
  }
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may overwrite errno with a value of its own.
  const int err = errno;
  std::fclose(f);
  if (failed) {
    *why = std::strerror(err);
    // A read error part way through leaves earlier blocks in *out; they are dropped so that no
    // partial file is taken for a whole one.
    out->clear();
    return false;
  }
  return true;
}
