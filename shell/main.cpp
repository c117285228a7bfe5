// The program's entry point. It sets up the platform (drive table, program
// resources), creates the main window and runs the message loop.
//
// The main window is still the bare fixed-size frame with the program's title;
// the application object, its menus, templates and screens take over here as
// the shell grows. `--screenshot FILE` saves a picture of the first screen and
// ends the program, for headless runs.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/Surface.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/windows.h"
#include "platform/win32/user/simulate.h"
#include "resources/ProgramResources.h"
#include "resources/resource.h"

namespace {

// The main window keeps 645 by 480 pixels from Windows version 4.0 on.
constexpr int kMainWidth = 645;
constexpr int kMainHeight = 480;
constexpr char kMainClass[] = "KestraneMainWindow";

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      // Fixed size: maximising or dragging a border never changes it.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMaxSize.x = info->ptMinTrackSize.x = info->ptMaxTrackSize.x = kMainWidth;
      info->ptMaxSize.y = info->ptMinTrackSize.y = info->ptMaxTrackSize.y = kMainHeight;
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

HWND CreateMainWindow(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kMainClass;
  if (!RegisterClassA(&wc)) return nullptr;

  char title[256] = "";
  LoadStringA(instance, IDR_MAINFRAME, title, sizeof title);
  int left = (GetSystemMetrics(SM_CXSCREEN) - kMainWidth) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - kMainHeight) / 2;
  return CreateWindowExA(0, kMainClass, title, WS_OVERLAPPEDWINDOW, left < 0 ? 0 : left, top < 0 ? 0 : top,
                         kMainWidth, kMainHeight, nullptr, nullptr, instance, nullptr);
}

bool SaveFirstScreen(HWND hwnd, const char* path) {
  // Let the window paint everything it has to before the picture is taken.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  RECT windowRect;
  HostSurface* surface = UserGetWindowSurface(hwnd, &windowRect, nullptr);
  return surface && HostSurfaceSavePngRect(surface, path, windowRect.left, windowRect.top, windowRect.right,
                                           windowRect.bottom);
}

}  // namespace

int main(int argc, char** argv) {
  KernelStartup(argc, argv);
  InitProgramResources();

  const char* screenshot = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
  }

  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND main = CreateMainWindow(instance);
  if (!main) {
    std::fprintf(stderr, "kestrane: the main window could not be created\n");
    return 1;
  }
  ShowWindow(main, SW_SHOW);
  UpdateWindow(main);

  if (screenshot) {
    bool saved = SaveFirstScreen(main, screenshot);
    DestroyWindow(main);
    if (!saved) {
      std::fprintf(stderr, "kestrane: could not save %s\n", screenshot);
      return 1;
    }
    std::printf("kestrane: first screen saved as %s\n", screenshot);
    return 0;
  }

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
