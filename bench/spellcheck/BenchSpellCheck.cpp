// Spell-check benchmark: the spell-check dialog's walk (every word read
// through the "richtext" control's messages, judged by the spelling session,
// every stop answered by Ignore) over a 50,000-word document, from the start
// of the check to its end, next to "hunspell -d en_US -a" checking the same
// text as plain text and suggesting for every unknown word, as the dialog
// does at every stop (its start-up, the median of three runs over an empty
// text, subtracted). The two sides alternate run by run (A B, B A, ...);
// prints the medians, the stops and unknown words each found, and the
// median of the per-pair ratios Kestrane/hunspell with their spread.
//
// Every stop is shown as the dialog shows it to a student: the dialog is a
// shown window over a shown text control (each with a desktop window on the
// offscreen screen), and Ignore is its button's command: the next unknown
// word found, selected in the text and scrolled into view as the word
// processor's view scrolls it, the suggestions listed, the dialog's fields
// filled, both windows painted and put on the screen. The last row is the
// time of one stop, from Ignore until the next stop is on the screen
// (median and 95th percentile over all stops of the walks).
//   bench_spellcheck [words, 50000] [pairs, 4]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintDeviceWindow>
#include <QWindow>

#include "bench/common/Paired.h"
#include "bench/common/Scratch.h"
#include "linguistics/engine/LinguisticEngine.h"
#include "linguistics/windows/SpellCheckDlg.h"
#include "platform/host/HostApp.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/win32/windows.h"
#include "resources/ProgramResources.h"
#include "resources/resource.h"
#include "textengine/textcontrol.h"

namespace {

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// The editor as the word processor's view is one: the selection made in
// the control, brought into view with its scroll bar following.
class Editor final : public ISpellEditor {
 public:
  explicit Editor(HWND h) { m_text.Attach(h); }
  ~Editor() { m_text.Detach(); }
  HWND GetTextWindow() const override { return m_text.m_hWnd; }
  BOOL SelectRange(int start, int end) override {
    SelectionPair p{start, end};
    m_text.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&p));
    return TRUE;
  }
  void InsertText(LPCSTR) override {}
  void ScrollToCaret() override {
    MemRef doc = reinterpret_cast<MemRef>(m_text.SendMessage(RTM_GET_DOCUMENT, 0, 0));
    if (doc == nullptr) return;
    ScrollSelectionIntoView(doc, -1, 0, 0, true, 1);
    int16_t h = 0, v = 0, maxH = 0, maxV = 0;
    GetScrollValues(doc, &h, &v, &maxH, &maxV);
    ::SetScrollPos(m_text.m_hWnd, SB_VERT, v, TRUE);
  }
  CWnd m_text;
};

// The dialog as the program opens it, on the session this program opened
// itself (the program's dialog opens it from the course CD's folder, which
// needs the whole application): the first stop found and shown.
class BenchDialog final : public CSpellCheckDlg {
 public:
  using CSpellCheckDlg::CSpellCheckDlg;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    OnIgnore();
    return TRUE;
  }
};

