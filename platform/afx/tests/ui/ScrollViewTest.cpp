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
