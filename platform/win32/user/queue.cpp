// The message queue: posted and input messages in one FIFO, WM_QUIT, WM_PAINT
// and WM_TIMER made on demand when nothing else waits (paint before timers),
// PeekMessage/GetMessage with window and range filters, dispatching, timers
// and the wait, which runs in the host's event loop or, with the kernel's
// manual clock, moves the clock to the next timer instead of sleeping.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/simulate.h"
#include "platform/test_doors.h"

namespace user {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  ULONGLONG due;
};

struct QueueState {
  std::deque<QueuedMsg> queue;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  MSG current{};
  std::string currentChars;
  UINT_PTR nextThreadTimer = 0x7000;
#ifdef KESTRANE_TEST_SEAMS
  // What the test support installed for waits on the manual clock.
  UserStallHandler stall = nullptr;
  UserManualWaitHook manualWait = nullptr;
#endif
};

QueueState& Q() {
  static QueueState q;
  return q;
}

bool InRange(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  return msg >= lo && msg <= hi;
}

bool WindowMatches(HWND msgWnd, Wnd* filter) {
  if (!filter) return true;
  Wnd* w = FromHandleQuiet(msgWnd);
  for (; w; w = w->parent)
    if (w == filter) return true;
  return false;
}

#ifdef KESTRANE_TEST_SEAMS
void DefaultStall() {
  std::fprintf(stderr,
               "window layer: the message loop waits for input that can never come "
               "(manual clock, no timers, nothing posted)\n");
  std::abort();
}
#endif

}  // namespace

DWORD NowMs() { return GetTickCount(); }

static unsigned long long g_serial = 0;

void PostRaw(const QueuedMsg& q0) {
  QueuedMsg q = q0;
  q.serial = ++g_serial;
  // A move after a move not yet taken replaces it, as desktop input does.
  auto& queue = Q().queue;
  if (q.kind == QueuedMsg::RawMouse && q.rawButton == 0 && !queue.empty() &&
      queue.back().kind == QueuedMsg::RawMouse && queue.back().rawButton == 0) {
    queue.back() = q;
    return;
  }
  queue.push_back(q);
  HostWake();
}

bool RawInputQueued() {
  for (const QueuedMsg& m : Q().queue)
    if (m.kind == QueuedMsg::RawMouse || m.kind == QueuedMsg::RawKey) return true;
  return false;
}

void RemoveMessagesFor(Wnd* w) {
  auto& q = Q().queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const QueuedMsg& m) { return m.kind == QueuedMsg::Posted && m.msg.hwnd == w->hwnd; }),
          q.end());
}

void KillTimersFor(Wnd* w) {
  auto& t = Q().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == w->hwnd; }), t.end());
}

void SetCurrentMessage(const MSG& m, const std::string& chars) {
  Q().current = m;
  Q().currentChars = chars;
}

const std::string& CurrentChars(const MSG& m) {
  static const std::string empty;
  const MSG& c = Q().current;
  if (c.hwnd == m.hwnd && c.message == m.message && c.wParam == m.wParam && c.lParam == m.lParam &&
      c.time == m.time)
    return Q().currentChars;
  return empty;
}

