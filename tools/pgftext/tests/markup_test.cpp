// pgftext's mark-up: marks become style runs, alignment words become
// paragraph formats, unknown marks are refused, and a document made from
// mark-up survives a save and read with its text and formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "textengine/document.h"
#include "textengine/globals.h"
#include "textengine/styles.h"
#include "tools/pgftext/markup.h"

namespace {

TEST(PgfTextMarkup, MarksAndAlignmentsParse) {
  MarkedText m = ParseMarkup("@center {b}Title{/b}\r\nplain {i}it{u}both{/u}{/i} {{x}\n");
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(m.text, "Title\rplain itboth {x}\r");
  EXPECT_EQ(m.styles[0], MARK_BOLD);
  EXPECT_EQ(m.styles[5], 0);
  EXPECT_EQ(m.styles[12], MARK_ITALIC);
  EXPECT_EQ(m.styles[14], MARK_ITALIC | MARK_UNDERLINE);
  ASSERT_GE(m.alignments.size(), 2u);
  EXPECT_EQ(m.alignments[0], JUSTIFY_CENTER);
  EXPECT_EQ(m.alignments[1], JUSTIFY_LEFT);
  EXPECT_EQ(ParseMarkup("line one\nbad {x} mark").error, "line 2: unknown mark {x}");
  EXPECT_NE(ParseMarkup("open {b never closed").error, "");
}

TEST(PgfTextMarkup, DocumentSurvivesSaveAndRead) {
  MemoryGlobals mg;
  EngineGlobals g;
  InitMemoryManager(&mg, 0);
  InitTextEngine(&g, &mg);
  MemRef doc = BuildDocument(&g, ParseMarkup("@right {b}Bold{/b} end\nnext"));
  ASSERT_NE(doc, nullptr);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(SaveDocumentBytes(doc, &bytes));
  EngineErr err = 0;
  MemRef back = ReadDocumentBytes(&g, bytes, &err);
  ASSERT_NE(back, nullptr) << err;
  EXPECT_EQ(DocumentPlainText(back), "Bold end\r\nnext");
  {
    DocLock d(back);
    EXPECT_EQ(GetStyleRecord(d.get(), RunIndexAt(d->styleRuns, 1)).styleItems[ITEM_BOLD], 1);
    EXPECT_EQ(GetStyleRecord(d.get(), RunIndexAt(d->styleRuns, 6)).styleItems[ITEM_BOLD], 0);
    EXPECT_EQ(GetParagraphRecord(d.get(), RunIndexAt(d->paragraphRuns, 2)).justification, JUSTIFY_RIGHT);
    EXPECT_EQ(GetParagraphRecord(d.get(), RunIndexAt(d->paragraphRuns, 10)).justification, JUSTIFY_LEFT);
  }
  EXPECT_EQ(ReadDocumentBytes(&g, std::vector<uint8_t>{'n', 'o', 't'}, &err), nullptr);
  DisposeTextDocument(doc);
  DisposeTextDocument(back);
  ShutdownTextEngine(&g);
  ShutdownMemoryManager(&mg);
}

// A folder or a missing file given as the input is refused with a reason;
// a folder once threw out of the tool (ended by an uncaught exception).
TEST(PgfTextMarkup, InputsThatAreNotReadableFilesAreRefusedWithAReason) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pgftext-input-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.pgf");
  { std::ofstream(dir / "page.pgf", std::ios::binary) << std::string("ab\0cd", 5); }
  struct Case {
    const char* name;
    bool ok;
    const char* why;
  } cases[] = {{"folder.pgf", false, "folder"}, {"missing.pgf", false, "No such file"}, {"page.pgf", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "left over", why;
    EXPECT_EQ(ReadInputFile((dir / c.name).c_str(), &bytes, &why), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, std::string("ab\0cd", 5));
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
