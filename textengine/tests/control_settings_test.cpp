// Control settings: how the control flags map onto the document, the whole
// settings record read and given back, user data, and the control's two
// records in document files (key 21 settings, key 1050 state) written and
// read through the engine's memory file, with their exact bytes.
#include <gtest/gtest.h>

#include "textengine/control.h"
#include "textengine/fileformat.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

// Drives a real control through window messages and then checks the result from two sides: through
// the messages that read settings back, and by locking the document behind the window and looking
// at its fields. The record helpers call the engine's two record writers directly, so a record's
// bytes can be compared without a whole file around them. The last test puts the same records
// through a complete save and read between two controls. Document locks are held in short blocks
// that end before the next message goes to the control.
class ControlSettingsTest : public ControlTest {
 protected:
  // Writes one of the two records into an empty memory block and returns a copy of its bytes. The
  // block starts at size 0, so its size afterwards is exactly what the writer put there; value and
  // length are only there to satisfy the call.
  std::string RecordBytes(HWND c, bool state) {
    DocLock doc(Doc(c));
    MemRef data = AllocMemRef(doc->globals->memory, 1, 0, 64, false);
    int32_t value = 0, length = 0;
    if (state)
      WriteControlStateRecord(doc.get(), FILE_KEY_CONTROL_STATE, data, &value, nullptr, &length);
    else
      WriteControlSettingsRecord(doc.get(), FILE_KEY_CONTROL_SETTINGS, data, &value, nullptr, &length);
    std::string out(static_cast<size_t>(GetMemRefSize(data)), '\0');
    // The copy is made while the block is locked, and the lock is given back before the block is
    // disposed of. An empty block is not locked at all.
    if (!out.empty()) std::memcpy(out.data(), LockMemRef(data), out.size()), UnlockMemRef(data);
    DisposeMemRef(data);
    return out;
  }
  // Makes control bytes visible so that a mismatch can be read: codes 32 to 126 stay as they are,
  // others become their decimal code in angle brackets, so byte 2 followed by '0' shows as <2>0.
  // The unsigned loop variable keeps bytes above 127 from turning negative.
  static std::string Shown(const std::string& bytes) {
    std::string s;
    for (unsigned char ch : bytes) {
      if (ch >= 32 && ch < 127)
        s += static_cast<char>(ch);
      else
        s += "<" + std::to_string(ch) + ">";
    }
    return s;
  }
  TextControlInfo Info(HWND c) {
    TextControlInfo info{};
    SendMessageA(c, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
};

// Each case gets a new window, so no bit left by an earlier case can satisfy a later one.
TEST_F(ControlSettingsTest, ControlFlagsMapOntoAttributesAndPageFlags) {
  struct Case {
    uint32_t flags;
    // Bits in a Set mask must all be on and bits in a Clear mask all off; bits in neither are not
    // checked, and a mask of 0 checks nothing.
    uint32_t attrsSet, attrsClear;
    uint32_t pageSet, pageClear;
  } cases[] = {
      {CF_AT_CREATION, DOC_ATTR_CRLF | DOC_ATTR_SMART_QUOTES | DOC_ATTR_NO_LEADING | DOC_ATTR_SCALED, DOC_ATTR_WORD_NO_BLANK, 0, 0},
      {CF_AT_CREATION | CF_NO_CRLF, 0, DOC_ATTR_CRLF, 0, 0},
      {CF_AT_CREATION & ~CF_SMART_QUOTES, 0, DOC_ATTR_SMART_QUOTES, 0, 0},
      {CF_AT_CREATION & ~CF_NO_LEADING, 0, DOC_ATTR_NO_LEADING, 0, 0},
      {CF_AT_CREATION & ~CF_WORD_BLANK, DOC_ATTR_WORD_NO_BLANK, 0, 0, 0},
      {CF_AT_CREATION & ~CF_SCALED, 0, DOC_ATTR_SCALED, 0, 0},
      {CF_AT_CREATION | CF_PAGES_REPEAT, 0, 0, PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE | PAGE_SCROLL_REPEATED, PAGE_PAINT_VISIBLE},
      {CF_AT_CREATION | CF_KEEP_PAGE_SIZE, 0, 0, PAGE_KEEP_SIZE, PAGE_REPEAT_DOWN | PAGE_PAINT_VISIBLE},
      {CF_AT_CREATION | CF_KEEP_PAGE_SIZE | CF_KEEP_PAINT_VISIBLE, 0, 0, PAGE_KEEP_SIZE | PAGE_PAINT_VISIBLE, 0},
      {CF_AT_CREATION, 0, 0, PAGE_PAINT_VISIBLE, PAGE_KEEP_SIZE | PAGE_REPEAT_DOWN},
      {CF_AT_CREATION | CF_LAZY_LAYOUT | CF_KEEP_PAGE_SIZE, DOC_ATTR_LAZY_LAYOUT, 0, 0, PAGE_KEEP_SIZE | PAGE_REPEAT_DOWN},
      {CF_AT_CREATION | CF_CARET_KEEPS_PLACE, 0, 0, PAGE_CARET_KEEPS_PLACE, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.flags);
    HWND c = NewControl(5, 10, 10, 200, 100);
    SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, 0);  // differ from every case, so each one applies
    SendMessageA(c, RTM_SET_CONTROL_FLAGS, 1, static_cast<LPARAM>(k.flags));
    EXPECT_EQ(static_cast<uint32_t>(SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0)), k.flags);
    {
      DocLock doc(Doc(c));
      EXPECT_EQ(doc->attributes & k.attrsSet, k.attrsSet);
      EXPECT_EQ(doc->attributes & k.attrsClear, 0u);
      EXPECT_EQ(doc->pageInfo.pageFlags & k.pageSet, k.pageSet);
      EXPECT_EQ(doc->pageInfo.pageFlags & k.pageClear, 0u);
    }
    DestroyWindow(c);
  }
}

