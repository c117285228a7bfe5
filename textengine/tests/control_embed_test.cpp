// Embedded objects in a text area: inserting them as one unit, undoing,
// freeing their data once, text objects short and long, a metafile drawn
// from the object's corner, copies that own their data, the parent's object
// notices and the control's default handling, hit tests, and objects kept
// through a save and a read.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "textengine/control.h"
#include "textengine/docprocs.h"
#include "textengine/embed.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

EmbedRecord* RecordOf(const EmbedInfo& info) { return info.infoRecord ? MemRefAt<EmbedRecord>(static_cast<MemRef>(info.infoRecord), 0) : nullptr; }

// An 8 x 8 bitmap of one colour, as a packed device-independent bitmap.
std::vector<uint8_t> SolidDib(COLORREF c) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(h);
  h.biWidth = 8;
  h.biHeight = 8;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  std::vector<uint8_t> out(sizeof(h) + 8 * 24);
  std::memcpy(out.data(), &h, sizeof(h));
  for (int i = 0; i < 64; i++) {
    out[sizeof(h) + 3 * i] = GetBValue(c);
    out[sizeof(h) + 3 * i + 1] = GetGValue(c);
    out[sizeof(h) + 3 * i + 2] = GetRValue(c);
  }
  return out;
}

// A metafile filling (0, 0)-(10, 10) in black.
HMETAFILE BlackCorner() {
  HDC mdc = CreateMetaFile(nullptr);
  RECT r{0, 0, 10, 10};
  FillRect(mdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return CloseMetaFile(mdc);
}

class ControlEmbedTest : public ControlTest {
 protected:
  static EmbedInfo Info(int16_t kind, int16_t w, int16_t h, int32_t offset, const void* data = nullptr, int32_t size = 0) {
    EmbedInfo info{};
    info.infoKind = kind;
    info.infoWidth = w;
    info.infoHeight = h;
    info.infoOffset = offset;
    info.infoData = data;
    info.infoDataSize = size;
    return info;
  }
  static EngineRect Geometry(HWND c, int n) {
    int32_t words[16] = {};
    SendMessageA(c, RTM_GET_EMBED_GEOMETRY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(words));
    return EngineRect{words[1], words[2], words[3], words[4]};
  }
  std::string PathOf(const char* name) {
    std::filesystem::path dir = std::filesystem::current_path() / "textengine" / "control_files";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
};

// An object is two characters the caret steps over at once; one undo takes
// it away; its data goes once, when the last holder (here the undo record)
// lets it go.
TEST_F(ControlEmbedTest, AnObjectIsOneUnitUndoneAtOnceAndFreedOnce) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello world"));
  const char bytes[] = "0123456789";
  EmbedInfo info = Info(EMBED_INFO_DATA, 20, 12, 5, bytes, 10);
  SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
  ASSERT_NE(info.infoRecord, nullptr);
  EXPECT_EQ(Text(c), "Hello[] world");
  SelectionPair whole{0, 13};
  EXPECT_EQ(SendMessageA(c, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&whole)), 1);
  // The caret crosses both characters with one key, both ways.
  SetFocus(c);
  Select(c, 5, 5);
  PressKey(VK_RIGHT);
  EXPECT_EQ(Sel(c).start, 7);
  PressKey(VK_LEFT);
  EXPECT_EQ(Sel(c).start, 5);
  EXPECT_EQ(SendMessageA(c, RTM_UNDO, 0, 0), 0);
  EXPECT_EQ(Text(c), "Hello world") << "one undo removes the object";
  whole = SelectionPair{0, 11};
  EXPECT_EQ(SendMessageA(c, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&whole)), 0);

  // Freed once: the parent sees each call of the object (answering 0, so the
  // control's default work is done). With undo recording off, deleting the
  // object frees its data at once; with it on, the undo record holds the
  // object, and undoing brings it back whole.
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_EMBED);
  int disposals = 0;
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == RTM_NOTIFY_EMBED && reinterpret_cast<const EmbedNotice*>(lParam)->verb == 12) disposals++;
    return 0;
  };
  const LRESULT flags = SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, flags | CF_NO_UNDO);
  info = Info(EMBED_INFO_DATA, 20, 12, 0, bytes, 10);
  SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageA(c, RTM_DELETE_EMBED_N, 1, 0), 1);
  EXPECT_EQ(Text(c), "Hello world");
  EXPECT_EQ(disposals, 1);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, flags);
  info = Info(EMBED_INFO_DATA, 20, 12, 0, bytes, 10);
  SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageA(c, RTM_DELETE_EMBED_N, 1, 0), 1);
  EXPECT_EQ(disposals, 1) << "the undo record still holds the object";
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "[]Hello world");
  EmbedInfo got{};
  ASSERT_EQ(SendMessageA(c, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
  EXPECT_EQ(got.infoDataSize, 10);
  MemRef data = static_cast<MemRef>(const_cast<void*>(got.infoData));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(MemRefAt<char>(data, 0), 10), "0123456789");
  EXPECT_EQ(disposals, 1);
  answer = nullptr;
}