// What the program's windows were told changed, painted and put on the
// (offscreen) screen at once: the paints the loop makes when it is idle and
// the repaint the desktop would ask for at its next frame.
void PaintAndPutOnScreen() {
  MSG m;
  while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&m);
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (qobject_cast<QPaintDeviceWindow*>(w) && w->isVisible()) {
      QEvent owed(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(w, &owed);
    }
}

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
  const std::string command = "hunspell -d en_US -a < '" + path + "' 2>/dev/null";
  const auto start = std::chrono::steady_clock::now();
  FILE* p = popen(command.c_str(), "r");
  int lines = 0;
  if (p != nullptr) {
    // "& word n offset: suggestions" or "# word offset" for each unknown word.
    char line[4096];
    while (std::fgets(line, sizeof line, p) != nullptr) lines += line[0] == '&' || line[0] == '#';
    pclose(p);
  }
  if (unknown != nullptr) *unknown = lines;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int words = argc > 1 ? std::atoi(argv[1]) : 50000;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  HostEnsureApplication();
  HostWindowingSetTestMode(-1, true);
  InitProgramResources();
  RegisterTextControlClass(nullptr, "Arial", nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "BenchSpellParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowA("BenchSpellParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
  InitLinguisticEngine();
  if (OpenSpellingSession(1, "USA19.LEX", "32", KESTRANE_DATA_DIR) != 0) {
    std::fprintf(stderr, "cannot open the spelling data in %s\n", KESTRANE_DATA_DIR);
    return 1;
  }
  const std::string text = MakeText(words);
  HWND c = CreateWindowA(TEXT_CONTROL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 600, 400, parent,
                         reinterpret_cast<HMENU>(9), nullptr, nullptr);
  std::vector<char> record(sizeof(int32_t) + text.size());
  const auto length = static_cast<int32_t>(text.size());
  std::memcpy(record.data(), &length, sizeof length);
  std::memcpy(record.data() + sizeof length, text.data(), text.size());
  SendMessageA(c, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(record.data()));
  SendMessageA(c, RTM_MOVE_CARET, 0, 0);

  Editor editor(c);
  const bench::ScratchFolder scratch("bench-spellcheck");
  if (!scratch.ok()) return 1;
  const std::string path = scratch / "text.txt";
  const std::string empty = scratch / "empty.txt";
  {
    // One line per paragraph; "hunspell -a" reads each line as text (a line
    // starting with a command character would be taken as a command).
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), '\r', '\n');
    std::string escaped;
    size_t from = 0;
    while (from < plain.size()) {
      size_t end = plain.find('\n', from);
      if (end == std::string::npos) end = plain.size();
      escaped += "^" + plain.substr(from, end - from) + "\n";
      from = end + 1;
    }
    std::ofstream(path) << escaped;
    std::ofstream(empty) << "";
  }
  int stops = 0, unknown = 0;
  std::vector<double> startups, perStop;
  CWnd parentWnd;
  parentWnd.Attach(parent);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
  bench::PairedTimes times = bench::RunPaired(
      rounds,
      [&] {
        SendMessageA(c, RTM_MOVE_CARET, 0, 0);
        stops = 0;
        PaintAndPutOnScreen();
        using Clock = std::chrono::steady_clock;
        return bench::MillisecondsOf([&] {
          // The dialog opened (its first stop found and shown), then Ignore
          // at every stop until the walk ends.
          BenchDialog dlg(&editor);
          dlg.Create(IDD_SPELL_CHECK, &parentWnd);
          dlg.ShowWindow(SW_SHOW);
          PaintAndPutOnScreen();
          while (!dlg.m_bDone) {
            ++stops;
            const auto t0 = Clock::now();
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SPELL_IGNORE, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_SPELL_IGNORE)->m_hWnd));
            PaintAndPutOnScreen();
            if (!dlg.m_bDone) perStop.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          }
          dlg.m_bDone = FALSE;  // no closing message box
          dlg.DestroyWindow();
        });
      },
      [&] {
        double s[3];
        for (double& x : s) x = HunspellMs(empty, nullptr);
        std::sort(s, s + 3);
        startups.push_back(s[1]);
        return std::max(0.001, HunspellMs(path, &unknown) - s[1]);
      });

  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  std::printf("spell check of %d words, every stop ignored; Kestrane: the dialog's walk through the control, %d stops;\n"
              "hunspell -a: %d unknown words answered (start-up, median %.1f ms, subtracted)\n",
              words, stops, unknown, bench::PairedTimes::Median(startups));
  bench::PrintPairedHeader("work (ms per run)", "Kestrane", "hunspell -a");
  bench::PrintPairedRow("spell check walk", times, 1);
  std::printf("(%d pairs)\n", rounds);
  std::printf("one stop, from Ignore until the next stop is on the screen: median %.2f ms, 95th pct %.2f ms over %zu stops "
              "(goal: median <= 30 ms)\n",
              bench::Percentile(perStop, 0.5), bench::Percentile(perStop, 0.95), perStop.size());
  parentWnd.Detach();
  DestroyWindow(c);
  DestroyWindow(parent);
  return 0;
}
