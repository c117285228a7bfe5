// The program's entry point: sets up the platform (drive table, program
// resources), then runs the application object: start-up, the message loop
// and exit.
//
// The application object is made here, once the platform is up, rather than
// as a static object: its constructor already reads resources and system
// information, which the platform offers only after KernelStartup.
//
// `--screenshot FILE` runs the start-up, saves a picture of the main window
// as the first screen shows it and ends the program, for headless runs.
// Message boxes shown on the way have nobody to answer them there: their
// texts go to standard error and they answer OK.
#include <cstdio>
#include <cstring>

#include "platform/host/Surface.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/simulate.h"
#include "platform/win32/windows.h"
#include "classnet/windows/LoginView.h"
#include "resources/ProgramResources.h"
#include "app/ClassroomApp.h"

namespace {

int AnswerBoxOnStandardError(HWND, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT) {
  std::fprintf(stderr, "kestrane: [%s] %s\n", lpszCaption ? lpszCaption : "", lpszText ? lpszText : "");
  return IDOK;
}

bool SaveWindowPicture(HWND hwnd, const char* path) {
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
  if (screenshot) AfxSetShowMessageBox(AnswerBoxOnStandardError);
  // Nobody answers the login's dialogs there: the picture is of the login
  // screen itself.
  if (screenshot) CLoginView::EnableLoginDialogs(FALSE);

  CClassroomApp app;
  // The first movie opens sooner; a first-screen picture has none to open.
  app.m_bPrepareMovies = screenshot == nullptr;
  if (!app.InitApplication() || !app.InitInstance()) {
    std::fprintf(stderr, "kestrane: the main window could not be created\n");
    app.ExitInstance();
    return 1;
  }
  if (!screenshot) return app.Run();

  // Run until the first screen has been switched in and painted.
  app.m_bExitWhenIdle_ = TRUE;
  app.Run();
  CWnd* pMain = app.m_pMainWnd;
  const bool saved = pMain != nullptr && SaveWindowPicture(pMain->m_hWnd, screenshot);
  if (pMain != nullptr && ::IsWindow(pMain->m_hWnd)) pMain->DestroyWindow();
  app.Run();
  app.ExitInstance();
  if (!saved) {
    std::fprintf(stderr, "kestrane: could not save %s\n", screenshot);
    return 1;
  }
  std::printf("kestrane: first screen saved as %s\n", screenshot);
  return 0;
}
