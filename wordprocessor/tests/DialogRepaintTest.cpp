// What the document window shows after a dialog of the Format and Tools
// menus closes: the selection the student made is still highlighted on the
// screen (a picture check against a full repaint), and typing goes on at
// the selection.
#include <string>
#include <vector>

#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

class DialogRepaintTest : public WordProcessorTest {
 protected:
  // The control's pixels as they are on the screen now.
  std::vector<COLORREF> Shown(CWnd* pView) {
    CRect rc;
    pView->GetClientRect(&rc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rc.Height(); y += 2)
      for (int x = 0; x < rc.Width(); x += 2) pixels.push_back(fx.Pixel(pView->m_hWnd, x, y));
    return pixels;
  }
  // The same after the whole control has been painted afresh.
  std::vector<COLORREF> Repainted(CWnd* pView) {
    pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    fx.RunApp();
    return Shown(pView);
  }
  static size_t Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    size_t n = a.size() != b.size() ? 1 : 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  }
};

TEST_F(DialogRepaintTest, TheSelectionStaysHighlightedAfterADialogCloses) {
  CVskPgView* pView = OpenNew();
  ASSERT_NE(pView, nullptr);
  Type(pView, "The lake was cold and clear.\rWe swam every morning before breakfast.");
  const struct {
    const char* name;
    UINT nCommand;
    int nTemplate;
    int nButton;
  } cases[] = {
      {"paragraph-ok", ID_PARAGRAPH_FORMAT, IDD_PARAGRAPH_FORMAT, IDOK},
      {"paragraph-cancel", ID_PARAGRAPH_FORMAT, IDD_PARAGRAPH_FORMAT, IDCANCEL},
      {"find-cancel", ID_EDIT_FIND, 0, IDCANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(pView, 4, 18);  // "lake was cold "
    fx.RunApp();
    const std::vector<COLORREF> before = Shown(pView);
    kestrane_testing::Scripting::Dialog dialog;
    dialog.templateId = c.nTemplate;
    dialog.button = c.nButton;
    script.ExpectDialog(dialog);
    Command(pView, c.nCommand);
    fx.RunApp();
    EXPECT_TRUE(script.unexpected().empty());
    fx.SavePicture(Main()->m_hWnd, std::string("wordprocessor/selection-after-") + c.name + ".png");
    const std::vector<COLORREF> shown = Shown(pView);
    EXPECT_EQ(Differing(before, shown), 0u) << "the window does not show what it showed before the dialog";
    EXPECT_EQ(Differing(shown, Repainted(pView)), 0u) << "a full repaint shows something else (the highlight)";
    EXPECT_EQ(Sel(pView).start, 4);
    EXPECT_EQ(Sel(pView).end, 18);
  }
  // Typing replaces the selection.
  Type(pView, "sea ");
  EXPECT_EQ(Text(pView).substr(0, 18), "The sea and clear.");
}

}  // namespace
