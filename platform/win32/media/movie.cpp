// The "QTWVideo" movie device: a movie decoded by the host's media back end
// and shown in a window of the window layer, created in the parent the open
// command names with the style it names (hidden until shown). The latest
// frame is copied into a frame buffer and blitted on WM_PAINT, so the window
// clips, moves and restyles like any other. With "use movie controller on"
// a bar under the picture holds a play/pause button and a position track.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/host/Surface.h"
#include "platform/host/media/HostMedia.h"
#include "platform/win32/gdi/surface_dc.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/media/internal.h"
#include "platform/win32/user/user.h"

namespace media {

namespace {

const char kMovieClass[] = "KestraneMovie";
constexpr int kControllerHeight = 16;
constexpr int kButtonWidth = 16;
constexpr int kTrackMargin = 4;

Device* DeviceOf(HWND hwnd) {
  return FindDevice(static_cast<MCIDEVICEID>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
}

void FillBlack(HostSurface* s) {
  uint32_t* bits = HostSurfaceBits(s);
  const int stride = HostSurfaceStride(s);
  for (int y = 0; y < HostSurfaceHeight(s); ++y)
    for (int x = 0; x < HostSurfaceWidth(s); ++x) bits[y * stride + x] = 0xFF000000u;
}

RECT TrackRect(const Device& d) {
  const int top = d.movieHeight;
  return RECT{kButtonWidth + kTrackMargin, top + 6, d.movieWidth - kTrackMargin, top + kControllerHeight - 6};
}

void DrawController(HDC hdc, const Device& d) {
  RECT bar{0, d.movieHeight, d.movieWidth, d.movieHeight + kControllerHeight};
  FillRect(hdc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  HBRUSH dark = CreateSolidBrush(RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(hdc, dark);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  const int top = d.movieHeight;
  if (d.mode == Mode::Playing) {  // pause: two bars
    RECT a{4, top + 3, 7, top + 13}, b{9, top + 3, 12, top + 13};
    FillRect(hdc, &a, dark);
    FillRect(hdc, &b, dark);
  } else {  // play: a triangle
    POINT tri[3] = {{4, top + 3}, {12, top + 8}, {4, top + 13}};
    Polygon(hdc, tri, 3);
  }
  RECT track = TrackRect(d);
  FrameRect(hdc, &track, dark);
  if (d.lengthMs > 0 && track.right > track.left) {
    const long long span = track.right - track.left;
    const int x = track.left + static_cast<int>(span * CurrentPosition(d) / d.lengthMs);
    RECT thumb{x - 2, top + 3, x + 2, top + 13};
    FillRect(hdc, &thumb, dark);
  }
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(dark);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  Device* d = DeviceOf(hwnd);
  if (d && d->frame) {
    // The frame is scaled into the buffer only when a new one came: a
    // window painted again (moved, uncovered, or as the clock ticks) shows
    // the buffer as it is.
    if (!d->frameCurrent) d->frameCurrent = HostMovieDrawFrame(d->host, d->frame, 0, 0, d->movieWidth, d->movieHeight);
    HDC src = GdiCreateSurfaceDC(d->frame, POINT{0, 0}, nullptr);
    BitBlt(hdc, 0, 0, d->movieWidth, d->movieHeight, src, 0, 0, SRCCOPY);
    GdiDeleteSurfaceDC(src);
    if (d->controller) DrawController(hdc, *d);
  }
  EndPaint(hwnd, &ps);
}

// A frame kept by the back end: the window shows it at its next paint, at
// once rather than at the clock's next tick (up to a tick after a "play
// from" or a seek, and never for a paused movie's frame, since a paused
// movie has no tick).
void MovieFrameArrived(void* context) {
  Device* d = FindDevice(static_cast<MCIDEVICEID>(reinterpret_cast<uintptr_t>(context)));
  if (!d) return;
  d->frameCurrent = false;
  if (IsWindow(d->window)) InvalidateRect(d->window, nullptr, FALSE);
}

// A click on the controller: the button plays or pauses, the track seeks.
void ControllerClick(Device& d, int x, int y) {
  if (!d.controller || y < d.movieHeight) return;
  if (x < kButtonWidth) {
    if (d.mode == Mode::Playing) {
      HoldPlay(d, Mode::Paused);
    } else {
      const DWORD from = d.position >= d.lengthMs ? 0 : d.position;
      StartPlay(d, from, d.lengthMs, nullptr);
    }
  } else {
    RECT track = TrackRect(d);
    if (x < track.left || x >= track.right || track.right <= track.left) return;
    const DWORD to = static_cast<DWORD>(static_cast<long long>(d.lengthMs) * (x - track.left) /
                                        (track.right - track.left));
    const bool playing = d.mode == Mode::Playing;
    HoldPlay(d, playing ? Mode::Paused : d.mode);
    d.position = to;
    if (playing) StartPlay(d, to, d.lengthMs, nullptr);
    else HostMoviePause(d.host, to);
  }
  UpdateClock();
  InvalidateRect(d.window, nullptr, FALSE);
}

LRESULT CALLBACK MovieProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame covers the whole window
    case WM_LBUTTONDOWN:
      if (Device* d = DeviceOf(hwnd))
        ControllerClick(*d, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case WM_NCDESTROY:
      if (Device* d = DeviceOf(hwnd)) d->window = nullptr;
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool RegisterMovieClass() {
  WNDCLASSA existing;
  if (GetClassInfoA(nullptr, kMovieClass, &existing)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = MovieProc;
  wc.lpszClassName = kMovieClass;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  return RegisterClassA(&wc) != 0;
}

}  // namespace

MCIERROR OpenMovie(Device& d, HWND parent, DWORD style, bool) {
  std::string reason;
  d.host = HostMovieOpen(d.hostPath.c_str(), &reason);
  if (!d.host) return MCIERR_INVALID_FILE;
  d.lengthMs = static_cast<DWORD>(HostMovieLengthMs(d.host));
  d.movieWidth = HostMovieWidth(d.host);
  d.movieHeight = HostMovieHeight(d.host);
  HostMovieSetAudio(d.host, d.audio && HostSoundOutput());
  d.frame = HostSurfaceCreate(d.movieWidth, d.movieHeight);
  if (!d.frame || !RegisterMovieClass()) return MCIERR_OUT_OF_MEMORY;
  FillBlack(d.frame);
  // The window is made hidden; "window ... state show" or the program shows it.
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  if (!parent) style &= ~static_cast<DWORD>(WS_CHILD);
  RECT rc{0, 0, d.movieWidth, d.movieHeight};
  AdjustWindowRectEx(&rc, style, FALSE, 0);
  d.parent = parent;
  d.style = style;
  d.window = CreateWindowExA(0, kMovieClass, "", style, 0, 0, rc.right - rc.left, rc.bottom - rc.top, parent,
                             nullptr, nullptr, nullptr);
  if (!d.window) return MCIERR_CANNOT_LOAD_DRIVER;
  SetWindowLongPtrA(d.window, GWLP_USERDATA, static_cast<LONG_PTR>(d.id));
  HostMovieOnFrame(d.host, MovieFrameArrived, reinterpret_cast<void*>(static_cast<uintptr_t>(d.id)));
  return 0;
}

void MovieWindowResize(Device& d) {
  if (!IsWindow(d.window)) return;
  // The client area is the picture plus the controller; the frame is
  // whatever the window's present style gives.
  RECT rc{0, 0, d.movieWidth, d.movieHeight + (d.controller ? kControllerHeight : 0)};
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongA(d.window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(d.window, GWL_EXSTYLE)));
  SetWindowPos(d.window, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(d.window, nullptr, FALSE);
}

void MovieRefresh(Device& d) {
  if (IsWindow(d.window)) InvalidateRect(d.window, nullptr, FALSE);
}

}  // namespace media

void MediaPrepareMovies() { HostMediaPrepare(); }

namespace {

// The host path of a movie named by a Windows path; empty when there is none.
std::string MovieHostPath(LPCSTR lpszMovie) {
  if (lpszMovie == nullptr || *lpszMovie == '\0') return {};
  char host[4096];
  const DWORD n = KernelWindowsPathToHost(lpszMovie, host, sizeof host);
  return n == 0 || n >= sizeof host ? std::string() : std::string(host, n);
}

}  // namespace

void MediaPreloadMovieFile(LPCSTR lpszMovie) {
  const std::string host = MovieHostPath(lpszMovie);
  if (!host.empty()) HostMoviePreload(host.c_str());
}

void MediaPrepareMovieFile(LPCSTR lpszMovie) {
  const std::string host = MovieHostPath(lpszMovie);
  if (!host.empty()) HostMediaPrepareFile(host.c_str());
}
