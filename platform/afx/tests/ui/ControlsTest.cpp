// Control wrappers at work: a tooltip shown over a view's hot spot after its
// delay (relayed from PreTranslateMessage), data exchange with radio-button
// groups and list boxes, and status-bar indicators updated at idle time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"

namespace {

const UINT kToolDictionary = 100000;
const UINT kToolJournal = 100001;

// A view with two hot spots: one with a fixed text, one that is asked.
class CTipView : public CView {
  DECLARE_DYNCREATE(CTipView)
 public:
  CToolTipCtrl m_tip;
  int m_nAsked = 0;
  void OnInitialUpdate() override {
    CView::OnInitialUpdate();
    m_tip.Create(this);
    CRect dictionary(10, 10, 60, 60), journal(100, 10, 150, 60);
    m_tip.AddTool(this, "Dictionary", &dictionary, kToolDictionary);
    m_tip.AddTool(this, LPSTR_TEXTCALLBACK, &journal, kToolJournal);
    m_tip.Activate(TRUE);
    m_tip.SetDelayTime(250);
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_MOUSEMOVE || (pMsg->message >= WM_LBUTTONDOWN && pMsg->message <= WM_MBUTTONUP)) {
      MSG copy = *pMsg;
      copy.hwnd = m_hWnd;
      m_tip.RelayEvent(&copy);
    }
    return CView::PreTranslateMessage(pMsg);
  }
  void OnNeedText(NMHDR* pNMHDR, LRESULT*) {
    ++m_nAsked;
    std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->szText, "Journal");
  }
  void OnDraw(CDC*) override {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTipView, CView)
BEGIN_MESSAGE_MAP(CTipView, CView)
  ON_NOTIFY(TTN_NEEDTEXTA, kToolJournal, OnNeedText)
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fx.Start(&app)); }
  void TearDown() override { fx.CloseAll(); }
  CMainFrame* Main() { return static_cast<CMainFrame*>(app.m_pMainWnd); }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
};

TEST_F(ControlsTest, TooltipShowsAfterItsDelayOverAToolAndNotWhenInactive) {
  auto* pView = static_cast<CTipView*>(app.OpenWithNewTemplate(132, RUNTIME_CLASS(CTipView)));
  ASSERT_NE(pView, nullptr);
  fx.RunApp();
  CToolTipCtrl& tip = pView->m_tip;
  ASSERT_NE(tip.m_hWnd, nullptr);
  EXPECT_EQ(tip.GetToolCount(), 2);
  CString text;
  tip.GetText(text, pView, kToolDictionary);
  EXPECT_STREQ(text, "Dictionary");

  fx.MouseMove(pView->m_hWnd, CPoint(30, 30));
  fx.AdvanceApp(200);
  EXPECT_FALSE(tip.IsWindowVisible()) << "shown before the delay";
  fx.AdvanceApp(60);
  EXPECT_TRUE(tip.IsWindowVisible());
  // Moving to the other spot hides it; it comes back over the new one,
  // whose text the view is asked for.
  fx.MouseMove(pView->m_hWnd, CPoint(120, 30));
  EXPECT_FALSE(tip.IsWindowVisible());
  fx.AdvanceApp(60);
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(pView->m_nAsked, 1);
  // Off every spot: hidden, and nothing comes.
  fx.MouseMove(pView->m_hWnd, CPoint(80, 100));
  fx.AdvanceApp(300);
  EXPECT_FALSE(tip.IsWindowVisible());
  // Inactive: nothing shows.
  tip.Activate(FALSE);
  fx.MouseMove(pView->m_hWnd, CPoint(30, 30));
  fx.AdvanceApp(300);
  EXPECT_FALSE(tip.IsWindowVisible());
  tip.Activate(TRUE);
  fx.MouseMove(pView->m_hWnd, CPoint(31, 30));
  fx.AdvanceApp(260);
  EXPECT_TRUE(tip.IsWindowVisible());
}

