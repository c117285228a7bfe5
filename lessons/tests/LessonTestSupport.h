// The lesson screens' walks: the shell's screen fixture (a logged-in
// student, the media recorder on) with the navigator opened on an
// assignment, files written and read through the program's own paths, and
// pictures of the screens saved under lessons-pictures/.
#pragma once

#include <string>

#include "shell/tests/ScreenTestSupport.h"

// The whole text of a text control, as its engine holds it.
std::string EngineText(CWnd& control);

class LessonTest : public ScreenTest {
 protected:
  // Logs the student in and opens the navigator on the assignment.
  void OpenAssignment(int nAssignment);
  // Opens a stage screen of a template with the next view class given.
  CView* OpenStage(CDocTemplate* pTemplate, CRuntimeClass* pViewClass, int nGroup, int nStage);
  // Files by their Windows paths (folders made as needed).
  static void WriteFile(const CString& path, const std::string& bytes);
  static std::string ReadFile(const CString& path);
  static bool Exists(const CString& path);
  // Saves a picture of the main window.
  void Picture(const std::string& name);
  // The commands the navigator received.
  std::vector<UINT> NavigatorCommands() const;
};
