// Times the word processor's text control next to Qt's QTextEdit on a
// student's 100-page draft: typing latency (each keystroke handled, laid
// out and drawn; median and 95th percentile at the start, the middle and
// the end of the text), opening the draft and saving it. Both sides use
// 12-point Arial at 96 dots per inch, double spacing and the writing
// windows' text width (6.4 inches less the 0.25 and 1.85 inch margins, as
// the view sets them), and a view 600 pixels high. Prints each time and the
// ratio control / QTextEdit. Goals: keystrokes at most 0.3 of the peer's time, and
// under 1 ms per keystroke.
//
// The control is driven through its messages only, as the view drives it:
// WM_CHAR for a key and an immediate paint (UpdateWindow), RTM_READ_DOCUMENT
// and RTM_SAVE_DOCUMENT on a file. Its window has a desktop window of its
// own (an offscreen one, as the tests make them), and a keystroke's time
// runs until what the key changed is on it: the repaint the desktop window
// owes is made inside the time, as the QTextEdit's paint and flush are. QTextEdit gets its key events through
// the application and paints at once what the key changed, as Qt paints a
// shown window's updates (the rectangles the edit marked, not its whole
// viewport); it opens and saves its own HTML form of the same text.
//
// Printing: the draft printed whole to the platform's PDF printer (US
// Letter, 300 dots per inch, one-inch margins) through RTM_INIT_PRINT_INFO
// and RTM_PRINT_PAGE, next to a QTextDocument of the same text, font, width
// and spacing printed to a QPdfWriter of the same page and margins. Both
// times run from handing the text to the printer (the control's layout for
// the printer's device, Qt's layout for its writer) to the finished file;
// each side's pages per second and the ratio of the times per document
// are printed.
//
// Every row is paired (Paired.h): rounds alternate which side goes first
// (control then QTextEdit, then QTextEdit then control, ...); each round
// refills both sides with the draft, types at the three places, saves and
// opens, and prints; a row gives each side's median over the rounds and the
// median of the per-round ratios with their spread.
#include <QApplication>
#include <QGuiApplication>
#include <QPaintDeviceWindow>
#include <QWindow>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/DraftPrinting.h"
#include "bench/common/Paired.h"
#include "bench/common/PeerPrinting.h"
#include "bench/common/Scratch.h"
#include "platform/host/HostApp.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/windows.h"
#include "textengine/textcontrol.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeys = 200;             // keystrokes timed at each place
using bench::kDraftPages;
using bench::kDraftTextWidth;
using bench::PrintResult;
constexpr int kViewHeight = 600;
constexpr int kRounds = 6;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The program's desktop windows put on the (offscreen) screen what they
// were told changed, at once: the repaint the desktop would ask for at its
// next frame, which Qt's own widgets make inside their update.
void PutOnScreen() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (qobject_cast<QPaintDeviceWindow*>(w) && w->isVisible()) {
      QEvent owed(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(w, &owed);
    }
}

struct Latency {
  double median = 0, p95 = 0;
};
Latency Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return Latency{v[v.size() / 2], v[v.size() * 95 / 100]};
}

// One round of one side.
struct Results {
  Latency keys[3];  // start, middle, end
  double open = 0, save = 0;
  double msPerDocument = 0;
  int pages = 0;
};

// ---- The control -----------------------------------------------------------

