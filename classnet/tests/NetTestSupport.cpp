// Test support for the class network's file tests: see NetTestSupport.h.
#include "classnet/tests/NetTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetMessages.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/ClassroomCheck.h"
#include "classnet/tests/StationProcess.h"
#include "platform/win32/kernel/kernel.h"

ScratchClassroom::ScratchClassroom(bool makeFolders, const char* under) {
  std::string pattern = std::string(under) + "/kestrane-classnet-XXXXXX";
  // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
  // writable buffer.
  base = mkdtemp(pattern.data());
  program = base + "/program";
  net = base + "/net";
  // rwxrwx--- whatever the umask, as a classroom's set-up gives its folders:
  // what the stations make there takes the folders' rights.
  auto makeFolder = [](const std::string& path) {
    mkdir(path.c_str(), 0770);
    chmod(path.c_str(), 0770);
  };
  makeFolder(program);
  makeFolder(net);
  if (makeFolders)
    for (const char* sub : {"RECORDS", "USERS", "CLASSES"})
      makeFolder(net + "/" + sub);
  WriteIni("[PATH]\r\nNET=" + net + "\r\n");
  // Locks and tables in this process are made without being given a room, so this call is what
  // leads them to the classroom; stations are passed room.program instead.
  KernelSetProgramFolder(program.c_str(), "KESTRANE.EXE");
}

ScratchClassroom::~ScratchClassroom() {
  std::error_code ignored;
  // The error_code form does not throw on failure, which matters in a destructor; a folder that
  // cannot be removed is simply left behind.
  std::filesystem::remove_all(base, ignored);
}

void ScratchClassroom::WriteIni(const std::string& text) const { WriteHostFile(program + "/VRANK.INI", text); }

const char* MemoryScratchBase() { return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp"; }

std::string SaveTemplate(const ScratchClassroom& room) {
  const std::string templ = room.base + "/template";
  // Without an overwrite option, copying onto files that already exist throws, so a room's
  // template can be saved only once while it holds files.
  std::filesystem::copy(room.net, templ, std::filesystem::copy_options::recursive);
  return templ;
}

void RestoreTemplate(const ScratchClassroom& room, const std::string& templ) {
  // Removing the folder first drops files made since the template was saved and keeps the copy
  // from meeting existing ones. A file handle opened before this still refers to the removed file.
  std::filesystem::remove_all(room.net);
  std::filesystem::copy(templ, room.net, std::filesystem::copy_options::recursive);
}

MessageBoxRecorder* MessageBoxRecorder::current = nullptr;

namespace {

// The hook is a plain function, so it finds its recorder through the static pointer. The text is
// stored before onBox runs, so the callback can see the current box in texts and queue an answer
// that is used for this same box.
int RecordBox(LPCSTR text, UINT style) {
  MessageBoxRecorder* r = MessageBoxRecorder::current;
  r->texts.push_back(text ? text : "");
  if (r->onBox)
    r->onBox(*r);
  if (!r->answers.empty()) {
    int answer = r->answers.front();
    r->answers.erase(r->answers.begin());
    return answer;
  }
  // The low four bits hold the button set, as in Win32 message box styles; masking drops icon
  // flags such as 0x30 that would spoil the comparison.
  return (style & 0x0fu) == NETBOX_RETRYCANCEL ? NETBOX_IDCANCEL : NETBOX_IDOK;
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder() {
  // Set before the hook is installed, and cleared after it is removed, so RecordBox never runs
  // with a null pointer. Recorders do not nest: a second one takes over, and its end leaves no
  // hook for the first.
  current = this;
  SetNetMessageBoxHook(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() {
  SetNetMessageBoxHook(nullptr);
  current = nullptr;
}

pid_t SpawnStation(const ScratchClassroom& room, const std::vector<std::string>& args, int* outFd,
                   const std::string& password) {
  // Closed on exec: a station started later keeps no end of this pipe open.
  int fds[2] = {-1, -1};
  // On failure outFd is left as the caller set it, and -1 comes back in place of a process id.
  if (outFd && pipe2(fds, O_CLOEXEC) != 0)
    return -1;
  int devnull = getenv("CLASSNET_TEST_VERBOSE") ? -1 : open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t pid = SpawnStationTool(room.program, args, fds[1], devnull, password);
  if (devnull >= 0)
    close(devnull);
  if (outFd) {
    // While this process kept its copy of the write end, a reader would never see the end of the
    // output, even after the station had ended. The read end now belongs to the caller, who must
    // close it.
    close(fds[1]);
    *outFd = fds[0];
  }
  return pid;
}

int WaitStation(pid_t pid) { return WaitStationTool(pid); }

int RunStation(const ScratchClassroom& room, const std::vector<std::string>& args, std::string* out,
               const std::string& password) {
  int fd = -1;
  pid_t pid = SpawnStation(room, args, out ? &fd : nullptr, password);
  if (out) {
    out->clear();
    char buffer[4096];
    ssize_t n;
    // The output is drained before the wait: a station blocked on a full pipe would never exit,
    // and both sides would wait for ever.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
      out->append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  return WaitStation(pid);
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  m_nSavedCurrent = limit.rlim_cur;
  // By default SIGXFSZ ends the process; once ignored, a write past the limit fails with an error
  // instead, so this comes before the limit is lowered.
  m_pfnOldHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes; an unprivileged process may raise that again up to the hard
  // limit, which the destructor relies on.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(m_nSavedCurrent);
  // The limit goes back before the signal handler, so no write can meet the low limit with the
  // default action restored.
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, m_pfnOldHandler);
}

const char* const kAdaClassCode = "ATeach00";

// A failed ASSERT here returns from this helper only, not from the test that called it.
void MakeAdaClassroom(const ScratchClassroom& room, std::initializer_list<const char*> studentLastNames) {
  WriteHostFile(room.Host("RECORDS/dirlist.dat"), "DRAFTS NOTES\r\n");
  UserRecord admin;
  admin.SetId(0);
  admin.SetLastName("Admin");
  admin.SetFirstName("Root");
  admin.SetPassword("pw");
  admin.SetType("I");
  // Matches the parts given to CreateUserFolders below: the R of Root, then Admin, then 000.
  admin.SetFolder("RAdmin.000");
  WriteHostFile(room.Host("RECORDS/allusers.dat"), FormatUserLine(admin) + "\r\n");
  ASSERT_TRUE(CreateUserFolders("Root", "Admin", "000"));
  // The constructor loads the tables from disk, so the administrator's line has to be written
  // before this point.
  LoadedTables t;
  ClassRecord record;
  ASSERT_TRUE(t.classes.BuildNewClass("Ada", "Teacher", "English", "Mon 9", "pw", &record));
  ASSERT_EQ(std::string(record.GetCode()), kAdaClassCode);
  ASSERT_TRUE(AddClassWithInstructor(&t.users, &t.classes, &t.table, record, nullptr));
  for (const char* last : studentLastNames)
    ASSERT_TRUE(RegisterNewStudent(&t.users, &t.table, "Kid", last, "pw", kAdaClassCode, nullptr));
  ASSERT_TRUE(ClassroomProblems(room.program).empty()) << JoinProblems(ClassroomProblems(room.program));
}

struct tm LocalTimeNow() {
  time_t t = time(nullptr);
  struct tm local {};
  localtime_r(&t, &local);
  return local;
}
