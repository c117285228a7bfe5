// The framework at work in a small program: screen switching in an MDI
// frame, command routing and disabled commands, idle processing, closing a
// modified document, and a splitter whose bar is locked.
#include <gtest/gtest.h>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/win32/user/menu.h"
#include "platform/win32/user/simulate.h"

namespace {

// An MDI child frame that asks for a bare child window (no caption, no border).
class CBareChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBareChild)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.style = WS_CHILD;
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(CBareChild, CMDIChildWnd)

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fx.Start(&app)); }
  void TearDown() override { fx.CloseAll(); }
  CMainFrame* Main() { return static_cast<CMainFrame*>(app.m_pMainWnd); }
  // The views of a document, in order.
  static std::vector<CView*> Views(CDocument* pDoc) {
    std::vector<CView*> v;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos != nullptr) v.push_back(pDoc->GetNextView(pos));
    return v;
  }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
};

TEST_F(FrameworkTest, PlaceholderIsReplacedByTheViewClassNamedAtSwitchTime) {
  app.m_pNextViewClass = RUNTIME_CLASS(CDeskView);
  CDocument* pDoc = app.m_pDeskTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(pDoc, nullptr);
  // Until the posted message is handled, the placeholder is the only view.
  ASSERT_EQ(Views(pDoc).size(), 1u);
  EXPECT_TRUE(Views(pDoc)[0]->IsKindOf(RUNTIME_CLASS(CSwitchView)));
  CFrameWnd* pFrame = Views(pDoc)[0]->GetParentFrame();
  // The class is read when the switch runs, not when the document opened.
  app.m_pNextViewClass = RUNTIME_CLASS(CIntroView);
  fx.RunApp();

  auto views = Views(pDoc);
  ASSERT_EQ(views.size(), 1u);
  CView* pView = views[0];
  EXPECT_EQ(pView->GetRuntimeClass(), RUNTIME_CLASS(CIntroView));
  EXPECT_EQ(pView->GetParentFrame(), pFrame);
  EXPECT_EQ(pFrame->GetActiveView(), pView);
  EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
  EXPECT_EQ(pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(static_cast<CIntroView*>(pView)->m_nInitialUpdates, 1);
  EXPECT_TRUE(pView->IsWindowVisible());
  EXPECT_EQ(Main()->MDIGetActive(), pFrame);
  // The new view fills the frame's client area and is drawn.
  CRect rcView, rcFrame;
  pView->GetClientRect(&rcView);
  pFrame->GetClientRect(&rcFrame);
  EXPECT_GT(rcView.Width(), rcFrame.Width() - 4);
  EXPECT_EQ(fx.Pixel(pView->m_hWnd, rcView.Width() / 2, rcView.Height() / 2), RGB(0, 128, 0));
  // The hint bar shows the idle message again.
  EXPECT_STREQ(Main()->m_wndStatusBar.GetPaneText(0), "Ready");
}

TEST_F(FrameworkTest, TwoRequestsBeforeEitherSwitchBothGetTheLastClass) {
  app.m_pNextViewClass = RUNTIME_CLASS(CDeskView);
  CDocument* pFirst = app.m_pDeskTemplate->OpenDocumentFile(nullptr);
  app.m_pNextViewClass = RUNTIME_CLASS(CIntroView);
  CDocument* pSecond = app.m_pDeskTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  for (CDocument* pDoc : {pFirst, pSecond}) {
    auto views = Views(pDoc);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->GetRuntimeClass(), RUNTIME_CLASS(CIntroView));
  }
  // A second switch message finds no placeholder and changes nothing.
  CView* pView = Views(pSecond)[0];
  pView->GetParentFrame()->PostMessage(WM_SWITCH_VIEW);
  fx.RunApp();
  EXPECT_EQ(Views(pSecond)[0], pView);
}

TEST_F(FrameworkTest, ActivatingAnotherChildSwitchesActiveViewAndRouting) {
  CDocument* pText = app.m_pTextTemplate->OpenDocumentFile(nullptr);
  app.m_pNextViewClass = RUNTIME_CLASS(CIntroView);
  CDocument* pDesk = app.m_pDeskTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  auto* pIntro = static_cast<CIntroView*>(Views(pDesk)[0]);
  CFrameWnd* pTextFrame = Views(pText)[0]->GetParentFrame();
  EXPECT_EQ(Main()->GetActiveFrame(), pIntro->GetParentFrame());
  int before = pIntro->m_nActivations;
  static_cast<CMDIChildWnd*>(pTextFrame)->MDIActivate();
  fx.RunApp();
  EXPECT_EQ(Main()->GetActiveFrame(), pTextFrame);
  static_cast<CMDIChildWnd*>(pIntro->GetParentFrame())->MDIActivate();
  fx.RunApp();
  EXPECT_EQ(pIntro->m_nActivations, before + 1);
}