// Bad object numbers change nothing; reading plain text finds no object.
// Backspacing over an object among other characters keeps it in the undo
// record; undoing brings it back with its data, redoing takes it away
// again, and its data is never freed while a record or the text holds it.
TEST_F(ControlEmbedTest, AnObjectBackspacedOverComesBackWholeThroughUndoAndRedo) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello world"));
  const char bytes[] = "0123456789";
  EmbedInfo info = Info(EMBED_INFO_DATA, 20, 12, 5, bytes, 10);
  SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
  ASSERT_EQ(Text(c), "Hello[] world");
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_EMBED);
  int disposals = 0;
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == RTM_NOTIFY_EMBED && reinterpret_cast<const EmbedNotice*>(lParam)->verb == 12) disposals++;
    return 0;
  };
  SetFocus(c);
  RunUntilIdle();
  Select(c, 8, 8);
  for (int i = 0; i < 3; i++) SendMessageA(c, WM_CHAR, 8, 0);
  ASSERT_EQ(Text(c), "Hellworld");
  for (int round = 0; round < 2; round++) {
    SendMessageA(c, RTM_UNDO, 0, 0);
    ASSERT_EQ(Text(c), "Hello[] world") << round;
    EmbedInfo got{};
    ASSERT_EQ(SendMessageA(c, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
    ASSERT_EQ(got.infoDataSize, 10);
    MemRef data = static_cast<MemRef>(const_cast<void*>(got.infoData));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(MemRefAt<char>(data, 0), 10), "0123456789");
    SendMessageA(c, RTM_UNDO, 0, 0);
    ASSERT_EQ(Text(c), "Hellworld") << round;
  }
  EXPECT_EQ(disposals, 0);
  answer = nullptr;
}

TEST_F(ControlEmbedTest, NumbersOutsideTheObjectsChangeNothing) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain text"));
  EmbedInfo info = Info(EMBED_INFO_RECT, 10, 10, 2);
  SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  for (WPARAM n : {WPARAM(0), WPARAM(2), WPARAM(-1)}) {
    EmbedInfo before{};
    before.infoKind = 77;
    EmbedInfo got = before;
    EXPECT_EQ(SendMessageA(c, RTM_GET_EMBED_N, n, reinterpret_cast<LPARAM>(&got)), 0) << n;
    EXPECT_EQ(std::memcmp(&got, &before, sizeof(got)), 0) << "left as it was";
    EXPECT_EQ(SendMessageA(c, RTM_DELETE_EMBED_N, n, 0), 0) << n;
  }
  EXPECT_EQ(Text(c), "pl[]ain text");
  EmbedInfo got{};
  EXPECT_EQ(SendMessageA(c, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
  EXPECT_EQ(got.infoOffset, 2);
  EXPECT_EQ(got.infoWidth, 10);
  Select(c, 6, 8);
  std::memset(&got, 0x5A, sizeof(got));
  EXPECT_EQ(SendMessageA(c, RTM_GET_EMBED_INFO, 0, reinterpret_cast<LPARAM>(&got)), 0);
  EmbedInfo zero{};
  EXPECT_EQ(std::memcmp(&got, &zero, sizeof(got)), 0) << "zeroed";
  Select(c, 2, 4);
  EXPECT_EQ(SendMessageA(c, RTM_GET_EMBED_INFO, 0, reinterpret_cast<LPARAM>(&got)), 1);
  EXPECT_EQ(got.infoKind, EMBED_INFO_RECT);
}

// A text of 42 characters stays in the record; 43 go to a block of their own.
TEST_F(ControlEmbedTest, TextObjectsKeepShortTextsInline) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  struct Case {
    size_t length;
    bool inlineText;
  } cases[] = {{42, true}, {43, false}};
  for (const Case& k : cases) {
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
    std::string text(k.length, 'x');
    EmbedInfo info = Info(EMBED_INFO_TEXT, 0, 0, 1, text.c_str(), 0);
    SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
    EmbedInfo got{};
    ASSERT_EQ(SendMessageA(c, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.infoData == nullptr, k.inlineText) << k.length;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.infoInline)), k.inlineText ? text : "") << k.length;
    EXPECT_GT(got.infoWidth, 100) << "measured as its text";
  }
}

// A metafile object draws the metafile from the object's top-left corner;
// the hit test and the object at a point see it.
TEST_F(ControlEmbedTest, AMetafileIsDrawnFromTheObjectsCornerAndHitTestsSeeIt) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Look: here"));
  HMETAFILE mf = BlackCorner();
  EmbedInfo info = Info(EMBED_INFO_METAFILE, 40, 30, 6, mf, 0);
  SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
  DeleteMetaFile(mf);  // the object keeps its own copy
  UpdateWindow(c);
  RunUntilIdle();
  EngineRect r = Geometry(c, 1);
  ASSERT_EQ(r.right - r.left, 40);
  ASSERT_EQ(r.bottom - r.top, 30);
  SavePicture(c, "textengine/control_embed_metafile.png", true);
  EXPECT_EQ(Pixel(c, r.left + 2, r.top + 2), RGB(0, 0, 0)) << "the metafile's (0, 0) at the corner";
  EXPECT_EQ(Pixel(c, r.left + 8, r.top + 8), RGB(0, 0, 0));
  EXPECT_NE(Pixel(c, r.left + 20, r.top + 20), RGB(0, 0, 0));
  const LPARAM on = MAKELPARAM(r.left + 5, r.top + 5);
  const LPARAM off = MAKELPARAM(r.left - 30, r.top + 5);
  EXPECT_EQ(SendMessageA(c, RTM_HIT_TEST, 0, on) & 0x200, 0x200);
  EXPECT_EQ(SendMessageA(c, RTM_HIT_TEST, 0, off) & 0x200, 0);
  EXPECT_EQ(SendMessageA(c, RTM_EMBED_AT_POINT, 0, on), 1);
  EXPECT_EQ(SendMessageA(c, RTM_EMBED_AT_POINT, 0, off), 0);
}

