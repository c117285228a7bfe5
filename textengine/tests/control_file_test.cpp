// Saving a text area and reading it back as a user's work goes: to a file
// and to memory, native and plain text; a read-only area stays read-only;
// a damaged file leaves the area exactly as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "textengine/control.h"
#include "textengine/fileformat.h"
#include "textengine/styles.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

// Builds on the shared control fixture with three helpers: a place for files on disk, a control
// holding known formats and settings, and a comparison of two controls. The tests save from one
// control, read into a second one, and compare what the second now holds with the first or with
// known values.
class ControlFileTest : public ControlTest {
 protected:
  // The folder lies under the working directory and is made on demand; an existing one is no
  // error. Files stay there after a run, and _lcreat empties an old one of the same name.
  std::string PathOf(const char* name) {
    std::filesystem::path dir = std::filesystem::current_path() / "textengine" / "control_files";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
  // Gives bold to "Title" (offsets 0 to 5) and justification 1 to its paragraph, then changes the
  // control's settings. ExpectSameDocument relies on exactly these choices, so the two must be
  // changed together.
  HWND Formatted() {
    HWND c = NewControl(1, 10, 10, 240, 150);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Title line\r\nbody text here\r\nend"));
    Select(c, 0, 5);
    SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
    SendMessageA(c, RTM_SET_JUSTIFICATION, 0, 1);
    // The settings are fetched first and sent back whole, so fields not set here keep the values
    // the control had.
    TextControlInfo info{};
    SendMessageA(c, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
    info.leftMargin = 10, info.rightMargin = 20, info.topMargin = 30, info.bottomMargin = 40;
    info.columnCount = 2, info.columnGap = 8;
    info.pageBreakPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    info.pageBreakPenWidth = 1;
    SendMessageA(c, RTM_SET_CONTROL_INFO, 1, reinterpret_cast<LPARAM>(&info));
    return c;
  }
  // Expects a to come from Formatted, since bold, justification and pen width are checked against
  // its fixed values. It moves the selection in b, so a caller that cares about b's selection must
  // set it again.
  void ExpectSameDocument(HWND a, HWND b) {
    EXPECT_EQ(Text(b), Text(a));
    TextControlInfo ia{}, ib{};
    SendMessageA(a, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&ia));
    SendMessageA(b, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&ib));
    EXPECT_EQ(ib.leftMargin, ia.leftMargin);
    EXPECT_EQ(ib.bottomMargin, ia.bottomMargin);
    EXPECT_EQ(ib.columnCount, ia.columnCount);
    EXPECT_EQ(ib.columnGap, ia.columnGap);
    EXPECT_EQ(ib.controlFlags, ia.controlFlags);
    // The pen's width is compared instead of its handle, because a GDI handle means nothing once
    // written to a file.
    EXPECT_EQ(ib.pageBreakPenWidth, 1);
    Select(b, 0, 5);
    EXPECT_EQ(SendMessageA(b, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, STYLE_BOLD);
    EXPECT_EQ(SendMessageA(b, RTM_GET_JUSTIFICATION, 0, 0), 1);
    // Offset 13 falls inside "body text here" whether the line break before it counts as one
    // character or two. Bold must have ended with "Title" and not spread over the rest.
    Select(b, 13, 14);
    EXPECT_EQ(SendMessageA(b, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, 0u);
  }
};

TEST_F(ControlFileTest, ANativeFileComesBackWithFormatsAndSettings) {
  HWND a = Formatted();
  std::string path = PathOf("saved.pgf");
  HFILE h = _lcreat(path.c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  LRESULT written = SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0);
  // Closed before the size is asked for, so that file_size sees the finished file and the next
  // _lopen starts at its beginning.
  _lclose(h);
  EXPECT_GT(written, 0);
  EXPECT_EQ(static_cast<uintmax_t>(written), std::filesystem::file_size(path));
  // Saving the document natively also clears the modified state that the formatting had set.
  EXPECT_EQ(SendMessageA(a, EM_GETMODIFY, 0, 0), 0);
  HWND b = NewControl(2, 260, 10, 240, 150);
  h = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  // Check and read share one handle with no seek between them, so the check has to leave the
  // position at the start. The read then returns the bytes it consumed, the same number the save
  // reported.
  EXPECT_EQ(SendMessageA(b, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  EXPECT_EQ(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), written);
  _lclose(h);
  ExpectSameDocument(a, b);
  RunUntilIdle();
  SavePicture(parent, "textengine/control_file_read.png", true);
}

TEST_F(ControlFileTest, MemoryVariantsAndReadOnlyControls) {
  HWND a = Formatted();
  // The block starts with size 0 and the save makes it grow; afterwards its size must equal the
  // byte count returned.
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  LRESULT written = SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block));
  EXPECT_EQ(written, GetMemRefSize(block));
  // 0x800 has the value of ES_READONLY. The flag bars the user's edits, yet a read through a
  // message must still fill the control.
  HWND b = NewControl(2, 260, 10, 240, 150, ControlTest::kMultiLine | 0x800);
  EXPECT_EQ(SendMessageA(b, RTM_CHECK_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  EXPECT_EQ(SendMessageA(b, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), written);
  ExpectSameDocument(a, b);
  // The document was saved from an editable control, so this checks that reading does not replace
  // the attribute with the saved one's state.
  EXPECT_NE(GetDocAttributes(Doc(b)) & DOC_ATTR_NO_EDIT, 0u) << "a read-only area stays read-only";
  DisposeMemRef(block);
}

TEST_F(ControlFileTest, PlainTextGoesOutAndComesInInPieces) {
  HWND a = NewControl(1, 10, 10, 240, 150);
  std::string text;
  // Running numbers make a lost, doubled or swapped piece visible, and every ninth word pair ends
  // a line. The loop stops after i = 999 with 10001 characters, so the resize below drops just the
  // last blank.
  for (int i = 0; text.size() < 10000; i++) text += "plain " + std::to_string(i) + (i % 9 == 8 ? "\r\n" : " ");
  text.resize(10000);
  std::string path = PathOf("plain.txt");
  {
    // Binary mode keeps "\r\n" as two bytes; text mode would add a second "\r" and the file would
    // no longer be 10000 bytes. The block closes the stream, and so flushes it, before the file is
    // opened again.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  HFILE h = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  // Plain text is not a native document: the check answers -1, and so does the native read below.
  // Reading as text from the same handle must still get all 10000 bytes.
  EXPECT_EQ(SendMessageA(a, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), -1);
  // Moving by 0 from the current position (origin 1) changes nothing and returns where the handle
  // stands.
  EXPECT_EQ(_llseek(h, 0, 1), 0) << "the position is restored";
  EXPECT_EQ(SendMessageA(a, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), -1);
  EXPECT_EQ(SendMessageA(a, RTM_READ_TEXT, static_cast<WPARAM>(h), 0), 10000);
  _lclose(h);
  EXPECT_EQ(Text(a), text);
  EXPECT_NE(SendMessageA(a, RTM_GET_CHANGE_COUNT, 0, 0), 0) << "read text counts as a change";
  std::string out = PathOf("out.txt");
  h = _lcreat(out.c_str(), 0);
  EXPECT_EQ(SendMessageA(a, RTM_SAVE_TEXT, static_cast<WPARAM>(h), 0), 10000);
  _lclose(h);
  std::ifstream in(out, std::ios::binary);
  // The extra parentheses around the first iterator keep the compiler from taking this line for a
  // function declaration.
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, text);
}

// A host's own record (key 1051) reaches the parent of a control that
// watches data key 0.
int32_t WriteHostRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t* value, void*, int32_t* length) {
  // Without a control behind the document, the data, value and length are left untouched.
  if (!doc->controlRef) return 1;
  // The 9 bytes leave out the terminating zero. The length is taken after FinishRecordData, so it
  // is the size of the finished block.
  PutRecordBytes(data, "host data", 9);
  FinishRecordData(data);
  *value = 42;
  *length = GetMemRefSize(data);
  return 1;
}

TEST_F(ControlFileTest, AWatchedDataRecordIsSentToTheParent) {
  // Registered before the save, which is when the handler is called to supply the record; the
  // other handler slots stay empty.
  RegisterFileHandler(ControlEngineGlobals(), FILE_KEY_APP_DATA, nullptr, WriteHostRecord, nullptr, nullptr);
  HWND a = NewControl(1, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("with data"));
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  ASSERT_GT(SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  HWND b = NewControl(2, 260, 10, 240, 150);
  // The key has to be watched before the read, as the notice is sent while the records are being
  // read.
  SendMessageA(b, RTM_WATCH_DATA_KEY, 0, 0);
  notices.clear();
  std::string seen;
  int32_t value = 0;
  // The bytes are copied out while the notice is being handled. The lambda refers to locals of
  // this test, so answer is reset right after the read, before they go away.
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == RTM_NOTIFY_DATA) {
      const DataNotice* n = reinterpret_cast<const DataNotice*>(lParam);
      seen.assign(static_cast<const char*>(n->data), static_cast<size_t>(n->length));
      value = n->value;
    }
    return 0;
  };
  EXPECT_GT(SendMessageA(b, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  answer = nullptr;
  DisposeMemRef(block);
  EXPECT_EQ(Count(RTM_NOTIFY_DATA), 1);
  EXPECT_EQ(value, 42);
  EXPECT_NE(seen.find("host data"), std::string::npos);
}

// Each case hands damaged bytes to a control that already has text and settings; the read must
// answer -1 and leave both alone, even when the first records were still good.
TEST_F(ControlFileTest, ADamagedFileLeavesTheControlAsItWas) {
  HWND a = Formatted();
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block));
  std::string good(static_cast<size_t>(GetMemRefSize(block)), '\0');
  // The saved bytes are copied into a string so that every case can damage its own copy, and the
  // block can be released at once.
  std::memcpy(good.data(), LockMemRef(block), good.size());
  UnlockMemRef(block);
  DisposeMemRef(block);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated in the middle", good.substr(0, good.size() / 2)},
      {"cut before the end record", good.substr(0, good.size() - 20)},
      {"a header digit broken", [&] {
         std::string b = good;
         // The first four characters of a record header are the hexadecimal key; 'Z' is no
         // hexadecimal digit, so the very first key becomes unreadable.
         b[3] = 'Z';
         return b;
       }()},
      {"not a document", std::string("plain words, not a document at all")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HWND b = NewControl(2, 260, 10, 240, 150);
    SendMessageA(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("kept text"));
    TextControlInfo before{};
    SendMessageA(b, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&before));
    // The block is made at its full size first, because the memcpy below writes straight into it
    // and cannot make it grow.
    MemRef bad = AllocMemRef(ControlMemoryGlobals(), 1, static_cast<int32_t>(k.bytes.size()), 256, false);
    std::memcpy(LockMemRef(bad), k.bytes.data(), k.bytes.size());
    UnlockMemRef(bad);
    EXPECT_EQ(SendMessageA(b, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(bad)), -1);
    DisposeMemRef(bad);
    TextControlInfo after{};
    SendMessageA(b, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&after));
    EXPECT_EQ(Text(b), "kept text");
    EXPECT_EQ(after.leftMargin, before.leftMargin);
    EXPECT_EQ(after.columnCount, before.columnCount);
    // The same handle must still be there: a failed read may not swap the pen for another, even
    // one that looks alike.
    EXPECT_EQ(after.pageBreakPen, before.pageBreakPen);
    DestroyWindow(b);
  }
}

}  // namespace

