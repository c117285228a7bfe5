// The example screens: where every statement button stands, with which face
// and caption, for the eight assignments and the media center's four kinds
// of model paper; and a walk of the firsthand biography's Example stage on
// the demo course (a statement's passage and blue note, the checked one
// chosen again changing nothing, hint, title and help).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lessons/ExampleView.h"
#include "wordprocessor/TextPane.h"
#include "lessons/StageProtocol.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/win32/help/recorder.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/DibButton.h"
#include "app/MainFrame.h"
#include "base/windows/ShellWindowMessages.h"
#include "textengine/textcontrol.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

class ExampleWalkTest : public LessonTest {
 protected:
  fs::path LessonPage(const std::string& name) const {
    return fs::path(demo.top()) / "cd/KESTRANE/RESOURCE/LESSONS/TEXT/FIRSTBIO" / name;
  }
  // Each statement button the screen shows: its top, height and caption.
  struct Shown {
    int y, height;
    std::string caption;
    bool operator==(const Shown&) const = default;
  };
  static std::vector<Shown> ShownButtons(CView* pView, ExampleStatements* pParts) {
    std::vector<Shown> shown;
    for (int i = 0; i < kMaxStatements; ++i) {
      CWnd* pButton = pView->GetDlgItem(static_cast<int>(EXAMPLE_STATEMENT_BUTTONS[i]));
      if (pButton == nullptr || !pButton->IsWindowVisible()) continue;
      CRect rc;
      pButton->GetWindowRect(&rc);
      pView->ScreenToClient(&rc);
      EXPECT_EQ(rc.left, 271) << "button " << i + 1;
      EXPECT_TRUE(pButton->IsWindowEnabled()) << "button " << i + 1;
      shown.push_back({rc.top, rc.Height(), std::string(pParts->m_abtnStatement[i].m_strCaption)});
    }
    return shown;
  }
  static std::vector<Shown> Expected(const std::vector<int>& ys, const char* faces, UINT nFirstString) {
    std::vector<Shown> expected;
    for (size_t i = 0; i < ys.size(); ++i) {
      const int height = faces[i] == 'X' ? 63 : faces[i] == 'T' ? 48 : faces[i] == 'S' ? 17 : 33;
      CString caption;
      caption.LoadString(nFirstString + static_cast<UINT>(i));
      expected.push_back({ys[i], height, std::string(caption)});
    }
    return expected;
  }
  static COLORREF TextColour(CTextPane& pane) {
    SelectionPair sel{0, 1};
    pane.SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&sel));
    return static_cast<COLORREF>(pane.SendMessage(RTM_GET_TEXT_COLOR, 0, 0));
  }
};

