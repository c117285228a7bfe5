// Test support for the class network's file tests: see NetTestSupport.h.
#include "classnet/tests/NetTestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "classnet/NetMessages.h"
#include "platform/testing/Files.h"
#include "platform/win32/kernel/kernel.h"

#ifndef KESTRANE_STATION_PATH
#define KESTRANE_STATION_PATH ""
#endif

extern char** environ;

ScratchClassroom::ScratchClassroom(bool makeFolders) {
  char pattern[] = "/tmp/kestrane-classnet-XXXXXX";
  base = mkdtemp(pattern);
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
  KernelSetProgramFolder(program.c_str(), "KESTRANE.EXE");
}

ScratchClassroom::~ScratchClassroom() {
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

void ScratchClassroom::WriteIni(const std::string& text) const { WriteHostFile(program + "/VRANK.INI", text); }

MessageBoxRecorder* MessageBoxRecorder::current = nullptr;

namespace {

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
  return (style & 0x0fu) == NETBOX_RETRYCANCEL ? NETBOX_IDCANCEL : NETBOX_IDOK;
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder() {
  current = this;
  SetNetMessageBoxHook(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder() {
  SetNetMessageBoxHook(nullptr);
  current = nullptr;
}

std::string ReadHostFile(const std::string& path) { return kestrane_testing::ReadFile(path); }

void WriteHostFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool HostExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

int HostMode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

int CountSubfolders(const std::string& path) {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec))
    if (entry.is_directory())
      ++n;
  return ec ? -1 : n;
}

pid_t SpawnStation(const ScratchClassroom& room, const std::vector<std::string>& args, int* outFd,
                   const std::string& password) {
  int fds[2] = {-1, -1};
  if (outFd && pipe(fds) != 0)
    return -1;
  pid_t pid = fork();
  if (pid == 0) {
    if (outFd) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
    }
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0 && !getenv("CLASSNET_TEST_VERBOSE"))
      dup2(devnull, 2);
    setenv("STATION_PASSWORD", password.c_str(), 1);
    // Leak checks and deep allocation stacks would only slow the many short
    // station runs down; errors are still caught and reported.
    setenv("ASAN_OPTIONS", "detect_leaks=0:malloc_context_size=4:max_malloc_fill_size=0", 1);
    std::vector<std::string> all = {KESTRANE_STATION_PATH, "--program", room.program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (outFd) {
    close(fds[1]);
    *outFd = fds[0];
  }
  return pid;
}

int WaitStation(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int RunStation(const ScratchClassroom& room, const std::vector<std::string>& args, std::string* out,
               const std::string& password) {
  int fd = -1;
  pid_t pid = SpawnStation(room, args, out ? &fd : nullptr, password);
  if (out) {
    out->clear();
    char buffer[4096];
    ssize_t n;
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
  m_pfnOldHandler = signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(m_nSavedCurrent);
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, m_pfnOldHandler);
}