// Without notify bit 0x20000 a click on an object selects it by the default
// handling and the parent hears nothing; with it the parent gets the click
// (hit bit 0x200 set) and its answer stands.
TEST_F(ControlEmbedTest, ClicksGoToTheParentOnlyWhenItAsks) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Click the box please"));
  EmbedInfo info = Info(EMBED_INFO_RECT, 30, 20, 10);
  SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
  SetFocus(c);
  RunUntilIdle();
  EngineRect r = Geometry(c, 1);
  Select(c, 0, 0);
  notices.clear();
  Click(c, POINT{r.left + 10, r.top + 10});
  EXPECT_EQ(Sel(c).start, 10);
  EXPECT_EQ(Sel(c).end, 12) << "the default selects the object";
  EXPECT_EQ(Count(RTM_NOTIFY_EMBED), 0);

  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_EMBED);
  std::vector<EmbedNotice> seen;
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg != RTM_NOTIFY_EMBED) return 0;
    const EmbedNotice* n = reinterpret_cast<const EmbedNotice*>(lParam);
    seen.push_back(*n);
    return n->verb == 8 ? 1 : 0;  // the parent takes the click itself
  };
  Select(c, 0, 0);
  Click(c, POINT{r.left + 25, r.top + 15});  // away from the first click: not a double click
  answer = nullptr;
  std::vector<EmbedNotice> clicks;
  for (const EmbedNotice& n : seen)
    if (n.verb == 8) clicks.push_back(n);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].kind, EMBED_INFO_RECT);
  EXPECT_EQ(clicks[0].width, 30);
  EXPECT_EQ(clicks[0].trackHit & 0x200, 0x200);
  EXPECT_EQ(clicks[0].window, c);
  EXPECT_EQ(Sel(c).start, 0) << "the parent's answer stands: no selection by the control";
}

// A press an object takes (the default selects a box and takes it) hands
// the moves and the release of its drag to the object's owner as mouse down
// and up (verbs 9 and 10), and the drag never stretches the selection. A
// press the object does not take (a data object's default answers 0), a
// Shift press, and a drag begun on the text leave the mouse to the
// selection and call no mouse verbs.
TEST_F(ControlEmbedTest, AnObjectTakesTheDragItsPressStarted) {
  struct Case {
    const char* name;
    int16_t kind;
    enum { kDrag, kShiftClick, kDragFromText, kDoubleClick } gesture;
    std::vector<int> verbs;
    int32_t selStart, selEnd;
  } cases[] = {
      {"a box dragged", EMBED_INFO_RECT, Case::kDrag, {8, 9, 9, 10}, 9, 11},
      {"a data object dragged", EMBED_INFO_DATA, Case::kDrag, {8}, 9, 29},
      {"a Shift click on a box", EMBED_INFO_RECT, Case::kShiftClick, {}, 0, 9},
      {"a drag from the text over a box", EMBED_INFO_RECT, Case::kDragFromText, {}, 2, 11},
      {"a box double-clicked", EMBED_INFO_RECT, Case::kDoubleClick, {8, 10, 11, 10}, 9, 11},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HWND c = NewControl(1, 10, 10, 400, 200);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Drag the box along the line"));
    EmbedInfo info = Info(k.kind, 30, 20, 9);
    SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
    SetFocus(c);
    RunUntilIdle();
    const EngineRect r = Geometry(c, 1);
    const POINT on{r.left + 10, r.top + 10}, further{r.left + 20, r.top + 12};
    const POINT end{390, r.top + 10}, textStart{r.left - 50, r.top + 10};
    Select(c, 0, 0);
    SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_EMBED);
    std::vector<int> verbs;
    answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
      const EmbedNotice* n = reinterpret_cast<const EmbedNotice*>(lParam);
      if (msg == RTM_NOTIFY_EMBED && n->verb >= 8 && n->verb <= 11) verbs.push_back(n->verb);
      return 0;  // the default handling
    };
    switch (k.gesture) {
      case Case::kDrag:
        MouseDown(c, on);
        MouseMove(c, further);
        MouseMove(c, end);
        MouseUp(c, end);
        break;
      case Case::kShiftClick: Click(c, on, 1, kestrane_testing::kShift); break;
      case Case::kDragFromText:
        MouseDown(c, textStart);
        MouseMove(c, on);
        MouseMove(c, POINT{r.right - 2, r.top + 10});
        MouseUp(c, POINT{r.right - 2, r.top + 10});
        break;
      case Case::kDoubleClick: DoubleClick(c, on); break;
    }
    answer = nullptr;
    EXPECT_EQ(verbs, k.verbs);
    if (k.gesture == Case::kDragFromText) {
      EXPECT_LE(Sel(c).start, 2);
      EXPECT_EQ(Sel(c).end, k.selEnd) << "the selection reaches over the object";
    } else {
      EXPECT_EQ(Sel(c).start, k.selStart);
      EXPECT_EQ(Sel(c).end, k.selEnd);
    }
    DestroyWindow(c);
  }
}

// Range notices reach the owner of an object that asked for them (flag
// 0x2000000) with the part of the range its characters hold: verb 6, or 7
// while the text area is inactive or hides its selection; an object that
// did not ask hears nothing.
std::vector<std::array<intptr_t, 3>> g_rangeNotices;
int32_t RecordRangeNotices(TextDocRecord* doc, EmbedRecord* r, int32_t kind, int32_t verb, uint32_t owner, intptr_t param, intptr_t extra) {
  if (verb == EMBED_VERB_RANGE || verb == EMBED_VERB_RANGE_ATTRIBUTES) g_rangeNotices.push_back({verb, param, extra});
  return DefaultEmbedCallback(doc, r, kind, verb, owner, param, extra);
}

