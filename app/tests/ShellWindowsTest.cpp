// The base's window classes other subsystems build on: the password box
// (typed, pasted and confirmed passwords; no copy or cut), the Start Over
// confirmation, and the locked splitter under real mouse drags.
#include <cstring>

#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/LockSplit.h"
#include "base/windows/PasswordEdit.h"
#include "base/windows/StartOverDlg.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "app/tests/AppTestSupport.h"

namespace {

// ---- A frame with a locked splitter of two panes ----

class CTestPane : public CView {
  // The splitter's CreateView and the document template both build their windows from a runtime
  // class, which takes a class that can be created dynamically.
  DECLARE_DYNCREATE(CTestPane)
 public:
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
  }
};
IMPLEMENT_DYNCREATE(CTestPane, CView)

class CSplitTestFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSplitTestFrame)
 public:
  // The two panes are made side by side, one row by two columns, each asking for a width of 100.
  // The chain stops at the first step that fails, and the FALSE it returns makes the creation of
  // the frame fail too.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    return m_wndSplit.CreateStatic(this, 1, 2) &&
           m_wndSplit.CreateView(0, 0, RUNTIME_CLASS(CTestPane), CSize(100, 100), pContext) &&
           m_wndSplit.CreateView(0, 1, RUNTIME_CLASS(CTestPane), CSize(100, 100), pContext);
  }
  CLockSplit m_wndSplit;
};
IMPLEMENT_DYNCREATE(CSplitTestFrame, CMDIChildWnd)

class ShellWindowsTest : public ShellAppTest {
 protected:
  void SetUp() override {
    WriteClassroom();
    Start();
  }
  // A password box as a child of the main frame, subclassed by the class.
  void MakePasswordBox() {
    // The control id travels in the menu argument, as for any child window; SubclassDlgItem below
    // finds the control by that id. ES_AUTOHSCROLL lets the text grow past the visible width, so
    // the box's width does not limit what is typed.
    ASSERT_TRUE(::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL, 10, 10, 200,
                                  24, Main()->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kBoxId)),
                                  AfxGetInstanceHandle(), nullptr) != nullptr);
    ASSERT_TRUE(box.SubclassDlgItem(kBoxId, Main()));
    // TypeText and PressKey name no window, so the box needs the keyboard before a test types.
    box.SetFocus();
  }
  std::string BoxText() const {
    CString text;
    box.GetWindowText(text);
    return static_cast<LPCTSTR>(text);
  }
  void PutOnClipboard(const char* text) {
    ASSERT_TRUE(::OpenClipboard(Main()->m_hWnd));
    ::EmptyClipboard();
    // The clipboard takes movable memory and owns it once SetClipboardData succeeds, so it is not
    // freed here. The extra byte holds the closing zero that CF_TEXT needs.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(::GlobalLock(h), text, std::strlen(text) + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
  }
  // Gives an empty string both when the clipboard cannot be opened and when it holds no text. The
  // text is copied out while the memory is still locked.
  std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(Main()->m_hWnd)) return text;
    if (HGLOBAL h = ::GetClipboardData(CF_TEXT)) {
      text = static_cast<const char*>(::GlobalLock(h));
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
  }
  static constexpr UINT kBoxId = 4711;
  CPasswordEdit box;
};

