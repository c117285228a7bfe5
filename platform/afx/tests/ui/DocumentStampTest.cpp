// A document's save over a file someone else changed since the document
// read or last saved it: the question naming the file, No leaving the other
// writer's file byte for byte and the document changed, Yes writing ours;
// no question for a file nobody else touched, nor for the document's own
// later saves; and the same question from the close's save.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/win32/kernel/drives.h"

namespace {

// A document whose content is its file's bytes, as they are.
class CStampTestDoc : public CDocument {
 public:
  std::string m_bytes;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
      return;
    }
    m_bytes.clear();
    char buffer[256];
    for (UINT n; (n = ar.Read(buffer, sizeof buffer)) != 0;) m_bytes.append(buffer, n);
  }
};

std::string ReadStampHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteStampHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DocumentStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx.Start(&app));
    folder = std::filesystem::absolute(std::string("afx_document_stamp_") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    host = folder / "NOTICE.TXT";
    char buf[MAX_PATH];
    ASSERT_GT(KernelHostPathToWindows(host.string().c_str(), buf, sizeof buf), 0u);
    path = buf;
  }
  void TearDown() override { fx.CloseAll(); }
  // The document opened as the template opens it, then changed by typing.
  void OpenAndChange(CStampTestDoc& doc, const std::string& typed) {
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    doc.SetPathName(path.c_str(), FALSE);
    doc.m_bytes += typed;
    doc.SetModifiedFlag(TRUE);
  }
  std::string Question() const {
    std::string text = kAfxFileChangedOnDiskFormat;
    text.replace(text.find("%1"), 2, path);
    return text;
  }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  std::filesystem::path folder, host;
  std::string path;
};