TEST_F(ControlEmbedTest, RangeNoticesGoToObjectsThatAskForThem) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three four"));
  const EngineRect size{0, 0, 10, 12};
  MemRef asking = NewEmbedRecord(ControlMemoryGlobals(), static_cast<uint32_t>(EMBED_RECT) | EMBED_RANGE_NOTICES, nullptr, 0, 0, 0, false, &size);
  MemRef silent = NewEmbedRecord(ControlMemoryGlobals(), static_cast<uint32_t>(EMBED_RECT), nullptr, 0, 0, 0, false, &size);
  ASSERT_EQ(InsertEmbed(Doc(c), asking, 4, 0, RecordRangeNotices, 0, 0), 4);    // characters 4 and 5
  ASSERT_EQ(InsertEmbed(Doc(c), silent, 10, 0, RecordRangeNotices, 0, 0), 10);  // characters 10 and 11
  struct Case {
    int32_t start, length;
    uint32_t attributes;
    std::vector<std::array<intptr_t, 3>> want;
  } cases[] = {
      {0, 20, 0, {{EMBED_VERB_RANGE, 4, 6}}},
      {5, 10, 0, {{EMBED_VERB_RANGE, 5, 6}}},
      {0, 4, 0, {}},
      {6, 14, 0, {}},
      {0, 20, DOC_ATTR_INACTIVE, {{EMBED_VERB_RANGE_ATTRIBUTES, 4, 6}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start << "+" << k.length << " attributes " << k.attributes);
    g_rangeNotices.clear();
    DocLock doc(Doc(c));
    const uint32_t kept = doc->attributes;
    doc->attributes = (kept & ~0x30000u) | k.attributes;
    VisitStyleRuns(doc.get(), 0, 0, k.start, k.length, 2, 0, 0, 0);
    doc->attributes = kept;
    EXPECT_EQ(g_rangeNotices, k.want);
  }
}

