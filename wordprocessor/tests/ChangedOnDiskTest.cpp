// Two stations with one shared document open, standing in as two windows of
// one program: the class announcement saved by one and then by the other,
// and a word-processor document changed on disk while open. A save over a
// file someone else changed asks first (No keeps their file byte for byte),
// a file nobody touched saves without a word, and closing a changed window
// asks the same before its save.
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

class ChangedOnDiskTest : public WordProcessorTest {
 protected:
  std::string ChangedQuestion(const std::string& path) const {
    std::string text = kAfxFileChangedOnDiskFormat;
    text.replace(text.find("%1"), 2, path);
    return text;
  }
  std::string KeptTheirsBox(const std::string& path) const {
    std::string text = kAfxKeptTheirVersionFormat;
    text.replace(text.find("%1"), 2, path);
    return text;
  }
};

TEST_F(ChangedOnDiskTest, TheSecondStationsAnnouncementNeverSilentlyReplacesTheFirsts) {
  const std::string path = UserFolder() + "ANNOUNCE.PGF";
  WriteHost(path, NativeDocumentBytes("Old news."));
  CVskPgView* pFirst = OpenAdjunct(CADJPageDoc::kPostAnnouncement, path);
  CVskPgView* pSecond = OpenAdjunct(CADJPageDoc::kPostAnnouncement, path);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  ASSERT_NE(pFirst->GetDocument(), pSecond->GetDocument());

  const size_t before = fx.ShownBoxes().size();
  Type(pFirst, "Drafts are due on Friday at noon. ");
  Command(pFirst, ID_FILE_SAVE);
  EXPECT_TRUE(BoxesSince(before).empty());
  const std::string firsts = ReadHost(path);
  ASSERT_NE(firsts.find("Drafts are due on Friday at noon."), std::string::npos);

  // No: the first station's announcement stays byte for byte.
  Type(pSecond, "No class. ");
  fx.AnswerMessageBoxes({IDNO});
  Command(pSecond, ID_FILE_SAVE);
  ASSERT_EQ(BoxesSince(before), std::vector<std::string>{ChangedQuestion(path)});
  EXPECT_EQ(ReadHost(path), firsts);

  // Save anyway writes the second's; its own next save asks nothing.
  fx.AnswerMessageBoxes({IDYES});
  Command(pSecond, ID_FILE_SAVE);
  EXPECT_NE(ReadHost(path).find("No class."), std::string::npos);
  EXPECT_EQ(ReadHost(path).find("Drafts are due"), std::string::npos);
  Type(pSecond, "Really. ");
  Command(pSecond, ID_FILE_SAVE);
  EXPECT_EQ(BoxesSince(before).size(), 2u);
  EXPECT_NE(ReadHost(path).find("Really."), std::string::npos);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(ChangedOnDiskTest, ClosingAWindowWhoseFileChangedAsksBeforeItsSave) {
  // The word processor asks whether to save first; the announcement saves
  // on close without asking. No at the changed file then asks whether to
  // close without saving.
  const std::string path = UserFolder() + "SHARED.PGF";
  const struct {
    const char* name;
    bool announcement;
    std::vector<int> answers;
    bool closes;
    bool oursWritten;
  } cases[] = {
      {"word processor: keep theirs, stay open", false, {IDYES, IDNO, IDNO}, false, false},
      {"word processor: keep theirs, close", false, {IDYES, IDNO, IDYES}, true, false},
      {"word processor: save anyway", false, {IDYES, IDYES}, true, true},
      {"announcement: keep theirs, stay open", true, {IDNO, IDNO}, false, false},
      {"announcement: keep theirs, close", true, {IDNO, IDYES}, true, false},
      {"announcement: save anyway", true, {IDYES}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHost(path, NativeDocumentBytes("Old text."));
    CVskPgView* pView = c.announcement ? OpenAdjunct(CADJPageDoc::kPostAnnouncement, path)
                                       : OpenWith(app->m_pWordProcessorTemplate, path);
    ASSERT_NE(pView, nullptr);
    Type(pView, "Ours. ");
    const std::string theirs = NativeDocumentBytes("Theirs, saved by another station meanwhile.");
    WriteHost(path, theirs);
    const size_t before = fx.ShownBoxes().size();
    fx.AnswerMessageBoxes(c.answers);
    CFrameWnd* pFrame = pView->GetParentFrame();
    EXPECT_EQ(CloseFrame(pFrame), c.closes);
    const std::vector<std::string> shown = BoxesSince(before);
    ASSERT_EQ(shown.size(), c.answers.size());
    EXPECT_EQ(shown[c.announcement ? 0 : 1], ChangedQuestion(path));
    if (!c.oursWritten) {
      // The box after No says what happened; Enter goes back to the text.
      EXPECT_EQ(fx.ShownBoxes().back().text, KeptTheirsBox(path));
      EXPECT_EQ(fx.ShownBoxes().back().type & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON2));
    }
    if (c.oursWritten) {
      EXPECT_NE(ReadHost(path).find("Ours."), std::string::npos);
      EXPECT_EQ(ReadHost(path).find("Theirs"), std::string::npos);
    } else {
      EXPECT_EQ(ReadHost(path), theirs);
    }
    if (!c.closes) {
      // Still open and changed: the next close asks again; closed now
      // without saving.
      fx.AnswerMessageBoxes(c.announcement ? std::vector<int>{IDNO, IDYES} : std::vector<int>{IDNO});
      EXPECT_TRUE(CloseFrame(pFrame));
      EXPECT_EQ(ReadHost(path), theirs);
    }
    EXPECT_TRUE(script.unexpected().empty());
  }

  // Leaving the program saves the announcement the same way: No, then
  // close without saving, lets the program go and keeps their file.
  WriteHost(path, NativeDocumentBytes("Old text."));
  CVskPgView* pView = OpenAdjunct(CADJPageDoc::kPostAnnouncement, path);
  ASSERT_NE(pView, nullptr);
  Type(pView, "Ours. ");
  const std::string theirs = NativeDocumentBytes("Theirs again, saved meanwhile.");
  WriteHost(path, theirs);
  const size_t before = fx.ShownBoxes().size();
  fx.AnswerMessageBoxes({IDNO, IDYES});
  EXPECT_TRUE(app->SaveAllModified());
  const std::vector<std::string> shown = BoxesSince(before);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], ChangedQuestion(path));
  EXPECT_EQ(ReadHost(path), theirs);
  fx.AnswerMessageBoxes({IDNO, IDYES});
  EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
}

}  // namespace