namespace {

// The start of the end record (key -2, "FFFE") of a native file: the
// records are walked by their headers.
int32_t EndRecordAt(const std::string& bytes) {
  size_t at = 0;
  // A header takes 20 bytes: the key in 4, the data length as 8 hexadecimal digits, then 8 more
  // not needed here. With fewer than 20 bytes left there is no further record, and the result is
  // -1.
  while (at + 20 <= bytes.size()) {
    // The key is compared at header positions only, so "FFFE" inside a record's data is not
    // mistaken for the end.
    if (bytes.compare(at, 4, "FFFE") == 0) return static_cast<int32_t>(at);
    size_t length = std::stoul(bytes.substr(at + 4, 8), nullptr, 16);
    // Steps over header and data: a length of "0000001E" is 30, so a record at 0 is followed by
    // one at 50.
    at += 20 + length;
  }
  return -1;
}

// A host record written with RTM_WRITE_DATA in front of the end record is
// seen on reading by a control watching data key 0 and by no other key.
TEST_F(ControlFileTest, AWrittenDataRecordIsSeenOnlyThroughDataKeyZero) {
  HWND a = NewControl(1, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a page with the host's notes"));
  std::string path = PathOf("with_data.pgf");
  HFILE h = _lcreat(path.c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  LRESULT saved = SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0);
  ASSERT_GT(saved, 0);
  _lclose(h);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const int32_t end = EndRecordAt(bytes);
  ASSERT_GT(end, 0);
  // The new record is written where the end record stands, so that one is kept here and put back
  // behind it.
  const std::string endRecord = bytes.substr(static_cast<size_t>(end));
  h = _lopen(path.c_str(), OF_READWRITE);
  const char notes[] = "notes\0with a zero";
  // The text holds a zero byte, so its length is counted and not searched for: 5 + 1 + 11 = 17,
  // without the final terminator. With the header, 37 bytes are written.
  DataRecordRequest req{end, 0x1234, notes, static_cast<int32_t>(sizeof notes - 1)};
  EXPECT_EQ(SendMessageA(a, RTM_WRITE_DATA, static_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&req)), 20 + req.length);
  // Origin 0 counts from the start of the file, so the end record follows the new one directly and
  // a reader walking the headers still finds it.
  _llseek(h, end + 20 + req.length, 0);
  _lwrite(h, endRecord.data(), static_cast<UINT>(endRecord.size()));
  _lclose(h);
  DestroyWindow(a);  // the engine is started afresh below

  struct Case {
    int n;  // the data key watched (1051 + n), -1 for none
    int seen;
  } cases[] = {{-1, 0}, {1, 0}, {0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    ShutdownTextControl();  // a fresh engine: no key watched yet
    ASSERT_TRUE(RegisterTextControlClass(nullptr, "Times New Roman", nullptr));
    HWND b = NewControl(2, 260, 10, 240, 150);
    if (k.n >= 0) SendMessageA(b, RTM_WATCH_DATA_KEY, static_cast<WPARAM>(k.n), 0);
    std::string seen;
    int32_t value = 0;
    notices.clear();
    answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
      if (msg == RTM_NOTIFY_DATA) {
        const DataNotice* n = reinterpret_cast<const DataNotice*>(lParam);
        seen.assign(static_cast<const char*>(n->data), static_cast<size_t>(n->length));
        value = n->value;
      }
      return 0;
    };
    h = _lopen(path.c_str(), OF_READ);
    // The count includes the host's 37 bytes in all three cases: a record nobody watches is passed
    // over, not treated as an error.
    EXPECT_EQ(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), saved + 20 + req.length);
    _lclose(h);
    answer = nullptr;
    EXPECT_EQ(Text(b), "a page with the host's notes");
    EXPECT_EQ(Count(RTM_NOTIFY_DATA), k.seen);
    if (k.seen) {
      EXPECT_EQ(value, 0x1234);
      // Built with an explicit length, as the zero after "notes" would otherwise end the expected
      // string there.
      EXPECT_EQ(seen, std::string(notes, sizeof notes - 1));
    }
    DestroyWindow(b);
  }
}