// An object flagged to copy its data gives a copy in another document its
// own data: freeing the original leaves the copy whole.
TEST_F(ControlEmbedTest, ACopyFlaggedToCopyOwnsItsData) {
  HWND a = NewControl(1, 10, 10, 240, 150);
  HWND b = NewControl(2, 260, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
  const char bytes[] = "payload!";
  EmbedInfo info = Info(EMBED_INFO_DATA, 10, 10, 1, bytes, 8);
  SendMessageA(a, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  RecordOf(info)->embedKind |= EMBED_COPY_DATA;
  SelectionPair all{0, 4};
  MemRef copy = reinterpret_cast<MemRef>(SendMessageA(a, RTM_COPY_RANGE, 0, reinterpret_cast<LPARAM>(&all)));
  ASSERT_NE(copy, nullptr);
  SendMessageA(b, RTM_PASTE_DOCUMENT, 0, reinterpret_cast<LPARAM>(copy));
  SendMessageA(b, RTM_DISPOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(copy));
  EmbedInfo got{};
  ASSERT_EQ(SendMessageA(b, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
  EXPECT_NE(got.infoRecord, info.infoRecord) << "a record of its own";
  EXPECT_NE(got.infoData, RecordOf(info)->embedData) << "data of its own";
  DestroyWindow(a);
  RunUntilIdle();
  ASSERT_EQ(SendMessageA(b, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
  MemRef data = static_cast<MemRef>(const_cast<void*>(got.infoData));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(MemRefAt<char>(data, 0), 8), "payload!");
}

// Objects come back from a file as they went: a bitmap, a metafile and a
// text object, drawn the same; an object whose bytes were damaged in the
// file draws as the placeholder and is written back unchanged.
TEST_F(ControlEmbedTest, ObjectsSurviveASaveAndARead) {
  HWND a = NewControl(1, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("A picture , a drawing and a name ."));
  std::vector<uint8_t> dib = SolidDib(RGB(255, 0, 0));
  EmbedInfo pic = Info(EMBED_INFO_BITMAP, 24, 16, 10, dib.data(), static_cast<int32_t>(dib.size()));
  SendMessageA(a, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&pic));
  HMETAFILE mf = BlackCorner();
  EmbedInfo meta = Info(EMBED_INFO_METAFILE, 20, 20, 24, mf, 0);
  SendMessageA(a, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&meta));
  DeleteMetaFile(mf);
  EmbedInfo name = Info(EMBED_INFO_TEXT, 0, 0, 38, "Vesk", 0);
  SendMessageA(a, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&name));
  UpdateWindow(a);
  RunUntilIdle();
  SavePicture(a, "textengine/control_embed_inline.png", true);
  const std::string text = Text(a);

  std::string path = PathOf("objects.pgf");
  HFILE h = _lcreat(path.c_str(), 0);
  LRESULT saved = SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0);
  _lclose(h);
  ASSERT_GT(saved, 0);

  HWND b = NewControl(2, 260, 10, 240, 150);
  h = _lopen(path.c_str(), OF_READ);
  EXPECT_EQ(SendMessageA(b, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  EXPECT_EQ(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), saved);
  _lclose(h);
  UpdateWindow(b);
  RunUntilIdle();
  EXPECT_EQ(Text(b), text);
  SelectionPair all{0, static_cast<int32_t>(text.size())};
  EXPECT_EQ(SendMessageA(b, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&all)), 3);
  for (int n = 1; n <= 3; n++) {
    EmbedInfo x{}, y{};
    SendMessageA(a, RTM_GET_EMBED_N, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&x));
    SendMessageA(b, RTM_GET_EMBED_N, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&y));
    EXPECT_EQ(y.infoKind, x.infoKind) << n;
    EXPECT_EQ(y.infoWidth, x.infoWidth) << n;
    EXPECT_EQ(y.infoHeight, x.infoHeight) << n;
    EXPECT_EQ(y.infoOffset, x.infoOffset) << n;
  }
  SavePicture(b, "textengine/control_embed_reopened.png", true);
  for (int y = 0; y < 140; y += 2)
    for (int x = 0; x < 230; x += 2) ASSERT_EQ(Pixel(b, x, y), Pixel(a, x, y)) << x << "," << y;
  DestroyWindow(b);

  // Damage the bitmap's rows (the header says 8 rows; cut the data short by
  // rewriting its length digits is too fiddly: flip the bit count instead).
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string header(reinterpret_cast<const char*>(dib.data()), 16);
  size_t at = bytes.find(header);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 14] = 23;  // 23 bits per pixel: no such bitmap
  std::string damaged = PathOf("damaged.pgf");
  {
    std::ofstream out(damaged, std::ios::binary);
    out << bytes;
  }
  HWND d = NewControl(3, 260, 10, 240, 150);
  h = _lopen(damaged.c_str(), OF_READ);
  EXPECT_GT(SendMessageA(d, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  _lclose(h);
  UpdateWindow(d);
  RunUntilIdle();
  SavePicture(d, "textengine/control_embed_damaged.png", true);
  EngineRect r = Geometry(d, 1);
  EXPECT_EQ(Pixel(d, (r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(0xC0, 0xC0, 0xC0)) << "the placeholder";
  std::string again = PathOf("again.pgf");
  h = _lcreat(again.c_str(), 0);
  ASSERT_GT(SendMessageA(d, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  _lclose(h);
  std::ifstream in(again, std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string damagedDib(reinterpret_cast<const char*>(dib.data()), dib.size());
  damagedDib[14] = 23;
  EXPECT_NE(back.find(damagedDib), std::string::npos) << "the object's bytes are written back as they came";
}

// One object of every kind the engine saves goes to a file and comes back
// with its kind, size and data; the file also seeds the control fuzz corpus.
TEST_F(ControlEmbedTest, EveryKindIsSavedAndReadBack) {
  HWND a = NewControl(1, 10, 10, 400, 200);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("objects: "));
  std::vector<uint8_t> dib = SolidDib(RGB(0, 128, 255));
  const int16_t line[] = {0, 0, 10, 5, 20, 0, 30, 10};
  const char raw[] = "raw bytes of a carried kind";
  const int16_t drawing[] = {20, 10, 5, 2, 2, 1, 1, 19, 9, 3, 10, 0, 20, 10, 128, 4, 2, 0, 9, 19, 0, 0};
  HMETAFILE mf = BlackCorner();
  struct Kind {
    int16_t kind;
    const void* data;
    int32_t size;
  } kinds[] = {{0, nullptr, 0},      {1, nullptr, 0},        {2, nullptr, 0},     {4, nullptr, 0},
               {5, dib.data(), static_cast<int32_t>(dib.size())},            {6, line, sizeof line},
               {8, raw, sizeof raw}, {9, mf, 0},             {10, drawing, sizeof drawing}, {11, "a name", 0},
               {12, raw, sizeof raw}, {13, "owner text", 10}, {15, raw, sizeof raw}, {16, raw, sizeof raw},
               {17, raw, sizeof raw}, {20, raw, sizeof raw},  {21, nullptr, 0},     {23, nullptr, 0},
               {28, "kept text", 0}, {35, nullptr, 0}};
  for (const Kind& k : kinds) {
    EmbedInfo info = Info(k.kind, 14, 10, -1, k.data, k.size);
    SendMessageA(a, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.infoRecord, nullptr) << k.kind;
  }
  DeleteMetaFile(mf);
  const int count = static_cast<int>(sizeof kinds / sizeof kinds[0]);
  std::string path = PathOf("every_kind.pgf");
  HFILE h = _lcreat(path.c_str(), 0);
  ASSERT_GT(SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  _lclose(h);
  HWND b = NewControl(2, 10, 220, 400, 200);
  h = _lopen(path.c_str(), OF_READ);
  ASSERT_GT(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  _lclose(h);
  EXPECT_EQ(Text(b), Text(a));
  for (int n = 1; n <= count; n++) {
    EmbedInfo x{}, y{};
    ASSERT_EQ(SendMessageA(a, RTM_GET_EMBED_N, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&x)), 1) << n;
    ASSERT_EQ(SendMessageA(b, RTM_GET_EMBED_N, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&y)), 1) << n;
    EXPECT_EQ(y.infoKind, x.infoKind) << n;
    EXPECT_EQ(y.infoHeight, x.infoHeight) << n;
    EXPECT_EQ(y.infoDataSize, x.infoDataSize) << n;
    EXPECT_EQ(std::memcmp(y.infoInline, x.infoInline, sizeof x.infoInline), 0) << n;
    MemRef dx = static_cast<MemRef>(const_cast<void*>(x.infoData)), dy = static_cast<MemRef>(const_cast<void*>(y.infoData));
    ASSERT_EQ(dx == nullptr, dy == nullptr) << n;
    if (dx) {
      ASSERT_EQ(GetMemRefByteSize(dy), GetMemRefByteSize(dx)) << n;
      EXPECT_EQ(std::memcmp(MemRefAt<char>(dx, 0), MemRefAt<char>(dy, 0), static_cast<size_t>(GetMemRefByteSize(dx))), 0) << n;
    }
  }
  UpdateWindow(b);
  RunUntilIdle();
  SavePicture(b, "textengine/control_embed_every_kind.png", true);
}

// A page as a user makes it (typed, formatted, centred, tabbed, in two
// columns with margins, pens, an area the text flows around, a picture and
// a metafile in the text) is saved and opened in a fresh text area: the same
// text, formats, settings and objects, and the same pixels.
TEST_F(ControlEmbedTest, AUsersPageComesBackWhole) {
  auto make = [&](int id, int x) { return NewControl(id, x, 10, 250, 330, WS_CHILD | WS_VISIBLE | 0x4); };
  HWND a = make(1, 5);
  SetFocus(a);
  TypeText("My pet\rI have a cat. She sleeps all day and plays at night.\rFood:\tfish\rThe end of my story.");
  RunUntilIdle();
  Select(a, 0, 6);
  SendMessageA(a, RTM_TOGGLE_STYLES, 0, STYLE_BOLD);
  SendMessageA(a, RTM_SET_TEXT_SIZE, 0, 24);
  SendMessageA(a, RTM_SET_JUSTIFICATION, 0, 1);
  Select(a, 64, 64);
  TabRecord tab{1, 0, 60};
  SendMessageA(a, RTM_SET_TAB, 0, reinterpret_cast<LPARAM>(&tab));
  int32_t m[4] = {10, 20, 30, 40};
  SendMessageA(a, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  SendMessageA(a, RTM_SET_COLUMNS, 0, MAKELPARAM(2, 12));
  SendMessageA(a, RTM_SET_PAGE_BORDER_PEN, 0, 0);
  SendMessageA(a, RTM_SET_PAGE_BREAK_PEN, 0, 0);
  struct {
    int32_t unused;
    EngineRect rect;
  } box{0, {90, 30, 130, 80}};
  SendMessageA(a, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&box));
  std::vector<uint8_t> dib = SolidDib(RGB(0, 160, 0));
  EmbedInfo pic = Info(EMBED_INFO_BITMAP, 20, 14, 20, dib.data(), static_cast<int32_t>(dib.size()));
  SendMessageA(a, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&pic));
  HMETAFILE mf = BlackCorner();
  EmbedInfo meta = Info(EMBED_INFO_METAFILE, 16, 16, 40, mf, 0);
  SendMessageA(a, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&meta));
  DeleteMetaFile(mf);
  // Typing right after an object makes text, not more of the object.
  Select(a, 42, 42);
  TypeText("!");
  const std::string text = Text(a);
  ASSERT_EQ(text.substr(40, 3), "[]!");
  SelectionPair all{0, static_cast<int32_t>(text.size())};
  EXPECT_EQ(SendMessageA(a, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&all)), 2);
  UpdateWindow(a);
  RunUntilIdle();
  SavePicture(a, "textengine/control_users_page.png", true);

  std::string path = PathOf("users_page.pgf");
  HFILE h = _lcreat(path.c_str(), 0);
  LRESULT saved = SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0);
  _lclose(h);
  ASSERT_GT(saved, 0);
  HWND b = make(2, 262);
  h = _lopen(path.c_str(), OF_READ);
  ASSERT_EQ(SendMessageA(b, RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
  ASSERT_EQ(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), saved);
  _lclose(h);
  UpdateWindow(b);
  RunUntilIdle();
  SavePicture(b, "textengine/control_users_page_reopened.png", true);

  EXPECT_EQ(Text(b), text);
  // Character and paragraph formats, one character and one paragraph at a time.
  for (int32_t i = 0; i < static_cast<int32_t>(text.size()); i++) {
    Select(a, i, i + 1), Select(b, i, i + 1);
    ASSERT_EQ(SendMessageA(b, RTM_GET_STYLES, 0, 0), SendMessageA(a, RTM_GET_STYLES, 0, 0)) << i;
    ASSERT_EQ(SendMessageA(b, RTM_GET_TEXT_SIZE, 0, 0), SendMessageA(a, RTM_GET_TEXT_SIZE, 0, 0)) << i;
    ASSERT_EQ(SendMessageA(b, RTM_GET_JUSTIFICATION, 0, 0), SendMessageA(a, RTM_GET_JUSTIFICATION, 0, 0)) << i;
    ASSERT_EQ(SendMessageA(b, RTM_GET_TAB_COUNT, 0, 0), SendMessageA(a, RTM_GET_TAB_COUNT, 0, 0)) << i;
  }
  int32_t mb[4] = {};
  SendMessageA(b, RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(mb));
  EXPECT_EQ(std::vector<int32_t>(mb, mb + 4), std::vector<int32_t>(m, m + 4));
  EXPECT_EQ(SendMessageA(b, RTM_GET_COLUMNS, 0, 0), MAKELRESULT(2, 12));
  TextControlInfo ia{}, ib{};
  SendMessageA(a, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&ia));
  SendMessageA(b, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&ib));
  EXPECT_EQ(ib.pageBorderPen != nullptr, ia.pageBorderPen != nullptr);
  EXPECT_EQ(ib.pageBreakPenWidth, ia.pageBreakPenWidth);
  EXPECT_EQ(SendMessageA(b, RTM_GET_EXCLUSION_COUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(b, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&all)), 2);
  for (int n = 1; n <= 2; n++) EXPECT_EQ(Geometry(b, n).left, Geometry(a, n).left) << n;
  Select(a, 0, 0), Select(b, 0, 0);
  SetFocus(parent);
  UpdateWindow(a), UpdateWindow(b);
  RunUntilIdle();
  int differing = 0;
  for (int y = 0; y < 330; y++)
    for (int x = 0; x < 250; x++) differing += Pixel(a, x, y) != Pixel(b, x, y);
  EXPECT_EQ(differing, 0) << "the reopened page looks the same";
}