// The faces and places of the statement buttons by assignment and by kind
// of example; a caption the face of its row cannot hold in the program's
// fonts has the next taller face (X: the tallest, 63 pixels), and the
// buttons below it move down.
TEST_F(ExampleWalkTest, StatementButtonsStandByAssignmentAndByKindOfExample) {
  OpenAssignment(1);
  const struct {
    int nAssignment;
    const char* faces;
    std::vector<int> ys;
    UINT nFirstString;
  } assignments[] = {
      {1, "TTNNN", {95, 145, 195, 230, 265}, IDS_EXAMPLE_TEXT_FIRST_BIOGRAPHY},
      {2, "NTTSNN", {95, 129, 178, 227, 245, 279}, IDS_EXAMPLE_TEXT_OBSERVATION},
      {3, "NXNNN", {95, 130, 195, 230, 265}, IDS_EXAMPLE_TEXT_AUTOBIOGRAPHY},
      {4, "NNTNT", {95, 130, 165, 215, 250}, IDS_EXAMPLE_TEXT_STORY},
      {5, "NNNN", {95, 134, 173, 212}, IDS_EXAMPLE_TEXT_CAUSE_EFFECT},
      {6, "XNNN", {95, 164, 203, 242}, IDS_EXAMPLE_TEXT_REPORT},
      {7, "NNNNN", {95, 130, 165, 200, 235}, IDS_EXAMPLE_TEXT_EVALUATION},
      {8, "NNNNNN", {95, 129, 163, 197, 231, 265}, IDS_EXAMPLE_TEXT_PROBLEM_SOLUTION},
  };
  for (const auto& a : assignments) {
    SCOPED_TRACE("assignment " + std::to_string(a.nAssignment));
    app->m_nCurrentAssignment = a.nAssignment;
    SetupAssignmentContext(a.nAssignment, app->Roots(), Main()->GetUserFolder());
    auto* pView = dynamic_cast<CExampleView*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CExampleView), 1, 4));
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(ShownButtons(pView, pView), Expected(a.ys, a.faces, a.nFirstString));
    EXPECT_EQ(pView->CheckedStatement(), 0) << "none checked at first";
    ActiveChild()->SendMessage(WM_CLOSE);
    fx.RunApp();
  }
  const struct {
    int nType;
    const char* faces;
    std::vector<int> ys;
    UINT nFirstString;
    const char* paper;
  } kinds[] = {
      {1, "TTNNN", {95, 145, 195, 230, 265}, IDS_EXAMPLE_TEXT_FIRST_BIOGRAPHY, "FBMCEXT.PGF"},
      {2, "XNNN", {95, 160, 195, 230}, IDS_EXAMPLE_TEXT_AUTOBIOGRAPHY + 1, "AIMCEXT.PGF"},
      {3, "NNTNT", {95, 130, 165, 215, 250}, IDS_EXAMPLE_TEXT_STORY, "STMCEXT.PGF"},
      {4, "NNNN", {95, 134, 173, 212}, IDS_EXAMPLE_TEXT_CAUSE_EFFECT, "CEMCEXT.PGF"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE("kind " + std::to_string(k.nType));
    g_nExampleType = k.nType;
    g_strExamplePath = "D:\\KESTRANE\\RESOURCE\\MEDIAC\\TEXT\\";
    auto* pForm = dynamic_cast<CMCExamForm*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CMCExamForm), 0, 0));
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(ShownButtons(pForm, pForm), Expected(k.ys, k.faces, k.nFirstString));
    EXPECT_EQ(std::string(pForm->m_strExampleFile), std::string(g_strExamplePath) + k.paper);
    CString title;
    ActiveChild()->GetWindowText(title);
    EXPECT_STREQ(title, "Writing Example");
    ActiveChild()->SendMessage(WM_CLOSE);
    fx.RunApp();
  }
}

