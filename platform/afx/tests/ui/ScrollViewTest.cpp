// CScrollView positions: scrolling moves the context's origin and is kept
// inside the document, clamped at both ends.
#include <gtest/gtest.h>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"

namespace {

class CBigView : public CScrollView {
  DECLARE_DYNCREATE(CBigView)
 public:
  void OnInitialUpdate() override {
    SetScrollSizes(MM_TEXT, CSize(2000, 1500));
    CScrollView::OnInitialUpdate();
  }
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CBigView, CScrollView)

TEST(ScrollViewTest, PositionsAreKeptInsideTheDocument) {
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  auto* pView = static_cast<CBigView*>(app.OpenWithNewTemplate(130, RUNTIME_CLASS(CBigView)));
  ASSERT_NE(pView, nullptr);
  fx.RunApp();
  CRect client;
  pView->GetClientRect(&client);
  ASSERT_GT(client.Width(), 0);
  const int maxX = 2000 - client.Width(), maxY = 1500 - client.Height();

  struct Case {
    POINT to;
    POINT expected;
  } cases[] = {
      {{100, 200}, {100, 200}},
      {{-50, -50}, {0, 0}},
      {{100000, 100000}, {maxX, maxY}},
  };
  for (const Case& c : cases) {
    pView->ScrollToPosition(c.to);
    CPoint p = pView->GetScrollPosition();
    EXPECT_EQ(p.x, c.expected.x) << c.to.x;
    EXPECT_EQ(p.y, c.expected.y) << c.to.y;
    // The context's origin follows, so drawing at document points lands
    // where the user scrolled to.
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-c.expected.x, -c.expected.y));
  }
  // A line down from the top moves by a line.
  pView->ScrollToPosition(CPoint(0, 0));
  pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(pView->GetScrollPosition().y, 15);
  fx.CloseAll();
}

int g_parentWheels = 0;
WNDPROC g_parentProc = nullptr;
LRESULT CALLBACK CountParentWheels(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEWHEEL) ++g_parentWheels;
  return ::CallWindowProcA(g_parentProc, hwnd, msg, wParam, lParam);
}

// The wheel scrolls a view that has something to scroll, three lines a
// notch; with Ctrl held, or in a view with nothing to scroll, the message
// goes on to the parent window.
TEST(ScrollViewTest, TheWheelScrollsOrGoesToTheParent) {
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  auto* pView = static_cast<CBigView*>(app.OpenWithNewTemplate(130, RUNTIME_CLASS(CBigView)));
  ASSERT_NE(pView, nullptr);
  fx.RunApp();
  HWND hParent = ::GetParent(pView->m_hWnd);
  g_parentWheels = 0;
  g_parentProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountParentWheels)));
  CRect rc;
  pView->GetWindowRect(&rc);
  const LPARAM at = MAKELPARAM(rc.left + 10, rc.top + 10);
  pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at);
  EXPECT_EQ(pView->GetScrollPosition().y, 45) << "three lines of 15";
  pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at);
  EXPECT_EQ(pView->GetScrollPosition().y, 0);
  EXPECT_EQ(g_parentWheels, 0);
  pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-120)), at);
  EXPECT_EQ(pView->GetScrollPosition().y, 0);
  EXPECT_EQ(g_parentWheels, 1) << "Ctrl with the wheel is the parent's";
  // A document that fits: nothing to scroll, the parent has it.
  pView->SetScrollSizes(MM_TEXT, CSize(10, 10));
  pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at);
  EXPECT_EQ(g_parentWheels, 2);
  ::SetWindowLongPtrA(hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProc));
  fx.CloseAll();
}

TEST(EditViewTest, ReadOnlyTextPaneShowsItsText) {
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  auto* pView = static_cast<CEditView*>(app.OpenWithNewTemplate(131, RUNTIME_CLASS(CEditView)));
  ASSERT_NE(pView, nullptr);
  fx.RunApp();
  char cls[32] = {};
  ::GetClassNameA(pView->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  pView->GetEditCtrl().SetReadOnly(TRUE);
  pView->SetWindowText("line one\r\nline two");
  fx.RunApp();
  EXPECT_EQ(pView->GetEditCtrl().GetLineCount(), 2);
  EXPECT_TRUE(pView->GetStyle() & ES_READONLY);
  // Typing into a read-only pane changes nothing.
  pView->SetFocus();
  fx.TypeText("x");
  CString text;
  pView->GetWindowText(text);
  EXPECT_STREQ(text, "line one\r\nline two");
  fx.CloseAll();
}

}  // namespace
