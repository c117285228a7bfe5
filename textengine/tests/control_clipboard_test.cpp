// Copy, cut and paste between text areas through the engine clipboard, and
// plain text in and out through the standard messages. The desktop
// clipboard is never touched.
#include <gtest/gtest.h>

#include "textengine/editing.h"
#include "textengine/styles.h"
#include "textengine/tests/ControlFixture.h"
#include "textengine/textstore.h"

using namespace controlfix;

namespace {

// Drives text area windows with messages and checks the text, formats and notices that result. The
// helpers go beneath the messages: they lock a control's document, add a changed copy of an
// existing style or paragraph record and apply it to a range, or read a format back from the run
// that covers a character. Each helper's lock ends with the helper, before the test sends its next
// message. Offsets count a line break as two characters, "\r\n".
class ControlClipboardTest : public ControlTest {
 protected:
  // Gives [from, to) of a control's document a style with the item set.
  void SetItem(HWND c, int32_t from, int32_t to, int item) {
    DocLock doc(Doc(c));
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      // The new style is copied from the run at from, so the whole range takes that run's other
      // items too, even where it held different ones.
      StyleRecord s = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, from));
      s.styleItems[item] = 1;
      // The copied record brings its source's use count along; the new one has to start with no
      // uses.
      s.useCount = 0;
      int32_t index = AddStyleRecord(doc.get(), doc.get(), 9, &s);
      ApplyStyleToRange(doc.get(), from, to, index);
    }), 0);
  }
  // Works as SetItem does, but on the paragraph runs: the paragraph format at from, with its
  // justification changed, goes to the whole range.
  void Center(HWND c, int32_t from, int32_t to) {
    DocLock doc(Doc(c));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      ParagraphRecord p = GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, from));
      p.justification = JUSTIFY_CENTER;
      p.useCount = 0;
      int32_t index = AddParagraphRecord(doc.get(), doc.get(), 9, &p);
      ApplyParagraphToRange(doc.get(), from, to, index);
    }), 0);
  }
  int16_t ItemAt(HWND c, int32_t at, int item) {
    DocLock doc(Doc(c));
    return GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, at)).styleItems[item];
  }
  int16_t JustificationAt(HWND c, int32_t at) {
    DocLock doc(Doc(c));
    return GetParagraphRecord(doc.get(), RunIndexAt(doc->paragraphRuns, at)).justification;
  }
};

TEST_F(ControlClipboardTest, ABoldCentredParagraphKeepsItsFormatsInAnotherControl) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  HWND b = NewControl(102, 260, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain\r\nBold centre\r\nafter"));
  // "Bold centre" is 7 to 18 and its line break 18 to 20. The bold stops before the break, while
  // the centring and the selection below take it in, so the copy holds the paragraph's end.
  SetItem(a, 7, 18, ITEM_BOLD);
  Center(a, 7, 20);
  SendMessageA(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("target\r\n"));
  ASSERT_EQ(JustificationAt(a, 8), JUSTIFY_CENTER);
  Select(a, 7, 20);
  SendMessageA(a, WM_COPY, 0, 0);
  EXPECT_EQ(SendMessageA(b, RTM_CAN_PASTE, 0, 0), 1) << "the clipboard is shared";
  // "target\r\n" is 8 characters long, so the paste goes into the empty paragraph after the break.
  Select(b, 8, 8);
  // Drops the notices of the setup, so that the count below is the paste's alone.
  notices.clear();
  SendMessageA(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "target\r\nBold centre\r\n");
  EXPECT_EQ(ChangeNotices(), 1);
  EXPECT_EQ(ItemAt(b, 8, ITEM_BOLD), 1);
  // The pasted words cover 8 to 19, so 8 and 18 are their first and last characters.
  EXPECT_EQ(ItemAt(b, 18, ITEM_BOLD), 1);
  EXPECT_EQ(ItemAt(b, 0, ITEM_BOLD), 0);
  EXPECT_EQ(JustificationAt(b, 8), JUSTIFY_CENTER);
  EXPECT_EQ(JustificationAt(b, 0), JUSTIFY_LEFT) << "the paragraph the paste began in keeps its format";
}

