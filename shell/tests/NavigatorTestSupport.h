// The navigator's tests: the screens' fixture with the lessons' question
// files on the course CD and the student's assignment folders, and helpers
// to open a navigator, send it commands and look at its stage windows.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/Scripting.h"
#include "shell/WriteAss.h"
#include "shell/standins/ShellScreens.h"
#include "shell/tests/ScreenTestSupport.h"

class NavigatorTest : public ScreenTest {
 protected:
  void SetUp() override;

  // Opens a navigator for the assignment (0: none) as the picker does, in
  // place of any open one; the navigator view.
  CWriteAss* OpenNavigator(int nAssignment);
  // Sends the command to the navigator and runs the loop.
  void Command(UINT nID);
  // The stage command; a Peer Editing dialog is answered with nPeerAnswer.
  void StageCommand(int nStage, int nPeerAnswer = IDCANCEL);
  static void ExpectPeerDialog(kestrane_testing::Scripting& scripting, int nButton);
  // Closes every stage window (their documents do not refuse).
  void CloseStageWindows();

  CStageScreen* ActiveStage() const;
  std::vector<CMDIChildWnd*> AllChildren() const;
  size_t StageWindowCount() const;
  // The stages of the listed windows, head (oldest activation) first.
  std::vector<int> OpenStages() const;
  // The document of the open draft window (stage 10, 12 or 16).
  CMarkerDoc* DraftDocument() const;

  std::string Host(const std::string& relative) const { return demo.top() + "/" + relative; }
  std::string ReadHost(const std::string& relative) const;
  // Saves a picture of the main window as shell/navigator-<name>.png.
  void SavePicture(const std::string& name);
};
