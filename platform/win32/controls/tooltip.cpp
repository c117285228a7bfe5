// Tooltips ("tooltips_class32"): a popup that shows a tool's text when the
// mouse rests over the tool. The owner relays its mouse messages
// (TTM_RELAYEVENT), or the tooltip listens itself for tools added with
// TTF_SUBCLASS. Delays run on window timers, so the test clock drives them:
// the tip shows after the initial delay, hides after the automatic-pop delay
// or on a click, and moving to another tool while one shows takes only the
// reshow delay.
#include "platform/win32/controls/internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/kernel/resources.h"
#include "platform/test_doors.h"

namespace controls {
namespace {

// Implements the tooltip window class: it keeps a list of tools per tooltip, follows the mouse
// over them and shows the text of the one it rests on. Mouse messages come in through
// TTM_RELAYEVENT, sent by the owner or by the procedure put in front of a subclassed window. Relay
// notes the tool under the mouse and starts the show timer; when that fires, Show gets the text,
// sizes and places the window and starts the pop timer, which ends in Hide. The timers and the
// fields for the current tool and for showing have to change together.
enum TimerId : UINT_PTR { kShowTimer = 1, kPopTimer = 2 };
// Show adds these margins around the measured text and WM_PAINT takes them off again, so both must
// use the same values.
const int kMarginX = 3, kMarginY = 1;
const int kBelowCursor = 20;  // the tip sits under the cursor's arrow

// The text is the tooltip's own copy. After a tool is stored, info.lpszText holds either the
// callback marker or null, never the caller's pointer.
struct Tool {
  TOOLINFOA info{};
  std::string text;
};

struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  UINT initial = 0, autopop = 0, reshow = 0;  // 0: from the double-click time
  // Either -1 or an index into tools, so removing a tool must adjust it. It keeps its value when
  // the tip pops, which stops the tip from coming straight back.
  int current = -1;                           // tool under the mouse
  bool showing = false;
  HFONT font = nullptr;
  // The text that Show measured. Painting uses this copy and does not ask again, so the drawn text
  // fits the window's size.
  std::string shownText;
  // Above 0 the text wraps at this width; otherwise it stays on one line.
  int maxWidth = -1;
};

// State exists from WM_NCCREATE until WM_NCDESTROY.
StateTable<Tip> g_tips;
// Tools added with TTF_SUBCLASS: their window's previous procedure and the tooltip.
struct Listener {
  WNDPROC old;
  HWND tip;
};
// Shared by all tooltips and keyed by the subclassed window, so a window can report to only one
// tooltip.
std::unordered_map<HWND, Listener>& Listeners() {
  static std::unordered_map<HWND, Listener> m;
  return m;
}

UINT InitialDelay(const Tip* t) { return t->initial ? t->initial : GetDoubleClickTime(); }
// With nothing set and a double-click time of 500 ms, the delays are 500 to show, 5000 to pop and
// 100 to reshow.
UINT AutopopDelay(const Tip* t) { return t->autopop ? t->autopop : 10 * InitialDelay(t); }
// The lower bound matters for tiny delays: an initial delay of 3 gives 3 / 5 = 0, which is raised
// to 1.
UINT ReshowDelay(const Tip* t) { return t->reshow ? t->reshow : std::max(1u, InitialDelay(t) / 5); }

// The owner window and the id together identify a tool; the messages that look up or change a tool
// depend on this pair.
int FindTool(const Tip* t, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < t->tools.size(); ++i)
    if (t->tools[i].info.hwnd == hwnd && t->tools[i].info.uId == id) return static_cast<int>(i);
  return -1;
}

std::string TextOf(const TOOLINFOA& ti) {
  // The callback marker is not a readable address, so it has to be ruled out before the pointer is
  // used as text.
  if (ti.lpszText == LPSTR_TEXTCALLBACKA || !ti.lpszText) return std::string();
  // A small value is a string resource number in pointer form. It is loaded now, and the clamp
  // below turns a failed load into empty text.
  if (IS_INTRESOURCE(ti.lpszText)) {
    char buf[512];
    int n = LoadStringA(ti.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText)), buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(std::max(0, n)));
  }
  return ti.lpszText;
}

