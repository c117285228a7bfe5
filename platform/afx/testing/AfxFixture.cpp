// The framework test fixture: the application's loop run until idle, and
// scripted message boxes.
#include "platform/afx/testing/AfxFixture.h"

#include <algorithm>

#include "platform/win32/kernel/clock.h"

namespace kestrane_testing {

namespace {
// On the real clock, AdvanceApp looks at the queue this often while it waits.
constexpr ULONGLONG kRealClockSliceMs = 2;
std::deque<int> g_answers;
std::vector<AfxFixture::ShownBox> g_shown;

int ScriptedMessageBox(HWND, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  g_shown.push_back({lpszText ? lpszText : "", lpszCaption ? lpszCaption : "", nType});
  if (g_answers.empty()) return IDOK;
  int a = g_answers.front();
  g_answers.pop_front();
  return a;
}
}  // namespace

AfxFixture::AfxFixture() {
  g_answers.clear();
  g_shown.clear();
  AfxSetShowMessageBox(&ScriptedMessageBox);
}

AfxFixture::~AfxFixture() {
  CloseAll();
  AfxSetShowMessageBox(nullptr);
}

bool AfxFixture::Start(CWinApp* pApp) {
  m_pApp = pApp;
  m_bClosed = false;
  if (!pApp->InitApplication() || !pApp->InitInstance()) return false;
  RunApp();
  return true;
}

bool AfxFixture::RunApp() {
  if (m_pApp == nullptr) return false;
  m_pApp->m_bExitWhenIdle_ = TRUE;
  MSG msg;
  // Run answers as soon as the queue is empty after idle processing; it
  // also ends on WM_QUIT, which then has been taken from the queue.
  m_pApp->Run();
  m_pApp->m_bExitWhenIdle_ = FALSE;
  return !(m_pApp->m_msgCur.message == WM_QUIT && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

void AfxFixture::AdvanceApp(unsigned ms) {
  if (!OnRealClock()) {
    KernelAdvanceClock(ms);
    RunApp();
    return;
  }
  // On the real clock the loop runs (timers fire, movies play) until the
  // time has passed.
  const ULONGLONG target = KernelNowMs() + ms;
  for (RunApp(); KernelNowMs() < target; RunApp())
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(target - KernelNowMs(), kRealClockSliceMs)));
}

void AfxFixture::CloseAll() {
  if (m_pApp == nullptr || m_bClosed) return;
  m_bClosed = true;
  CWnd* pMain = m_pApp->m_pMainWnd;
  if (pMain != nullptr && ::IsWindow(pMain->m_hWnd)) pMain->DestroyWindow();
  m_pApp->m_bExitWhenIdle_ = TRUE;
  m_pApp->Run();
  m_pApp->ExitInstance();
  AfxDeleteTempMaps();
}

// Input goes through the application's own loop (PreTranslateMessage,
// accelerators, idle) once the application runs, as in the program.
void AfxFixture::SettleAfterInput() {
  if (m_pApp != nullptr && !m_bClosed) RunApp();
  else RunUntilIdle();
}

void AfxFixture::AnswerMessageBoxes(std::vector<int> answers) { g_answers.assign(answers.begin(), answers.end()); }
const std::vector<AfxFixture::ShownBox>& AfxFixture::ShownBoxes() const { return g_shown; }

}  // namespace kestrane_testing