TEST_F(DocumentStampTest, ASaveOverAFileChangedBehindTheDocumentAsksFirst) {
  // The other writer's change, as another station makes it: a longer or
  // shorter file, or one of the same size written later (its time moved on
  // by hand: the file system's clock may not have ticked in between).
  const struct {
    const char* name;
    const char* theirs;  // empty: nobody else wrote
    bool sameSizeLater;
  } cases[] = {
      {"untouched", "", false},
      {"longer", "Their notice, longer than before.", false},
      {"shorter", "Short", false},
      {"same size, written later", "Old notice.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStampHostFile(host, "old notice.");
    CStampTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    OpenAndChange(doc, " Ours.");
    const bool changed = *c.theirs != '\0';
    if (changed) {
      const auto before = std::filesystem::last_write_time(host);
      WriteStampHostFile(host, c.theirs);
      if (c.sameSizeLater) std::filesystem::last_write_time(host, before + std::chrono::seconds(5));
    }
    const size_t shown = fx.ShownBoxes().size();
    if (changed) {
      // No: nothing written, the document still changed; the next save asks
      // again.
      fx.AnswerMessageBoxes({IDNO});
      EXPECT_FALSE(doc.DoFileSave());
      ASSERT_EQ(fx.ShownBoxes().size(), shown + 1);
      EXPECT_EQ(fx.ShownBoxes().back().text, Question());
      EXPECT_EQ(ReadStampHostFile(host), c.theirs);
      EXPECT_TRUE(doc.IsModified());
      fx.AnswerMessageBoxes({IDYES});
    }
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_EQ(fx.ShownBoxes().size(), shown + (changed ? 2 : 0));
    EXPECT_EQ(ReadStampHostFile(host), "old notice. Ours.");
    EXPECT_FALSE(doc.IsModified());
    // The document's own save is its new stamp: the next saves ask nothing.
    for (const char* more : {" Again.", "!"}) {
      doc.m_bytes += more;
      doc.SetModifiedFlag(TRUE);
      EXPECT_TRUE(doc.DoFileSave());
    }
    EXPECT_EQ(fx.ShownBoxes().size(), shown + (changed ? 2 : 0));
    EXPECT_EQ(ReadStampHostFile(host), "old notice. Ours. Again.!");
  }
}

TEST_F(DocumentStampTest, TheClosesSaveAsksTooAndNoKeepsTheDocumentOpen) {
  WriteStampHostFile(host, "old notice.");
  CStampTestDoc doc;
  doc.m_bAutoDelete = FALSE;
  OpenAndChange(doc, " Ours.");
  WriteStampHostFile(host, "Theirs, written while ours was open.");
  const size_t shown = fx.ShownBoxes().size();
  // Save changes? Yes; then No at the changed file: the close stops.
  fx.AnswerMessageBoxes({IDYES, IDNO});
  EXPECT_FALSE(doc.SaveModified());
  ASSERT_EQ(fx.ShownBoxes().size(), shown + 2);
  EXPECT_EQ(fx.ShownBoxes().back().text, Question());
  EXPECT_EQ(ReadStampHostFile(host), "Theirs, written while ours was open.");
  EXPECT_TRUE(doc.IsModified());
  // Closing again asks again; Yes both times writes ours.
  fx.AnswerMessageBoxes({IDYES, IDYES});
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(fx.ShownBoxes().size(), shown + 4);
  EXPECT_EQ(ReadStampHostFile(host), "old notice. Ours.");
}

TEST_F(DocumentStampTest, TwoDocumentsOnOneFileNeverLoseTheFirstSaveSilently) {
  // Two stations' documents on one shared file: the first save goes
  // through; the second asks, and No keeps the first station's text.
  WriteStampHostFile(host, "old notice.");
  CStampTestDoc first, second;
  first.m_bAutoDelete = second.m_bAutoDelete = FALSE;
  OpenAndChange(first, " First station's news.");
  OpenAndChange(second, " Second's.");
  const size_t shown = fx.ShownBoxes().size();
  EXPECT_TRUE(first.DoFileSave());
  EXPECT_EQ(fx.ShownBoxes().size(), shown);
  fx.AnswerMessageBoxes({IDNO});
  EXPECT_FALSE(second.DoFileSave());
  EXPECT_EQ(fx.ShownBoxes().size(), shown + 1);
  EXPECT_EQ(ReadStampHostFile(host), "old notice. First station's news.");
}


TEST_F(DocumentStampTest, ADocumentGivenItsPathNotesTheFileAsItStandsThen) {
  // A new document given the path of a file not there yet (a stage's file
  // before its first save), or of one that its view reads itself: another
  // station's file made or changed after that is asked about; one nobody
  // touched is written without a word. No is told apart from a failure.
  const struct {
    const char* name;
    const char* before;  // nullptr: no file yet
    const char* theirs;  // nullptr: nobody else wrote
  } cases[] = {
      {"no file, none made", nullptr, nullptr},
      {"no file, one made meanwhile", nullptr, "Their notice, made meanwhile."},
      {"a file, untouched", "old notice.", nullptr},
      {"a file, changed meanwhile", "old notice.", "Their notice, changed meanwhile."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(host);
    if (c.before != nullptr) WriteStampHostFile(host, c.before);
    CStampTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetPathName(path.c_str(), FALSE);
    doc.m_bytes = "Ours.";
    doc.SetModifiedFlag(TRUE);
    if (c.theirs != nullptr) WriteStampHostFile(host, c.theirs);
    EXPECT_EQ(doc.IsFileChangedSinceNoted(path.c_str()) != FALSE, c.theirs != nullptr);
    const size_t shown = fx.ShownBoxes().size();
    fx.AnswerMessageBoxes({IDNO});
    const BOOL bSaved = doc.OnSaveDocument(path.c_str());
    EXPECT_EQ(bSaved != FALSE, c.theirs == nullptr);
    EXPECT_EQ(doc.TakeOverwriteDeclined() != FALSE, c.theirs == nullptr ? false : true);
    EXPECT_FALSE(doc.TakeOverwriteDeclined()) << "taking the answer clears it";
    EXPECT_EQ(fx.ShownBoxes().size(), shown + (c.theirs != nullptr ? 1 : 0));
    EXPECT_EQ(ReadStampHostFile(host), c.theirs != nullptr ? c.theirs : "Ours.");
  }
}

TEST_F(DocumentStampTest, TheBoxAfterNoSaysTheirVersionStaysAndEnterGoesBack) {
  for (const int answer : {IDNO, IDYES}) {
    const size_t shown = fx.ShownBoxes().size();
    fx.AnswerMessageBoxes({answer});
    EXPECT_EQ(CDocument::AskCloseKeepingTheirs(path.c_str()) != FALSE, answer == IDYES);
    ASSERT_EQ(fx.ShownBoxes().size(), shown + 1);
    std::string text = kAfxKeptTheirVersionFormat;
    text.replace(text.find("%1"), 2, path);
    EXPECT_EQ(fx.ShownBoxes().back().text, text);
    EXPECT_EQ(fx.ShownBoxes().back().type & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON2));
  }
}

}  // namespace