TEST_F(ControlClipboardTest, TextOnlyPasteIntoABoldWordBecomesBold) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one BOLD two"));
  SetItem(a, 4, 8, ITEM_BOLD);
  int32_t all[2] = {0, 3};
  // The message returns a separate document holding "one", which the test must dispose of itself
  // at the end.
  MemRef copy = reinterpret_cast<MemRef>(SendMessageA(a, RTM_COPY_RANGE, 0, reinterpret_cast<LPARAM>(all)));
  ASSERT_NE(copy, nullptr);
  // Offset 6 splits the word into "BO" and "LD"; the three plain characters land at 6 to 9 and
  // must take the bold around them.
  Select(a, 6, 6);
  SendMessageA(a, RTM_PASTE_DOCUMENT_TEXT, 1, reinterpret_cast<LPARAM>(copy));
  EXPECT_EQ(Text(a), "one BOoneLD two");
  for (int32_t at = 6; at < 9; at++) EXPECT_EQ(ItemAt(a, at, ITEM_BOLD), 1) << at;
  SendMessageA(a, RTM_DISPOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(copy));
}

TEST_F(ControlClipboardTest, AnEmptyClipboardPastesAndNotifiesNothing) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("text"));
  Select(a, 2, 2);
  SendMessageA(a, WM_COPY, 0, 0);  // an insertion point leaves the clipboard empty
  EXPECT_EQ(SendMessageA(a, RTM_CAN_PASTE, 0, 0), 0);
  notices.clear();
  // Read after the empty copy, so a change in the count could come only from the paste.
  int32_t count = static_cast<int32_t>(SendMessageA(a, RTM_GET_CHANGE_COUNT, 0, 0));
  SendMessageA(a, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(a), "text");
  EXPECT_EQ(SendMessageA(a, RTM_GET_CHANGE_COUNT, 0, 0), count);
  EXPECT_TRUE(notices.empty());
}

TEST_F(ControlClipboardTest, PlainTextGoesInAndOutThroughTheStandardMessages) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello world"));
  // Room for five characters and the terminator: the 6 passed below counts both, while the result
  // counts only the characters.
  char small[6] = "xxxxx";
  EXPECT_EQ(SendMessageA(a, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(small)), 5);
  EXPECT_STREQ(small, "Hello");
  EXPECT_EQ(SendMessageA(a, EM_CANUNDO, 0, 0), 0);
  Select(a, 5, 11);
  // A wParam of 0 asks a standard edit control not to make the change undoable; the text area is
  // expected to offer undo all the same.
  SendMessageA(a, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(", there\r\nsecond line"));
  EXPECT_EQ(Text(a), "Hello, there\r\nsecond line");
  EXPECT_EQ(SendMessageA(a, EM_CANUNDO, 0, 0), 1);
  // EM_GETLINE takes the buffer's capacity from its first word and adds no terminator, so the
  // string below is built from the returned length.
  char line[32] = {};
  *reinterpret_cast<uint16_t*>(line) = 30;
  LRESULT n = SendMessageA(a, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), "second line");
  // Format 4: hidden text is left out of the word processor's plain text.
  {
    DocLock doc(Doc(a));
    doc->attributes |= DOC_ATTR_HIDE_HIDDEN;
  }
  {
    DocLock doc(Doc(a));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      StyleRecord s = GetStyleRecord(doc.get(), 0);
      s.styleItems[ITEM_HIDDEN] = 1;
      s.useCount = 0;
      // Hides ", there", characters 5 to 12. The line break after it stays visible and so remains
      // in the exported text.
      ApplyStyleToRange(doc.get(), 5, 12, AddStyleRecord(doc.get(), doc.get(), 9, &s));
    }), 0);
  }
  SelectionPair all{0, static_cast<int32_t>(SendMessageA(a, RTM_GET_TEXT_LENGTH, 0, 0))};
  HGLOBAL h = reinterpret_cast<HGLOBAL>(SendMessageA(a, RTM_GET_TEXT_HANDLE, 4, reinterpret_cast<LPARAM>(&all)));
  ASSERT_NE(h, nullptr);
  // The block's size is taken as the text's length, so a terminator or padding in it would fail
  // the comparison. The test owns the handle and frees it.
  std::string plain(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  EXPECT_EQ(plain, "Hello\r\nsecond line");
  // The desktop clipboard was never opened.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ControlClipboardTest, ALongPasteReportsProgressAndEqualsItsSource) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  HWND b = NewControl(102, 260, 10, 240, 150);
  std::string text;
  // Numbered words, twelve to a line, make a lost, repeated or misplaced piece show up in the
  // comparison; the resize then cuts the text to exactly 30000 characters.
  for (int i = 0; text.size() < 30000; i++) text += "word" + std::to_string(i) + (i % 12 == 11 ? "\r\n" : " ");
  text.resize(30000);
  {
    DocLock doc(Doc(a));
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      InsertTextChars(doc.get(), 0, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), false);
    }), 0);
  }
  // Static, so that the lambda needs no capture and can be stored as a plain function pointer. It
  // outlives the test, hence the clear.
  static std::vector<int32_t> phases;
  phases.clear();
  auto progress = [](TextDocRecord*, int32_t phase, int32_t, int32_t) { phases.push_back(phase); };
  {
    DocLock doc(Doc(a));
    // Both documents get the hook, so reports from the copy and from the paste land in the same
    // list.
    doc->docHooks.NoticeProc = progress;
  }
  {
    DocLock doc(Doc(b));
    doc->docHooks.NoticeProc = progress;
  }
  SendMessageA(a, RTM_SELECT_ALL, 0, 0);
  SendMessageA(a, WM_COPY, 0, 0);
  SendMessageA(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), text);
  // How often a phase is reported is left open; phases 1 and 2 must each appear at least once.
  EXPECT_NE(std::count(phases.begin(), phases.end(), 1), 0);
  EXPECT_NE(std::count(phases.begin(), phases.end(), 2), 0);
}

