// What a new user meets in the word processor when working it with the
// mouse and the file dialogs as they come: the Paragraph Format choices
// clicked with the mouse, a copy saved under a name typed without an
// extension, and a font chosen at the caret before typing.
#include <cstring>

#include "resources/resource.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

class UserWalkTest : public WordProcessorTest {};

POINT MiddleOf(HWND h) {
  RECT rc{};
  ::GetClientRect(h, &rc);
  return POINT{rc.right / 2, rc.bottom / 2};
}

TEST_F(UserWalkTest, ParagraphFormatChoicesAreClickedWithTheMouse) {
  CVskPgView* pView = OpenNew();
  ASSERT_NE(pView, nullptr);
  Type(pView, "A title\rThe body of the essay.");
  Select(pView, 0, 0);
  // The radio buttons lie inside their group boxes: a click on each must
  // reach the button, not the box drawn around it.
  kestrane_testing::Scripting::Dialog paragraph;
  paragraph.templateId = IDD_PARAGRAPH_FORMAT;
  paragraph.steps = {
      [](HWND dlg) { kestrane_testing::Scripting::Click(::GetDlgItem(dlg, IDC_PARA_CENTER), MiddleOf(::GetDlgItem(dlg, IDC_PARA_CENTER))); },
      [](HWND dlg) { kestrane_testing::Scripting::Click(::GetDlgItem(dlg, IDC_PARA_SINGLE), MiddleOf(::GetDlgItem(dlg, IDC_PARA_SINGLE))); },
      [this](HWND dlg) {
        EXPECT_EQ(::IsDlgButtonChecked(dlg, IDC_PARA_CENTER), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(dlg, IDC_PARA_LEFT), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(dlg, IDC_PARA_SINGLE), BST_CHECKED);
        fx.SavePicture(dlg, "wordprocessor/paragraph-format-clicked.png");
      }};
  script.ExpectDialog(paragraph);
  Command(pView, ID_PARAGRAPH_FORMAT);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(CRichText::GetJustification(pView->m_hWnd), 1);
  EXPECT_EQ(CRichText::GetSpacing(pView->m_hWnd), 0);
}

TEST_F(UserWalkTest, ACopySavedUnderABareNameIsAWordProcessingFile) {
  CVskPgView* pView = OpenNew();
  ASSERT_NE(pView, nullptr);
  Type(pView, "My essay");
  Select(pView, 3, 8);
  pView->SendMessage(RTM_TOGGLE_STYLES, 1, 1);  // "essay" in bold

  // The name typed as a user types it, the Word Processing type left chosen.
  script.AnswerFileDialog(UserFolder() + "ESSAY1", 1);
  Command(pView, ID_FILE_SAVE_AS);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(HostExists(UserFolder() + "ESSAY1")) << "written without an extension, as plain text";
  ASSERT_TRUE(HostExists(UserFolder() + "ESSAY1.PGF"));
  EXPECT_NE(ReadHost(UserFolder() + "ESSAY1.PGF"), "My essay") << "the formats were lost";
  EXPECT_STREQ(pView->GetDocument()->GetPathName(), (UserFolder() + "ESSAY1.PGF").c_str());

  // The copy opens again with its bold word.
  CVskPgView* pCopy = OpenWith(app->m_pWordProcessorTemplate, UserFolder() + "ESSAY1.PGF");
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(Text(pCopy), "My essay");
  Select(pCopy, 3, 8);
  uint32_t uniform = 0;
  EXPECT_EQ(pCopy->SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform)) & 1, 1);
}

// A name too long for a path is not taken silently: the user is told and
// the dialog comes back for another name.
TEST_F(UserWalkTest, ASaveAsNameTooLongForAPathIsExplainedAndAskedAgain) {
  CVskPgView* pView = OpenNew();
  ASSERT_NE(pView, nullptr);
  Type(pView, "My essay");
  const size_t boxes = fx.ShownBoxes().size();
  script.AnswerFileDialog(UserFolder() + std::string(250, 'n'), 1);
  script.AnswerFileDialog(UserFolder() + "SHORT", 1);
  Command(pView, ID_FILE_SAVE_AS);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, kNameTooLong);
  EXPECT_TRUE(HostExists(UserFolder() + "SHORT.PGF"));
  EXPECT_STREQ(pView->GetDocument()->GetPathName(), (UserFolder() + "SHORT.PGF").c_str());
}

TEST_F(UserWalkTest, AFontChosenAtTheCaretIsTheFontOfWhatIsTypedNext) {
  CVskPgView* pView = OpenNew();
  ASSERT_NE(pView, nullptr);
  Type(pView, "Plain words.");
  const int end = static_cast<int>(Text(pView).size());
  Select(pView, end, end);
  LOGFONTA lf{};
  std::strcpy(lf.lfFaceName, "Times New Roman");
  {
    CClientDC dc(pView);
    lf.lfHeight = -::MulDiv(14, dc.GetDeviceCaps(LOGPIXELSY), 72);
  }
  lf.lfWeight = 700;
  script.AnswerFontDialog(lf);
  Command(pView, ID_FORMAT_FONT);
  EXPECT_TRUE(script.unexpected().empty());
  Type(pView, " Bold words");
  ASSERT_EQ(Text(pView), "Plain words. Bold words");

  Select(pView, end + 1, end + 11);
  uint32_t uniform = 0;
  const LRESULT bits = pView->SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform));
  EXPECT_EQ(bits & uniform & 1, 1) << "the typed words are not bold";
  EXPECT_EQ(pView->SendMessage(RTM_GET_TEXT_SIZE), -lf.lfHeight);
  LOGFONTA typed{};
  pView->SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&typed));
  EXPECT_STREQ(typed.lfFaceName, "Times New Roman");
  // The words typed before keep their font.
  Select(pView, 0, 5);
  pView->SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform));
  LOGFONTA plain{};
  pView->SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&plain));
  EXPECT_STREQ(plain.lfFaceName, "Arial");
  Select(pView, end + 1, end + 1);
  fx.SavePicture(pView->GetParentFrame()->m_hWnd, "wordprocessor/font-at-caret.png");
}

}  // namespace