// A window holding a radio group (with a label inside it), a radio of the
// next group, and a list box, exchanged with members.
const int IDC_R1 = 201, IDC_R2 = 202, IDC_LABEL = 203, IDC_R3 = 204, IDC_OTHER = 205, IDC_LIST = 206;

class CExchangeWnd : public CWnd {
 public:
  int m_nRadio = 0;
  CString m_strItem;
  int m_nIndex = -1;
  BOOL m_bIndexOnly = FALSE;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Radio(pDX, IDC_R1, m_nRadio);
    if (m_bIndexOnly) DDX_LBIndex(pDX, IDC_LIST, m_nIndex);
    else DDX_LBString(pDX, IDC_LIST, m_strItem);
  }
  BOOL Make() {
    if (!CreateEx(0, AfxRegisterWndClass(0), "exchange", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr))
      return FALSE;
    struct Child {
      const char* cls;
      DWORD style;
      int id;
    } children[] = {
        {"Button", BS_AUTORADIOBUTTON | WS_GROUP, IDC_R1},
        {"Button", BS_AUTORADIOBUTTON, IDC_R2},
        {"Static", SS_LEFT, IDC_LABEL},
        {"Button", BS_AUTORADIOBUTTON, IDC_R3},
        {"Button", BS_AUTORADIOBUTTON | WS_GROUP, IDC_OTHER},
        {"ListBox", WS_BORDER | WS_VSCROLL | WS_GROUP, IDC_LIST},
    };
    int y = 5;
    for (const Child& c : children) {
      if (::CreateWindowExA(0, c.cls, "x", WS_CHILD | WS_VISIBLE | c.style, 5, y, 120, 20, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr) == nullptr)
        return FALSE;
      y += 22;
    }
    for (const char* s : {"apple", "banana", "blueberry"})
      ::SendDlgItemMessageA(m_hWnd, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return TRUE;
  }
  int Checked(int id) { return static_cast<int>(::SendDlgItemMessageA(m_hWnd, id, BM_GETCHECK, 0, 0)); }
  void Check(int id, int n) { ::SendDlgItemMessageA(m_hWnd, id, BM_SETCHECK, static_cast<WPARAM>(n), 0); }
  int Sel() { return static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_LIST, LB_GETCURSEL, 0, 0)); }
};

TEST_F(ControlsTest, RadioGroupExchangesTheIndexOfItsCheckedButton) {
  CExchangeWnd wnd;
  ASSERT_TRUE(wnd.Make());
  wnd.Check(IDC_OTHER, 1);  // the next group's button is never touched
  struct Load {
    int value;
    int r1, r2, r3;
  } loads[] = {{0, 1, 0, 0}, {2, 0, 0, 1}, {1, 0, 1, 0}, {-1, 0, 0, 0}};
  for (const Load& c : loads) {
    wnd.m_nRadio = c.value;
    ASSERT_TRUE(wnd.UpdateData(FALSE));
    EXPECT_EQ(wnd.Checked(IDC_R1), c.r1) << c.value;
    EXPECT_EQ(wnd.Checked(IDC_R2), c.r2) << c.value;
    EXPECT_EQ(wnd.Checked(IDC_R3), c.r3) << c.value;
    EXPECT_EQ(wnd.Checked(IDC_OTHER), 1) << c.value;
  }
  struct Save {
    int checkedId;  // 0: none
    int value;
  } saves[] = {{IDC_R3, 2}, {IDC_R1, 0}, {0, -1}};
  for (const Save& c : saves) {
    for (int id : {IDC_R1, IDC_R2, IDC_R3}) wnd.Check(id, id == c.checkedId ? 1 : 0);
    wnd.m_nRadio = 99;
    ASSERT_TRUE(wnd.UpdateData(TRUE));
    EXPECT_EQ(wnd.m_nRadio, c.value) << c.checkedId;
  }
  wnd.DestroyWindow();
}