// Every field a style and a paragraph format keep in a file comes back as it
// was written, and so does every line's place: a text area read back shows
// its lines exactly where the one saved showed them.
TEST_F(ControlFileTest, EveryStyleAndParagraphFieldAndEveryLineComesBackAsWritten) {
  HWND a = NewControl(1, 10, 10, 240, 200);
  // The control's flags put in force as a word-processor window does (it
  // clears smart quotes); a read puts them in force again.
  SendMessageA(a, RTM_SET_CONTROL_FLAGS, 1, SendMessageA(a, RTM_GET_CONTROL_FLAGS, 0, 0) & ~CF_SMART_QUOTES);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain words first\rthen a paragraph of many formatted words that wraps\rend"));
  {
    // The lock lives in its own block and is gone before the control is painted and saved below.
    DocLock doc(Doc(a));
    TextDocRecord* d = doc.get();
    // The record in use at offset 0 serves as the base, so fields not named below hold valid
    // values.
    StyleRecord s = GetStyleRecord(d, RunIndexAt(d->styleRuns, 0));
    s.styleItems[ITEM_BOLD] = 1, s.styleItems[ITEM_ITALIC] = 1, s.styleItems[ITEM_UNDERLINE] = 1;
    s.auxShort1 = 3, s.shiftUnits = 1, s.auxShort2 = 4, s.auxShort3 = 5, s.auxShort5 = 6;
    s.classFlags |= 0x10000, s.textColor = EngineColor{0x1111, 0x2222, 0x3333, 0}, s.backColor = EngineColor{0xFFFF, 0xEEEE, 0xDDDD, 0};
    // Sizes carry 16 bits of fraction: 14 << 16 is 14 points, and the line spacing 0x18000 further
    // down is 1.5 times 0x10000.
    s.widthScale = 0x10000, s.pointSize = 14 << 16, s.auxLong1 = 7, s.ascentAdjust = 2, s.descentAdjust = 1, s.auxLong2 = 8;
    s.sizeAdjust = 1 << 16;
    // Each element gets its own value, here 100 to 107, so a shifted or swapped element shows in
    // the comparison.
    for (int i = 0; i < 8; i++) s.auxLong3[i] = 100 + i;
    s.auxLong11 = 9;
    // Flags and use count belong to the record copied from, not to the new one; AddStyleUse below
    // counts the first use.
    s.recordFlags = 0, s.useCount = 0;
    ParagraphRecord p = GetParagraphRecord(d, RunIndexAt(d->paragraphRuns, 0));
    p.justification = JUSTIFY_FULL, p.direction = 1, p.paragraphFlags = 1;
    p.auxParShort2 = 2, p.auxParShort3 = 3, p.auxParShort4 = 4, p.auxParShort5 = 5;
    p.tabCount = 2, p.tabStops[0] = TabStop{TAB_LEFT, 0, 30, 0}, p.tabStops[1] = TabStop{TAB_RIGHT, '.', 90, 11};
    p.defaultTabSpacing = 40, p.leftIndent = 10, p.rightIndent = 12, p.firstLineIndent = 5, p.lineSpacing = 0x18000;
    p.extraLeading = 1, p.minLineHeight = 3, p.spaceBefore = 2, p.spaceAfter = 3, p.leftInset = 1, p.rightInset = 2;
    for (int i = 0; i < 5; i++) p.auxParLong1[i] = 20 + i;
    for (int i = 0; i < 8; i++) p.auxParLongs[i] = 40 + i;
    p.auxParLong6 = 60;
    p.recordFlags = 0, p.useCount = 0;
    ASSERT_EQ(RunFramed(d->globals->memory, [&] {
                int32_t si = AddStyleRecord(d, d, ATTACH_FORMAT, &s);
                AddStyleUse(d, si, 1);
                // Offset 18 starts the second paragraph: "plain words first" has 17 characters and
                // the "\r" is one more. The -1 stands in the place of the index not being set,
                // here the paragraph's and in the later call the style's.
                SetRunIndexesAt(d, si, -1, 18);
                int32_t pi = AddParagraphRecord(d, d, ATTACH_FORMAT, &p);
                AddParagraphUse(d, pi, 1);
                SetRunIndexesAt(d, -1, pi, 18);
                // The runs were changed directly and not through a message, so the layout has to
                // be told that it is out of date.
                InvalidateWholeText(d);
              }),
              0);
  }
  UpdateWindow(a);
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  ASSERT_GT(SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  // Same size as the first control, since a different width would wrap the long paragraph
  // elsewhere.
  HWND b = NewControl(2, 260, 10, 240, 200);
  ASSERT_GT(SendMessageA(b, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  DisposeMemRef(block);
  UpdateWindow(b);
  {
    DocLock da(Doc(a)), db(Doc(b));
    // One offset in each paragraph: the second runs from 18 to 69, and "end" starts at 70.
    for (int32_t at : {0, 20, 70}) {
      const StyleRecord x = GetStyleRecord(da.get(), RunIndexAt(da->styleRuns, at));
      const StyleRecord y = GetStyleRecord(db.get(), RunIndexAt(db->styleRuns, at));
      // The records are compared in ranges of bytes that leave out deviceFont and what lies
      // between it and widthScale, as well as the padding; leading is checked by itself.
      EXPECT_EQ(std::memcmp(&x, &y, offsetof(StyleRecord, deviceFont)), 0) << "style at " << at;
      EXPECT_EQ(std::memcmp(&x.widthScale, &y.widthScale, offsetof(StyleRecord, pad1) - offsetof(StyleRecord, widthScale)), 0) << "style at " << at;
      EXPECT_EQ(x.leading, y.leading) << "style at " << at;
      const ParagraphRecord p = GetParagraphRecord(da.get(), RunIndexAt(da->paragraphRuns, at));
      const ParagraphRecord q = GetParagraphRecord(db.get(), RunIndexAt(db->paragraphRuns, at));
      EXPECT_EQ(std::memcmp(&p, &q, offsetof(ParagraphRecord, pad0)), 0) << "paragraph at " << at;
    }
  }
  const int lines = static_cast<int>(SendMessageA(a, RTM_GET_LINE_COUNT, 0, 0));
  ASSERT_GE(lines, 3);
  ASSERT_EQ(SendMessageA(b, RTM_GET_LINE_COUNT, 0, 0), lines);
  for (int n = 1; n <= lines; n++) {
    CharRectRequest ra{}, rb{};
    // Lines count from 1. The offset comes from the first control and is used for both, so a line
    // that breaks elsewhere in the second shows as a different top or bottom.
    ra.offset = rb.offset = static_cast<int32_t>(SendMessageA(a, RTM_LINE_START, 0, n));
    SendMessageA(a, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&ra));
    SendMessageA(b, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&rb));
    EXPECT_EQ(rb.top, ra.top) << "line " << n;
    EXPECT_EQ(rb.bottom, ra.bottom) << "line " << n;
  }
}

// A named style no text uses yet is part of the document: it comes back
// from a file and stays through the edits made after reading.
TEST_F(ControlFileTest, ANamedStyleNoTextUsesSurvivesReadingAndEditing) {
  HWND a = NewControl(1, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Heading and body"));
  StyleDescription sd = NamedStyle("Times New Roman", 14, STYLE_BOLD);
  LRESULT id = SendMessageA(a, RTM_DEFINE_STYLE, 0, reinterpret_cast<LPARAM>(&sd));
  ASSERT_GT(id, 0);
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  ASSERT_GT(SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  HWND b = NewControl(2, 260, 10, 240, 150);
  ASSERT_GT(SendMessageA(b, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  DisposeMemRef(block);
  // In "Heading and body" offsets 7 to 11 are " and"; once it is gone, "body" lies at 8 to 12.
  // Both edits happen while no text uses the named style, which is when it could get lost.
  Select(b, 7, 11);
  SendMessageA(b, WM_CLEAR, 0, 0);  // " and" goes
  Select(b, 8, 12);
  SendMessageA(b, RTM_TOGGLE_STYLES, 0, 1 << ITEM_ITALIC);
  ASSERT_EQ(Text(b), "Heading body");
  Select(b, 0, 7);
  // The id was given out by the first control, so it too has to mean the same style after the
  // read.
  SendMessageA(b, RTM_APPLY_NAMED_STYLE, 0, id);
  EXPECT_EQ(SendMessageA(b, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, static_cast<LRESULT>(STYLE_BOLD)) << "the named style is still there";
}

}  // namespace