static bool Retrieve(MSG* out, Wnd* filter, bool threadOnly, UINT lo, UINT hi, bool remove) {
  QueueState& q = Q();
  CaretBlinkTick(NowMs());
  // Posted and input messages, in order.
  bool rawSkipped = false;  // input before this entry left for another filter
  for (size_t i = 0; i < q.queue.size(); ++i) {
    QueuedMsg& m = q.queue[i];
    if (m.kind == QueuedMsg::DesktopActivate) {
      // The desktop's activation, once the input before it has been taken:
      // keys typed before a click that activated another window still go
      // where the keyboard was when they were typed.
      if (rawSkipped) continue;
      const HWND hwnd = m.msg.hwnd;
      q.queue.erase(q.queue.begin() + static_cast<long>(i));
      ApplyDesktopActivation(hwnd);
      return Retrieve(out, filter, threadOnly, lo, hi, remove);
    }
    if (m.kind != QueuedMsg::Posted) {
      // Raw input is turned into its message only for a filter that could take it.
      bool mouse = m.kind == QueuedMsg::RawMouse;
      bool mayMatch = (lo == 0 && hi == 0) || lo > hi ||
                      (mouse ? (hi >= WM_MOUSEFIRST && lo <= WM_MOUSELAST) ||
                                   (hi >= WM_NCMOUSEMOVE && lo <= WM_NCMBUTTONDBLCLK)
                             : (hi >= WM_KEYFIRST && lo <= WM_KEYLAST));
      if (!mayMatch) {
        rawSkipped = true;
        continue;
      }
      bool drop = false;
      QueuedMsg copy = m;
      if (copy.kind == QueuedMsg::RawMouse)
        ConvertRawMouse(copy, &drop);
      else
        ConvertRawKey(copy, &drop);
      // The conversion sent messages whose handlers may have changed the
      // queue: find the entry again by its serial number.
      size_t at = 0;
      while (at < q.queue.size() && q.queue[at].serial != copy.serial) ++at;
      if (at == q.queue.size()) return Retrieve(out, filter, threadOnly, lo, hi, remove);
      i = at;
      if (drop) {
        q.queue.erase(q.queue.begin() + static_cast<long>(i));
        --i;
        continue;
      }
      copy.kind = QueuedMsg::Posted;
      q.queue[i] = copy;
    }
    QueuedMsg& pm = q.queue[i];
    if (threadOnly && pm.msg.hwnd) continue;
    if (pm.msg.hwnd && !FromHandleQuiet(pm.msg.hwnd)) {  // window destroyed meanwhile
      q.queue.erase(q.queue.begin() + static_cast<long>(i));
      --i;
      continue;
    }
    if (!WindowMatches(pm.msg.hwnd, filter) && !(filter == nullptr)) continue;
    if (filter && !pm.msg.hwnd) continue;
    if (!InRange(pm.msg.message, lo, hi)) continue;
    *out = pm.msg;
    std::string chars = pm.chars;
    if (remove) {
      q.queue.erase(q.queue.begin() + static_cast<long>(i));
      UpdateKeyStateFor(*out);
    }
    SetCurrentMessage(*out, chars);
    return true;
  }
  if (q.quit) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(q.quitCode);
    out->time = NowMs();
    if (remove) q.quit = false;
    SetCurrentMessage(*out, std::string());
    return true;
  }
  if (threadOnly) return false;
  if (InRange(WM_PAINT, lo, hi)) {
    if (Wnd* w = FindWindowToPaint(filter)) {
      *out = MSG{};
      out->hwnd = w->hwnd;
      out->message = WM_PAINT;
      out->time = NowMs();
      SetCurrentMessage(*out, std::string());
      return true;
    }
  }
  if (InRange(WM_TIMER, lo, hi)) {
    ULONGLONG now = KernelNowMs();
    Timer* best = nullptr;
    for (auto& t : q.timers) {
      if (t.due > now) continue;
      if (filter && !WindowMatches(t.hwnd, filter)) continue;
      if (!best || t.due < best->due) best = &t;
    }
    if (best) {
      *out = MSG{};
      out->hwnd = best->hwnd;
      out->message = WM_TIMER;
      out->wParam = best->id;
      out->lParam = reinterpret_cast<LPARAM>(best->proc);
      out->time = NowMs();
      // The next period counts from now: a late timer fires once, not in a burst.
      if (remove) best->due = now + best->elapse;
      SetCurrentMessage(*out, std::string());
      return true;
    }
  }
  return false;
}

long long MsUntilNextTimer() {
  ULONGLONG now = KernelNowMs();
  long long best = -1;
  for (auto& t : Q().timers) {
    long long d = t.due > now ? static_cast<long long>(t.due - now) : 0;
    if (best < 0 || d < best) best = d;
  }
  DWORD blink = CaretNextBlink();
  if (blink) {
    long long d = static_cast<long long>(static_cast<LONG>(blink - NowMs()));
    if (d < 0) d = 0;
    if (best < 0 || d < best) best = d;
  }
  return best;
}

// Waits until something may have arrived. A filtered retrieval cannot take
// the messages already waiting, so for it only timers and host events count.
static void WaitForWork(bool filtered = false) {
  if (!filtered && UserHasPendingWork()) return;
  long long wait = MsUntilNextTimer();
#ifdef KESTRANE_TEST_SEAMS
  // Only the test support switches the kernel to its manual clock.
  if (KernelClockIsManual()) {
    size_t queued = Q().queue.size();
    HostWaitForEvents(0);
    if (filtered ? Q().queue.size() != queued : UserHasPendingWork()) return;
    if (Q().manualWait) {
      ULONGLONG due = wait < 0 ? ~0ull : KernelNowMs() + static_cast<ULONGLONG>(wait);
      if (Q().manualWait(due)) return;
    }
    if (wait < 0) {
      (Q().stall ? Q().stall : DefaultStall)();
      return;
    }
    // A timer due now that the filter leaves out must not hold the clock still.
    KernelAdvanceClock(static_cast<ULONGLONG>(std::max<long long>(wait, filtered ? 1 : 0)));
    return;
  }
#endif
  HostWaitForEvents(wait < 0 ? -1 : static_cast<int>(std::min<long long>(wait, 0x7FFFFFFF)));
}

