// The application tests' fixture (see AppTestSupport.h).
#include "app/tests/AppTestSupport.h"

#include "base/windows/AssignmentContext.h"
#include "resources/resource.h"

#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "resources/ProgramResources.h"
#include "classnet/windows/LoginView.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"

const TestUser kAdministrator = {"Ada", "Admin", "secret0", 0, "I", "ADMIN000"};
const TestUser kInstructor = {"Irene", "Teacher", "secret1", 1, "I", "TEACH001"};
const TestUser kStudent = {"Sam", "Student", "secret2", 2, "S", "STUDE002"};

ShellAppTest::ShellAppTest() {
  // The program's menus, strings, dialogs and pictures.
  InitProgramResources();
  // The tests log in through LogIn below, not through the login dialogs.
  CLoginView::EnableLoginDialogs(FALSE);
  ReleaseUserRoster();
  ReleaseRegistrationTable();
}

ShellAppTest::~ShellAppTest() {
  ReleaseUserRoster();
  ReleaseRegistrationTable();
}

void ShellAppTest::TearDown() {
  fx.CloseAll();
  app.reset();
}

void ShellAppTest::Start() {
  // The tests open guide screens (CGuidbmp) as plain stage windows outside
  // an assignment: give them the background and banner the navigator sets
  // for every assignment, without which a guide screen closes itself.
  g_idsStageBitmaps.idGuideBackground = IDB_GUIDE_BACKGROUND;
  g_idsStageBitmaps.idStageBanner = IDB_STAGE_BANNER;
  app = std::make_unique<CClassroomApp>();
  ASSERT_TRUE(fx.Start(app.get()));
}

void ShellAppTest::WriteClassroom() {
  demo.MakeHostFolder("net/RECORDS");
  std::string users, registrations;
  for (const TestUser* user : {&kAdministrator, &kInstructor, &kStudent}) {
    UserRecord record;
    record.SetId(user->id);
    record.SetLastName(user->last);
    record.SetFirstName(user->first);
    record.SetPassword(user->password);
    record.SetType(user->type);
    record.SetFolder(user->folder);
    users += FormatUserLine(record) + "\r\n";
    registrations += FormatRegistrationLine(RegistrationEntry(user->id, "ENG101")) + "\r\n";
  }
  demo.WriteHostFile("net/RECORDS/allusers.dat", users);
  demo.WriteHostFile("net/RECORDS/regtable.dat", registrations);
}

void ShellAppTest::LogIn(const TestUser& user) {
  CView* pView = ActiveView();
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CLoginView)));
  ASSERT_TRUE(static_cast<CLoginView*>(pView)->LogIn(user.first, user.last, user.password));
  fx.RunApp();
}

CMDIChildWnd* ShellAppTest::ActiveChild() const { return Main() != nullptr ? Main()->MDIGetActive() : nullptr; }

CView* ShellAppTest::ActiveView() const {
  CMDIChildWnd* pChild = ActiveChild();
  return pChild != nullptr ? pChild->GetActiveView() : nullptr;
}

std::vector<std::string> ShellAppTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : fx.ShownBoxes()) texts.push_back(box.text);
  return texts;
}

std::vector<CView*> ShellAppTest::Views(CDocument* pDoc) {
  std::vector<CView*> views;
  POSITION pos = pDoc->GetFirstViewPosition();
  while (pos != nullptr) views.push_back(pDoc->GetNextView(pos));
  return views;
}

std::vector<CDocument*> ShellAppTest::Documents(CDocTemplate* pTemplate) {
  std::vector<CDocument*> docs;
  POSITION pos = pTemplate->GetFirstDocPosition();
  while (pos != nullptr) docs.push_back(pTemplate->GetNextDoc(pos));
  return docs;
}
