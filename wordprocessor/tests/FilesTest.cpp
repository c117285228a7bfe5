// Files the writing windows meet: damaged and foreign files opened as a
// table (each with its message or its import, the file's bytes unchanged
// after closing), a damaged draft that is never saved over, and targets
// that cannot be written (read-only, folder gone) that keep the old file.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public WordProcessorTest {};

// The message for a file read as text (shown), or for one that could not
// be read at all (nothing shown).
std::string NotReadable(const std::string& path, const char* format = kNotReadableFormat) {
  std::string text(std::strlen(format) + path.size() + 1, '\0');
  text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), format, path.c_str())));
  return text;
}

// The header of the record with the given key (4 hex digits) in a native file.
size_t RecordAt(const std::string& bytes, const char* key) {
  for (size_t at = 0; at + 20 <= bytes.size();) {
    if (bytes.compare(at, 4, key) == 0) return at;
    at += 20 + std::stoul(bytes.substr(at + 4, 8), nullptr, 16);
  }
  return std::string::npos;
}

// The file with one byte changed.
std::string WithByte(std::string bytes, size_t at, char value) {
  bytes.at(at) = value;
  return bytes;
}

TEST_F(FilesTest, DamagedAndForeignFilesAreReadOrRefusedAndNeverWrittenOver) {
  const std::string native = NativeDocumentBytes("A real document.");
  const std::string binary("\x00\x01\x02\x03\xFF\xFE\x80 binary \x7F\x00", 16);
  // One damaged byte where the file says how much text it holds: the
  // text's length ("10," after the string marker, 16 characters) one digit
  // less, and the block list's key made that of a second information
  // record, which would skip the text. Both once read as an empty document.
  const size_t text = RecordAt(native, "0002"), blocks = RecordAt(native, "0001");
  ASSERT_NE(text, std::string::npos);
  ASSERT_NE(blocks, std::string::npos);
  ASSERT_EQ(native.compare(text + 20, 4, std::string("\x00" "10,", 4)), 0);
  const struct {
    const char* name;
    std::string bytes;
    const char* toldNotReadable;  // the message (its format), and the document gives up the path
    const char* text;      // what the window shows (null: anything)
    bool keepsName;
    bool modified;
  } cases[] = {
      {"DAMAGED.PGF", native.substr(0, native.size() / 2), kNotReadableEmptyFormat, "", false, false},
      {"LENGTH.PGF", WithByte(native, text + 21, '0'), kNotReadableEmptyFormat, "", false, false},
      {"NESTED.PGF", WithByte(native, blocks + 3, '0'), kNotReadableEmptyFormat, "", false, false},
      {"BINARY.PGF", binary, kNotReadableFormat, nullptr, false, false},
      {"PLAIN.PGF", "Just text\r\nin a .pgf name.", kNotReadableFormat, "Just text\r\nin a .pgf name.", false, false},
      {"NOTES.TXT", "Plain notes\r\nline two", nullptr, "Plain notes\r\nline two", true, false},
      {"REAL.TXT", native, nullptr, "A real document.", true, false},
      {"LETTER.DOC", "Dear friend", nullptr, "Dear friend", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = UserFolder() + c.name;
    WriteHost(path, c.bytes);
    const size_t before = fx.ShownBoxes().size();
    CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, path);
    ASSERT_NE(pView, nullptr);
    const std::vector<std::string> shown = BoxesSince(before);
    if (c.toldNotReadable != nullptr) {
      EXPECT_EQ(shown, std::vector<std::string>{NotReadable(path, c.toldNotReadable)});
    } else {
      EXPECT_TRUE(shown.empty());
    }
    if (c.text != nullptr) { EXPECT_EQ(Text(pView), c.text); }
    CTextEditDoc* pDoc = pView->GetDocument();
    EXPECT_EQ(pDoc->GetPathName() == path.c_str(), c.keepsName);
    EXPECT_EQ(pView->IsDocModified() || pDoc->IsModified(), c.modified);

    // Typing and answering Yes: a document without its path asks for a new
    // name (cancelled here) rather than writing to the file it came from.
    Type(pView, "x");
    fx.AnswerMessageBoxes({IDYES});
    if (!c.keepsName) script.CancelCommonDialog();
    const bool closed = CloseFrame(pView->GetParentFrame());
    EXPECT_EQ(closed, c.keepsName);
    if (!closed) {
      fx.AnswerMessageBoxes({IDNO});
      EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
      EXPECT_EQ(ReadHost(path), c.bytes) << "the file was written over";
    }
    EXPECT_TRUE(script.unexpected().empty());
  }
}

TEST_F(FilesTest, ADraftThatIsNotADocumentIsNeverSavedSilentlyOverIt) {
  const std::string draft = UserFolder() + "DRAFT1.PGF";
  const std::string bytes = "not a document at all";
  WriteHost(draft, bytes);
  CVskPgView* pView = OpenWith(app->m_pLessonPageTemplate, draft);
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(BoxTexts().back(), NotReadable(draft));
  Type(pView, " more");
  fx.AnswerMessageBoxes({IDNO});
  EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
  EXPECT_EQ(BoxTexts().back().rfind("Save changes to", 0), 0u) << "the draft closed without asking";
  EXPECT_EQ(ReadHost(draft), bytes);
}

TEST_F(FilesTest, ATargetThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  const std::string path = UserFolder() + "LOCKED.PGF";
  WriteHost(path, NativeDocumentBytes("Old words."));
  const std::string original = ReadHost(path);
  CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, path);
  ASSERT_NE(pView, nullptr);
  Type(pView, "New ");
  fs::permissions(Host(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // File Save: the file error names the file; the old file stays.
  const size_t before = fx.ShownBoxes().size();
  Command(pView, ID_FILE_SAVE);
  ASSERT_EQ(fx.ShownBoxes().size(), before + 1);
  EXPECT_NE(fx.ShownBoxes().back().text.find(path), std::string::npos) << fx.ShownBoxes().back().text;
  EXPECT_EQ(ReadHost(path), original);
  EXPECT_FALSE(HostExists(path + ".~" + std::to_string(::GetCurrentProcessId())));

  // Closing with Yes: a read-only file goes to the save dialog; a new name
  // there gets the work and the old file stays as it was.
  const std::string other = UserFolder() + "UNLOCKED.PGF";
  fx.AnswerMessageBoxes({IDYES});
  script.AnswerFileDialog(other);
  EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
  EXPECT_EQ(ReadHost(path), original);
  ASSERT_TRUE(HostExists(other));
  CVskPgView* pCopy = OpenWith(app->m_pWordProcessorTemplate, other);
  EXPECT_EQ(Text(pCopy), "Old words.New ");
  fs::permissions(Host(path), fs::perms::owner_all);
}

TEST_F(FilesTest, AnEmptyTextDocumentSavesAsAnEmptyFile) {
  const std::string path = UserFolder() + "EMPTY.TXT";
  WriteHost(path, "something");
  CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, path);
  ASSERT_NE(pView, nullptr);
  pView->SendMessage(RTM_SELECT_ALL, TRUE);
  pView->SendMessage(WM_CLEAR);
  const size_t before = fx.ShownBoxes().size();
  Command(pView, ID_FILE_SAVE);
  EXPECT_EQ(fx.ShownBoxes().size(), before) << "an empty save was reported as a failure";
  EXPECT_EQ(ReadHost(path), "");
  EXPECT_FALSE(pView->IsDocModified());
}

}  // namespace
