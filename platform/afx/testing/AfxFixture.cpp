// The framework test fixture: the application's loop run until idle, and
// scripted message boxes.
#include "platform/afx/testing/AfxFixture.h"

#include "platform/win32/kernel/clock.h"
#include "platform/win32/user/simulate.h"

namespace kestrane_testing {

namespace {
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
  KernelAdvanceClock(ms);
  RunApp();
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

// ---- Input through the application's loop ---------------------------------------
namespace {
POINT ScreenOf(HWND hwnd, POINT client) {
  ::ClientToScreen(hwnd, &client);
  return client;
}
void Modifiers(unsigned modifiers, bool down) {
  if (down) {
    if (modifiers & kShift) UserInputKey(VK_SHIFT, true);
    if (modifiers & kCtrl) UserInputKey(VK_CONTROL, true);
    if (modifiers & kAlt) UserInputKey(VK_MENU, true);
  } else {
    if (modifiers & kAlt) UserInputKey(VK_MENU, false);
    if (modifiers & kCtrl) UserInputKey(VK_CONTROL, false);
    if (modifiers & kShift) UserInputKey(VK_SHIFT, false);
  }
}
}  // namespace

void AfxFixture::Settle_() {
  if (m_pApp != nullptr && !m_bClosed) RunApp();
  else RunUntilIdle();
}

void AfxFixture::Click(HWND hwnd, POINT client, int button, unsigned modifiers) {
  POINT s = ScreenOf(hwnd, client);
  Modifiers(modifiers, true);
  UserInputMouse(s.x, s.y, 0, false);
  UserInputMouse(s.x, s.y, button, true);
  UserInputMouse(s.x, s.y, button, false);
  Modifiers(modifiers, false);
  Settle_();
}

void AfxFixture::DoubleClick(HWND hwnd, POINT client, int button) {
  POINT s = ScreenOf(hwnd, client);
  UserInputMouse(s.x, s.y, 0, false);
  for (int i = 0; i < 2; ++i) {
    UserInputMouse(s.x, s.y, button, true);
    UserInputMouse(s.x, s.y, button, false);
  }
  Settle_();
}

void AfxFixture::MouseDown(HWND hwnd, POINT client, int button) {
  POINT s = ScreenOf(hwnd, client);
  UserInputMouse(s.x, s.y, button, true);
  Settle_();
}

void AfxFixture::MouseUp(HWND hwnd, POINT client, int button) {
  POINT s = ScreenOf(hwnd, client);
  UserInputMouse(s.x, s.y, button, false);
  Settle_();
}

void AfxFixture::MouseMove(HWND hwnd, POINT client) {
  POINT s = ScreenOf(hwnd, client);
  UserInputMouse(s.x, s.y, 0, false);
  Settle_();
}

void AfxFixture::ClickScreen(POINT s, int button) {
  UserInputMouse(s.x, s.y, 0, false);
  UserInputMouse(s.x, s.y, button, true);
  UserInputMouse(s.x, s.y, button, false);
  Settle_();
}

void AfxFixture::DragScreen(POINT from, POINT to, int steps) {
  if (steps < 1) steps = 1;
  UserInputMouse(from.x, from.y, 0, false);
  UserInputMouse(from.x, from.y, 1, true);
  for (int i = 1; i <= steps; ++i)
    UserInputMouse(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 0, false);
  UserInputMouse(to.x, to.y, 1, false);
  Settle_();
}

void AfxFixture::Drag(HWND hwnd, POINT from, POINT to, int steps) {
  DragScreen(ScreenOf(hwnd, from), ScreenOf(hwnd, to), steps);
}

void AfxFixture::TypeText(const std::string& text) {
  for (char ch : text) {
    SHORT scan = ::VkKeyScanA(ch);
    int vk = scan == -1 ? 0xE7 : (scan & 0xFF);  // characters off the keyboard come as a packet key
    bool shift = scan != -1 && (scan & 0x100);
    if (shift) UserInputKey(VK_SHIFT, true);
    UserInputKey(vk, true, std::string(1, ch));
    UserInputKey(vk, false);
    if (shift) UserInputKey(VK_SHIFT, false);
  }
  Settle_();
}

void AfxFixture::PressKey(int vk, unsigned modifiers) {
  Modifiers(modifiers, true);
  UserInputKey(vk, true);
  UserInputKey(vk, false);
  Modifiers(modifiers, false);
  Settle_();
}

void AfxFixture::AnswerMessageBoxes(std::vector<int> answers) { g_answers.assign(answers.begin(), answers.end()); }
const std::vector<AfxFixture::ShownBox>& AfxFixture::ShownBoxes() const { return g_shown; }

}  // namespace kestrane_testing
