// The demo installation of the base's and the application's tests (see DemoInstall.h).
#include "base/tests/DemoInstall.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/kernel.h"
#include "base/ShellMessage.h"

namespace fs = std::filesystem;

namespace {

// Lays out a temporary folder tree on the host, maps drive letters onto it through the kernel's
// drive table and diverts message boxes into a list. The destructor takes back the hook and the
// drives before it deletes the tree. Hook and list are shared by the whole process, so a second
// instance alive at the same time would disturb the first.
int RecordMessage(LPCSTR text, UINT) {
  DemoInstall::Messages().push_back(text);
  return 1;  // IDOK
}

}  // namespace

std::vector<std::string>& DemoInstall::Messages() {
  static std::vector<std::string> messages;
  return messages;
}

DemoInstall::DemoInstall() {
  // A fresh folder under $TMPDIR (or /tmp), so runs side by side never meet.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kestrane-shell-XXXXXX";
  // mkdtemp fills in the X characters in place and returns the same buffer, so it needs writable
  // storage and the result is copied into m_top.
  const char* made = mkdtemp(pattern.data());
  m_top = made != nullptr ? made : "";
  for (const char* folder : {"prog/HELP", "cd/KESTRANE/RESOURCE/LESSONS/TEXT", "cd/KESTRANE/RESOURCE/PROOF",
                             "other", "net/CLASSES/ENG101/DOCS", "net/USERS/JSMITH"})
    MakeHostFolder(folder);
  KernelSetProgramFolder((m_top + "/prog").c_str(), "KESTRANE.EXE");
  KernelSetDrive('C', (m_top + "/prog").c_str(), DRIVE_FIXED, "PROGRAM");
  KernelSetDrive('D', (m_top + "/cd").c_str(), DRIVE_CDROM, "VRANK1_WIN");
  KernelSetDrive('E', (m_top + "/other").c_str(), DRIVE_CDROM, "OTHER_DISC");
  // This drive carries the course label too, so a search that went by the table's label alone
  // would accept it.
  KernelSetDrive('F', (m_top + "/no-disc").c_str(), DRIVE_CDROM, "VRANK1_WIN");
  KernelSetDrive('N', (m_top + "/net").c_str(), DRIVE_REMOTE, nullptr);
  WriteConfig("[PATH]\r\nCD=D:\\\r\nNET=N:\\\r\n");
  // The list is static and may still hold texts from an earlier instance.
  Messages().clear();
  SetShellMessageBoxHook(RecordMessage);
}

DemoInstall::~DemoInstall() {
  SetShellMessageBoxHook(nullptr);
  KernelClearDrives();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(m_top, ignored);
}

void DemoInstall::WriteConfig(const char* text) const {
  const std::string path = m_top + "/prog/VRANK.INI";
  if (text == nullptr) {
    // Removing a file that is already absent is no error, so null may be passed twice.
    fs::remove(path);
    return;
  }
  WriteHostFile("prog/VRANK.INI", text);
}

void DemoInstall::WriteHostFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(m_top + "/" + relative, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void DemoInstall::WriteMappedFile(const std::string& windowsPath, const std::string& bytes) {
  char host[4096];
  const DWORD n = KernelWindowsPathToHost(windowsPath.c_str(), host, sizeof host);
  if (n == 0 || n >= sizeof host) return;  // the test then misses the file, and says so
  const fs::path path(std::string(host, n));
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void DemoInstall::MakeHostFolder(const std::string& relative) const { fs::create_directories(m_top + "/" + relative); }

void DemoInstall::RelabelCourseCd(const char* label) const {
  // The folder stays the same, so the files remain reachable and just the label changes.
  KernelSetDrive('D', (m_top + "/cd").c_str(), DRIVE_CDROM, label);
}