// A drawing list is scaled into the object's rectangle; a list cut short
// draws the placeholder instead of reading past its end.
TEST_F(ControlEmbedTest, ADrawingIsScaledIntoTheObjectAndACutListIsAPlaceholder) {
  // Frame 10 x 10: the left half filled black.
  const int16_t whole[] = {10, 10, 3, 0, 0, 5, 10, 0, 0};
  const int16_t cut[] = {10, 10, 3, 0, 0, 5};
  struct Case {
    const int16_t* list;
    int32_t bytes;
    COLORREF left, right;
  } cases[] = {{whole, sizeof whole, RGB(0, 0, 0), RGB(255, 255, 255)},
               {cut, sizeof cut, RGB(0xC0, 0xC0, 0xC0), RGB(0xC0, 0xC0, 0xC0)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    HWND c = NewControl(1, 10, 10, 300, 120);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("A drawing: "));
    EmbedInfo info = Info(10, 40, 30, 11, k.list, k.bytes);
    SendMessageA(c, RTM_INSERT_EMBED, 1, reinterpret_cast<LPARAM>(&info));
    UpdateWindow(c);
    RunUntilIdle();
    EngineRect r = Geometry(c, 1);
    SavePicture(c, "textengine/control_embed_drawing.png", true);
    EXPECT_EQ(Pixel(c, r.left + 8, r.top + 15), k.left);
    EXPECT_EQ(Pixel(c, r.right - 8, r.top + 15), k.right);
    DestroyWindow(c);
  }
}