TEST_F(ControlsTest, ListBoxExchangesTheSelectedStringOrIndex) {
  CExchangeWnd wnd;
  ASSERT_TRUE(wnd.Make());
  struct Load {
    const char* value;
    int sel;
  } loads[] = {{"banana", 1}, {"blue", 2}, {"kiwi", -1}, {"BANANA", 1}};
  for (const Load& c : loads) {
    wnd.m_strItem = c.value;
    ASSERT_TRUE(wnd.UpdateData(FALSE));
    EXPECT_EQ(wnd.Sel(), c.sel) << c.value;
  }
  ::SendDlgItemMessageA(wnd.m_hWnd, IDC_LIST, LB_SETCURSEL, 2, 0);
  ASSERT_TRUE(wnd.UpdateData(TRUE));
  EXPECT_STREQ(wnd.m_strItem, "blueberry");
  ::SendDlgItemMessageA(wnd.m_hWnd, IDC_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ASSERT_TRUE(wnd.UpdateData(TRUE));
  EXPECT_STREQ(wnd.m_strItem, "");

  wnd.m_bIndexOnly = TRUE;
  wnd.m_nIndex = 1;
  ASSERT_TRUE(wnd.UpdateData(FALSE));
  EXPECT_EQ(wnd.Sel(), 1);
  ::SendDlgItemMessageA(wnd.m_hWnd, IDC_LIST, LB_SETCURSEL, 0, 0);
  ASSERT_TRUE(wnd.UpdateData(TRUE));
  EXPECT_EQ(wnd.m_nIndex, 0);
  wnd.DestroyWindow();
}

TEST_F(ControlsTest, StatusBarIndicatorFollowsItsUpdateHandlerAtIdleTime) {
  CStatusBar& bar = Main()->m_wndStatusBar;
  // The message pane is the bar's window text: the idle message from the
  // first idle pass on.
  CString text;
  bar.GetWindowText(text);
  EXPECT_STREQ(text, "Ready");
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_LESSON};
  ASSERT_TRUE(bar.SetIndicators(indicators, 2));
  EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_LESSON), 1);
  EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_INDICATOR_LESSON));
  auto disabled = [&] {
    UINT id, style;
    int cx;
    bar.GetPaneInfo(1, id, style, cx);
    return (style & SBPS_DISABLED) != 0;
  };
  struct Case {
    const char* lesson;
    bool disabled;
    const char* text;  // the pane's text afterwards
  } cases[] = {{"", true, ""}, {"Lesson 3", false, "Lesson 3"}, {"Lesson 4", false, "Lesson 4"}};
  for (const Case& c : cases) {
    Main()->m_strLesson = c.lesson;
    Main()->PostMessage(WM_NULL);  // a message, so an idle pass follows
    fx.RunApp();
    EXPECT_EQ(disabled(), c.disabled) << c.lesson;
    EXPECT_STREQ(bar.GetPaneText(1), c.text) << c.lesson;
  }
}

// A new pane text repaints the pane's whole column, from the bar's top edge
// to its bottom edge, so that nothing an owner-drawn bar painted there for
// the old text stays behind.
TEST_F(ControlsTest, NewPaneTextRepaintsThePanesFullHeight) {
  CStatusBar& bar = Main()->m_wndStatusBar;
  fx.RunApp();
  CRect client;
  bar.GetClientRect(&client);
  ASSERT_GT(client.Height(), 4);
  for (const char* text : {"First hint", "A second hint"}) {
    bar.ValidateRect(nullptr);
    bar.SetPaneText(0, text);
    CRect update;
    ASSERT_TRUE(::GetUpdateRect(bar.m_hWnd, &update, FALSE)) << text;
    EXPECT_EQ(update.top, client.top) << text;
    EXPECT_EQ(update.bottom, client.bottom) << text;
    CRect pane;
    bar.GetItemRect(0, &pane);
    EXPECT_LE(update.left, pane.left) << text;
    EXPECT_GE(update.right, pane.right) << text;
  }
}

}  // namespace
