// Saving a text area and reading it back as a user's work goes: to a file
// and to memory, native and plain text; a read-only area stays read-only;
// a damaged file leaves the area exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "textengine/control.h"
#include "textengine/fileformat.h"
#include "textengine/styles.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

class ControlFileTest : public ControlTest {
 protected:
  std::string PathOf(const char* name) {
    std::filesystem::path dir = std::filesystem::current_path() / "textengine" / "control_files";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
  HWND Formatted() {
    HWND c = NewControl(1, 10, 10, 240, 150);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Title line\r\nbody text here\r\nend"));
    Select(c, 0, 5);
    SendMessageA(c, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
    SendMessageA(c, RTM_SET_JUSTIFICATION, 0, 1);
    TextControlInfo info{};
    SendMessageA(c, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
    info.leftMargin = 10, info.rightMargin = 20, info.topMargin = 30, info.bottomMargin = 40;
    info.columnCount = 2, info.columnGap = 8;
    info.pageBreakPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    info.pageBreakPenWidth = 1;
    SendMessageA(c, RTM_SET_CONTROL_INFO, 1, reinterpret_cast<LPARAM>(&info));
    return c;
  }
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
    EXPECT_EQ(ib.pageBreakPenWidth, 1);
    Select(b, 0, 5);
    EXPECT_EQ(SendMessageA(b, RTM_GET_STYLES, 0, 0) & STYLE_BOLD, STYLE_BOLD);
    EXPECT_EQ(SendMessageA(b, RTM_GET_JUSTIFICATION, 0, 0), 1);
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
  _lclose(h);
  EXPECT_GT(written, 0);
  EXPECT_EQ(static_cast<uintmax_t>(written), std::filesystem::file_size(path));
  EXPECT_EQ(SendMessageA(a, EM_GETMODIFY, 0, 0), 0);
  HWND b = NewControl(2, 260, 10, 240, 150);
  h = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(SendMessageA(b, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  EXPECT_EQ(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), written);
  _lclose(h);
  ExpectSameDocument(a, b);
  RunUntilIdle();
  SavePicture(parent, "textengine/control_file_read.png", true);
}

TEST_F(ControlFileTest, MemoryVariantsAndReadOnlyControls) {
  HWND a = Formatted();
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  LRESULT written = SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block));
  EXPECT_EQ(written, GetMemRefSize(block));
  HWND b = NewControl(2, 260, 10, 240, 150, ControlTest::kMultiLine | 0x800);
  EXPECT_EQ(SendMessageA(b, RTM_CHECK_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  EXPECT_EQ(SendMessageA(b, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), written);
  ExpectSameDocument(a, b);
  EXPECT_NE(GetDocAttributes(Doc(b)) & DOC_ATTR_NO_EDIT, 0u) << "a read-only area stays read-only";
  DisposeMemRef(block);
}

TEST_F(ControlFileTest, PlainTextGoesOutAndComesInInPieces) {
  HWND a = NewControl(1, 10, 10, 240, 150);
  std::string text;
  for (int i = 0; text.size() < 10000; i++) text += "plain " + std::to_string(i) + (i % 9 == 8 ? "\r\n" : " ");
  text.resize(10000);
  std::string path = PathOf("plain.txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  HFILE h = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(SendMessageA(a, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), -1);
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
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, text);
}

// A host's own record (key 1051) reaches the parent of a control that
// watches data key 0.
int32_t WriteHostRecord(TextDocRecord* doc, int16_t, MemRef data, int32_t* value, void*, int32_t* length) {
  if (!doc->controlRef) return 1;
  PutRecordBytes(data, "host data", 9);
  FinishRecordData(data);
  *value = 42;
  *length = GetMemRefSize(data);
  return 1;
}

TEST_F(ControlFileTest, AWatchedDataRecordIsSentToTheParent) {
  RegisterFileHandler(ControlEngineGlobals(), FILE_KEY_APP_DATA, nullptr, WriteHostRecord, nullptr, nullptr);
  HWND a = NewControl(1, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("with data"));
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  ASSERT_GT(SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
  HWND b = NewControl(2, 260, 10, 240, 150);
  SendMessageA(b, RTM_WATCH_DATA_KEY, 0, 0);
  notices.clear();
  std::string seen;
  int32_t value = 0;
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

TEST_F(ControlFileTest, ADamagedFileLeavesTheControlAsItWas) {
  HWND a = Formatted();
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  SendMessageA(a, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block));
  std::string good(static_cast<size_t>(GetMemRefSize(block)), '\0');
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
  while (at + 20 <= bytes.size()) {
    if (bytes.compare(at, 4, "FFFE") == 0) return static_cast<int32_t>(at);
    size_t length = std::stoul(bytes.substr(at + 4, 8), nullptr, 16);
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
  const std::string endRecord = bytes.substr(static_cast<size_t>(end));
  h = _lopen(path.c_str(), OF_READWRITE);
  const char notes[] = "notes\0with a zero";
  DataRecordRequest req{end, 0x1234, notes, static_cast<int32_t>(sizeof notes - 1)};
  EXPECT_EQ(SendMessageA(a, RTM_WRITE_DATA, static_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&req)), 20 + req.length);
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
    EXPECT_EQ(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), saved + 20 + req.length);
    _lclose(h);
    answer = nullptr;
    EXPECT_EQ(Text(b), "a page with the host's notes");
    EXPECT_EQ(Count(RTM_NOTIFY_DATA), k.seen);
    if (k.seen) {
      EXPECT_EQ(value, 0x1234);
      EXPECT_EQ(seen, std::string(notes, sizeof notes - 1));
    }
    DestroyWindow(b);
  }
}

}  // namespace