// The key-20 record of a small fixed object, byte for byte: the object's
// number (its style's, from 1), version 3, kind, width, height, descent,
// aux, value, creation value, a data marker, the four margins, the inline
// and border bytes, the data, the owner's (empty) data and six extra values,
// with runs of repeated bytes compacted.
TEST_F(ControlEmbedTest, AnObjectsFileRecordHasItsExactBytes) {
  HWND c = NewControl(1, 10, 10, 300, 100);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
  EmbedInfo info = Info(EMBED_INFO_DATA, 9, 7, 1, "xyz", 3);
  info.infoCreateValue = 0x21;
  SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  const LRESULT n = SendMessageA(c, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block));
  ASSERT_GT(n, 0);
  std::string bytes(MemRefAt<char>(block, 0), static_cast<size_t>(n));
  DisposeMemRef(block);
  size_t at = 0;
  std::string record;
  while (at + 20 <= bytes.size()) {
    const size_t length = std::stoul(bytes.substr(at + 4, 8), nullptr, 16);
    if (bytes.compare(at, 4, "0014") == 0) record = bytes.substr(at, 20 + length);
    at += 20 + length;
  }
  ASSERT_FALSE(record.empty());
  std::string shown;
  for (unsigned char ch : record) shown += (ch >= 32 && ch < 127) ? std::string(1, static_cast<char>(ch)) : "<" + std::to_string(ch) + ">";
  const std::string zeros44 = [] {
    std::string z;
    for (int i = 0; i < 44; i++) z += "<0>";
    return z;
  }();
  const std::string zeros14 = zeros44.substr(0, 14 * 3);
  // Header: key 20, 99 data bytes, value 2 (the object's number). Data: the
  // number, version, kind 12, width 9, height 7, descent 0 and aux 0 (a
  // repeat), value 3, creation value 0x21, data marker 1, four margins 0
  // (one and a run of three repeats), inline and border bytes, "xyz", no
  // owner data and, for a data object, no extra values; the end mark.
  EXPECT_EQ(shown, "00140000006300000002<2>2<1>3<2>C<2>9<2>7<2>0<130><2>3<2>21<2>1<1>0<193><3><0>2C," + zeros44 + "<0>E," + zeros14 +
                       "<0>3,xyz<0>0,<3>");
}

// Selected characters become an object; undo gives the plain text back, and
// an insertion point makes no object.
TEST_F(ControlEmbedTest, SelectedCharactersBecomeAnObjectAndUndoGivesThemBack) {
  HWND c = NewControl(1, 10, 10, 300, 100);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one [box] two"));
  Select(c, 4, 4);
  EmbedInfo info = Info(EMBED_INFO_RECT, 20, 12, -1);
  SendMessageA(c, RTM_SET_EMBED_ON_SELECTION, 1, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.infoRecord, nullptr) << "nothing selected: no object";
  Select(c, 4, 9);
  info = Info(EMBED_INFO_RECT, 20, 12, -1);
  SendMessageA(c, RTM_SET_EMBED_ON_SELECTION, 1, reinterpret_cast<LPARAM>(&info));
  ASSERT_NE(info.infoRecord, nullptr);
  SelectionPair all{0, 13};
  EXPECT_EQ(SendMessageA(c, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&all)), 1);
  EXPECT_EQ(Text(c), "one [box] two");
  UpdateWindow(c);
  RunUntilIdle();
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(SendMessageA(c, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&all)), 0);
  UpdateWindow(c);
  SendMessageA(c, RTM_UNDO, 0, 0);  // and again: redone
  EXPECT_EQ(SendMessageA(c, RTM_COUNT_EMBEDS, 0, reinterpret_cast<LPARAM>(&all)), 1);
  UpdateWindow(c);
  DestroyWindow(c);
  RunUntilIdle();
}