TEST_F(FrameworkTest, CommandsReachViewDocumentAndFrameOfTheActiveChild) {
  auto* pDoc = static_cast<CTextDoc*>(app.m_pTextTemplate->OpenDocumentFile(nullptr));
  fx.RunApp();
  auto* pView = static_cast<CTextView*>(Views(pDoc)[0]);
  struct Case {
    UINT id;
    int* counter;
  } cases[] = {{ID_VIEW_CMD, &pView->m_nViewCmd}, {ID_DOC_CMD, &pDoc->m_nDocCmd}, {ID_FRAME_CMD, &Main()->m_nFrameCmd}};
  for (const Case& c : cases) {
    Main()->PostMessage(WM_COMMAND, c.id, 0);
    fx.RunApp();
    EXPECT_EQ(*c.counter, 1) << "command " << std::hex << c.id;
  }
  // Each went to exactly one target.
  EXPECT_EQ(pView->m_nViewCmd + pDoc->m_nDocCmd + Main()->m_nFrameCmd, 3);
}

TEST_F(FrameworkTest, DisabledCommandIsNeverDispatchedFromMenuAcceleratorOrPost) {
  CMainFrame* pMain = Main();
  // Ctrl+B typed by the user, through the application's own loop (and so
  // its PreTranslateMessage and the frame's accelerators).
  auto typeCtrlB = [&] {
    UserInputKey(VK_CONTROL, true);
    UserInputKey('B', true);
    UserInputKey('B', false);
    UserInputKey(VK_CONTROL, false);
    fx.RunApp();
  };
  // A menu: the popup shows the item greyed, and choosing it anyway (a
  // WM_COMMAND from the menu) runs nothing.
  HMENU hPopup = ::CreatePopupMenu();
  ::AppendMenuA(hPopup, MF_STRING, ID_BLOCKED_CMD, "&Blocked");
  pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), 0);
  EXPECT_NE(::GetMenuState(hPopup, ID_BLOCKED_CMD, MF_BYCOMMAND) & MF_GRAYED, 0u);
  pMain->SendMessage(WM_COMMAND, ID_BLOCKED_CMD, 0);
  // An accelerator.
  typeCtrlB();
  // A posted command.
  pMain->PostMessage(WM_COMMAND, ID_BLOCKED_CMD, 0);
  fx.RunApp();
  EXPECT_EQ(pMain->m_nBlockedCmd, 0);

  // Enabled, the same three paths each run it once.
  pMain->m_bBlock = FALSE;
  pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), 0);
  EXPECT_EQ(::GetMenuState(hPopup, ID_BLOCKED_CMD, MF_BYCOMMAND) & MF_GRAYED, 0u);
  pMain->SendMessage(WM_COMMAND, ID_BLOCKED_CMD, 0);
  typeCtrlB();
  EXPECT_EQ(pMain->m_nBlockedCmd, 2) << "the accelerator ran the command";
  pMain->PostMessage(WM_COMMAND, ID_BLOCKED_CMD, 0);
  fx.RunApp();
  EXPECT_EQ(pMain->m_nBlockedCmd, 3);
  ::DestroyMenu(hPopup);
}

TEST_F(FrameworkTest, IdlePassesRunWhenTheQueueEmptiesAndNotForExcludedMessages) {
  app.m_idleCounts.clear();
  Main()->PostMessage(WM_NULL);
  fx.RunApp();
  EXPECT_EQ(app.m_idleCounts, (std::vector<LONG>{0, 1}));

  // A timer falling due after idle processing has finished: excluded by
  // IsIdleMessage it starts no new pass; counted, it starts one from 0.
  struct Case {
    BOOL timerIsIdle;
    std::vector<LONG> expected;
  } cases[] = {{FALSE, {0, 1}}, {TRUE, {0, 1, 0, 1}}};
  for (const Case& c : cases) {
    Main()->SetTimer(7, 100, nullptr);
    app.m_bTimerIsIdle = c.timerIsIdle;
    app.m_nAdvanceAfterIdle = 150;
    app.m_idleCounts.clear();
    Main()->PostMessage(WM_NULL);
    fx.RunApp();
    Main()->KillTimer(7);
    EXPECT_EQ(app.m_idleCounts, c.expected) << "timer counts as idle: " << c.timerIsIdle;
  }
}

