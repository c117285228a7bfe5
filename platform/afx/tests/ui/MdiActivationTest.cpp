// The active MDI child's caption follows its frame: while the frame is the
// active top-level window the active child's caption is drawn active, also
// after a modal dialog or a message box over the frame has ended and after
// another child has been closed; while a dialog is up, it is drawn inactive.
// Showing children that are visible already (as the main window does before
// a tool opens) leaves the active one active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/win32/user/scripting.h"

namespace {

// A dialog template in the documented binary layout with one OK button.
std::vector<BYTE> OkDialogTemplate() {
  std::vector<BYTE> b;
  auto word = [&](WORD w) { b.push_back(static_cast<BYTE>(w & 0xFF)), b.push_back(static_cast<BYTE>(w >> 8)); };
  auto dword = [&](DWORD d) { word(static_cast<WORD>(d & 0xFFFF)), word(static_cast<WORD>(d >> 16)); };
  auto text = [&](const char* s) {
    for (; *s; ++s) word(static_cast<BYTE>(*s));
    word(0);
  };
  dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  dword(0);
  word(1);
  word(10), word(10), word(120), word(50);
  word(0), word(0);
  text("Ask");
  while (b.size() % 4) b.push_back(0);
  dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
  dword(0);
  word(10), word(20), word(50), word(14);
  word(IDOK);
  word(0xFFFF), word(0x0080);
  text("OK");
  word(0);
  return b;
}

// What the caption of the active child looked like while the dialog was up.
struct Seen {
  HWND child = nullptr;
  bool captionActive = true;
};
Seen* g_seen = nullptr;
bool CaptionActive(HWND h);

void EndWithOk(const UserModalInfo* info) {
  if (g_seen != nullptr && g_seen->child != nullptr) g_seen->captionActive = CaptionActive(g_seen->child);
  if (info->kind == kUserModalDialog || info->kind == kUserModalMessageBox)
    ::PostMessageA(info->hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(info->hwnd, IDOK)));
}

kestrane_testing::AfxFixture* g_fx = nullptr;

// The caption as drawn: the colour of its top row halfway along (clear of
// the icon, the title and the buttons).
bool CaptionActive(HWND h) {
  CRect r;
  ::GetWindowRect(h, &r);
  int x = r.Width() / 2, y = ::GetSystemMetrics(SM_CYFRAME) + 1;
  COLORREF c = g_fx->Pixel(h, x, y, false);
  COLORREF on = ::GetSysColor(COLOR_ACTIVECAPTION), off = ::GetSysColor(COLOR_INACTIVECAPTION);
  EXPECT_TRUE(c == on || c == off) << "no caption colour at (" << x << ", " << y << "): " << std::hex << c;
  return c == on;
}

class MdiActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fx = &fx;
    ASSERT_TRUE(fx.Start(&app));
    fx.RunApp();
    previous = UserSetModalHook(&EndWithOk);
  }
  void TearDown() override {
    UserSetModalHook(previous);
    g_seen = nullptr;
    fx.CloseAll();
    g_fx = nullptr;
  }
  CMDIFrameWnd* Main() { return static_cast<CMDIFrameWnd*>(app.m_pMainWnd); }
  CMDIChildWnd* OpenText(int at) {
    CDocument* pDoc = app.m_pTextTemplate->OpenDocumentFile(nullptr);
    fx.RunApp();
    POSITION pos = pDoc->GetFirstViewPosition();
    CMDIChildWnd* child = static_cast<CMDIChildWnd*>(pDoc->GetNextView(pos)->GetParentFrame());
    // Wide enough for a caption with room halfway along; each lower than the
    // one before, so no child hides another's caption.
    child->MoveWindow(10, at, 300, 200);
    fx.RunApp();
    return child;
  }
  // The state every case must end in: the frame active, the child active in
  // it, its caption active and the keyboard inside it.
  void ExpectActiveChild(CMDIChildWnd* child, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(::GetActiveWindow(), Main()->GetSafeHwnd());
    EXPECT_EQ(Main()->MDIGetActive(), child);
    EXPECT_TRUE(CaptionActive(child->GetSafeHwnd())) << "the active child's caption is drawn inactive";
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == child->GetSafeHwnd() || ::IsChild(child->GetSafeHwnd(), focus)) << "the keyboard is elsewhere";
  }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  UserModalHook previous = nullptr;
};

TEST_F(MdiActivation, CaptionStaysActiveAfterModalDialogs) {
  std::vector<BYTE> tmpl = OkDialogTemplate();
  CMDIChildWnd* first = OpenText(10);
  CMDIChildWnd* second = OpenText(60);
  ExpectActiveChild(second, "opened");
  // A dialog owned by the frame, one owned by the child's view (as a
  // document's command opens it), and a message box.
  struct Case {
    const char* what;
    int kind;
  } cases[] = {{"a dialog owned by the frame", 0}, {"a dialog owned by the view", 1}, {"a message box", 2}};
  for (const Case& c : cases) {
    Seen seen;
    seen.child = second->GetSafeHwnd();
    g_seen = &seen;
    if (c.kind == 2) {
      EXPECT_EQ(::MessageBoxA(Main()->GetSafeHwnd(), "Saved.", "Text", MB_OK), IDOK);
    } else {
      CDialog dlg;
      dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()), c.kind == 1 ? second->GetActiveView() : nullptr);
      EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    g_seen = nullptr;
    fx.RunApp();
    EXPECT_FALSE(seen.captionActive) << c.what << ": while it is up the child's caption is inactive";
    ExpectActiveChild(second, c.what);
    EXPECT_FALSE(CaptionActive(first->GetSafeHwnd())) << c.what;
  }
  // Closing the active child: the other one takes over, active caption and all.
  second->SendMessage(WM_CLOSE);
  fx.RunApp();
  ExpectActiveChild(first, "after closing the other child");
  // A dialog again, with one child left.
  CDialog dlg;
  dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  fx.RunApp();
  ExpectActiveChild(first, "a dialog over the last child");
  fx.SavePicture(Main()->GetSafeHwnd(), "pictures/mdi_child_active_after_dialog.png");
}

// The main window shows all its children before a tool opens: a child
// shown that was visible already is not activated, so the one in front stays
// active, and closing the tool's window hands activation back to it rather
// than to a child at the back.
TEST_F(MdiActivation, ShowingVisibleChildrenKeepsTheActiveOne) {
  CMDIChildWnd* back = OpenText(10);
  CMDIChildWnd* front = OpenText(60);
  for (CMDIChildWnd* c : {front, back}) c->ShowWindow(SW_SHOW);
  fx.RunApp();
  ExpectActiveChild(front, "after showing the visible children");
  EXPECT_FALSE(CaptionActive(back->GetSafeHwnd()));
  CMDIChildWnd* tool = OpenText(110);
  ExpectActiveChild(tool, "the tool's window");
  tool->SendMessage(WM_CLOSE);
  fx.RunApp();
  ExpectActiveChild(front, "after closing the tool's window");
  EXPECT_FALSE(CaptionActive(back->GetSafeHwnd()));
  // A hidden child shown again is activated as before.
  back->ShowWindow(SW_HIDE);
  back->ShowWindow(SW_SHOW);
  fx.RunApp();
  ExpectActiveChild(back, "a hidden child shown again");
}

}  // namespace
