// Scripted answers for the modal windows of window tests: dialog boxes
// (found by caption or template id; control texts set, steps of user input,
// a button pressed), message boxes (caption and text recorded, a chosen
// button pressed), popup menus (an item chosen, or cancelled) and the common
// dialogs (a path, a printer, a font). Every answer comes inside the modal
// window's own nested loop, a little after it opened (timers keep firing
// meanwhile), scheduled through the fixture's clock.
//
// A modal window with no answer waiting is recorded in unexpected() and
// cancelled, so a test never hangs on it. Scriptings nest: while a newer
// one lives it answers every modal window, and the one before it takes
// over again when it goes (a helper can script a login inside a test that
// scripts its own dialogs).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/win32/commdlg/commdlg.h"
#include "platform/win32/user/scripting.h"
#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"

namespace kestrane_testing {

class Scripting {
 public:
  explicit Scripting(AppFixture& app);
  ~Scripting();
  Scripting(const Scripting&) = delete;
  Scripting& operator=(const Scripting&) = delete;

  struct Dialog {
    std::string caption;  // empty: any caption
    int templateId = 0;   // 0: any template
    std::vector<std::pair<int, std::string>> texts;  // SetDlgItemText before the steps
    // Steps of user input, each run inside the dialog's loop `stepMs` after the
    // one before it has been dealt with. Use the raw input helpers below.
    std::vector<std::function<void(HWND dlg)>> steps;
    int button = IDOK;  // pressed at the end (WM_COMMAND); 0 presses nothing
    DWORD delayMs = 100;
    DWORD stepMs = 20;
  };
  void ExpectDialog(Dialog dialog);

  struct MessageBoxSeen {
    std::string caption;
    std::string text;
    UINT type;
    int answer;
  };
  void AnswerMessageBox(int button, DWORD delayMs = 100);
  const std::vector<MessageBoxSeen>& messageBoxes() const { return boxes_; }

  void AnswerPopupMenu(UINT id, DWORD delayMs = 50);  // 0: cancel
  const std::vector<HMENU>& popupMenus() const { return menus_; }

  void AnswerFileDialog(const std::string& windowsPath, DWORD filterIndex = 0, DWORD delayMs = 100);
  void AnswerPrintDialog(const std::string& printer, int copies = 1, int fromPage = 0, int toPage = 0,
                         bool selection = false, DWORD delayMs = 100);
  void AnswerPageSetupDialog(const std::string& printer, bool landscape = false, DWORD delayMs = 100);
  void AnswerFontDialog(const LOGFONTA& font, COLORREF color = 0, DWORD delayMs = 100);
  void CancelCommonDialog(DWORD delayMs = 100);
  // A common dialog worked by hand: `steps` run on its window one after the
  // other (as a Dialog's steps), and should end it (a button, Enter, a
  // double click). One still open a second after the last step is recorded
  // in unexpected() and cancelled.
  void WorkCommonDialog(std::vector<std::function<void(HWND dlg)>> steps, DWORD delayMs = 100, DWORD stepMs = 50);
  // Answers a common dialog refused (a missing file, a declined replacement)
  // before it was cancelled, as "kind: path".
  const std::vector<std::string>& refused() const { return refused_; }

  const std::vector<std::string>& unexpected() const { return unexpected_; }

  // Raw input for steps: queued only (the modal loop running the step takes
  // it from there), unlike the fixture's helpers which also run a loop.
  static void Key(int vk, unsigned modifiers = kNone);
  static void Type(const std::string& text);
  static void Click(HWND hwnd, POINT client);
  static void DoubleClick(HWND hwnd, POINT client);

 private:
  struct Common {
    UserCommonDialogKind kind;
    std::string text;
    int a = 0, b = 0, c = 0;
    bool flag = false;
    LOGFONTA font{};
    COLORREF color = 0;
    bool cancel = false;
    DWORD delayMs = 100;
    std::shared_ptr<Dialog> byHand;  // worked through its window
  };
  static void OnModal(const UserModalInfo* info);
  void Handle(const UserModalInfo* info);
  void RunSteps(HWND dlg, std::shared_ptr<Dialog> d, size_t next);

  AppFixture& app_;
  UserModalHook previous_ = nullptr;
  Scripting* outer_ = nullptr;  // the scripting this one stands in for
  std::deque<Dialog> dialogs_;
  std::deque<std::pair<int, DWORD>> boxAnswers_;
  std::deque<std::pair<UINT, DWORD>> menuAnswers_;
  std::deque<Common> common_;
  std::vector<MessageBoxSeen> boxes_;
  std::vector<HMENU> menus_;
  std::vector<std::string> unexpected_;
  std::vector<std::string> refused_;
};

}  // namespace kestrane_testing