// Formats 2 and 5 leave out the runs whose character-class hook claims a
// character (asked with 0x3000000); format 5 also leaves out hidden text,
// and the other formats take the claimed run.
uint32_t ClaimsDigits(TextDocRecord*, StyleWalker*, const uint8_t* text, int32_t, int32_t, int32_t, int32_t position, uint32_t query) {
  // Answers for the one character at position, and only when the query carries at least one of the
  // two asked bits.
  return (query & 0x3000000) && text[position] >= '0' && text[position] <= '9' ? 0x1000000 : 0;
}

TEST_F(ControlClipboardTest, ExportFormatsLeaveOutRunsTheirHookClaims) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain 123 tail hid"));
  {
    DocLock doc(Doc(a));
    doc->attributes |= DOC_ATTR_HIDE_HIDDEN;
    ASSERT_EQ(RunFramed(doc->globals->memory, [&] {
      StyleRecord claiming = GetStyleRecord(doc.get(), 0);
      claiming.styleHooks.CharInfoProc = ClaimsDigits;
      claiming.useCount = 0;
      // The blank at 9 is no digit, yet it leaves with its run: one claimed character takes out
      // all of "123 ", which gives "plain tail hid".
      ApplyStyleToRange(doc.get(), 6, 10, AddStyleRecord(doc.get(), doc.get(), 9, &claiming));  // "123 "
      // Copied from record 0 again, not from the claiming record, so the hidden run does not get
      // the hook.
      StyleRecord hidden = GetStyleRecord(doc.get(), 0);
      hidden.styleItems[ITEM_HIDDEN] = 1;
      hidden.useCount = 0;
      ApplyStyleToRange(doc.get(), 14, 18, AddStyleRecord(doc.get(), doc.get(), 9, &hidden));  // " hid"
    }), 0);
  }
  SelectionPair all{0, 18};
  // Format 0 returns all 18 characters, though the document is set to hide hidden text; 2 drops
  // the claimed run, 3 the hidden one, and 5 both.
  const struct {
    WPARAM format;
    const char* text;
  } cases[] = {{0, "plain 123 tail hid"}, {2, "plain tail hid"}, {3, "plain 123 tail"}, {5, "plain tail"}};
  for (const auto& k : cases) {
    HGLOBAL h = reinterpret_cast<HGLOBAL>(SendMessageA(a, RTM_GET_TEXT_HANDLE, k.format, reinterpret_cast<LPARAM>(&all)));
    ASSERT_NE(h, nullptr) << k.format;
    std::string got(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_EQ(got, k.text) << "format " << k.format;
  }
}

}  // namespace
