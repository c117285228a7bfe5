// The lesson screens' walks: the application's screen fixture (a logged-in
// student, the media recorder on) with the navigator opened on an
// assignment, files written and read through the program's own paths, and
// pictures of the screens saved under lessons-pictures/.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/tests/ScreenTestSupport.h"
#include "platform/testing/SaveFaultWalk.h"

// Copies the built demo course's lesson folders into the CD of the
// installation under `top`: all of them, or only the folders named (TEXT,
// AUDIO, VIDEO, PROMPTS, GRAPHICS). Returns the CD's lessons folder.
std::filesystem::path InstallDemoLessons(const std::string& top, std::initializer_list<const char*> folders = {});

// The whole text of a text control, as its engine holds it.
std::string EngineText(CWnd& control);

class COrgEd;

class LessonTest : public ScreenTest {
 protected:
  // The demo course's lessons on the fixture's installation.
  std::filesystem::path InstallDemoLessons(std::initializer_list<const char*> folders = {}) {
    return ::InstallDemoLessons(demo.top(), folders);
  }
  // Logs the student in and opens the navigator on the assignment.
  void OpenAssignment(int nAssignment);
  // Opens the organizer of the open assignment (Prewriting: Organizing
  // Ideas) and answers its form, or null when it did not open.
  COrgEd* OpenOrganiser();
  // Opens a stage screen of a template with the next view class given.
  CView* OpenStage(CDocTemplate* pTemplate, CRuntimeClass* pViewClass, int nGroup, int nStage);
  // Files by their Windows paths (folders made as needed), written through
  // the program's file calls; on the CD, which takes no file from them, laid
  // out on the host.
  static void WriteFile(const CString& path, const std::string& bytes);
  static std::string ReadFile(const CString& path);
  // A document draft at `path` holding `text`, written through a text pane
  // as the word processor writes one.
  void WriteDraftDocument(const CString& path, const std::string& text);
  static bool Exists(const CString& path);
  // Saves a picture of the main window.
  void Picture(const std::string& name);
  // The stage of the active window (0 for none or for a window of no
  // stage), and the stage a stage command opens.
  int ActiveStage() const;
  static int StageOf(UINT nStageCommand);
  // Closes the active window of `pTemplate` (with `message`, `wParam`) for
  // the save-fault walk, with the k-th file call failing (0: none): a
  // failed save is answered "close without saving", or with laterToo
  // (every call from the k-th on failing) "keep the window", which is then
  // closed again without a fault. The window must be gone at the end.
  // `readFiles` and `strays` read what the save left.
  kestrane_testing::SaveFaultOutcome CloseLessonWithFileFault(
      long k, bool laterToo, CDocTemplate* pTemplate, UINT message, WPARAM wParam,
      const std::function<std::vector<std::string>()>& readFiles, const std::function<bool()>& strays);
};
