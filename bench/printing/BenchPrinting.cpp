// Times printing a student's 100-page draft into a PDF file next to Qt's
// QTextDocument printing the same text into its PDF writer. Both sides use
// 12-point Arial, double spacing, US Letter at 300 dots per inch and
// one-inch margins. The program's side goes the way the word processor
// prints: the text control lays the text out for the printer's device
// (RTM_SET_LAYOUT_DC), and each page is drawn on the platform's PDF printer
// through RTM_PRINT_PAGE between StartPage and EndPage. Each side's time
// runs from handing the text to the printer to the finished file.
//
// Both sides are run in pairs, alternating which goes first (Paired.h),
// after one untimed run of each. The measure is milliseconds per document
// (the whole draft printed, as the student waits for it; both sides lay it
// out in as many pages, each line once); the table gives each pair's ratio
// program / peer and their median with its spread. Goal: at most 0.6.
// Afterwards the program's file is checked with poppler's tools: the fonts
// it embeds, that its text is the draft's, and its size next to the peer's.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/DraftPrinting.h"
#include "bench/common/Paired.h"
#include "bench/common/PeerPrinting.h"
#include "bench/common/Scratch.h"
#include "platform/host/HostApp.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/windows.h"
#include "textengine/textcontrol.h"

namespace {

using bench::kDraftPages;
using bench::kDraftTextWidth;
using bench::PrintResult;
constexpr int kPairs = 6;

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The text control holding the draft, kept for every run of the program's side.
class Control {
 public:
  explicit Control(const std::string& text) : m_hwnd(bench::CreateDraftControl(text, 600)) {}
  ~Control() { ::DestroyWindow(m_hwnd); }
  PrintResult Print(const std::string& pdfPath) { return bench::PrintControlToPdf(m_hwnd, pdfPath); }

 private:
  HWND m_hwnd = nullptr;
};

}  // namespace

// bench_printing: the comparison. bench_printing program [R] or peer [R]:
// one side alone, R times after its untimed run (for profiling), with the
// processor time all the process's threads took beside each run's time.
int main(int argc, char** argv) {
  HostEnsureApplication();
  const std::string text = bench::DraftText();
  const bench::ScratchFolder dir("bench-printing");
  if (!dir.ok()) return 1;
  const std::string mine = dir / "control.pdf", peer = dir / "peer.pdf";
  Control control(text);
  if (argc >= 2 && (std::strcmp(argv[1], "program") == 0 || std::strcmp(argv[1], "peer") == 0)) {
    const bool program = std::strcmp(argv[1], "program") == 0;
    const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 1;
    auto once = [&] { return program ? control.Print(mine) : bench::PrintDraftWithQTextDocument(text, peer); };
    once();
    auto processorMs = [] {
      timespec t{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    for (int r = 0; r < runs; ++r) {
      const double c0 = processorMs();
      const PrintResult res = once();
      std::printf("%s: %d pages in %.1f ms (%.3f ms a page; processor %.1f ms, all threads)\n", argv[1], res.pages,
                  res.ms, res.ms / res.pages, processorMs() - c0);
    }
    return 0;
  }

  // One untimed run of each side.
  const int pagesA = control.Print(mine).pages;
  const int pagesB = bench::PrintDraftWithQTextDocument(text, peer).pages;
  std::printf("draft: %d pages of text, 12-point Arial, double spaced; printed: program %d pages (file says %d), "
              "QTextDocument %d pages\n",
              kDraftPages, pagesA, kestrane_testing::PdfPages(mine), pagesB);

  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  std::vector<double> msA, msB;
  const bench::PairedTimes perDocument = bench::RunPaired(
      kPairs,
      [&] {
        msA.push_back(control.Print(mine).ms);
        return msA.back();
      },
      [&] {
        msB.push_back(bench::PrintDraftWithQTextDocument(text, peer).ms);
        return msB.back();
      });
  const std::vector<double> ratios = perDocument.Ratios();
  std::printf("%-6s %12s %12s %12s %12s %8s\n", "pair", "program ms", "peer ms", "program p/s", "peer p/s", "ratio");
  for (size_t k = 0; k < ratios.size(); ++k)
    std::printf("%-6zu %12.1f %12.1f %12.1f %12.1f %8.3f%s\n", k + 1, msA[k], msB[k], pagesA / (msA[k] / 1000),
                pagesB / (msB[k] / 1000), ratios[k], k % 2 ? "  (peer first)" : "");
  std::printf("%-42s", "time per document, program / QTextDocument:");
  bench::PrintRatioSpread(perDocument);
  std::printf("  (goal <= 0.6)\n");

  const auto sizeA = std::filesystem::file_size(mine), sizeB = std::filesystem::file_size(peer);
  std::printf("file size: program %ju bytes (%.1f KB a page), QTextDocument %ju bytes\n", uintmax_t(sizeA),
              sizeA / 1024.0 / pagesA, uintmax_t(sizeB));
  std::printf("fonts in the program's file (pdffonts):\n%s", Shell("pdffonts '" + mine + "' 2>&1").c_str());
  const std::string words = Shell("pdftotext '" + mine + "' - 2>/dev/null | tr -s ' \\n\\f' '\\n\\n\\n' | grep -c .");
  const std::string peerWords = Shell("pdftotext '" + peer + "' - 2>/dev/null | tr -s ' \\n\\f' '\\n\\n\\n' | grep -c .");
  size_t draftWords = 0;
  bool inWord = false;
  for (char c : text) {
    const bool letter = c != ' ' && c != '\r';
    if (letter && !inWord) ++draftWords;
    inWord = letter;
  }
  std::printf("words (pdftotext): program %s, QTextDocument %s, the draft %zu\n", words.substr(0, words.find('\n')).c_str(),
              peerWords.substr(0, peerWords.find('\n')).c_str(), draftWords);
  // Each paragraph's first line once: a line printed again at a page's end
  // (even clipped away) would count twice.
  const std::string lines = Shell("pdftotext '" + mine + "' - 2>/dev/null | grep -o 'Paragraph [0-9]* of' | wc -l");
  const std::string peerLines = Shell("pdftotext '" + peer + "' - 2>/dev/null | grep -o 'Paragraph [0-9]* of' | wc -l");
  std::printf("\"Paragraph N\" lines (pdftotext): program %s, QTextDocument %s, the draft %d\n",
              lines.substr(0, lines.find('\n')).c_str(), peerLines.substr(0, peerLines.find('\n')).c_str(),
              kDraftPages * bench::kDraftParagraphsPerPage);
  const std::string page1 = Shell("pdftotext -f 1 -l 1 '" + mine + "' - 2>/dev/null | head -3");
  std::printf("page 1 begins (pdftotext): %s", page1.c_str());
  return 0;
}
