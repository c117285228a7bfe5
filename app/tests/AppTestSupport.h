// The application's tests: a demo installation (DemoInstall), the
// framework fixture and the program's application object started on it,
// with a small classroom of users (an administrator, an instructor and a
// student, all in class ENG101) and helpers to log one of them in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/testing/Scripting.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "base/tests/DemoInstall.h"

struct TestUser {
  const char* first;
  const char* last;
  const char* password;
  LONG id;  // 0: the administrator
  const char* type;
  const char* folder;
};

extern const TestUser kAdministrator;
extern const TestUser kInstructor;
extern const TestUser kStudent;

class ShellAppTest : public ::testing::Test {
 protected:
  ShellAppTest();
  ~ShellAppTest() override;
  void TearDown() override;

  // Makes the application and runs its start-up; the test's own changes to
  // the installation come first.
  void Start();
  // Writes the rosters of the three test users (RECORDS under the network
  // folder).
  void WriteClassroom();
  // Logs a user in as a student does, on the login screen, which must be
  // the active one: the login runs (its picture held a moment), the Login
  // dialog gets the names and the password typed into its fields and its OK
  // pressed, and when the user belongs to more than one class, the class
  // list is answered with `classCode` (none: the list is not expected, and
  // the login fails). Fails the test unless the user ends up logged in.
  void LogInAs(const char* first, const char* last, const char* password, const char* classCode = nullptr);
  void LogInAs(const TestUser& user, const char* classCode = nullptr) {
    LogInAs(user.first, user.last, user.password, classCode);
  }

  CMainFrame* Main() const { return GetMainFrame(); }
  CMDIChildWnd* ActiveChild() const;
  CView* ActiveView() const;
  // The message boxes shown so far, as texts.
  std::vector<std::string> BoxTexts() const;
  // The views of a document.
  static std::vector<CView*> Views(CDocument* pDoc);
  // The documents of a template.
  static std::vector<CDocument*> Documents(CDocTemplate* pTemplate);

  DemoInstall demo;
  kestrane_testing::AfxFixture fx;
  std::unique_ptr<CClassroomApp> app;
};
