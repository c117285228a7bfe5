// Whether the text of a screen fits its places (see TextFit.h).
#include "platform/testing/TextFit.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/win32/controls/controls.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/gdi/text_log.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/user.h"
#include "platform/win32/user/simulate.h"

namespace kestrane_testing {
namespace {

// A run of text as the screen shows it, in screen pixels.
struct Run {
  std::string where;
  std::string text;
  HWND frame = nullptr;   // the window with a caption it lies in
  size_t window = 0;      // its window's place in the drawing order
  long long shown = 0;    // what its window let show
  long long left = 0;     // what no window drawn later covered
  long long stacked = 0;  // what windows of other frames covered
  std::vector<GdiInkSpan> hidden;  // the ink its window did not let show
  bool scrolls = false;   // it lies in a window that scrolls...
  RECT view{};            // ...which shows this part of what it holds
};

// A frame drawn over others: where it stands and when it was drawn.
struct Frame {
  HWND hwnd;
  RECT area;
  size_t drawn;
};

long long Key(int x, int y) { return (static_cast<long long>(y) << 32) ^ static_cast<unsigned int>(x); }

std::string Describe(HWND hwnd) {
  char cls[64] = "";
  ::GetClassNameA(hwnd, cls, sizeof cls);
  char text[48] = "";
  ::GetWindowTextA(hwnd, text, sizeof text);
  RECT client{};
  ::GetClientRect(hwnd, &client);
  std::string where = cls;
  if (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) where += " " + std::to_string(::GetDlgCtrlID(hwnd));
  if (text[0] != '\0') where += " \"" + std::string(text) + "\"";
  where += " (" + std::to_string(client.right) + " x " + std::to_string(client.bottom) + ")";
  HWND top = ::GetAncestor(hwnd, GA_ROOT);
  if (top != nullptr && top != hwnd) {
    char title[64] = "";
    ::GetWindowTextA(top, title, sizeof title);
    where = std::string(title) + " / " + where;
  }
  return where;
}

// Does the window hide what lies under it? Group boxes and transparent
// windows show it through.
bool Covers(HWND hwnd) {
  if (::GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) return false;
  char cls[16] = "";
  ::GetClassNameA(hwnd, cls, sizeof cls);
  return !(::lstrcmpiA(cls, "Button") == 0 && (::GetWindowLongA(hwnd, GWL_STYLE) & 0x0F) == BS_GROUPBOX);
}

// The nearest window with a caption that holds the window (itself
// included): a frame the user moves, stacks and closes. Text under another
// frame is hidden by the user's stacking, not cut by the screen's layout;
// a window without a caption standing over text (a feedback box over an
// answer) is part of the layout.
HWND FrameOf(HWND hwnd) {
  for (HWND w = hwnd; w != nullptr; w = ::GetParent(w)) {
    if ((::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) return w;
    if (!(::GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

// The window that scrolls what the window shows (itself or an ancestor in
// its frame with a scroll bar), if any: text it has scrolled out of sight
// is not cut.
HWND ScrollerOf(HWND hwnd) {
  for (HWND w = hwnd; w != nullptr; w = ::GetParent(w)) {
    const LONG style = ::GetWindowLongA(w, GWL_STYLE);
    if (style & (WS_VSCROLL | WS_HSCROLL)) return w;
    if (!(style & WS_CHILD) || (style & WS_CAPTION) == WS_CAPTION) break;
  }
  return nullptr;
}

// The part of the screen the window takes: its rectangle within its
// ancestors' client areas.
RECT ScreenArea(HWND hwnd) {
  RECT area{};
  ::GetWindowRect(hwnd, &area);
  for (HWND p = ::GetParent(hwnd); p != nullptr && (::GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD);
       hwnd = p, p = ::GetParent(p)) {
    RECT client{};
    ::GetClientRect(p, &client);
    ::MapWindowPoints(p, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::IntersectRect(&area, &area, &client);
    if (!(::GetWindowLongA(p, GWL_STYLE) & WS_CHILD)) break;
  }
  return area;
}

// Children from the bottom of their order up.
std::vector<HWND> ChildrenBottomUp(HWND parent) {
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  std::reverse(children.begin(), children.end());
  return children;
}

class Screen {
 public:
  void Draw(HWND hwnd) {
    if (!::IsWindowVisible(hwnd)) return;
    const size_t order = m_drawn++;
    if (FrameOf(hwnd) == hwnd) m_frames.push_back({hwnd, ScreenArea(hwnd), order});
    // What the window covers, of the text drawn before it.
    if (Covers(hwnd)) {
      const RECT area = ScreenArea(hwnd);
      const HWND frame = FrameOf(hwnd);
      for (int y = area.top; y < area.bottom; ++y) {
        auto row = m_rows.find(y);
        if (row == m_rows.end()) continue;
        for (auto it = row->second.lower_bound(area.left); it != row->second.end() && it->first < area.right;) {
          Run& covered = m_runs[size_t(m_owner[Key(it->first, y)])];
          covered.left--;
          if (frame != nullptr && frame != covered.frame) covered.stacked++;
          m_owner.erase(Key(it->first, y));
          it = row->second.erase(it);
        }
      }
    }
    GdiOpenTextLog();
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
    const std::vector<GdiLoggedRun> logged = GdiCloseTextLog();
    const std::string where = Describe(hwnd);
    RECT view{};
    const HWND scroller = ScrollerOf(hwnd);
    if (scroller != nullptr) {
      ::GetClientRect(scroller, &view);
      ::MapWindowPoints(scroller, nullptr, reinterpret_cast<POINT*>(&view), 2);
    }
    std::set<std::pair<std::string, long long>> drawn;  // a run drawn again in the same place counts once
    for (const GdiLoggedRun& r : logged) {
      const POINT offset = SurfaceOffset(r.surface);
      Run run{where, r.text, FrameOf(hwnd), order, 0, 0, 0, {}, scroller != nullptr, view};
      long long first = -1;
      for (const GdiLoggedGlyph& g : r.glyphs) {
        for (const GdiInkSpan& s : g.shown) {
          run.shown += s.right - s.left;
          if (first < 0) first = Key(s.left + offset.x, s.y + offset.y);
        }
        for (const GdiInkSpan& s : g.hidden) run.hidden.push_back({s.y + offset.y, s.left + offset.x, s.right + offset.x});
      }
      if (run.shown > 0 && !drawn.insert({r.text, first}).second) continue;
      const int id = static_cast<int>(m_runs.size());
      m_runs.push_back(run);
      for (const GdiLoggedGlyph& g : r.glyphs)
        for (const GdiInkSpan& s : g.shown)
          for (int x = s.left + offset.x; x < s.right + offset.x; ++x) Put(x, s.y + offset.y, id);
    }
    for (HWND child : ChildrenBottomUp(hwnd)) Draw(child);
  }

  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    for (const Run& r : m_runs) {
      if (r.shown > 0 && r.left == 0) continue;  // wholly under a window drawn over it
      if (ClippedAway(r) || r.left + r.stacked < r.shown)
        faults.push_back(r.where + ": cut \"" + r.text + "\"");
    }
    for (const auto& [a, b] : m_overlaps)
      faults.push_back(m_runs[size_t(b)].where + ": \"" + m_runs[size_t(b)].text + "\" overlaps \"" +
                       m_runs[size_t(a)].text + "\" of " + m_runs[size_t(a)].where);
    return faults;
  }

  void NoteSurface(HWND top) {
    RECT onSurface{}, onScreen{};
    HostSurface* surface = UserGetWindowSurface(top, &onSurface, nullptr);
    ::GetWindowRect(top, &onScreen);
    if (surface != nullptr) m_surfaces[surface] = POINT{onScreen.left - onSurface.left, onScreen.top - onSurface.top};
  }

 private:
  // Whether some of the run's ink was clipped away by its window's edges or
  // its own rectangle: not scrolled out of its scrolling window's sight,
  // nor merely hidden by a frame standing over it (a frame drawn later, of
  // another frame than the run's).
  bool ClippedAway(const Run& r) const {
    for (const GdiInkSpan& s : r.hidden) {
      for (int x = s.left; x < s.right; ++x) {
        const POINT p{x, s.y};
        if (r.scrolls && !::PtInRect(&r.view, p)) continue;
        bool stacked = false;
        for (const Frame& f : m_frames)
          if (f.drawn > r.window && f.hwnd != r.frame && ::PtInRect(&f.area, p)) {
            stacked = true;
            break;
          }
        if (!stacked) return true;
      }
    }
    return false;
  }
  POINT SurfaceOffset(const void* surface) const {
    auto it = m_surfaces.find(surface);
    return it == m_surfaces.end() ? POINT{0, 0} : it->second;
  }
  void Put(int x, int y, int id) {
    const long long key = Key(x, y);
    auto it = m_owner.find(key);
    if (it != m_owner.end()) {
      if (it->second == id) return;
      m_overlaps.insert({it->second, id});
      m_runs[size_t(it->second)].left--;
      it->second = id;
    } else {
      m_owner.emplace(key, id);
      m_rows[y].emplace(x, id);
    }
    m_runs[size_t(id)].left++;
  }

  std::vector<Run> m_runs;
  std::unordered_map<long long, int> m_owner;  // the run whose ink a pixel shows
  std::map<int, std::map<int, int>> m_rows;     // the same by row, for covering
  std::set<std::pair<int, int>> m_overlaps;
  std::map<const void*, POINT> m_surfaces;  // surface to screen
  std::vector<Frame> m_frames;
  size_t m_drawn = 0;
};

}  // namespace

std::vector<std::string> TextThatDoesNotFit() {
  std::vector<HWND> tops;
  for (HWND t = ::GetWindow(::GetDesktopWindow(), GW_CHILD); t != nullptr; t = ::GetWindow(t, GW_HWNDNEXT))
    if (::IsWindowVisible(t)) tops.push_back(t);
  std::reverse(tops.begin(), tops.end());
  Screen screen;
  for (HWND top : tops) screen.NoteSurface(top);
  for (HWND top : tops) screen.Draw(top);
  return screen.Faults();
}

}  // namespace kestrane_testing
