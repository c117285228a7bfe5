// The application tests' fixture (see AppTestSupport.h).
#include "app/tests/AppTestSupport.h"

#include "base/windows/AssignmentContext.h"
#include "resources/resource.h"

#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "resources/ProgramResources.h"
#include "classnet/windows/ClassNetWindows.h"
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
  // The login screen waits until a test runs its login (LogInAs below),
  // rather than asking at once.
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

void ShellAppTest::LogInAs(const char* first, const char* last, const char* password, const char* classCode) {
  CView* pView = ActiveView();
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CLoginView)));
  auto* pLogin = static_cast<CLoginView*>(pView);
  {
    // A scripting of its own, so that a test scripting its own dialogs
    // meets none of the login's.
    kestrane_testing::Scripting scripting(fx);
    kestrane_testing::Scripting::Dialog login;
    login.templateId = IDD_LOGIN;
    login.texts = {{IDC_LOGIN_FIRST_NAME, first}, {IDC_LOGIN_LAST_NAME, last}, {IDC_LOGIN_PASSWORD, password}};
    scripting.ExpectDialog(std::move(login));
    if (classCode != nullptr) {
      // The line of the class with that code: each line keeps the class's
      // position in the roster the view read.
      kestrane_testing::Scripting::Dialog join;
      join.templateId = IDD_JOIN_CLASS;
      const std::string code = classCode;
      join.steps = {[pLogin, code](HWND dlg) {
        HWND list = ::GetDlgItem(dlg, IDC_JOIN_CLASS_LIST);
        const int lines = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < lines; ++i) {
          const int at = static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
          if (pLogin->m_pClassRoster == nullptr || at < 0 || at >= pLogin->m_pClassRoster->GetCount() ||
              code != pLogin->m_pClassRoster->GetAt(at).GetCode())
            continue;
          ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
          ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_JOIN_CLASS_LIST, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
          return;
        }
        ADD_FAILURE() << "the class list has no line for class " << code;
      }};
      scripting.ExpectDialog(std::move(join));
    }
    // What the login screen posts itself once it is up, when its dialogs
    // are on.
    pLogin->PostMessage(WM_RUN_LOGIN, 0, 0);
    fx.RunApp();
    for (const std::string& window : scripting.unexpected()) ADD_FAILURE() << "unexpected at the login: " << window;
  }
  ASSERT_NE(Main(), nullptr);
  ASSERT_TRUE(Main()->IsUserLoggedIn()) << first << " " << last << " was not logged in";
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