TEST_F(FrameworkTest, NoIdleProcessingInsideAMessageBox) {
  // The message box's own loop runs while the box is up; the script answers
  // at once, and no idle pass happens in between.
  app.m_idleCounts.clear();
  fx.AnswerMessageBoxes({IDOK});
  AfxMessageBox("Hello");
  EXPECT_TRUE(app.m_idleCounts.empty());
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  EXPECT_EQ(fx.ShownBoxes()[0].text, "Hello");
  EXPECT_EQ(fx.ShownBoxes()[0].caption, "Sample");
}

TEST_F(FrameworkTest, ModalDialogWithoutTemplateAnswersMinusOneEveryTime) {
  // No template 999 exists: DoModal fails cleanly, again and again, and the
  // object never keeps a window.
  CDialog dlg(999);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
  EXPECT_EQ(app.m_nDisablePumpCount, 0);
}

TEST_F(FrameworkTest, ClosingAModifiedDocumentAsksAndCancelKeepsIt) {
  CDocument* pDoc = app.m_pTextTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  CFrameWnd* pFrame = Views(pDoc)[0]->GetParentFrame();
  HWND hFrame = pFrame->m_hWnd;
  pDoc->SetModifiedFlag(TRUE);

  fx.AnswerMessageBoxes({IDCANCEL});
  pFrame->PostMessage(WM_CLOSE);
  fx.RunApp();
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  EXPECT_EQ(fx.ShownBoxes()[0].text, "Save changes to " + std::string(pDoc->GetTitle()) + "?");
  EXPECT_EQ(fx.ShownBoxes()[0].type & 0xF, static_cast<unsigned>(MB_YESNOCANCEL));
  EXPECT_TRUE(::IsWindow(hFrame));
  EXPECT_EQ(Views(pDoc).size(), 1u);
  EXPECT_TRUE(pDoc->IsModified());

  // No: the frame and the document go.
  fx.AnswerMessageBoxes({IDNO});
  pFrame->PostMessage(WM_CLOSE);
  fx.RunApp();
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

TEST_F(FrameworkTest, LockedSplitterBarIgnoresDragsAndUnlockingRestoresThem) {
  CDocument* pDoc = app.m_pSplitTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  ASSERT_EQ(Views(pDoc).size(), 2u);
  auto* pFrame = static_cast<CSplitFrame*>(Views(pDoc)[0]->GetParentFrame());
  CLockSplit& split = pFrame->m_wndSplit;
  pFrame->MDIMaximize();
  fx.RunApp();
  int cx0, cxMin;
  split.GetColumnInfo(0, cx0, cxMin);
  ASSERT_EQ(cx0, 100);
  EXPECT_EQ(split.GetPane(0, 1)->GetRuntimeClass(), RUNTIME_CLASS(CIntroView));
  EXPECT_EQ(split.IdFromRowCol(0, 1), AFX_IDW_PANE_FIRST + 1);

  // A drag over the bar as the window receives it: down, moves, up.
  auto drag = [&](int fromX, int toX) {
    split.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, 50));
    for (int x = fromX; x != toX;) {
      x += (toX - x) / 2 != 0 ? (toX - x) / 2 : (toX > x ? 1 : -1);
      split.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 50));
    }
    split.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, 50));
  };
  split.m_bLocked = TRUE;
  drag(103, 163);
  int cx = 0;
  split.GetColumnInfo(0, cx, cxMin);
  EXPECT_EQ(cx, 100);
  EXPECT_FALSE(split.IsTracking());

  split.m_bLocked = FALSE;
  EXPECT_EQ(split.HitTest(CPoint(103, 50)), 200);
  drag(103, 163);
  split.GetColumnInfo(0, cx, cxMin);
  EXPECT_EQ(cx, 160);
  EXPECT_FALSE(split.IsTracking());
}