bool PumpOne() {
  MSG m;
  if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  TranslateMessage(&m);
  DispatchMessageA(&m);
  return true;
}

void ModalLoop(bool (*done)(void*), void* ctx) {
  while (!done(ctx)) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace user

using namespace user;

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (Wnd* t : Desktop()->children) PostMessageA(t->hwnd, msg, wParam, lParam);
    return TRUE;
  }
  if (hwnd && !FromHandle(hwnd)) return FALSE;
  QueuedMsg q;
  q.msg.hwnd = hwnd;
  q.msg.message = msg;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = NowMs();
  GetCursorPos(&q.msg.pt);
  PostRaw(q);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(nullptr, msg, wParam, lParam);
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    for (Wnd* t : Desktop()->children) tops.push_back(t->hwnd);
    for (HWND h : tops)
      if (Wnd* w = FromHandleQuiet(h)) CallProc(w, msg, wParam, lParam);
    return 0;
  }
  Wnd* w = FromHandle(hwnd);
  if (!w) return 0;
  return CallProc(w, msg, wParam, lParam);
}

#ifdef KESTRANE_TEST_SEAMS
namespace {
unsigned g_spinPeeks = 0, g_spinMs = 0, g_spinCount = 0;
ULONGLONG g_spinAt = 0;

void NoteSpin(bool found) {
  if (!g_spinPeeks || !KernelClockIsManual()) return;
  ULONGLONG now = KernelNowMs();
  if (found || now != g_spinAt) {
    g_spinAt = now;
    g_spinCount = found ? 0 : 1;
  } else {
    ++g_spinCount;
  }
  if (g_spinCount >= g_spinPeeks) {
    g_spinCount = 0;
    KernelAdvanceClock(g_spinMs);
    g_spinAt = KernelNowMs();
  }
}
}  // namespace

KESTRANE_TEST_DOOR void UserSetSpinAdvance(unsigned peeks, unsigned ms) {
  g_spinPeeks = ms ? peeks : 0;
  g_spinMs = ms;
  g_spinCount = 0;
}
#endif

BOOL PeekMessageA(LPMSG out, HWND hwnd, UINT lo, UINT hi, UINT flags) {
  if (!out) return FALSE;
  bool threadOnly = hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
  Wnd* filter = nullptr;
  if (hwnd && !threadOnly) {
    filter = FromHandle(hwnd);
    if (!filter) return FALSE;
  }
  WndRef keep(filter);  // input handlers run during the retrieval may destroy it
  HostWaitForEvents(0);
  if (filter && filter->dead) return FALSE;
  bool found = Retrieve(out, filter, threadOnly, lo, hi, (flags & PM_REMOVE) != 0);
#ifdef KESTRANE_TEST_SEAMS
  NoteSpin(found);
#endif
  return found ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG out, HWND hwnd, UINT lo, UINT hi) {
  if (!out) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !FromHandle(hwnd)) return -1;
  for (;;) {
    // WM_QUIT comes whatever the filter.
    if (PeekMessageA(out, hwnd, lo, hi, PM_REMOVE)) return out->message != WM_QUIT;
    if (Q().quit && PeekMessageA(out, hwnd, WM_QUIT, WM_QUIT, PM_REMOVE)) return FALSE;
    WaitForWork(hwnd != nullptr || lo != 0 || hi != 0);
  }
}

BOOL WaitMessage(void) {
  WaitForWork();
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* m) {
  if (!m) return 0;
  LRESULT r = 0;
  if (m->message == WM_TIMER && m->lParam) {
    // Only a live timer's procedure is called (lParam is not trusted).
    TIMERPROC proc = nullptr;
    for (auto& t : Q().timers)
      if (t.hwnd == m->hwnd && t.id == m->wParam && reinterpret_cast<LPARAM>(t.proc) == m->lParam) proc = t.proc;
    if (proc) proc(m->hwnd, WM_TIMER, m->wParam, NowMs());
  } else if (m->hwnd) {
    Wnd* w = FromHandle(m->hwnd);
    if (w) r = CallProc(w, m->message, m->wParam, m->lParam);
  }
  PresentDirty();
  return r;
}

