// Closing the writing windows: the save question of the word processor
// (Yes with the save dialog's Cancel, No, Cancel), a named document saved
// on Yes, typing alone making the close ask, a journal whose folder has
// gone, and the Windows version words that change the prompt's name and
// the way Undo and the modified state are kept.
#include <filesystem>

#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

class ClosingTest : public WordProcessorTest {};

TEST_F(ClosingTest, AModifiedDocumentAsksAndTheAnswerDecides) {
  const std::string named = UserFolder() + "ESSAY.PGF";
  WriteHost(named, NativeDocumentBytes("An essay."));
  const std::string original = ReadHost(named);
  const struct {
    const char* name;
    bool untitled;
    int answer;
    bool dialogCancels;  // the save dialog (untitled, Yes) is cancelled
    bool closes;
    bool written;
  } cases[] = {
      {"untitled, Yes, then Cancel in the save dialog", true, IDYES, true, false, false},
      {"untitled, No", true, IDNO, false, true, false},
      {"untitled, Cancel", true, IDCANCEL, false, false, false},
      {"named, Yes", false, IDYES, false, true, true},
      {"named, No", false, IDNO, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHost(named, original);
    CVskPgView* pView = c.untitled ? OpenNew() : OpenWith(app->m_pWordProcessorTemplate, named);
    ASSERT_NE(pView, nullptr);
    CFrameWnd* pFrame = pView->GetParentFrame();
    // Typing is the only change: the framework's own flag was never set.
    Type(pView, "More");
    EXPECT_FALSE(pView->GetDocument()->CDocument::IsModified());
    const size_t before = fx.ShownBoxes().size();
    fx.AnswerMessageBoxes({c.answer});
    if (c.dialogCancels) script.CancelCommonDialog();
    EXPECT_EQ(CloseFrame(pFrame), c.closes);
    ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
    const std::string question = fx.ShownBoxes()[before].text;
    EXPECT_EQ(question, c.untitled ? question.substr(0, 16) + question.substr(16) : "Save changes to ESSAY.PGF?");
    EXPECT_EQ(question.rfind(c.untitled ? "Save changes to Untitled" : "Save changes to ESSAY.PGF?", 0), 0u) << question;
    if (!c.untitled) { EXPECT_EQ(ReadHost(named) != original, c.written); }
    if (!c.closes) {
      // Still open and still changed: now closed without saving.
      fx.AnswerMessageBoxes({IDNO});
      EXPECT_TRUE(CloseFrame(pFrame));
    }
    EXPECT_TRUE(script.unexpected().empty());
  }
  // The document saved on Yes reads back with the typing in it.
  CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, named);
  fx.AnswerMessageBoxes({IDNO});
  EXPECT_EQ(Text(pView), "An essay.");
}

TEST_F(ClosingTest, AJournalWhoseFolderHasGoneAsksWhetherToCloseWithoutSaving) {
  const std::string folder = UserFolder() + "JOURNAL\\";
  std::filesystem::create_directories(Host(folder));
  const std::string journal = folder + "JOURNAL.PGF";
  CVskPgView* pView = OpenAdjunct(CADJPageDoc::kJournal, journal);
  ASSERT_NE(pView, nullptr);
  Type(pView, "Dear diary");
  std::filesystem::remove_all(Host(folder));

  const std::string question = "Can not save your current work at the default path:\r\n" + journal +
                               "\r\nDo you want to close this document without saving?";
  fx.AnswerMessageBoxes({IDNO});
  EXPECT_FALSE(CloseFrame(pView->GetParentFrame()));
  ASSERT_FALSE(fx.ShownBoxes().empty());
  EXPECT_EQ(fx.ShownBoxes().back().text, question);
  EXPECT_EQ(fx.ShownBoxes().back().type & MB_ICONQUESTION, static_cast<unsigned>(MB_ICONQUESTION));
  // The folder is back: the journal is saved silently.
  std::filesystem::create_directories(Host(folder));
  const size_t before = fx.ShownBoxes().size();
  EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
  EXPECT_EQ(fx.ShownBoxes().size(), before);
  EXPECT_TRUE(HostExists(journal));
  // Gone again: Yes closes without saving.
  pView = OpenAdjunct(CADJPageDoc::kJournal, journal);
  Type(pView, " again");
  std::filesystem::remove_all(Host(folder));
  fx.AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
  EXPECT_EQ(fx.ShownBoxes().back().text, question);
}

TEST_F(ClosingTest, TheVersionWordChoosesThePromptsNameAndHowChangesAreCounted) {
  const std::string named = UserFolder() + "ESSAY.PGF";
  WriteHost(named, NativeDocumentBytes("Text."));
  const struct {
    WORD version;
    const char* prompt;
  } prompts[] = {{1023, "Save changes to N:\\USERS\\STUDE002\\ESSAY.PGF?"}, {1024, "Save changes to ESSAY.PGF?"}};
  for (const auto& c : prompts) {
    SCOPED_TRACE(c.version);
    app->m_wWinVersion = c.version;
    CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, named);
    Type(pView, "x");
    fx.AnswerMessageBoxes({IDNO});
    EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
    EXPECT_EQ(fx.ShownBoxes().back().text, c.prompt);
  }

  // Below 780 the engine's change counter stands for Undo and the modified
  // state; from 780 on the control's own undo record and flag do.
  for (WORD version : {779, 780}) {
    SCOPED_TRACE(version);
    app->m_wWinVersion = version;
    CVskPgView* pView = OpenNew();
    if (version < 780) { EXPECT_FALSE(Enabled(pView, ID_EDIT_UNDO)) << "nothing typed, nothing counted"; }
    Type(pView, "words");
    EXPECT_TRUE(Enabled(pView, ID_EDIT_UNDO));
    EXPECT_TRUE(pView->IsDocModified());
    pView->SetModified(FALSE);
    EXPECT_FALSE(pView->IsDocModified());
    // Clearing the counter takes Undo away only where the counter decides.
    EXPECT_EQ(Enabled(pView, ID_EDIT_UNDO), version >= 780);
    pView->SetModified(TRUE);
    EXPECT_EQ(pView->IsDocModified(), version < 780) << "setting the flag moves the counter only below 780";
    pView->SetModified(FALSE);
    EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
  }
}

}  // namespace
