// Registration of the compiled resource tables and of the framework core's
// LoadString hook.
#include "resources/ProgramResources.h"

#include "platform/afx/core/AfxBase.h"

namespace {

int LoadProgramString(UINT nID, LPSTR lpBuffer, int nBufferMax) {
  return LoadStringA(KernelProgramInstance(), nID, lpBuffer, nBufferMax);
}

// Registers at start-up too: the program's first CString::LoadString may run
// in a static constructor, before its main function calls the init.
struct AutoInit {
  AutoInit() { InitProgramResources(); }
} g_autoInit;

}  // namespace

void InitProgramResources() {
  KernelRegisterResourceTable(&g_programResources);
  AfxSetLoadStringHook(&LoadProgramString);
}
