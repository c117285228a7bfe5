// Spell-check benchmark: the spell-check dialog's walk (every word read
// through the "richtext" control's messages, judged by the spelling session,
// every stop answered by Ignore) over a 50,000-word document, from the start
// of the check to its end, next to "hunspell -d en_US -l" listing the unknown
// words of the same text as plain text (its start-up, the median of three
// runs over an empty text, subtracted). Prints both times, the unknown words
// each found, and the ratio Kestrane/hunspell. (The dialog also finds the
// suggestions it shows at every stop; "hunspell -l" only lists the words.)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "linguistics/engine/LinguisticEngine.h"
#include "linguistics/frontends/SpellCheckDlg.h"
#include "platform/win32/windows.h"
#include "textengine/textcontrol.h"

namespace {

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

class Editor final : public ISpellEditor {
 public:
  explicit Editor(HWND h) { m_text.Attach(h); }
  ~Editor() { m_text.Detach(); }
  HWND GetTextWindow() const override { return m_text.m_hWnd; }
  BOOL SelectRange(int, int) override { return TRUE; }
  void InsertText(LPCSTR) override {}
  void ScrollToCaret() override {}
  CWnd m_text;
};

// An original text of school prose with a misspelling in about one word of
// twenty, repeated to the length asked for.
std::string MakeText(int words) {
  static const char* const kPassage[] = {
      "Last", "summer", "my", "grandmother", "showed", "me", "how", "to", "bake", "bread", "in", "her", "old",
      "kitchen.", "We", "mixed", "the", "flour", "and", "water", "in", "a", "big", "bowl,", "then", "we", "waited",
      "for", "the", "dough", "to", "rise", "beside", "the", "warm", "window.", "She", "told", "me", "storys", "about",
      "her", "childhood", "on", "the", "farm,", "where", "everyone", "woke", "before", "sunrise", "to", "feed", "the",
      "animals.", "When", "the", "loaves", "came", "out", "of", "the", "oven,", "the", "whole", "house", "smelled",
      "wonderfull.", "I", "learned", "that", "patience", "matters", "as", "much", "as", "the", "recipe,", "and",
      "that", "the", "best", "lessons", "often", "happen", "in", "ordinary", "places.", "Teh", "next", "morning",
      "we", "shared", "the", "bread", "with", "our", "neighbors,", "who", "recieved", "it", "gladly."};
  constexpr int n = static_cast<int>(sizeof kPassage / sizeof kPassage[0]);
  std::string text;
  for (int i = 0; i < words; ++i) {
    text += kPassage[i % n];
    text += (i % 120 == 119) ? "\r" : " ";
  }
  return text;
}

double HunspellMs(const std::string& path, int* unknown) {
  const std::string command = "hunspell -d en_US -l < '" + path + "' 2>/dev/null";
  const auto start = std::chrono::steady_clock::now();
  FILE* p = popen(command.c_str(), "r");
  int lines = 0;
  if (p != nullptr) {
    char line[512];
    while (std::fgets(line, sizeof line, p) != nullptr) ++lines;
    pclose(p);
  }
  if (unknown != nullptr) *unknown = lines;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int words = argc > 1 ? std::atoi(argv[1]) : 50000;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  RegisterTextControlClass(nullptr, "Arial", nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "BenchSpellParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowA("BenchSpellParent", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  InitLinguisticEngine();
  if (OpenSpellingSession(1, "USA19.LEX", "32", KESTRANE_DATA_DIR) != 0) {
    std::fprintf(stderr, "cannot open the spelling data in %s\n", KESTRANE_DATA_DIR);
    return 1;
  }
  const std::string text = MakeText(words);
  HWND c = CreateWindowA(TEXT_CONTROL_CLASS, "", WS_CHILD, 0, 0, 600, 400, parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
  std::vector<char> record(sizeof(int32_t) + text.size());
  const auto length = static_cast<int32_t>(text.size());
  std::memcpy(record.data(), &length, sizeof length);
  std::memcpy(record.data() + sizeof length, text.data(), text.size());
  SendMessageA(c, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(record.data()));
  SendMessageA(c, RTM_MOVE_CARET, 0, 0);

  Editor editor(c);
  int stops = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    CSpellCheckDlg dlg(&editor);
    for (dlg.FindNextError(); !dlg.m_bDone; dlg.FindNextError()) ++stops;
    dlg.m_bDone = FALSE;  // no closing message box
  }
  const double kestraneMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  const std::string path = "/tmp/kestrane-bench-spellcheck.txt";
  const std::string empty = "/tmp/kestrane-bench-spellcheck-empty.txt";
  {
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), '\r', '\n');
    std::ofstream(path) << plain;
    std::ofstream(empty) << "";
  }
  std::vector<double> startup;
  for (int i = 0; i < 3; ++i) startup.push_back(HunspellMs(empty, nullptr));
  std::sort(startup.begin(), startup.end());
  int unknown = 0;
  const double hunspellTotal = HunspellMs(path, &unknown);
  const double hunspellMs = std::max(0.001, hunspellTotal - startup[1]);

  std::printf("spell check of %d words, every stop ignored\n", words);
  std::printf("  Kestrane (dialog walk through the control): %9.1f ms, %d stops\n", kestraneMs, stops);
  std::printf("  hunspell -l (start-up %.1f ms subtracted):   %9.1f ms, %d unknown words listed\n", startup[1],
              hunspellMs, unknown);
  std::printf("  ratio Kestrane/hunspell: %.2f\n", kestraneMs / hunspellMs);
  DestroyWindow(c);
  DestroyWindow(parent);
  return 0;
}