// The record that is given back holds the very pen handles the control already uses, so a control
// that deleted its old pens before storing the new ones would destroy both.
TEST_F(ControlSettingsTest, GivingBackTheSettingsRecordChangesNoLayoutAndDeletesNoPen) {
  HWND c = NewControl(5, 10, 10, 200, 100);
  TextControlInfo info = Info(c);
  info.framePen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  info.pageBorderPen = CreatePen(PS_DOT, 1, RGB(0, 0, 200));
  info.leftMargin = 4;
  SendMessageA(c, RTM_SET_CONTROL_INFO, 1, reinterpret_cast<LPARAM>(&info));
  RunUntilIdle();
  // The bounds are copied out here, to be compared after the lock is gone.
  EngineRect page1, vis1;
  {
    DocLock doc(Doc(c));
    GetShapeBounds(doc->pageArea, &page1);
    GetShapeBounds(doc->visArea, &vis1);
  }
  // Nothing may be waiting to be painted at this point, or the same check after the second set
  // could not tell who asked for the redraw.
  EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE)) << "settled";
  TextControlInfo again = Info(c);
  EXPECT_EQ(again.framePen, info.framePen);
  EXPECT_EQ(again.leftMargin, 4);
  notices.clear();
  SendMessageA(c, RTM_SET_CONTROL_INFO, 1, reinterpret_cast<LPARAM>(&again));
  // Asked before any messages are run, since painting would empty the update region and hide a
  // needless redraw.
  EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE)) << "nothing to redraw";
  EngineRect page2, vis2;
  {
    DocLock doc(Doc(c));
    GetShapeBounds(doc->pageArea, &page2);
    GetShapeBounds(doc->visArea, &vis2);
  }
  EXPECT_EQ(std::memcmp(&page1, &page2, sizeof(page1)), 0);
  EXPECT_EQ(std::memcmp(&vis1, &vis2, sizeof(vis1)), 0);
  LOGPEN lp{};
  // GetObjectA answers 0 for a handle that has been deleted.
  EXPECT_NE(GetObjectA(info.framePen, sizeof(lp), &lp), 0) << "the pen still exists";
  EXPECT_NE(GetObjectA(info.pageBorderPen, sizeof(lp), &lp), 0);
  // Same flags again: nothing changes and nothing is drawn.
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 1, static_cast<LPARAM>(again.controlFlags));
  EXPECT_FALSE(GetUpdateRect(c, nullptr, FALSE));
}

