// The user's reach after login (see UserReach.h), given to the kernel's
// user areas, where the file dialogs and the document saves check it.
#include "classnet/windows/UserReach.h"

#include "classnet/SharedFiles.h"
#include "platform/win32/kernel/drives.h"

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder.push_back('\\');
  return folder;
}

}  // namespace

void ConfineUserToRole(const FolderRoots& roots, const std::string& userFolder,
                       const std::vector<std::string>& docsClasses, bool bTeaching) {
  KernelClearUserAreas();
  const std::string net = NetworkRootWithSlash();  // also declares the classroom folder
  // Later areas replace earlier ones of the same folder: the classroom folder
  // stays closed even where the program folder or the CD holds it (a test
  // set-up without a NET setting, a CD that was not found).
  // The program folder is read only: its DRIVES.INI and VRANK.INI decide
  // where every drive and the classroom folder are.
  if (!roots.strProgramDir.IsEmpty())
    KernelAddUserArea(static_cast<LPCSTR>(roots.strProgramDir), KERNEL_AREA_READ);
  if (!roots.strCDRoot.IsEmpty()) KernelAddUserArea(static_cast<LPCSTR>(roots.strCDRoot), KERNEL_AREA_READ);
  if (net.empty()) return;
  KernelAddUserArea(net.c_str(), KERNEL_AREA_CLOSED);
  for (const std::string& code : docsClasses) {
    if (code.empty() || code.find_first_of("\\/:.") != std::string::npos) continue;
    const std::string classFolder = net + "CLASSES\\" + code + "\\";
    // An instructor (or the administrator) keeps the class folder's own
    // files (announcements, conference transcripts); its mail and
    // conference stay the program's alone.
    if (bTeaching) {
      KernelAddUserArea(classFolder.c_str(), KERNEL_AREA_READ_WRITE);
      KernelAddUserArea((classFolder + "MAIL\\").c_str(), KERNEL_AREA_CLOSED);
      KernelAddUserArea((classFolder + "CHAT\\").c_str(), KERNEL_AREA_CLOSED);
    }
    KernelAddUserArea((classFolder + "DOCS\\").c_str(), KERNEL_AREA_READ);
  }
  if (!userFolder.empty() && userFolder.find_first_of("\\/:") == std::string::npos && userFolder != "." &&
      userFolder != "..")
    KernelAddUserArea((net + "USERS\\" + WithSlash(userFolder)).c_str(), KERNEL_AREA_READ_WRITE);
}