TEST_F(ShellWindowsTest, PasswordBoxDropsTypedTabsAndBlanksAndChecksTheRuleOnOk) {
  MakePasswordBox();
  // The rows also fix which message wins: the last text has a tab, blanks and 13 characters, and
  // only the tab is reported. Eight characters pass and nine fail.
  struct Case {
    const char* typed;   // typed by the user (tabs and blanks dropped)
    const char* pasted;  // then pasted over the selection, or null
    const char* text;    // the box's text then
    BOOL valid;
    const char* message;  // shown by Validate, or null
  } cases[] = {
      {"", nullptr, "", FALSE, "Empty passwords are not allowed."},
      {"ab\tcd", nullptr, "abcd", TRUE, nullptr},
      {"ab cd", nullptr, "abcd", TRUE, nullptr},
      {"", "ab\tcd", "ab\tcd", FALSE, "Tabs are not allowed in passwords."},
      {"", "ab cd", "ab cd", FALSE, "Blanks are not allowed in passwords."},
      {"", "\t", "\t", FALSE, "Tabs are not allowed in passwords."},
      {"12345678", nullptr, "12345678", TRUE, nullptr},
      {"123456789", nullptr, "123456789", FALSE, "Passwords may not be longer than 8 characters."},
      {"", "a\tb c d e f g", "a\tb c d e f g", FALSE, "Tabs are not allowed in passwords."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    box.SetWindowText("");
    fx.TypeText(c.typed);
    if (c.pasted != nullptr) {
      PutOnClipboard(c.pasted);
      // Pasted text arrives whole: "ab\tcd" keeps its tab, while the same text typed becomes
      // "abcd". That leaves Validate to refuse it.
      box.SendMessage(WM_PASTE);
    }
    EXPECT_EQ(BoxText(), c.text);
    // The shown boxes add up over the cases, so each case compares with the count just before its
    // own call.
    const size_t nBoxes = fx.ShownBoxes().size();
    EXPECT_EQ(box.Validate(), c.valid);
    if (c.message == nullptr) {
      EXPECT_EQ(fx.ShownBoxes().size(), nBoxes);
    } else {
      ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
      EXPECT_EQ(fx.ShownBoxes().back().text, c.message);
      EXPECT_EQ(fx.ShownBoxes().back().type & MB_ICONMASK, 0u) << "no icon";
    }
  }
}

TEST_F(ShellWindowsTest, PasswordBoxRefusesCopyAndCut) {
  MakePasswordBox();
  fx.TypeText("secret");
  PutOnClipboard("before");
  // With everything selected, a copy or cut would have text to take; without a selection the
  // checks below would prove nothing.
  box.SetSel(0, -1);
  fx.PressKey('C', kestrane_testing::kCtrl);
  box.SendMessage(WM_COPY);
  fx.PressKey('X', kestrane_testing::kCtrl);
  box.SendMessage(WM_CUT);
  // A copy that got through would replace "before", and a cut would also empty the box. Both the
  // keys and the direct messages are tried before this check.
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_EQ(BoxText(), "secret");
}

TEST_F(ShellWindowsTest, StartOverAsksWithOkAndCancel) {
  for (int button : {IDOK, IDCANCEL}) {
    kestrane_testing::Scripting scripting(fx);
    kestrane_testing::Scripting::Dialog dialog;
    dialog.templateId = IDD_START_OVER;
    dialog.caption = "Start Over";
    dialog.button = button;
    std::string okText, cancelText;
    // The step runs while the dialog is up, since its controls are gone once DoModal returns. The
    // picture is saved in the OK round only.
    dialog.steps = {[&](HWND hDlg) {
      char text[64];
      ::GetDlgItemTextA(hDlg, IDOK, text, sizeof text);
      okText = text;
      ::GetDlgItemTextA(hDlg, IDCANCEL, text, sizeof text);
      cancelText = text;
      if (button == IDOK) fx.SavePicture(hDlg, "shell/start-over.png");
    }};
    // This comes before DoModal, which does not return until the dialog has ended.
    scripting.ExpectDialog(dialog);
    CStartOverDlg dlg(Main());
    EXPECT_EQ(dlg.DoModal(), button);
    EXPECT_TRUE(scripting.unexpected().empty());
    EXPECT_EQ(okText, "OK");
    EXPECT_EQ(cancelText, "Cancel");
  }
}

TEST_F(ShellWindowsTest, LockedSplitterShowsTheArrowAndIgnoresDragsUnlockedMovesAtOnce) {
  CMultiDocTemplate tmpl(IDR_MAINFRAME, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CSplitTestFrame),
                         RUNTIME_CLASS(CTestPane));
  CDocument* pDoc = tmpl.OpenDocumentFile(nullptr);
  ASSERT_NE(pDoc, nullptr);
  fx.RunApp();
  auto* pFrame = static_cast<CSplitTestFrame*>(Views(pDoc)[0]->GetParentFrame());
  CLockSplit& split = pFrame->m_wndSplit;
  pFrame->MoveWindow(0, 0, 400, 300);
  fx.RunApp();
  EXPECT_FALSE(split.m_bLocked) << "unlocked when made";
  const HCURSOR hArrow = ::LoadCursorA(nullptr, IDC_ARROW);
  // One splitter goes through both states twice, so the lock is shown to work again after an
  // unlocked drag.
  struct Case {
    BOOL locked;
    int moved;  // how far the bar follows a drag of 60 pixels to the right
  } cases[] = {{TRUE, 0}, {FALSE, 60}, {TRUE, 0}, {FALSE, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locked);
    fx.AdvanceApp(1000);  // apart, so two presses at one spot are no double click
    split.m_bLocked = c.locked;
    int before, cxMin;
    // Read afresh for each case, because unlocked drags leave the first column wider. With a width
    // of 100 the press falls at 103 and the release at 163, a drag of 60.
    split.GetColumnInfo(0, before, cxMin);
    const CPoint onBar(before + 3, 50);
    fx.MouseMove(split.m_hWnd, onBar);
    EXPECT_EQ(::GetCursor() == hArrow, c.locked == TRUE) << "the resize cursor only while unlocked";
    fx.Drag(split.m_hWnd, onBar, CPoint(before + 63, 50));
    int after;
    split.GetColumnInfo(0, after, cxMin);
    EXPECT_EQ(after - before, c.moved);
    // A drag that did not end cleanly would leave the splitter tracking or holding the mouse, and
    // so disturb the next case.
    EXPECT_FALSE(split.IsTracking());
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  // The template is a local of this test, so the frame and its document are closed while it still
  // exists.
  pFrame->SendMessage(WM_CLOSE);
  fx.RunApp();
}

}  // namespace