// The bytes an object's owner writes when the document is saved come back
// to the owner when it is read, so a read, a save and a read again keep them.
TEST_F(ControlEmbedTest, TheOwnersSavedBytesComeBackThroughReadSaveAndReadAgain) {
  std::string held = "owner's own bytes";
  int reads = 0;
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg != RTM_NOTIFY_EMBED) return 0;
    const EmbedNotice* n = reinterpret_cast<const EmbedNotice*>(lParam);
    if (n->verb == EMBED_VERB_SAVE) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, held.size());
      std::memcpy(GlobalLock(h), held.data(), held.size());
      GlobalUnlock(h);
      return reinterpret_cast<LRESULT>(h);
    }
    if (n->verb == EMBED_VERB_READ) {
      reads++;
      MemRef bytes = reinterpret_cast<MemRef>(n->param);
      const int32_t size = bytes ? GetMemRefByteSize(bytes) : 0;
      held = size > 0 ? std::string(MemRefAt<char>(bytes, 0), static_cast<size_t>(size)) : std::string();
      return 1;
    }
    return 0;
  };
  auto save = [](HWND c) {
    MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
    const LRESULT n = SendMessageA(c, RTM_SAVE_TO_MEMORY, 0, reinterpret_cast<LPARAM>(block));
    EXPECT_GT(n, 0);
    return block;
  };
  auto read = [&](int id, MemRef block) {
    HWND c = NewControl(id, 10, 10, 300, 100);
    SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_EMBED);
    EXPECT_GT(SendMessageA(c, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block)), 0);
    DisposeMemRef(block);
    return c;
  };
  HWND a = NewControl(1, 10, 10, 300, 100);
  SendMessageA(a, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_EMBED);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab"));
  EmbedInfo info = Info(EMBED_INFO_DATA, 9, 7, 1, "xyz", 3);
  SendMessageA(a, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  MemRef first = save(a);
  held.clear();  // the owner starts afresh, as a program reading the file does
  HWND b = read(2, first);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(held, "owner's own bytes");
  MemRef second = save(b);
  held.clear();
  read(3, second);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(held, "owner's own bytes") << "a second save lost the owner's bytes";
  answer = nullptr;
}

// Finding objects by their type bits (a mask of 0 takes any object), and
// updating one through its record: its owner value and height change, an
// object this text does not hold changes nothing. A small object of kind 14
// keeps the control's small record: two zero words, its height and width.
TEST_F(ControlEmbedTest, ObjectsAreFoundByTheirTypeBitsAndUpdatedThroughTheirRecord) {
  HWND c = NewControl(1, 10, 10, 400, 200);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a b c "));
  const uint32_t types[] = {0x21, 0x12, 0x31};
  int32_t at[3] = {};
  for (int i = 0; i < 3; i++) {
    EmbedInfo info = Info(EMBED_INFO_RECT, 10, 10, 2 + 4 * i);
    info.infoCreateValue = static_cast<int32_t>(types[i]);
    SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&info));
  }
  for (int n = 1; n <= 3; n++) {
    EmbedInfo got{};
    ASSERT_EQ(SendMessageA(c, RTM_GET_EMBED_N, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&got)), 1);
    at[n - 1] = got.infoOffset;
  }
  const int32_t length = static_cast<int32_t>(Text(c).size());
  const struct {
    int32_t from;
    int32_t mask;
    uint32_t value;
    LRESULT ordinal;
    int32_t offset;
  } cases[] = {
      {0, 0, 0, 1, at[0]},             // mask 0: any object, whatever the value
      {0, 0, 0x77, 1, at[0]},          // ... even with a value none has
      {at[0] + 1, 0, 0, 2, at[1]},     // from after the first
      {0, 0xF0, 0x10, 2, at[1]},       // the high nibble 1
      {0, 0x0F, 0x01, 1, at[0]},       // the low nibble 1: the first and third
      {at[0] + 1, 0x0F, 0x01, 3, at[2]},
      {0, 0xFF, 0x44, 0, length},      // none: the offset goes to the text's end
  };
  for (const auto& k : cases) {
    EmbedInfo q{};
    q.infoOffset = k.from, q.infoTypeBits = k.mask, q.infoOwnerValue = k.value;
    EXPECT_EQ(SendMessageA(c, RTM_FIND_EMBED, 0, reinterpret_cast<LPARAM>(&q)), k.ordinal) << k.from << " " << k.mask << " " << k.value;
    EXPECT_EQ(q.infoOffset, k.offset) << k.from << " " << k.mask << " " << k.value;
  }

  EmbedInfo second{};
  SendMessageA(c, RTM_GET_EMBED_N, 2, reinterpret_cast<LPARAM>(&second));
  ASSERT_NE(second.infoRecord, nullptr);
  EmbedInfo change = second;
  change.infoOffset = -1;  // found by its record
  change.infoOwnerValue = 0xBEEF;
  change.infoHeight = 24;
  SendMessageA(c, RTM_SET_EMBED, 1, reinterpret_cast<LPARAM>(&change));
  EmbedInfo after{};
  SendMessageA(c, RTM_GET_EMBED_N, 2, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.infoOwnerValue, 0xBEEFu);
  EXPECT_EQ(after.infoHeight, 24);
  EXPECT_EQ(Geometry(c, 2).bottom - Geometry(c, 2).top, 24) << "measured again at its new height";

  HWND other = NewControl(2, 10, 220, 400, 100);
  SendMessageA(other, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other"));
  change.infoOwnerValue = 1;
  SendMessageA(other, RTM_SET_EMBED, 1, reinterpret_cast<LPARAM>(&change));
  SendMessageA(c, RTM_GET_EMBED_N, 2, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.infoOwnerValue, 0xBEEFu) << "another text area changed an object it does not hold";

  const int32_t host[4] = {7, 7, 7, 7};
  EmbedInfo small = Info(14, 30, 12, 0, host, 16);
  SendMessageA(c, RTM_INSERT_EMBED, 0, reinterpret_cast<LPARAM>(&small));
  EmbedInfo got{};
  ASSERT_EQ(SendMessageA(c, RTM_GET_EMBED_N, 1, reinterpret_cast<LPARAM>(&got)), 1);
  int32_t words[4];
  std::memcpy(words, got.infoInline, sizeof words);
  EXPECT_EQ(std::vector<int32_t>(words, words + 4), (std::vector<int32_t>{0, 0, 12, 30}));
}

}  // namespace