// Every statement caption of every assignment is drawn in the text font at
// 11.9 points, wrapped at words right of x = 18: each button shows, pixel
// for pixel, what that font draws there, and is tall enough to show all of
// it.
TEST_F(ExampleWalkTest, EveryStatementCaptionIsDrawnInTheTextFont) {
  OpenAssignment(1);
  int checked = 0;
  for (int nAssignment = 1; nAssignment <= 8; ++nAssignment) {
    SCOPED_TRACE("assignment " + std::to_string(nAssignment));
    app->m_nCurrentAssignment = nAssignment;
    SetupAssignmentContext(nAssignment, app->Roots(), Main()->GetUserFolder());
    auto* pView = dynamic_cast<CExampleView*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CExampleView), 1, 4));
    ASSERT_NE(pView, nullptr);
    if (nAssignment == 1) fx.SavePicture(Main()->m_hWnd, "lessons-pictures/example-statements.png");
    for (int i = 0; i < kMaxStatements; ++i) {
      CCheckBitmapButton& button = pView->m_abtnStatement[i];
      if (button.GetSafeHwnd() == nullptr || !button.IsWindowVisible()) continue;
      const CString caption = button.m_strCaption;
      CRect client;
      button.GetClientRect(&client);
      // The same caption drawn on a copy of the button's own pixels.
      CClientDC screen(&button);
      CDC dc;
      dc.CreateCompatibleDC(&screen);
      CBitmap bitmap;
      bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
      // (The handle, not a wrapper: temporary wrappers go at idle time.)
      HGDIOBJ hOldBitmap = ::SelectObject(dc.m_hDC, bitmap.m_hObject);
      button.m_bChecked = FALSE;
      button.Invalidate();
      fx.RunApp();
      for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < 18; ++x) dc.SetPixel(x, y, fx.Pixel(button.m_hWnd, x, y) & 0xFFFFFF);
      // Where the caption is, the face below it: the up face drawn alone.
      CString saved = button.m_strCaption;
      button.SetCaption("");
      button.Invalidate();
      fx.RunApp();
      for (int y = 0; y < client.Height(); ++y)
        for (int x = 18; x < client.Width(); ++x) dc.SetPixel(x, y, fx.Pixel(button.m_hWnd, x, y) & 0xFFFFFF);
      button.SetCaption(saved);
      button.Invalidate();
      fx.RunApp();
      LOGFONTA lf = Main()->m_lfText;
      lf.lfHeight = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * 11.9 / 72);
      lf.lfWidth = 0;
      lf.lfQuality = DRAFT_QUALITY;
      CFont font;
      font.CreateFontIndirect(&lf);
      CFont* pOld = dc.SelectObject(&font);
      dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
      dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
      CRect text(18, 0, client.right, client.bottom);
      dc.DrawText(caption, &text, DT_WORDBREAK | DT_NOPREFIX);
      int differ = 0;
      for (int y = 0; y < client.Height(); ++y)
        for (int x = 18; x < client.Width(); ++x)
          differ += (fx.Pixel(button.m_hWnd, x, y) & 0xFFFFFF) != (dc.GetPixel(x, y) & 0xFFFFFF);
      EXPECT_EQ(differ, 0) << caption;
      // And the whole caption shows: its lines end inside the button.
      CRect need(18, 0, client.right, 0);
      dc.DrawText(caption, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      EXPECT_LE(need.bottom, client.bottom) << "cut at the bottom: " << caption;
      dc.SelectObject(pOld);
      ::SelectObject(dc.m_hDC, hOldBitmap);
      ++checked;
    }
    ActiveChild()->SendMessage(WM_CLOSE);
    fx.RunApp();
  }
  EXPECT_GT(checked, 30);
}

