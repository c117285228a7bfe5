// The mark-up of pgftext (see README.md): parsing marked-up text into plain
// characters with style and paragraph runs, building an engine document
// from it, and saving and reading documents as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textengine/engine.h"

enum : uint8_t { MARK_BOLD = 0x1, MARK_ITALIC = 0x2, MARK_UNDERLINE = 0x4 };

struct MarkedText {
  std::string text;                 // paragraphs end with a carriage return (0x0D)
  std::vector<uint8_t> styles;      // one mark set per character
  std::vector<int16_t> alignments;  // one justification per paragraph
  std::string error;                // empty when the mark-up was sound
};

MarkedText ParseMarkup(const std::string& source);
// Builds a new document of g; null on failure.
MemRef BuildDocument(EngineGlobals* g, const MarkedText& marked);
bool SaveDocumentBytes(MemRef doc, std::vector<uint8_t>* out);
MemRef ReadDocumentBytes(EngineGlobals* g, const std::vector<uint8_t>& bytes, EngineErr* err);
// The document's text with paragraph ends as CR LF.
std::string DocumentPlainText(MemRef doc);
// Reads a whole input file. False, with the reason in *why, for anything
// that is not a readable file (missing, a folder, no read rights, a read
// error); never throws.
bool ReadInputFile(const char* path, std::string* out, std::string* why);
