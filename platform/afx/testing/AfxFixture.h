// The fixture of framework tests: runs an application object the way the
// program runs (InitInstance, then the application's own message loop with
// PreTranslateMessage and idle processing) until nothing is left to do, on
// top of the window-test fixture's manual clock and input (which it runs
// through the application's loop). Message boxes the framework shows are
// answered from a script and recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/testing/AppFixture.h"

namespace kestrane_testing {

class AfxFixture : public AppFixture {
 public:
  AfxFixture();
  ~AfxFixture();

  // Runs pApp->InitInstance() and then the loop until idle; FALSE when
  // InitInstance fails. The application object stays the caller's.
  bool Start(CWinApp* pApp);
  // The application's loop (CWinApp::Run) until the queue is empty and idle
  // processing has finished. Answers false once WM_QUIT has ended the loop.
  bool RunApp();
  // Moves the clock on by ms, then runs the application's loop; on the real
  // clock, runs the loop until ms have passed.
  void AdvanceApp(unsigned ms);
  // Closes the main window (documents close with it), runs the loop and
  // calls ExitInstance.
  void CloseAll();

  // Message boxes: answers given in order (IDOK when the script is empty).
  void AnswerMessageBoxes(std::vector<int> answers);
  struct ShownBox {
    std::string text;
    std::string caption;
    unsigned type;
  };
  const std::vector<ShownBox>& ShownBoxes() const;

 protected:
  // The input helpers (Click, Drag, TypeText, PressKey...) are followed by
  // the application's own loop (RunApp), so PreTranslateMessage (tooltip
  // relays, dialog keys), accelerators and idle processing see the input as
  // in the program. Before Start they run the window fixture's loop.
  void SettleAfterInput() override;

 private:
  CWinApp* m_pApp = nullptr;
  bool m_bClosed = false;
};

}  // namespace kestrane_testing