class Control {
 public:
  Control() {
    RegisterTextControlClass(nullptr, "Times New Roman", nullptr);
    m_hwnd = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | 0x1C4, 0, 0, kDraftTextWidth + 40, kViewHeight,
                             nullptr, nullptr, nullptr, nullptr);
    LOGFONTA lf{};
    ::SendMessageA(m_hwnd, RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = -16;
    ::SendMessageA(m_hwnd, RTM_SET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
    ::SendMessageA(m_hwnd, RTM_SET_CONTROL_FLAGS, 0, ::SendMessageA(m_hwnd, RTM_GET_CONTROL_FLAGS, 0, 0) & ~0x8012);
    int32_t margins[4] = {24, 48, 177, 96};
    ::SendMessageA(m_hwnd, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(margins));
    RECT page{0, 0, kDraftTextWidth, static_cast<LONG>(96 * 9.5)};
    ::SendMessageA(m_hwnd, RTM_SET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&page));
    ::SendMessageA(m_hwnd, RTM_SET_LINE_SPACING, 0, 0x20000);
  }
  ~Control() { ::DestroyWindow(m_hwnd); }
  void Fill(const std::string& text) {
    ::SendMessageA(m_hwnd, RTM_SELECT_ALL, 0, 0);
    ::SendMessageA(m_hwnd, RTM_SET_LINE_SPACING, 0, 0x20000);
    std::vector<char> rec(4 + text.size());
    const int32_t n = static_cast<int32_t>(text.size());
    std::memcpy(rec.data(), &n, 4);
    std::memcpy(rec.data() + 4, text.data(), text.size());
    ::SendMessageA(m_hwnd, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
  }
  int Length() const { return static_cast<int>(::SendMessageA(m_hwnd, RTM_GET_TEXT_LENGTH, 0, 0)); }
  std::vector<double> Type(int at) {
    SelectionPair caret{at, at};
    ::SendMessageA(m_hwnd, RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&caret));
    ::UpdateWindow(m_hwnd);
    PutOnScreen();
    std::vector<double> times;
    for (int i = 0; i < kKeys; ++i) {
      const auto t0 = Clock::now();
      ::SendMessageA(m_hwnd, WM_CHAR, i % 7 == 6 ? ' ' : 'a' + i % 26, 1);
      ::UpdateWindow(m_hwnd);
      PutOnScreen();
      times.push_back(Ms(Clock::now() - t0));
    }
    return times;
  }
  double Save(const char* windowsPath) {
    const auto t0 = Clock::now();
    HFILE h = _lcreat(windowsPath, 0);
    ::SendMessageA(m_hwnd, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0);
    _lclose(h);
    return Ms(Clock::now() - t0);
  }
  double Open(const char* windowsPath) {
    const auto t0 = Clock::now();
    HFILE h = _lopen(windowsPath, OF_READ | OF_SHARE_DENY_NONE);
    ::SendMessageA(m_hwnd, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0);
    ::SendMessageA(m_hwnd, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0);
    _lclose(h);
    ::UpdateWindow(m_hwnd);
    PutOnScreen();
    return Ms(Clock::now() - t0);
  }

 private:
  HWND m_hwnd = nullptr;
};

// The draft printed whole on the platform's PDF printer: the seconds taken
// and the pages printed.
PrintResult PrintControl(const std::string& text, const std::string& pdfPath) {
  HWND hwnd = bench::CreateDraftControl(text, kViewHeight);
  const PrintResult out = bench::PrintControlToPdf(hwnd, pdfPath);
  ::DestroyWindow(hwnd);
  return out;
}

// ---- The peer --------------------------------------------------------------

// Counts the paints a widget gets, so the table can show that the peer's
// keystrokes were drawn.
class PaintCount : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class Peer {
 public:
  Peer() {
    m_edit.viewport()->installEventFilter(&m_paints);
    m_edit.setFont(QFont("Arial", 12));
    m_edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_edit.setLineWrapColumnOrWidth(kDraftTextWidth);
    m_edit.resize(kDraftTextWidth + 40, kViewHeight);
    m_edit.show();
  }
  void Fill(const std::string& text) {
    QString q = QString::fromLatin1(text.c_str());
    q.replace('\r', '\n');
    m_edit.setPlainText(q);
    DoubleSpace();
  }
  void DoubleSpace() {
    QTextCursor all(m_edit.document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(f);
  }
  int Length() const { return m_edit.document()->characterCount() - 1; }
  std::vector<double> Type(int at) {
    QTextCursor c(m_edit.document());
    c.setPosition(at);
    m_edit.setTextCursor(c);
    m_edit.ensureCursorVisible();
    m_edit.viewport()->repaint();
    std::vector<double> times;
    for (int i = 0; i < kKeys; ++i) {
      const QChar ch = i % 7 == 6 ? QChar(' ') : QChar('a' + i % 26);
      const auto t0 = Clock::now();
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(&m_edit, &press);
      // Qt paints what the key changed (the rectangles the edit marked for
      // updating), at once, as a shown window does on its next update.
      const int before = m_paints.paints;
      QCoreApplication::sendPostedEvents(&m_edit, QEvent::UpdateRequest);
      times.push_back(Ms(Clock::now() - t0));
      m_keysPainted += m_paints.paints > before ? 1 : 0;
      ++m_keys;
    }
    return times;
  }
  // The share of keystrokes after which the edit painted.
  double PaintedShare() const { return m_keys > 0 ? double(m_keysPainted) / m_keys : 0; }
  double Save(const std::string& path) {
    const auto t0 = Clock::now();
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write(m_edit.document()->toHtml().toUtf8());
    f.close();
    return Ms(Clock::now() - t0);
  }
  double Open(const std::string& path) {
    const auto t0 = Clock::now();
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    m_edit.setHtml(QString::fromUtf8(f.readAll()));
    m_edit.viewport()->repaint();
    return Ms(Clock::now() - t0);
  }

 private:
  QTextEdit m_edit;
  PaintCount m_paints;
  int m_keys = 0, m_keysPainted = 0;
};

}  // namespace

