// The host application object: one QApplication, made on first use. A
// widgets application (rather than a plain GUI one) so that the native
// common dialogs and the print dialog can be shown later in the same process.
#include "platform/host/HostApp.h"

#include <QApplication>

#include <cstdlib>

void HostEnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Without a display Qt would abort; the offscreen platform draws the same.
  const bool haveDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (!haveDisplay && std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "kestrane";
  static char* argv[] = {name, nullptr};
  // Lives for the whole process, as the application object of a Win32 program does.
  new QApplication(argc, argv);
}

#include <QScreen>

bool HostScreenSize(int* width, int* height) {
  HostEnsureApplication();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  *width = screen->size().width();
  *height = screen->size().height();
  return true;
}