void PostQuitMessage(int code) {
  Q().quit = true;
  Q().quitCode = code;
  HostWake();
}

LONG GetMessageTime(void) { return static_cast<LONG>(Q().current.time); }

DWORD GetMessagePos(void) {
  const POINT& p = Q().current.pt;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LPARAM GetMessageExtraInfo(void) { return 0; }

DWORD GetQueueStatus(UINT flags) {
  UINT now = 0;
  for (auto& m : Q().queue) {
    if (m.kind == QueuedMsg::DesktopActivate)
      continue;  // no message of its own
    if (m.kind == QueuedMsg::RawKey)
      now |= QS_KEY;
    else if (m.kind == QueuedMsg::RawMouse)
      now |= QS_MOUSEBUTTON;
    else if (m.msg.message >= WM_KEYFIRST && m.msg.message <= WM_KEYLAST)
      now |= QS_KEY;
    else if (m.msg.message == WM_MOUSEMOVE || m.msg.message == WM_NCMOUSEMOVE)
      now |= QS_MOUSEMOVE;
    else if ((m.msg.message >= WM_MOUSEFIRST && m.msg.message <= WM_MOUSELAST) ||
             (m.msg.message >= WM_NCLBUTTONDOWN && m.msg.message <= WM_NCMBUTTONDBLCLK))
      now |= QS_MOUSEBUTTON;
    else
      now |= QS_POSTMESSAGE;
  }
  if (FindWindowToPaint(nullptr)) now |= QS_PAINT;
  ULONGLONG t = KernelNowMs();
  for (auto& x : Q().timers)
    if (x.due <= t) now |= QS_TIMER;
  now &= flags;
  return static_cast<DWORD>(MAKELONG(now, now));
}

BOOL InSendMessage(void) { return FALSE; }  // one thread: never a message from another
BOOL ReplyMessage(LRESULT) { return FALSE; }

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddAtomName(name);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !FromHandle(hwnd)) return 0;
  if (elapse < 10) elapse = 10;  // the original platform's minimum
  auto& timers = Q().timers;
  if (!hwnd) {
    // Thread timers: a fresh id unless an existing one is given.
    bool known = false;
    for (auto& t : timers)
      if (!t.hwnd && t.id == id) known = true;
    if (!known) id = Q().nextThreadTimer++;
  }
  ULONGLONG due = KernelNowMs() + elapse;
  for (auto& t : timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return id ? id : 1;
    }
  timers.push_back(Timer{hwnd, id, elapse, proc, due});
  HostWake();
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& t = Q().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void UserSetStallHandler(UserStallHandler handler) { Q().stall = handler; }

KESTRANE_TEST_DOOR void UserResetQueue() {
  Q().queue.clear();
  Q().timers.clear();
  Q().quit = false;
  Q().current = MSG{};
  Q().currentChars.clear();
}
KESTRANE_TEST_DOOR void UserSetManualWaitHook(UserManualWaitHook hook) { Q().manualWait = hook; }
#endif

bool UserHasPendingWork() {
  QueueState& q = Q();
  if (!q.queue.empty() || q.quit) return true;
  if (FindWindowToPaint(nullptr)) return true;
  ULONGLONG now = KernelNowMs();
  for (auto& t : q.timers)
    if (t.due <= now) return true;
  return false;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR long long UserMsUntilNextTimer() { return MsUntilNextTimer(); }
#endif

namespace user {
// Messages TranslateMessage makes go ahead of input already queued, as posted
// messages go ahead of input on the original platform.
void PostFront(const MSG& m) {
  QueuedMsg q;
  q.msg = m;
  q.serial = ++g_serial;
  Q().queue.push_front(q);
}
}  // namespace user

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT, PDWORD_PTR result) {
  if (!IsWindow(hwnd) && hwnd != HWND_BROADCAST) return 0;
  LRESULT r = SendMessageA(hwnd, msg, wParam, lParam);
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hwnd) && hwnd != HWND_BROADCAST) return FALSE;
  SendMessageA(hwnd, msg, wParam, lParam);
  return TRUE;
}
