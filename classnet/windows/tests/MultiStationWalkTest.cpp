// Several stations on one network folder at once: two Kestrane processes
// registering the same new name, the station tool holding allusers.lok
// while a student registers (Cancel in the lock question changes nothing,
// Retry after the release registers), and Add New Classes holding the locks
// while the station tool registers a student.
//
// The second program is this test program itself, run with a filter that
// picks the child test below and the parent's network folder in its
// environment; without that environment the child test skips.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "classnet/NetMessages.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "platform/testing/Files.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

constexpr char kChildNet[] = "CLASSNET_CHILD_NET";
constexpr char kChildResult[] = "CLASSNET_CHILD_RESULT";
constexpr char kChildBarrier[] = "CLASSNET_CHILD_BARRIER";

std::string ReadAll(const std::string& path) { return kestrane_testing::ReadFile(path); }

int CountLines(const std::string& text, const std::string& start) {
  int n = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    if (text.compare(pos, start.size(), start) == 0) ++n;
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return n;
}

class MultiStationWalkTest : public ClassNetWindowTest {
 protected:
  void SetUp() override {
    InstallNetwork();
    std::string out;
    ASSERT_EQ(Station({"add-class", "--first", "Ivan", "--last", "Ink", "--title", "English 3", "--time", "Period 3"},
                      "ivanpass", &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    code = out;
  }
  // Nora Newman's registration up to the class list.
  void ExpectRegistration(std::vector<Step> classListSteps) {
    ExpectLogin("nora", "newman", "norapw", 4);
    Expect(IDD_PASSWORD_VERIFY, {TypeInto(IDC_VERIFY_PASSWORD, "norapw")}, IDOK);
    classListSteps.push_back(SelectLine(IDC_SELECT_CLASS_LIST, 0));
    Expect(IDD_SELECT_CLASS, std::move(classListSteps), IDOK);
  }
  std::string Tables() {
    return NetFile("RECORDS/allusers.dat") + "|" + NetFile("RECORDS/allclass.dat") + "|" +
           NetFile("RECORDS/regtable.dat");
  }
  // Starts `kestrane_station hold-lock` and waits until it holds the lock.
  pid_t HoldLock(const char* table, int seconds) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const std::string program = demo.top() + "/prog";
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const std::string secs = std::to_string(seconds);
      execl(KESTRANE_STATION_PATH, KESTRANE_STATION_PATH, "--program", program.c_str(), "hold-lock", "--table", table,
            "--seconds", secs.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[64];
    std::string said;
    ssize_t n;
    while (said.find("locked") == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0)
      said.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  std::string code;
};

// The child: registers Nora Newman on the parent's network folder, waiting
// at the class list until the other child is there too, and writes what
// happened to its result file.
TEST_F(ClassNetWindowTest, ChildRegistersNoraNewman) {
  const char* net = getenv(kChildNet);
  if (net == nullptr) GTEST_SKIP() << "run by MultiStationWalkTest only";
  demo.WriteConfig((std::string("[PATH]\r\nCD=D:\\\r\nNET=") + net + "\r\n").c_str());
  const std::string result = getenv(kChildResult);
  const std::string barrier = getenv(kChildBarrier);
  ExpectLogin("nora", "newman", "norapw", 4);
  Expect(IDD_PASSWORD_VERIFY, {TypeInto(IDC_VERIFY_PASSWORD, "norapw")}, IDOK);
  Expect(IDD_SELECT_CLASS,
         {[&](HWND) {
            // Both programs have read the roster without Nora; now both go on.
            std::ofstream(result + ".ready") << "ready";
            // However long the other program takes (no deadline), unless
            // the test that started both has gone.
            const pid_t parent = getppid();
            while (!std::filesystem::exists(barrier) && getppid() == parent)
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
          },
          SelectLine(IDC_SELECT_CLASS_LIST, 0)},
         IDOK);
  Expect(IDD_NAME_REGISTERED, {}, IDOK);
  Expect(IDD_LOGIN, {}, IDCANCEL);
  Start();
  const bool registered = Main() != nullptr && ::IsWindow(Main()->m_hWnd) && Main()->IsUserLoggedIn();
  std::ofstream(result) << (registered ? "registered" : "taken");
}

TEST_F(MultiStationWalkTest, TwoProgramsRegisteringTheSameNameMakeOneUser) {
  const std::string dir = demo.top() + "/children";
  std::filesystem::create_directories(dir);
  const std::string barrier = dir + "/go";
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    const std::string result = dir + "/result" + std::to_string(i);
    const pid_t pid = fork();
    if (pid == 0) {
      setenv(kChildNet, NetPath("").c_str(), 1);
      setenv(kChildResult, result.c_str(), 1);
      setenv(kChildBarrier, barrier.c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execl(self, self, "--gtest_filter=ClassNetWindowTest.ChildRegistersNoraNewman", static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(pid);
  }
  // Both at the class list, then both register at once.
  // However long it takes (no deadline), unless a child has ended.
  auto ended = [&] {
    for (pid_t pid : children) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return true;
    }
    return false;
  };
  while (!(std::filesystem::exists(dir + "/result0.ready") && std::filesystem::exists(dir + "/result1.ready")) &&
         !ended())
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ofstream(barrier) << "go";
  for (pid_t pid : children) EXPECT_EQ(Wait(pid), 0);
  const std::string a = ReadAll(dir + "/result0"), b = ReadAll(dir + "/result1");
  EXPECT_TRUE((a == "registered" && b == "taken") || (a == "taken" && b == "registered")) << a << " / " << b;
  EXPECT_EQ(CountLines(NetFile("RECORDS/allusers.dat"), "Newman\tNora\t"), 1);
  EXPECT_EQ(CountLines(NetFile("RECORDS/regtable.dat"), "1\t"), 2);  // Ivan's entry and Nora's
}

// The lock question is answered by a hook put in place from the class
// list, just before the registration takes the lock: it records the
// question and, for Retry, first ends the station holding the lock, so the
// walk does not depend on how fast the machine is.
pid_t g_holder = -1;
int g_answer = IDCANCEL;
std::vector<std::string> g_questions;

int AnswerLockQuestion(LPCSTR text, UINT) {
  g_questions.push_back(text);
  if (g_answer == IDRETRY && g_holder > 0) {
    kill(g_holder, SIGTERM);
    int status = 0;
    waitpid(g_holder, &status, 0);
    g_holder = -1;
  }
  return g_answer;
}

TEST_F(MultiStationWalkTest, CancelInTheLockQuestionChangesNoFile) {
  const std::string before = Tables();
  g_holder = HoldLock("users", 60);
  g_answer = IDCANCEL;
  g_questions.clear();
  ExpectRegistration({[](HWND) { SetNetMessageBoxHook(AnswerLockQuestion); }});
  Expect(IDD_LOGIN, {}, IDCANCEL);
  Start();
  kill(g_holder, SIGTERM);
  Wait(g_holder);
  g_holder = -1;
  EXPECT_EQ(g_questions, std::vector<std::string>{"A file that you need is busy. Would you like to try again?"});
  EXPECT_EQ(Tables(), before);
}

TEST_F(MultiStationWalkTest, RetryAfterTheLockIsReleasedRegisters) {
  g_holder = HoldLock("users", 60);
  g_answer = IDRETRY;
  g_questions.clear();
  ExpectRegistration({[](HWND) { SetNetMessageBoxHook(AnswerLockQuestion); }});
  Start();
  EXPECT_EQ(g_holder, -1);
  EXPECT_EQ(g_questions.size(), 1u);
  EXPECT_TRUE(Main()->IsUserLoggedIn());
  EXPECT_EQ(CountLines(NetFile("RECORDS/allusers.dat"), "Newman\tNora\t"), 1);
}

TEST_F(MultiStationWalkTest, AddNewClassesHoldsTheLocksWhileAStationRegisters) {
  ExpectLogin("ada", "admin", kAdminPassword);
  Start();
  pid_t station = -1;
  Expect(IDD_NEW_CLASS_SETUP, {}, IDOK);
  Expect(IDD_SET_UP_CLASSES,
         {[&](HWND) {
            // Another station registers a student while the tool holds the
            // locks: it waits for them.
            station = fork();
            if (station == 0) {
              int devnull = open("/dev/null", O_WRONLY);
              if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
              }
              setenv("STATION_PASSWORD", "paulpass", 1);
              setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
              const std::string program = demo.top() + "/prog";
              execl(KESTRANE_STATION_PATH, KESTRANE_STATION_PATH, "--program", program.c_str(), "register", "--first",
                    "Paul", "--last", "Pupil", "--class", code.c_str(), static_cast<char*>(nullptr));
              _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
          },
          TypeInto(IDC_LAST_NAME, "quill"), TypeInto(IDC_FIRST_NAME, "quinn"), TypeInto(IDC_CLASS_TITLE, "Art"), TypeInto(IDC_CLASS_MEETING_TIME, "Fifth"),
          TypeInto(IDC_CLASS_PASSWORD, "quinnpw"), Click(IDC_ADD_CLASS),
          [&](HWND) {
            // Still waiting: nothing of Paul's is written yet.
            EXPECT_EQ(CountLines(NetFile("RECORDS/allusers.dat"), "Pupil\tPaul\t"), 0);
          },
          Press(IDC_ALL_DONE)},
         0);
  Expect(IDD_EXIT_CLASS_SETUP, {}, IDC_ALL_DONE);
  Main()->PostMessage(WM_ADD_NEW_CLASSES, 0, 0);
  fx.RunApp();
  ASSERT_GT(station, 0);
  EXPECT_EQ(Wait(station), 0);
  const std::string users = NetFile("RECORDS/allusers.dat");
  EXPECT_EQ(CountLines(users, "Pupil\tPaul\t"), 1);
  EXPECT_EQ(CountLines(users, "Quill\tQuinn\t"), 1);
  EXPECT_EQ(CountLines(NetFile("RECORDS/allclass.dat"), "QQuill01\t"), 1);
}

}  // namespace