TEST_F(ExampleWalkTest, ChoosingAStatementShowsItsPassageAndABlueNote) {
  InstallDemoLessons();
  OpenAssignment(1);
  auto* pView = dynamic_cast<CExampleView*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CExampleView), 1, 4));
  ASSERT_NE(pView, nullptr);
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_STREQ(title, "Introduction: Example");
  // The whole paper at first, no note.
  EXPECT_NE(std::string(EngineText(pView->m_paneTop)).find("click a statement"), std::string::npos);
  EXPECT_NE(std::string(EngineText(pView->m_paneBottom)).find("A good firsthand biography"), std::string::npos);
  const std::string paper = std::string(EngineText(pView->m_paneExcerpt));
  EXPECT_EQ(paper.rfind("Aunt Rosa's Bicycle Shop", 0), 0u) << paper;
  EXPECT_NE(paper.find("patience is a kind of strength"), std::string::npos);
  EXPECT_EQ(static_cast<int>(EngineText(pView->m_paneNote).size()), 0);
  CString expectedHint;
  expectedHint.LoadString(IDS_HINT_EXAMPLE);
  EXPECT_EQ(std::string(Main()->m_wndStatusBar.GetPaneText(0)), std::string(expectedHint));
  Picture("example-opened");

  // Statement 1, then 3: one checked at a time, each with its own pages.
  fx.Click(pView->m_abtnStatement[0].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(pView->CheckedStatement(), 1);
  EXPECT_NE(std::string(EngineText(pView->m_paneExcerpt)).find("great-aunt Rosa"), std::string::npos);
  fx.Click(pView->m_abtnStatement[2].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(pView->CheckedStatement(), 3);
  EXPECT_FALSE(pView->m_abtnStatement[0].m_bChecked);
  const std::string excerpt = std::string(EngineText(pView->m_paneExcerpt));
  EXPECT_EQ(excerpt.rfind("When I was eight", 0), 0u) << excerpt;
  EXPECT_EQ(excerpt.find("Linden Street"), std::string::npos) << "only the passage";
  const std::string note = std::string(EngineText(pView->m_paneNote));
  EXPECT_EQ(note.rfind("The bent wheel", 0), 0u) << note;
  EXPECT_EQ(TextColour(pView->m_paneNote), RGB(0, 0, 255));
  Picture("example-statement-3");

  // Choosing statement 3 again reloads nothing: its pages changed on the
  // disc since, and the panes still show what they showed.
  fs::copy_file(LessonPage("1FB-EXS1.PGF"), LessonPage("1FB-EXS3.PGF"), fs::copy_options::overwrite_existing);
  fs::copy_file(LessonPage("1FB-EXA1.PGF"), LessonPage("1FB-EXA3.PGF"), fs::copy_options::overwrite_existing);
  fx.Click(pView->m_abtnStatement[2].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(std::string(EngineText(pView->m_paneExcerpt)), excerpt);
  EXPECT_EQ(std::string(EngineText(pView->m_paneNote)), note);
  EXPECT_EQ(pView->CheckedStatement(), 3);

  // A statement whose pages are missing keeps the pages shown before.
  fs::remove(LessonPage("1FB-EXS5.PGF"));
  fs::remove(LessonPage("1FB-EXA5.PGF"));
  fx.Click(pView->m_abtnStatement[4].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(pView->CheckedStatement(), 5);
  EXPECT_EQ(std::string(EngineText(pView->m_paneExcerpt)), excerpt);

  const size_t asked = HelpRecorderRequests().size();
  pView->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  ASSERT_GT(HelpRecorderRequests().size(), asked);
  EXPECT_EQ(HelpRecorderRequests().back().data, 992u);
}

TEST_F(ExampleWalkTest, AWritingExampleOpenedAloneReportsNoStage) {
  InstallDemoLessons();
  OpenAssignment(1);
  g_nExampleType = 1;
  g_strExamplePath = "D:\\KESTRANE\\RESOURCE\\MEDIAC\\TEXT\\";
  auto* pForm = dynamic_cast<CMCExamForm*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CMCExamForm), 0, 0));
  ASSERT_NE(pForm, nullptr);
  // Its lesson pages come from the kind's lesson folder.
  EXPECT_NE(std::string(EngineText(pForm->m_paneTop)).find("click a statement"), std::string::npos);
  CString hint = "unchanged";
  EXPECT_EQ(pForm->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint)), 0);
  EXPECT_STREQ(hint, "unchanged");
  // Its frame stands on the lesson rectangle.
  CRect rc;
  pForm->GetParentFrame()->GetWindowRect(&rc);
  Main()->ScreenToClient(&rc);
  EXPECT_GE(rc.left, 165);
}

// A lesson page that is damaged or missing is named once, and its pane stays
// empty; a pane given no page at all says nothing.
TEST_F(ExampleWalkTest, ADamagedLessonPageIsNamedOnce) {
  OpenAssignment(1);
  const CString damaged = "D:\\KESTRANE\\RESOURCE\\LESSONS\\TEXT\\BROKEN.PGF";
  WriteFile(damaged, std::string("\x7f\x01not a document", 16));
  CTextPane pane;
  ASSERT_TRUE(pane.Create(WS_CHILD, CRect(0, 0, 300, 200), Main(), 4003));
  const size_t before = fx.ShownBoxes().size();
  pane.LoadFile(damaged, TRUE);
  pane.LoadFile(damaged, TRUE);
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string("Cannot read the lesson page:\r\n") + static_cast<LPCTSTR>(damaged));
  EXPECT_EQ(pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0), 0);
  const CString absent = "D:\\KESTRANE\\RESOURCE\\LESSONS\\TEXT\\ABSENT.PGF";
  pane.LoadFile(absent, TRUE);
  pane.LoadFile(absent, TRUE);
  pane.LoadFile("", TRUE);
  ASSERT_EQ(fx.ShownBoxes().size(), before + 2);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string("Cannot read the lesson page:\r\n") + static_cast<LPCTSTR>(absent));
  EXPECT_EQ(pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0), 0);
}

}  // namespace
