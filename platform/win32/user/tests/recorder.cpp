// The message recorder used by the window layer's tests.
#include "recorder.h"

namespace test {
namespace {

// Gives each test window a name and logs the messages it receives as "name:message". MakeTop and
// MakeChild put the name in g_creating and then create the window; RecorderProc binds that name,
// and a waiting create handler, to the HWND at its first message. From then on each message is
// logged if MessageName knows it, offered to the window's handler, and passed to DefWindowProcA if
// the handler declines. The maps and the log are function-local statics shared by all tests, so a
// test starts with ForgetWindows.
std::map<HWND, std::string>& Names() {
  static std::map<HWND, std::string> n;
  return n;
}
std::map<HWND, Handler>& Handlers() {
  static std::map<HWND, Handler> h;
  return h;
}
Handler& NextCreate() {
  static Handler h;
  return h;
}
std::string g_creating;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is not always the first message: a sizable window gets WM_GETMINMAXINFO before it.
  // An unknown HWND therefore also takes the pending name, or that early message would be logged
  // under "?".
  if (msg == WM_NCCREATE || (Names().find(hwnd) == Names().end() && !g_creating.empty())) {
    Names()[hwnd] = g_creating;
    if (NextCreate()) {
      Handlers()[hwnd] = NextCreate();
      // The slot serves one window. Emptying it stops the next window from inheriting the handler,
      // and leaves nothing to overwrite the entry when WM_NCCREATE follows an earlier first
      // message.
      NextCreate() = nullptr;
    }
  }
  std::string name = MessageName(msg);
  if (!name.empty()) Log().push_back(NameOf(hwnd) + ":" + name);
  auto it = Handlers().find(hwnd);
  if (it != Handlers().end() && it->second) {
    Handler h = it->second;  // the handler may replace itself
    LRESULT r = 0;
    if (h(hwnd, msg, wParam, lParam, &r)) return r;
  }
  if (msg == WM_NCDESTROY) {
    // Only the handler goes; the name stays, so NameOf still answers for a destroyed window.
    Handlers().erase(hwnd);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

std::string MessageName(UINT msg) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCPAINT, "WM_NCPAINT"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_TIMER, "WM_TIMER"},
      {WM_HSCROLL, "WM_HSCROLL"},
      {WM_VSCROLL, "WM_VSCROLL"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
      {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_USER, "WM_USER"},
      {WM_USER + 1, "WM_USER+1"},
      {WM_USER + 2, "WM_USER+2"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
      {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
  };
  auto it = names.find(msg);
  // An empty name tells RecorderProc not to log the message.
  return it == names.end() ? std::string() : std::string(it->second);
}

std::vector<std::string> LogOf(const std::string& who) {
  std::vector<std::string> out;
  // Comparing the colon too keeps one name from matching a longer one: "own" looks for "own:" and
  // so skips "owner:WM_SIZE".
  for (auto& e : Log())
    if (who.empty() || e.compare(0, who.size() + 1, who + ":") == 0) out.push_back(e);
  return out;
}

void SetHandler(HWND hwnd, Handler h) { Handlers()[hwnd] = std::move(h); }
// CreateWindowEx sends messages before it returns the HWND, too early for SetHandler, so the
// handler waits in a slot for the next window.
void SetNextCreateHandler(Handler h) { NextCreate() = std::move(h); }

void RegisterRecorderClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RecorderProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Recorder";
  RegisterClassA(&wc);
  // Without CS_DBLCLKS the second press of a double click arrives as another WM_LBUTTONDOWN.
  wc.style = 0;
  wc.lpszClassName = "RecorderNoDbl";
  RegisterClassA(&wc);
}

HWND MakeTop(const char* name, int x, int y, int cx, int cy, DWORD style, const char* cls) {
  RegisterRecorderClasses();
  // Must be set before CreateWindowExA, which sends the first messages itself, and cleared after
  // it so that no later window picks up the name.
  g_creating = name;
  HWND h = CreateWindowExA(0, cls, name, style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
  g_creating.clear();
  return h;
}

HWND MakeChild(HWND parent, const char* name, int id, int x, int y, int cx, int cy, DWORD style, const char* cls) {
  RegisterRecorderClasses();
  g_creating = name;
  HWND h = CreateWindowExA(0, cls, name, style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  g_creating.clear();
  return h;
}

std::string NameOf(HWND hwnd) {
  auto it = Names().find(hwnd);
  return it == Names().end() ? std::string("?") : it->second;
}

// Destroys no window and keeps the names, so windows still alive go on logging under them.
void ForgetWindows() {
  Log().clear();
  Handlers().clear();
}

}  // namespace test