TEST_F(ControlSettingsTest, UserDataCopiesAtMostWhatIsStored) {
  HWND c = NewControl(5, 10, 10, 200, 100);
  char buffer[16] = "untouched";
  EXPECT_EQ(SendMessageA(c, RTM_GET_USER_DATA, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "untouched");
  SendMessageA(c, RTM_SET_USER_DATA, 4, reinterpret_cast<LPARAM>("abcd"));
  EXPECT_EQ(SendMessageA(c, RTM_GET_USER_DATA, 12, reinterpret_cast<LPARAM>(buffer)), 4);
  // Twelve bytes were asked for but four are stored, so only "unto" is overwritten and "uched"
  // stays behind it.
  EXPECT_EQ(std::string(buffer, 9), "abcduched");
  EXPECT_EQ(SendMessageA(c, RTM_GET_USER_DATA, 2, reinterpret_cast<LPARAM>(buffer)), 2);
  // The globals exchange takes the caller's size and refuses a short buffer.
  std::vector<char> small(1644);
  // The expected answer follows the structure's size in this build: the full size if it fits in
  // 1644 bytes, otherwise 0.
  EXPECT_EQ(SendMessageA(c, RTM_GET_GLOBALS, small.size(), reinterpret_cast<LPARAM>(small.data())), sizeof(EngineGlobals) <= 1644 ? static_cast<LRESULT>(sizeof(EngineGlobals)) : 0);
  std::vector<char> full(sizeof(EngineGlobals));
  EXPECT_EQ(SendMessageA(c, RTM_GET_GLOBALS, full.size(), reinterpret_cast<LPARAM>(full.data())), static_cast<LRESULT>(full.size()));
  EXPECT_EQ(SendMessageA(c, RTM_SET_GLOBALS, full.size(), reinterpret_cast<LPARAM>(full.data())), static_cast<LRESULT>(full.size()));
}

TEST_F(ControlSettingsTest, SettingsAndStateRecordsComeBackEqualWithTheirExactBytes) {
  RegisterControlStateHandler(ControlEngineGlobals());
  HWND a = NewControl(5, 10, 10, 200, 100);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Saved text"));
  TextControlInfo info = Info(a);
  info.leftMargin = 10, info.rightMargin = 20, info.topMargin = 30, info.bottomMargin = 40;
  info.columnCount = 2, info.columnGap = 12;
  info.framePen = CreatePen(PS_SOLID, 2, RGB(0x12, 0x34, 0x56));
  info.pageBreakPen = CreatePen(PS_DASH, 1, RGB(0, 0, 0xFF));
  info.pageBreakPenWidth = 1;
  info.notifyFlags = NOTIFY_CHANGE;
  info.controlFlags = CF_AT_CREATION | CF_CARET_KEEPS_PLACE;
  SendMessageA(a, RTM_SET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
  {
    // The frame pen's width is the control's own (the settings record carries
    // the page-break pen's); give it one as the page messages will.
    MemRef ref = ControlStateRef(a);
    static_cast<TextControlState*>(LockMemRef(ref))->framePenWidth = 2;
    UnlockMemRef(ref);
  }
  // The numbers are written as hexadecimal digits: margins 10, 20, 30 and 40 appear as A, 14, 1E
  // and 28, the column gap 12 as C. Colours have blue first, as in a COLORREF, so RGB(0x12, 0x34,
  // 0x56) becomes 563412.
  EXPECT_EQ(Shown(RecordBytes(a, false)),
            "<2>0<130><2>62<2>B6<1>A<1>14<1>1E<1>28<1>2<1>C<2>A01E<2>0<2>10<2>18<1>2<1>0<1>563412<1>0<1>1<129><1>FF0000<3>");
  EXPECT_EQ(Shown(RecordBytes(a, true)), "<1>0<1>A<1>14<1>1E<1>28<1>2<1>C<1>2<1>0<1>1<2>A01E<2>80000<3>");

  MemRef file = AllocMemRef(ControlMemoryGlobals(), 1, 0, 256, false);
  // Save and end record share this position, so the end record follows directly on the document;
  // it goes back to 0 before reading.
  int32_t pos = 0;
  ASSERT_EQ(SaveDocumentFile(Doc(a), &pos, nullptr, 0, MemoryFileWrite, file, 0), 0);
  ASSERT_EQ(WriteEndRecord(Doc(a), &pos, MemoryFileWrite, file), 0);
  HWND b = NewControl(6, 10, 120, 200, 100);
  // Deliberately different from the first control's NOTIFY_CHANGE, so that a flag taken over from
  // the file would show.
  SendMessageA(b, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_KEY);
  pos = 0;
  ASSERT_EQ(ReadDocumentFile(Doc(b), &pos, nullptr, 0, MemoryFileRead, file), 0);
  DisposeMemRef(file);
  TextControlInfo read = Info(b);
  EXPECT_EQ(Text(b), "Saved text");
  EXPECT_EQ(read.leftMargin, 10);
  EXPECT_EQ(read.rightMargin, 20);
  EXPECT_EQ(read.topMargin, 30);
  EXPECT_EQ(read.bottomMargin, 40);
  EXPECT_EQ(read.columnCount, 2);
  EXPECT_EQ(read.columnGap, 12);
  EXPECT_EQ(read.controlFlags, info.controlFlags);
  EXPECT_EQ(read.pageBreakPenWidth, 1);
  LOGPEN lp{};
  // The pen is compared by style and colour, not by handle; both checks must stop the test, as the
  // fields below mean nothing without a pen.
  ASSERT_NE(read.framePen, nullptr);
  ASSERT_NE(GetObjectA(read.framePen, sizeof(lp), &lp), 0);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(lp.lopnColor, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(read.pageBorderPen, nullptr);
  EXPECT_EQ(read.notifyFlags, static_cast<uint32_t>(NOTIFY_KEY)) << "a read document never changes the host's notify flags";
}

}  // namespace
