// The fixture of the class network's window tests: the program started on
// a demo installation whose network folder the station tool made (RECORDS,
// USERS, CLASSES, dirlist.dat and the administrator Ada Admin), with the
// login's dialogs on, scripted answers for the dialogs, and helpers that
// read what landed on disk and run the station tool as another station.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classnet/windows/LoginView.h"
#include "platform/testing/Scripting.h"
#include "app/tests/AppTestSupport.h"

constexpr char kAdminPassword[] = "adapass";

class ClassNetWindowTest : public ShellAppTest {
 protected:
  ClassNetWindowTest();
  ~ClassNetWindowTest() override;

  // The network folder, made by `kestrane_station install`.
  void InstallNetwork();
  // Runs the station tool on the installation; the password goes through
  // the environment. Answers its exit code.
  int Station(const std::vector<std::string>& args, const std::string& password = "",
              std::string* out = nullptr);
  // A host file or folder under the network folder ("RECORDS/allusers.dat").
  std::string NetFile(const std::string& relative) const;
  bool NetFolderExists(const std::string& relative) const;
  std::string NetPath(const std::string& relative) const;

  using Step = std::function<void(HWND)>;
  // Answers the next dialog of that template with the steps, then presses
  // the button (0: none; the steps end it).
  void Expect(int templateId, std::vector<Step> steps, int button);
  // The Login dialog, filled by typing, answered with OK or Register.
  void ExpectLogin(const std::string& first, const std::string& last, const std::string& password,
                   int button = IDOK);
  // A step that saves a picture of the dialog as classnet-windows/NAME.png.
  Step Picture(const std::string& name);
  static Step Click(int id);
  // Presses a button at once, as its click would: a dialog it opens is
  // answered before the next step runs.
  static Step Press(int id);
  static Step TypeInto(int id, const std::string& text);
  static Step SelectLine(int listId, int index);
  // The line of a list box with that text at its start, or -1.
  static int FindLine(HWND dlg, int listId, const std::string& start);

  // The controls of a window (a dialog or a form) whose caption does not
  // show whole in the font it is drawn with: a push button's text wider
  // than the button, a check box's wider than the room beside its box, a
  // static text whose wrapped lines need more height (or, unwrapped, more
  // width) than it has. Each as "id: text".
  static std::vector<std::string> ClippedCaptions(HWND window);
  // A step that expects no clipped caption in the dialog.
  static Step CaptionsFit();

  // Roster lines as the files hold them.
  static std::string UserLine(const char* last, const char* first, LONG id, const char* password,
                              const char* type, const char* folder);

  std::unique_ptr<kestrane_testing::Scripting> scripting;
  std::vector<std::string> pictures;
};