// Callback tools are asked each time the tip is about to show, so their text can change. The owner
// may answer in the structure's own buffer, with a resource number or with a pointer to its own
// string; the answer is copied before the structure goes away.
std::string AskText(HWND tip, const Tool& tool) {
  if (tool.info.lpszText != LPSTR_TEXTCALLBACKA) return tool.text;
  NMTTDISPINFOA di{};
  di.hdr.hwndFrom = tip;
  di.hdr.idFrom = tool.info.uId;
  di.hdr.code = TTN_GETDISPINFOA;
  di.uFlags = tool.info.uFlags;
  di.lParam = tool.info.lParam;
  SendMessageA(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&di));
  // The length is bounded because an owner may fill the whole buffer without a terminating zero.
  if (!di.lpszText) return std::string(di.szText, strnlen(di.szText, sizeof di.szText));
  if (di.lpszText == di.szText) return std::string(di.szText, strnlen(di.szText, sizeof di.szText));
  if (IS_INTRESOURCE(di.lpszText)) {
    char buf[512];
    int n = LoadStringA(di.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)), buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(std::max(0, n)));
  }
  return di.lpszText;
}

// The tool under a mouse message's point, or -1.
int ToolAt(const Tip* t, HWND hwnd, POINT clientPt) {
  // Where tools overlap, the one added first wins.
  for (size_t i = 0; i < t->tools.size(); ++i) {
    const TOOLINFOA& ti = t->tools[i].info;
    if (ti.uFlags & TTF_IDISHWND) {
      HWND toolWnd = reinterpret_cast<HWND>(ti.uId);
      // A whole-window tool also covers the child windows inside it, and its rectangle is ignored.
      if (hwnd == toolWnd || IsChild(toolWnd, hwnd)) return static_cast<int>(i);
    } else if (ti.hwnd == hwnd && PtInRect(&ti.rect, clientPt)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Leaves the current tool as it is. Callers that want the same tool to start again must reset it
// to -1 themselves.
void Hide(HWND h, Tip* t) {
  KillTimer(h, kPopTimer);
  if (!t->showing) return;
  t->showing = false;
  ShowWindow(h, SW_HIDE);
}

void Show(HWND h, Tip* t) {
  // The timer fires some time after the tool was chosen, so the index is checked again here.
  if (t->current < 0 || t->current >= static_cast<int>(t->tools.size())) return;
  std::string text = AskText(h, t->tools[static_cast<size_t>(t->current)]);
  if (text.empty()) return;
  t->shownText = text;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, t->font ? t->font : DefaultFont());
  // Without a maximum width, 4000 is just a generous limit for measuring a single line.
  RECT calc{0, 0, t->maxWidth > 0 ? t->maxWidth : 4000, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &calc,
            DT_CALCRECT | DT_NOPREFIX | (t->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  // Text measured as 60 by 13 gives a client area of 66 by 15; AdjustWindowRectEx then adds the
  // border, as SetWindowPos takes the outer size.
  RECT wr{0, 0, calc.right + 2 * kMarginX, calc.bottom + 2 * kMarginY};
  AdjustWindowRectEx(&wr, static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)));
  POINT p;
  GetCursorPos(&p);
  // SWP_NOACTIVATE shows the tip without taking activation from the window the user is working in.
  SetWindowPos(h, HWND_TOPMOST, p.x, p.y + kBelowCursor, wr.right - wr.left, wr.bottom - wr.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(h, nullptr, TRUE);
  t->showing = true;
  // Setting a timer that already runs restarts it, so a tip shown again after a text change gets
  // its full time.
  SetTimer(h, kPopTimer, AutopopDelay(t), nullptr);
}

void Relay(HWND h, Tip* t, const MSG* m) {
  if (!m || !t->active) return;
  switch (m->message) {
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
      int tool = ToolAt(t, m->hwnd, p);
      // Moves within one tool must not restart the delay, or a slightly moving mouse would never
      // see the tip. This also keeps a popped tip away until the mouse has left the tool.
      if (tool == t->current) return;
      // Read before Hide clears it, since it decides between the short reshow delay and the full
      // initial one.
      bool wasShowing = t->showing;
      Hide(h, t);
      KillTimer(h, kShowTimer);
      t->current = tool;
      if (tool >= 0) SetTimer(h, kShowTimer, wasShowing ? ReshowDelay(t) : InitialDelay(t), nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCMOUSEMOVE:
      Hide(h, t);
      KillTimer(h, kShowTimer);
      // Over the frame the mouse has left the tools, so coming back to the same one counts as a
      // new entry. After a button press the tool stays current and the tip stays away.
      if (m->message == WM_NCMOUSEMOVE) t->current = -1;
      return;
  }
}

LRESULT CALLBACK ListenerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = Listeners().find(h);
  if (it == Listeners().end()) return DefWindowProcA(h, msg, wp, lp);
  // A copy, because the entry may be erased below or by messages sent from here, while the old
  // procedure is still needed for the last call.
  Listener l = it->second;
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE) {
    MSG m{h, msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
    // The tooltip hears of the event before the window handles it. The handle is null once the
    // tooltip is destroyed, and then nothing is relayed.
    if (IsWindow(l.tip)) SendMessageA(l.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  // This is the last message the window receives, so the entry is removed and the old procedure
  // put back; the message itself still goes on to that procedure.
  if (msg == WM_NCDESTROY) {
    Listeners().erase(h);
    SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(l.old));
  }
  return CallWindowProcA(l.old, h, msg, wp, lp);
}

void Listen(HWND tip, HWND w) {
  // Subclassing a window twice would save ListenerProc as its own previous procedure and make it
  // call itself without end.
  if (!IsWindow(w) || Listeners().count(w)) return;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWL_WNDPROC));
  // Stored before the procedure is swapped, because ListenerProc without an entry would bypass the
  // window's own procedure.
  Listeners()[w] = Listener{old, tip};
  SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ListenerProc));
}

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Tip* t = g_tips.Get(h);
  if (!t) {
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    t = g_tips.Make(h);
    // A tip is a bordered popup, never activated.
    SetWindowLongA(h, GWL_STYLE, (GetWindowLongA(h, GWL_STYLE) | WS_POPUP | WS_BORDER) & ~static_cast<LONG_PTR>(WS_CAPTION & ~WS_BORDER));
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  }
  switch (msg) {
    case WM_NCDESTROY: {
      // Windows that were subclassed for this tooltip keep ListenerProc; with a null tooltip it
      // merely passes their messages on.
      for (auto it = Listeners().begin(); it != Listeners().end(); ++it)
        if (it->second.tip == h) it->second.tip = nullptr;
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      // The state is dropped last, and t must not be used after this.
      g_tips.Drop(h);
      return r;
    }
    // Mouse input goes through to the window below, so a tip does not block its tool.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the background is done, since WM_PAINT fills the whole client area; erasing as well
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      FillSys(dc, rc, COLOR_INFOBK);
      HGDIOBJ old = SelectObject(dc, t->font ? t->font : DefaultFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      RECT tr = rc;
      InflateRect(&tr, -kMarginX, -kMarginY);
      DrawTextA(dc, t->shownText.c_str(), static_cast<int>(t->shownText.size()), &tr,
                DT_NOPREFIX | (t->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
      SelectObject(dc, old);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_TIMER:
      if (wp == kShowTimer) {
        // Window timers repeat, so this one is stopped to act once per entry into a tool.
        KillTimer(h, kShowTimer);
        Show(h, t);
      } else if (wp == kPopTimer) {
        Hide(h, t);
      }
      return 0;
    case WM_SETFONT: t->font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
    case TTM_ACTIVATE:
      t->active = wp != 0;
      if (!t->active) {
        Hide(h, t);
        KillTimer(h, kShowTimer);
        t->current = -1;
      }
      return 0;
    case TTM_SETDELAYTIME: {
      // The delay is a signed 16-bit value: 0xFFFF becomes -1 and is stored as 0, which brings
      // back the derived default.
      int v = static_cast<short>(LOWORD(lp));
      UINT ms = v < 0 ? 0 : static_cast<UINT>(v);
      switch (wp) {
        case TTDT_AUTOMATIC:
          t->initial = ms;
          t->autopop = ms * 10;
          t->reshow = ms / 5;
          break;
        case TTDT_INITIAL: t->initial = ms; break;
        case TTDT_AUTOPOP: t->autopop = ms; break;
        case TTDT_RESHOW: t->reshow = ms; break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wp) {
        case TTDT_INITIAL: return InitialDelay(t);
        case TTDT_AUTOPOP: return AutopopDelay(t);
        case TTDT_RESHOW: return ReshowDelay(t);
      }
      return 0;
    case TTM_ADDTOOLA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (!ti) return FALSE;
      Tool tool;
      // A caller's structure may be shorter than ours; only its stated size is copied and the rest
      // stays zero. A size of 0 counts as the full structure.
      std::memcpy(&tool.info, ti, std::min<size_t>(sizeof tool.info, ti->cbSize ? ti->cbSize : sizeof tool.info));
      tool.text = TextOf(tool.info);
      if (tool.info.lpszText != LPSTR_TEXTCALLBACKA) tool.info.lpszText = nullptr;  // ours is the copy
      int at = FindTool(t, tool.info.hwnd, tool.info.uId);
      // A tool added again replaces the old one in place, so indexes, including the current one,
      // stay valid.
      if (at >= 0)
        t->tools[static_cast<size_t>(at)] = tool;
      else
        t->tools.push_back(tool);
      if (tool.info.uFlags & TTF_SUBCLASS)
        Listen(h, (tool.info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.info.uId) : tool.info.hwnd);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      if (!ti) return 0;
      int at = FindTool(t, ti->hwnd, ti->uId);
      if (at < 0) return 0;
      if (at == t->current) {
        Hide(h, t);
        KillTimer(h, kShowTimer);
        t->current = -1;
      } else if (at < t->current) {
        // Removing an earlier tool moves the later ones down by one: if 3 is current and 1 is
        // removed, the same tool is now 2.
        --t->current;
      }
      t->tools.erase(t->tools.begin() + at);
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      int at = ti ? FindTool(t, ti->hwnd, ti->uId) : -1;
      if (at >= 0) t->tools[static_cast<size_t>(at)].info.rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      int at = ti ? FindTool(t, ti->hwnd, ti->uId) : -1;
      if (at < 0) return 0;
      Tool& tool = t->tools[static_cast<size_t>(at)];
      tool.info.hinst = ti->hinst;
      tool.text = TextOf(*ti);
      tool.info.lpszText = ti->lpszText == LPSTR_TEXTCALLBACKA ? LPSTR_TEXTCALLBACKA : nullptr;
      // Showing again measures the new text, moves the window to the cursor and restarts the pop
      // timer.
      if (t->showing && at == t->current) Show(h, t);
      return 0;
    }
    case TTM_GETTEXTA: {
      auto* ti = reinterpret_cast<TOOLINFOA*>(lp);
      int at = ti ? FindTool(t, ti->hwnd, ti->uId) : -1;
      if (at < 0 || !ti->lpszText || IS_INTRESOURCE(ti->lpszText)) return 0;
      // The caller's buffer holds at least 80 characters, as documented.
      std::string s = t->tools[static_cast<size_t>(at)].text.substr(0, 79);
      // At most 79 characters plus the terminating zero, which makes 80.
      std::memcpy(ti->lpszText, s.c_str(), s.size() + 1);
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      auto* ti = reinterpret_cast<TOOLINFOA*>(lp);
      int at = ti ? FindTool(t, ti->hwnd, ti->uId) : -1;
      if (at < 0) return FALSE;
      // The caller's pointer is kept because the stored one is only null or the callback marker;
      // the text itself comes from TTM_GETTEXT.
      LPSTR keep = ti->lpszText;
      *ti = t->tools[static_cast<size_t>(at)].info;
      ti->lpszText = keep;
      return TRUE;
    }
    case TTM_SETTOOLINFOA: {
      auto* ti = reinterpret_cast<const TOOLINFOA*>(lp);
      int at = ti ? FindTool(t, ti->hwnd, ti->uId) : -1;
      if (at < 0) return 0;
      Tool& tool = t->tools[static_cast<size_t>(at)];
      tool.info = *ti;
      tool.text = TextOf(*ti);
      if (ti->lpszText != LPSTR_TEXTCALLBACKA) tool.info.lpszText = nullptr;
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t->tools.size());
    case TTM_SETMAXTIPWIDTH: {
      int old = t->maxWidth;
      t->maxWidth = static_cast<int>(lp);
      return old;
    }
    case TTM_RELAYEVENT: Relay(h, t, reinterpret_cast<const MSG*>(lp)); return 0;
    case TTM_POP:
      Hide(h, t);
      KillTimer(h, kShowTimer);
      return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// Has to run before a tooltip can be created by class name. CS_GLOBALCLASS makes the class usable
// from other modules, and no background brush is set because painting covers everything.
void RegisterTooltips() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = TipProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = TOOLTIPS_CLASSA;
  RegisterClassA(&wc);
}

}  // namespace controls

#ifdef KESTRANE_TEST_SEAMS
// Requires both the tooltip's own flag and real visibility, and gives false for a window without
// tooltip state.
KESTRANE_TEST_DOOR BOOL ControlsTooltipShowing(HWND hwndTip) {
  controls::Tip* t = controls::g_tips.Get(hwndTip);
  return t && t->showing && IsWindowVisible(hwndTip);
}
#endif
