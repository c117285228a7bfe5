// pgftext: a build tool that turns a marked-up plain-text file into a
// word-processor document (.pgf) and a .pgf document back into plain text,
// using the text engine itself. See README.md for the mark-up.
//
//   pgftext to-pgf  lesson.txt lesson.pgf
//   pgftext to-text lesson.pgf lesson.txt
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "textengine/document.h"
#include "textengine/globals.h"
#include "tools/pgftext/markup.h"

namespace {

bool ReadAll(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Written beside the target and renamed over it, so a failed run never
// leaves half a file behind.
bool WriteAll(const char* path, const void* data, size_t size) {
  std::string temp = std::string(path) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: pgftext to-pgf <input.txt> <output.pgf>\n       pgftext to-text <input.pgf> <output.txt>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::string mode = argv[1];
  if (mode != "to-pgf" && mode != "to-text") return Usage();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static MemoryGlobals mg;
  static EngineGlobals g;
  InitMemoryManager(&mg, 0);
  if (InitTextEngine(&g, &mg) != 0) {
    std::fprintf(stderr, "pgftext: the text engine did not start\n");
    return 1;
  }
  std::string input;
  if (!ReadAll(argv[2], &input)) {
    std::fprintf(stderr, "pgftext: cannot read %s\n", argv[2]);
    return 1;
  }
  int result = 0;
  if (mode == "to-pgf") {
    MarkedText marked = ParseMarkup(input);
    if (!marked.error.empty()) {
      std::fprintf(stderr, "pgftext: %s: %s\n", argv[2], marked.error.c_str());
      return 1;
    }
    MemRef doc = BuildDocument(&g, marked);
    std::vector<uint8_t> bytes;
    if (!doc || !SaveDocumentBytes(doc, &bytes) || !WriteAll(argv[3], bytes.data(), bytes.size())) {
      std::fprintf(stderr, "pgftext: cannot write %s\n", argv[3]);
      result = 1;
    }
    if (doc) DisposeTextDocument(doc);
  } else {
    EngineErr err = 0;
    MemRef doc = ReadDocumentBytes(&g, std::vector<uint8_t>(input.begin(), input.end()), &err);
    if (!doc) {
      std::fprintf(stderr, "pgftext: %s is not a readable document (error %d)\n", argv[2], err);
      return 1;
    }
    std::string text = DocumentPlainText(doc);
    if (!WriteAll(argv[3], text.data(), text.size())) {
      std::fprintf(stderr, "pgftext: cannot write %s\n", argv[3]);
      result = 1;
    }
    DisposeTextDocument(doc);
  }
  ShutdownTextEngine(&g);
  ShutdownMemoryManager(&mg);
  return result;
}
