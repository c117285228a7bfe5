// Window hooks: a chain per kind, newest first. Only the computer-based
// training hook (WH_CBT) is called, at window creation, destruction and
// activation, which is what a framework needs to attach its objects to
// windows before their first message.
#include <algorithm>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {

struct Hook {
  uintptr_t id;
  int kind;
  HOOKPROC proc;
};

std::vector<Hook>& Hooks() {
  static std::vector<Hook> h;
  return h;
}
uintptr_t g_nextHook = 0x48000001;

}  // namespace

// Calls the CBT chain: nonzero from a hook forbids the action.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
  for (auto& h : Hooks())
    if (h.kind == WH_CBT) return h.proc(code, wParam, lParam);  // each hook calls CallNextHookEx for the rest
  return 0;
}

}  // namespace user

using namespace user;

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc || kind < WH_MSGFILTER || kind > 14) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Hook h{g_nextHook++, kind, proc};
  Hooks().insert(Hooks().begin(), h);
  return reinterpret_cast<HHOOK>(h.id);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& v = Hooks();
  auto it = std::find_if(v.begin(), v.end(), [&](const Hook& h) { return h.id == reinterpret_cast<uintptr_t>(hook); });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& v = Hooks();
  auto it = std::find_if(v.begin(), v.end(), [&](const Hook& h) { return h.id == reinterpret_cast<uintptr_t>(hook); });
  if (it == v.end()) return 0;
  int kind = it->kind;
  for (++it; it != v.end(); ++it)
    if (it->kind == kind) return it->proc(code, wParam, lParam);
  return 0;
}
