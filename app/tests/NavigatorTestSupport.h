// The navigator's tests: the screens' fixture with the lessons' question
// files on the course CD and the student's assignment folders, and helpers
// to open a navigator, send it commands and look at its stage windows.
#pragma once

#include <string>
#include <vector>

#include "platform/testing/Scripting.h"
#include "app/WriteAss.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/tests/ScreenTestSupport.h"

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

  // Where the active stage window stands inside its stage: the Try It Out
  // step, the question line of a question screen, or a stand-in's step;
  // empty for a screen without steps.
  std::string StepMark() const;
  std::vector<CMDIChildWnd*> AllChildren() const;
  size_t StageWindowCount() const;
  // The stages of the listed windows, head (oldest activation) first.
  std::vector<int> OpenStages() const;
  // The document of the open draft window (stage 10, 12 or 16).
  CDocument* DraftDocument() const;
  // Types into the active stage window: the reply box of a question screen,
  // else the view itself (the draft's text).
  void TypeIntoActive(const std::string& text);
  // With bBlock, a folder takes the place of the draft's file, so a typed
  // draft cannot be written and its window asks whether to close without
  // saving; otherwise the folder goes again.
  void BlockDraftSave(bool bBlock);
  // The host path of a path on the N: drive.
  std::string HostOf(const CString& path) const;

  std::string Host(const std::string& relative) const { return demo.top() + "/" + relative; }
  std::string ReadHost(const std::string& relative) const;
  // Saves a picture of the main window as shell/navigator-<name>.png.
  void SavePicture(const std::string& name);
};

// The report's assignment number (its navigator has every kind of stage).
constexpr int kReport = 6;

// A string-table entry.
std::string Loaded(UINT nID);