int main() {
  HostEnsureApplication();
  // Desktop windows for the program's windows on the offscreen screen too.
  HostWindowingSetTestMode(-1, true);
  const std::string text = bench::DraftText();
  const bench::ScratchFolder dir("bench-wordprocessor");
  if (!dir.ok()) return 1;
  const std::string hostFile = dir / "DRAFT.PGF", peerFile = dir / "draft.html";
  char windowsFile[1024] = "";
  KernelHostPathToWindows(hostFile.c_str(), windowsFile, sizeof windowsFile);

  const std::string controlPdf = dir / "control.pdf", peerPdf = dir / "peer.pdf";
  std::printf("load average: %s; %d rounds\n", bench::LoadAverage().c_str(), kRounds);
  Control control;
  Peer peer;
  std::vector<Results> a(kRounds), b(kRounds);
  bench::AlternatePaired(
      kRounds,
      [&](int round) {
        Results& r = a[size_t(round)];
        control.Fill(text);
        const int n = control.Length();
        const int places[3] = {0, n / 2, n - 1};
        for (int i = 0; i < 3; ++i) r.keys[i] = Summarise(control.Type(places[i] + i * kKeys));
        r.save = control.Save(windowsFile);
        Control reader;
        r.open = reader.Open(windowsFile);
        const PrintResult printed = PrintControl(text, controlPdf);
        r.pages = printed.pages;
        r.msPerDocument = printed.ms;
      },
      [&](int round) {
        Results& r = b[size_t(round)];
        peer.Fill(text);
        const int n = peer.Length();
        const int places[3] = {0, n / 2, n - 1};
        for (int i = 0; i < 3; ++i) r.keys[i] = Summarise(peer.Type(places[i] + i * kKeys));
        r.save = peer.Save(peerFile);
        Peer reader;
        r.open = reader.Open(peerFile);
        const PrintResult printed = bench::PrintDraftWithQTextDocument(text, peerPdf);
        r.pages = printed.pages;
        r.msPerDocument = printed.ms;
      });
  // One row's figure from each side's rounds.
  auto row = [&](auto figure) {
    bench::PairedTimes t;
    for (int k = 0; k < kRounds; ++k) t.Add(figure(a[size_t(k)]), figure(b[size_t(k)]));
    return t;
  };
  std::printf("draft: %d pages, %zu characters; text width %d pixels, 12-point Arial, double spaced\n", kDraftPages, text.size(),
              kDraftTextWidth);
  std::printf("QTextEdit painted after %.0f%% of its keystrokes (only what each changed)\n", 100 * peer.PaintedShare());
  bench::PrintPairedHeader("work (ms)", "control", "QTextEdit");
  const char* where[3] = {"start", "middle", "end"};
  for (int i = 0; i < 3; ++i) {
    const std::string median = std::string("keystroke at the ") + where[i] + ", median";
    const std::string p95 = std::string("keystroke at the ") + where[i] + ", 95th pct";
    bench::PrintPairedRow(median.c_str(), row([i](const Results& r) { return r.keys[i].median; }), 3);
    bench::PrintPairedRow(p95.c_str(), row([i](const Results& r) { return r.keys[i].p95; }), 3);
  }
  bench::PrintPairedRow("open the draft", row([](const Results& r) { return r.open; }), 1);
  bench::PrintPairedRow("save the draft", row([](const Results& r) { return r.save; }), 1);
  const bench::PairedTimes printing = row([](const Results& r) { return r.msPerDocument; });
  std::printf("print the draft to PDF: control %d pages, QTextDocument %d pages; pages per second (medians): control %.1f, "
              "QTextDocument %.1f\n",
              a[0].pages, b[0].pages, 1000 * a[0].pages / bench::PairedTimes::Median(printing.a),
              1000 * b[0].pages / bench::PairedTimes::Median(printing.b));
  bench::PrintPairedRow("print the draft, ms per document", printing, 1);
  return 0;
}
