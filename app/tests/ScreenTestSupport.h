// The bitmap screens' tests: the application's fixture with an
// application that notes the run-command and handbook requests the screens
// post to the main window (as they pass through the message loop), the
// media recorder on (sounds), and helpers to open a screen and to look at
// its tooltip.
#pragma once

#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"

class CRecordingApp : public CClassroomApp {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // WM_RUN_COMMAND ids (wParam), and the handbook and class-tool messages
  // by their numbers, in order.
  std::vector<UINT> m_requests;
};

class ScreenTest : public ShellAppTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program with the recording application and logs a user in.
  void StartAndLogIn(const TestUser& user);
  CRecordingApp* App() const { return static_cast<CRecordingApp*>(app.get()); }
  // Closes the bitmap screens and opens one of the class on the desk
  // template; its view.
  CView* OpenScreen(CRuntimeClass* pViewClass);
  bool Shows(CRuntimeClass* pViewClass) const {
    return ActiveView() != nullptr && ActiveView()->IsKindOf(pViewClass);
  }
  // Whether a tooltip shows.
  bool TooltipShows() const;
  // The sounds asked for since the recorder was cleared ("" for a stop).
  std::vector<std::string> SoundNames() const;
  // Draws the visible tooltip into the main window's surface at its place,
  // so a picture of the main window shows it.
  void DrawTooltipIntoMainWindow() const;
};