TEST_F(FrameworkTest, ChildFrameGetsExactlyTheStylesItAsksFor) {
  EXPECT_NE(::GetWindowLongA(Main()->m_hWndMDIClient, GWL_STYLE) & MDIS_ALLCHILDSTYLES, 0);
  CView* pView = app.OpenWithNewTemplate(133, RUNTIME_CLASS(CTextView), RUNTIME_CLASS(CBareChild));
  ASSERT_NE(pView, nullptr);
  fx.RunApp();
  CFrameWnd* pFrame = pView->GetParentFrame();
  ASSERT_TRUE(pFrame->IsKindOf(RUNTIME_CLASS(CBareChild)));
  EXPECT_EQ(pFrame->GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_BORDER), 0u);
  // The template's ordinary frames keep their captions.
  CDocument* pText = app.m_pTextTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  EXPECT_EQ(Views(pText)[0]->GetParentFrame()->GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
}

TEST_F(FrameworkTest, WindowMenuIsThePopupWithTheWindowCommands) {
  struct Case {
    const char* name;
    std::vector<std::vector<UINT>> popups;  // the items of each popup, in menu-bar order
    int windowMenu;                         // index of the expected popup, -1 for none
  } cases[] = {
      {"window menu before help", {{ID_FILE_NEW}, {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}, {ID_APP_ABOUT}}, 1},
      {"no window commands", {{ID_FILE_NEW}, {ID_APP_ABOUT}}, -1},
      {"window command not first", {{ID_FILE_NEW, ID_WINDOW_NEW}, {ID_APP_ABOUT}}, 0},
  };
  for (const Case& c : cases) {
    HMENU hBar = ::CreateMenu();
    std::vector<HMENU> subs;
    for (const auto& items : c.popups) {
      HMENU hSub = ::CreatePopupMenu();
      for (UINT id : items) ::AppendMenuA(hSub, MF_STRING, id, "item");
      ::AppendMenuA(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), "popup");
      subs.push_back(hSub);
    }
    HMENU expected = c.windowMenu < 0 ? nullptr : subs[static_cast<size_t>(c.windowMenu)];
    EXPECT_EQ(Main()->GetWindowMenuPopup(hBar), expected) << c.name;
    ::DestroyMenu(hBar);
  }
}

TEST_F(FrameworkTest, StatusBarToggleFollowsTheBarsStyleAndCommandsFromTheBarReachTheFrame) {
  CMainFrame* pMain = Main();
  CStatusBar& bar = pMain->m_wndStatusBar;
  auto barStyleVisible = [&] { return (bar.GetStyle() & WS_VISIBLE) != 0; };
  auto clientBottom = [&] {
    CRect rc;
    ::GetWindowRect(pMain->m_hWndMDIClient, &rc);
    pMain->ScreenToClient(&rc);
    return rc.bottom;
  };
  CRect frameClient;
  pMain->GetClientRect(&frameClient);
  ASSERT_TRUE(barStyleVisible());
  int withBar = clientBottom();
  EXPECT_LT(withBar, frameClient.bottom);

  // While the frame is hidden no bar shows, yet the command hides a bar
  // whose style is visible, and the layout follows the style.
  pMain->ShowWindow(SW_HIDE);
  // Sent to the bar: it passes the command on to its frame.
  bar.SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  EXPECT_FALSE(barStyleVisible());
  EXPECT_EQ(clientBottom(), frameClient.bottom);
  pMain->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  EXPECT_TRUE(barStyleVisible());
  EXPECT_EQ(clientBottom(), withBar);
  pMain->ShowWindow(SW_SHOW);
  fx.RunApp();
  EXPECT_TRUE(bar.IsWindowVisible());
}

TEST_F(FrameworkTest, SplitterBarFollowsARealDragUnlessLocked) {
  CDocument* pDoc = app.m_pSplitTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  auto* pFrame = static_cast<CSplitFrame*>(Views(pDoc)[0]->GetParentFrame());
  CLockSplit& split = pFrame->m_wndSplit;
  pFrame->MDIMaximize();
  fx.RunApp();
  struct Case {
    BOOL locked;
    int expected;  // the first column's width after dragging the bar 60 to the right
  } cases[] = {{TRUE, 100}, {FALSE, 160}, {TRUE, 160}};
  for (const Case& c : cases) {
    fx.AdvanceApp(1000);  // apart, so two presses at one spot are no double click
    split.m_bLocked = c.locked;
    int before, cxMin;
    split.GetColumnInfo(0, before, cxMin);
    fx.Drag(split.m_hWnd, CPoint(before + 3, 50), CPoint(before + 63, 50));
    int after;
    split.GetColumnInfo(0, after, cxMin);
    EXPECT_EQ(after, c.expected) << "locked " << c.locked;
    EXPECT_FALSE(split.IsTracking());
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

}  // namespace
