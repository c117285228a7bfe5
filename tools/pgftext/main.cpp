// pgftext: a build tool that turns a marked-up plain-text file into a
// word-processor document (.pgf) and a .pgf document back into plain text,
// using the text engine itself. See README.md for the mark-up.
//
//   pgftext to-pgf  lesson.txt lesson.pgf [more.txt more.pgf ...]
//   pgftext to-text lesson.pgf lesson.txt [more.pgf more.txt ...]
//
// Several pairs in one run share one start of the engine (the build makes
// a lesson folder's pages in one run: a start costs far more than a page).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "textengine/document.h"
#include "textengine/globals.h"
#include "tools/pgftext/markup.h"

namespace {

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
  std::fprintf(stderr,
               "usage: pgftext to-pgf <input.txt> <output.pgf> [<input.txt> <output.pgf> ...]\n"
               "       pgftext to-text <input.pgf> <output.txt> [<input.pgf> <output.txt> ...]\n");
  return 2;
}

// One input made into its output; false (with the reason on stderr) when
// it cannot be read, is not valid or cannot be written.
bool Convert(EngineGlobals* g, bool toPgf, const char* inPath, const char* outPath) {
  std::string input;
  std::string why;
  if (!ReadInputFile(inPath, &input, &why)) {
    std::fprintf(stderr, "pgftext: cannot read %s: %s\n", inPath, why.c_str());
    return false;
  }
  if (toPgf) {
    MarkedText marked = ParseMarkup(input);
    if (!marked.error.empty()) {
      std::fprintf(stderr, "pgftext: %s: %s\n", inPath, marked.error.c_str());
      return false;
    }
    MemRef doc = BuildDocument(g, marked);
    std::vector<uint8_t> bytes;
    const bool ok = doc && SaveDocumentBytes(doc, &bytes) && WriteAll(outPath, bytes.data(), bytes.size());
    if (!ok) std::fprintf(stderr, "pgftext: cannot write %s\n", outPath);
    if (doc) DisposeTextDocument(doc);
    return ok;
  }
  EngineErr err = 0;
  MemRef doc = ReadDocumentBytes(g, std::vector<uint8_t>(input.begin(), input.end()), &err);
  if (!doc) {
    std::fprintf(stderr, "pgftext: %s is not a readable document (error %d)\n", inPath, err);
    return false;
  }
  std::string text = DocumentPlainText(doc);
  const bool ok = WriteAll(outPath, text.data(), text.size());
  if (!ok) std::fprintf(stderr, "pgftext: cannot write %s\n", outPath);
  DisposeTextDocument(doc);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) return Usage();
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
  // Every pair is tried; the run fails if any failed.
  int result = 0;
  for (int i = 2; i + 1 < argc; i += 2)
    if (!Convert(&g, mode == "to-pgf", argv[i], argv[i + 1])) result = 1;
  ShutdownTextEngine(&g);
  ShutdownMemoryManager(&mg);
  return result;
}
