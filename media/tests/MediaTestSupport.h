// The media center's tests: the screen-test fixture of the shell on a demo
// installation whose course CD carries the demo media folder (linked from
// the build's content), with helpers that open the media center on its own
// or as the Choosing A Topic stage of an assignment, find its panes and
// items, and note the stage reports that reach the navigator.
#pragma once

#include <string>
#include <vector>

#include "media/MCBigPict.h"
#include "media/MedDoc.h"
#include "media/MedRPict.h"
#include "media/MedSplit.h"
#include "media/MedTopView.h"
#include "media/MediaLeft.h"
#include "media/MediaPanes.h"
#include "app/tests/ScreenTestSupport.h"

struct StageReport {
  CFrameWnd* pFrame;
  int nStageGroup;
  int nStage;
};

class MediaTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program, logs the student in and leaves the opening screen.
  // With bDemoMedia the CD carries the demo media folder.
  void StartProgram(bool bDemoMedia = true);
  // The media center opened as the Information menu's tool.
  CMedSplit* OpenAlone();
  // The navigator opened on the assignment, then the media center as its
  // Choosing A Topic stage.
  CMedSplit* OpenInStage(int nAssignment);
  void OpenNavigator(int nAssignment);

  static CMedDoc* Doc(CMedSplit* pFrame) { return pFrame->GetMediaDoc(); }
  static CMedTopView* Banner(CMedSplit* pFrame);
  static CMediaLeft* Left(CMedSplit* pFrame);
  static CWnd* Content(CMedSplit* pFrame) { return pFrame->GetContentPane(); }
  // Double-clicks the item of the content pane with this control id.
  void DoubleClickItem(CMedSplit* pFrame, int nID);
  // Clicks a kind button of the left pane.
  void ClickKind(CMedSplit* pFrame, int nKind);
  // The status bar's text.
  std::string StatusText() const;
  // The texts of the message boxes shown since the last call.
  std::vector<std::string> TakeBoxes();
  // The MCI commands sent since the recorder was cleared.
  static std::vector<std::string> MciCommands();
  // Saves a picture of the main window under media/NAME.png and answers
  // the path.
  std::string Picture(const std::string& name);

  // The host path of a file on the demo installation's network drive.
  std::string NetPath(const std::string& relative) const { return demo.top() + "/net/" + relative; }


 public:
  static std::vector<StageReport>& Reports();

 private:
  size_t m_nBoxesTaken = 0;
};
