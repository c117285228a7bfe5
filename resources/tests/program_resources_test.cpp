// The program's compiled resource script as the loaders see it: strings by
// LoadString and CString::LoadString, the main menu, the dialog templates
// with their captions, sizes and fonts, the accelerators and the pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/AfxRes.h"
#include "platform/win32/gdi/gdi_types.h"
#include "platform/afx/core/String.h"
#include "resources/ProgramResources.h"
#include "resources/resource.h"

namespace {

// Shares two helpers with the tests: Bytes for the raw bytes of a resource of a given type, and
// Load for a string by its id. They can be static because the registered table is the only state
// they use.
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override { InitProgramResources(); }

  // The name may be an integer id wrapped by MAKEINTRESOURCE. A resource that is not there gives
  // an empty vector, so tests check for emptiness or a minimum size before they decode.
  static std::vector<BYTE> Bytes(LPCSTR name, LPCSTR type) {
    HRSRC r = FindResourceA(nullptr, name, type);
    if (!r) return {};
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
    return std::vector<BYTE>(p, p + SizeofResource(nullptr, r));
  }
  static std::string Load(UINT id) {
    // LoadStringA cuts a text to what fits with its terminator, so a string compared through this
    // helper can have at most 1023 characters.
    char buf[1024];
    int n = LoadStringA(KernelProgramInstance(), id, buf, sizeof buf);
    // The length comes from the call and not from a search for the terminator. For an id without a
    // string the count is 0, and the result is "".
    return std::string(buf, static_cast<size_t>(n));
  }
};

// Reads UTF-16 text of a template, Windows-1252 in the program (all ASCII here).
std::string Wide(const std::vector<BYTE>& d, size_t* pos) {
  std::string s;
  while (*pos + 1 < d.size()) {
    WORD c = static_cast<WORD>(d[*pos] | (d[*pos + 1] << 8));
    *pos += 2;
    // The zero WORD is already counted in *pos, so the caller goes on at the next field. The tests
    // that compare pos with d.size() at the end depend on this.
    if (!c) break;
    s += static_cast<char>(c);
  }
  return s;
}

// Does no range check, so pos + 1 must lie inside d. That is why the tests ask for a minimum size
// or a non-empty vector before they start to read.
WORD Word(const std::vector<BYTE>& d, size_t pos) { return static_cast<WORD>(d[pos] | (d[pos + 1] << 8)); }

// Holds the parts of a template that come before its first control. The sizes are in dialog units,
// not pixels, and face and points keep their defaults when the template names no font.
struct DialogHeader {
  DWORD style = 0;
  WORD count = 0;
  short cx = 0, cy = 0;
  std::string caption, face;
  WORD points = 0;
};

// Reads the fixed fields at their offsets: style at 0, count at 8, cx at 14 and cy at 16, with the
// extended style at 4 and x and y at 10 and 12 passed over. The fields of variable length then
// start at 18.
DialogHeader Header(const std::vector<BYTE>& d) {
  DialogHeader h;
  h.style = Word(d, 0) | (static_cast<DWORD>(Word(d, 2)) << 16);
  h.count = Word(d, 8);
  h.cx = static_cast<short>(Word(d, 14));
  h.cy = static_cast<short>(Word(d, 16));
  size_t pos = 18;
  for (int k = 0; k < 2; ++k) {  // menu, class: none in the program's dialogs
    // An absent menu or class is a single zero WORD, which is why pos moves by exactly 2. A
    // failure here is recorded in the calling test, but the decoding goes on, so the values read
    // after it may be wrong too.
    EXPECT_EQ(Word(d, pos), 0);
    pos += 2;
  }
  h.caption = Wide(d, &pos);
  // 0x40 is the bit that says a font follows the caption, as a point size and a face name.
  if (h.style & 0x40) {
    h.points = Word(d, pos);
    pos += 2;
    h.face = Wide(d, &pos);
  }
  return h;
}

TEST_F(ProgramResources, StringsReadThroughLoadStringAndCString) {
  EXPECT_EQ(Load(IDR_MAINFRAME), "Kestrane");
  EXPECT_EQ(Load(IDS_FILE_MISSING), " does NOT exist!!!  Can't proceed with program.\r\n");
  EXPECT_EQ(Load(IDS_FILE_CORRUPT), "is corrupted or not in right format!  Can not proceed with the program.");
  EXPECT_EQ(Load(AFX_IDS_IDLEMESSAGE), "For Help, press F1");
  EXPECT_EQ(Load(AFX_IDS_OPENFILE), "Open");
  EXPECT_EQ(Load(IDS_HINT_PROOFREADING),
            "Revise your draft here in response to each guideline. You can look up grammar and punctuation rules by "
            "clicking \"Open Handbook.\"");
  // back() needs a string that is not empty, so this line also relies on the id being present in
  // the table.
  EXPECT_EQ(Load(IDS_TRY_HINTS_FIRST_BIOGRAPHY + 2).back(), ' ');  // kept with its trailing blank
  // The seven parts of a document string are told apart only by their place between the line
  // breaks. The first is empty here, so the leading break must stay; without it, each later part
  // would be taken for the one before it.
  EXPECT_EQ(Load(IDR_PROMPT), "\nUntitled\nPrompts\nPrompt Files (*.dxt)\n.dxt\nPrompt.Document\n Prompt Document");
  EXPECT_EQ(Load(4), "");  // no such string
  CString s;
  // Goes through the hook that InitProgramResources installs, where Load calls LoadStringA
  // directly. It is an assertion because comparing the text makes no sense if nothing was loaded.
  ASSERT_TRUE(s.LoadString(IDS_TOUR_NOT_LAUNCHED));
  EXPECT_STREQ(static_cast<LPCTSTR>(s),
               "Unable to launch guided tour. Check to see if the tour is already running, or quit other "
               "applications to provide more memory for Kestrane.");
}

// The framework's own strings sit under the ids the framework asks for: a
// new document without a document string is "Untitled", the open dialog
// "Open", and each prompt says what it is about.
TEST_F(ProgramResources, FrameworkStringsLoadUnderTheFrameworkIds) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {AFX_IDS_APP_TITLE, "Kestrane"},          {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
      {AFX_IDS_OPENFILE, "Open"},               {AFX_IDS_SAVEFILE, "Save As"},
      {AFX_IDS_ALLFILTER, "All Files (*.*)"},   {AFX_IDS_UNTITLED, "Untitled"},
      {AFX_IDP_INVALID_FILENAME, "Invalid filename."}, {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
      {AFX_IDP_COMMAND_FAILURE, "Command failed."},
  };
  // Each case is an expectation, so one wrong string does not hide the others; the id in the
  // message tells which one it was.
  for (const auto& c : cases) EXPECT_EQ(Load(c.id), c.text) << "string " << c.id;
}

// The main menu: its popups and the command ids under each, in order.
TEST_F(ProgramResources, MainMenuHoldsTheCommandsOfEachPopup) {
  std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(IDR_MAINFRAME), RT_MENU);
  ASSERT_FALSE(d.empty());
  // Skips the menu header of two WORDs; the first item follows it.
  size_t pos = 4;
  std::vector<std::string> popups;
  std::vector<std::vector<WORD>> ids;
  bool last = false;
  while (!last) {
    // A popup item is its flags and its text, with no command id between them. The items inside a
    // popup do have an id there, which is why the inner loop moves by 4 and not by 2.
    WORD flags = Word(d, pos);
    pos += 2;
    ASSERT_TRUE(flags & 0x10);  // only popups on the bar
    // 0x80 marks the last item of its own level. On the bar it ends the outer loop, but only after
    // this popup's items have been read.
    last = flags & 0x80;
    popups.push_back(Wide(d, &pos));
    // Opens the list that the inner loop fills through ids.back(), so ids and popups keep the same
    // length and order.
    ids.emplace_back();
    for (bool end = false; !end;) {
      WORD f = Word(d, pos);
      // An item that opened a further popup would have no id, and the reads below would go out of
      // step, so the test stops here.
      ASSERT_FALSE(f & 0x10);
      end = f & 0x80;
      WORD id = Word(d, pos + 2);
      pos += 4;
      Wide(d, &pos);
      // Separators have the id 0 and are left out of the comparison.
      if (id) ids.back().push_back(id);
    }
  }
  // Ending exactly at the last byte shows that no item was misread and that nothing follows the
  // menu.
  EXPECT_EQ(pos, d.size());
  std::vector<std::string> wantPopups = {"&File", "&Information", "&Writing", "&Class", "&Help"};
  EXPECT_EQ(popups, wantPopups);
  std::vector<std::vector<WORD>> wantIds = {
      {ID_WORD_PROCESSOR, 57601, 57602, 57606, 57665},
      {ID_HANDBOOK, ID_DICTIONARY, ID_DICTIONARY, ID_MEDIA_CENTER, ID_GUIDED_TOUR},
      {ID_WRITING_ASSIGNMENTS, ID_WORD_PROCESSOR, ID_JOURNAL, ID_BIBLIOGRAPHY_MAKER, ID_CONFERENCING, ID_MESSAGES},
      {ID_ANNOUNCEMENTS, ID_TURN_IN_DOCUMENT, ID_READ_DOCUMENT, ID_POST_ANNOUNCEMENTS, ID_CONFERENCE_TRANSCRIPT,
       ID_CHANGE_USERS_INFO, ID_ADD_NEW_CLASSES, ID_MODIFY_CLASS_INFO},
      {57670, 57668, 59393, 57664},
  };
  // Order and repeats both count: ID_DICTIONARY has to appear twice in a row in the second popup.
  EXPECT_EQ(ids, wantIds);
  // The navigator's stage popups and the template menus exist too.
  for (WORD id : {IDR_STAGES_INTRODUCTION, IDR_STAGES_PREWRITING, IDR_STAGES_DRAFTING, IDR_STAGES_REVISING,
                  IDR_STAGES_PROOFREADING, IDR_STAGES_PUBLISHING, IDR_PROMPT, IDR_BIBLIOGRAPHY, IDR_WORDPROCESSOR,
                  IDR_CONFERENCE, IDR_LESSON, IDR_MAIL, IDR_GUIDELINES})
    EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCE(id), RT_MENU), nullptr) << id;
}

TEST_F(ProgramResources, DialogTemplatesHaveTheirCaptionsSizesAndFonts) {
  struct Case {
    WORD id;
    // An empty caption also marks the template as a form and so selects the style check at the end
    // of the loop. A caption needs both bits of 0x00C00000; a form needs the child bit 0x40000000
    // set and the popup bit 0x80000000 clear.
    const char* caption;
    short cx, cy;
    WORD points;
    const char* face;
    WORD controls;
  } cases[] = {
      {IDD_START_OVER, "Start Over", 201, 98, 8, "MS Sans Serif", 4},
      {IDD_LOGIN, "Login", 362, 143, 8, "MS Sans Serif", 11},
      {IDD_NAME_REGISTERED, "Warning!", 241, 133, 8, "MS Sans Serif", 7},
      {IDD_SET_UP_CLASSES, "Set Up New Classes", 369, 221, 8, "MS Sans Serif", 19},
      {IDD_SELECT_USER, "Select A Name", 181, 143, 10, "MS Sans Serif", 5},
      {IDD_MODIFY_USER, "Modify Users Information", 179, 121, 10, "MS Sans Serif", 9},
      {IDD_LOGIN_VIEW, "", 183, 92, 12, "Times New Roman", 0},
      {IDD_PEER_EDIT_START, "Peer Editing", 265, 127, 9, "Arial", 5},
      {IDD_TRY_VIEW, "", 183, 159, 8, "MS Sans Serif", 10},
      {IDD_SPELL_CHECK, "Check Spelling", 235, 103, 8, "MS Sans Serif", 9},
      {IDD_FIND, "Find", 236, 62, 8, "MS Sans Serif", 8},
      {IDD_REPLACE, "Replace", 236, 94, 8, "MS Sans Serif", 11},
      {IDD_PARAGRAPH_FORMAT, "Paragraph Format", 170, 84, 8, "MS Sans Serif", 10},
      {IDD_NAVIGATOR, "", 110, 258, 8, "MS Sans Serif", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(c.id), RT_DIALOG);
    ASSERT_FALSE(d.empty());
    DialogHeader h = Header(d);
    EXPECT_EQ(h.caption, c.caption);
    EXPECT_EQ(h.cx, c.cx);
    EXPECT_EQ(h.cy, c.cy);
    EXPECT_EQ(h.points, c.points);
    EXPECT_EQ(h.face, c.face);
    EXPECT_EQ(h.count, c.controls);
    // Modal dialogs have a caption bar; forms are child windows.
    if (*c.caption) EXPECT_EQ(h.style & 0x00C00000u, 0x00C00000u);
    else EXPECT_EQ(h.style & 0xC0000000u, 0x40000000u);
  }
}

// Every dialog and form template the program creates by id is present and
// decodes to the end of its bytes.
TEST_F(ProgramResources, EveryTemplateTheProgramNamesDecodesWhole) {
  const WORD ids[] = {IDD_ABOUTBOX,          IDD_DICTIONARY,
                      IDD_BIB_NEWSPAPER,     IDD_SOURCE_TYPE,
                      IDD_BIB_AUDIO,         IDD_BIB_PART_OF_BOOK,
                      IDD_BIB_FILM,          IDD_BIB_LETTER,
                      IDD_NEW_OR_OPEN,       IDD_PROMPT_VIEW,
                      IDD_NAME_NOT_FOUND,    IDD_FIND,
                      IDD_EXPLANATION,       IDD_PASSWORD_MISMATCH,
                      IDD_BIB_BOOK,          IDD_NOTECARD,
                      IDD_BIB_MAGAZINE,      IDD_BIB_JOURNAL,
                      IDD_BIB_ENCYCLOPEDIA,  IDD_BIB_HEAD,
                      IDD_BIB_OTHER,         IDD_EXIT_CLASS_SETUP,
                      IDD_CHANGE_CLASS_INFO, IDD_MODIFY_CLASS,
                      IDD_EXIT_CHANGE_CLASS, IDD_UNSAVED_CLASS_CHANGES,
                      IDD_INTRO_VIEW,        IDD_DESK_VIEW,
                      IDD_NAVIGATOR,         IDD_GUIDE_VIEW,
                      IDD_PASSWORD_VERIFY,   IDD_REPLACE,
                      IDD_PICK_ASSIGNMENT,   IDD_ORGANIZER,
                      IDD_TRY_VIEW,          IDD_FEEDBACK,
                      IDD_PUBLISHING,        IDD_EXAMPLE,
                      IDD_REFLECTION,        IDD_MEDIA_PICTURES,
                      IDD_MEDIA_LEFT,        IDD_MEDIA_BANNER,
                      IDD_MEDIA_INTERVIEWS,  IDD_MEDIA_SOUNDS,
                      IDD_MEDIA_EXAMPLES,    IDD_TIPS,
                      IDD_PARAGRAPH_FORMAT,  IDD_SPELL_CHECK,
                      IDD_LOGIN_VIEW,        IDD_SELECT_CLASS,
                      IDD_JOIN_CLASS,        IDD_MAIL_LIST,
                      IDD_CONFERENCE,        IDD_SET_UP_CLASSES,
                      IDD_UNSAVED_CLASSES,   IDD_STUDENT_NAMES,
                      IDD_GUIDELINES,        IDD_INCOMPLETE,
                      IDD_NAME_REGISTERED,   IDD_WRONG_PASSWORD,
                      IDD_NEW_CLASS_SETUP,   IDD_LOGIN,
                      IDD_MAIL_SEND,         IDD_MAIL_READ,
                      IDD_PEER_EDIT_START,   IDD_SELECT_USER,
                      IDD_MODIFY_USER,       IDD_TRY_VIDEO,
                      IDD_START_OVER,        IDD_BIB_TV_RADIO,
                      IDD_BIB_ONLINE};
  for (WORD id : ids) {
    SCOPED_TRACE(id);
    std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(id), RT_DIALOG);
    // Header reads up to offset 17 without a range check, so the 18 bytes of the fixed part must
    // be there first.
    ASSERT_GE(d.size(), 18u);
    DialogHeader h = Header(d);
    // Walk the items: each starts on a 4-byte boundary.
    size_t pos = 18 + 4;
    // Starts behind the menu and class fields, which Header has just checked to be one zero WORD
    // each, and steps over the caption.
    Wide(d, &pos);
    if (h.style & 0x40) {
      pos += 2;
      Wide(d, &pos);
    }
    for (WORD k = 0; k < h.count; ++k) {
      // Aligning at the start of each item and not at its end means that no padding is expected
      // after the last one, so pos can be compared with the exact size below.
      pos = (pos + 3) & ~size_t{3};
      // Checked before the fixed 18 bytes of the item are passed, so an item count that is too
      // high stops the test here.
      ASSERT_LE(pos + 18, d.size());
      pos += 18;
      for (int field = 0; field < 2; ++field) {  // class, then text
        // An ordinal is the marker 0xFFFF and one WORD, 4 bytes together; otherwise the field is a
        // string with its terminator.
        if (Word(d, pos) == 0xFFFF) pos += 4;
        else Wide(d, &pos);
      }
      // The length WORD does not count itself, hence the 2 added to the bytes of creation data.
      pos += 2 + Word(d, pos);
    }
    // One field too long or too short in the last control, or bytes left behind it, shows up as a
    // difference here.
    EXPECT_EQ(pos, d.size());
  }
}

TEST_F(ProgramResources, AcceleratorsEndWithTheLastFlag) {
  std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(IDR_WORDPROCESSOR), RT_ACCELERATOR);
  // An accelerator entry is 8 bytes: flags, key, command id and padding, a WORD each.
  ASSERT_EQ(d.size() % 8, 0u);
  // A size of 0 also divides by 8 and would skip the loop, so it needs a check of its own.
  ASSERT_FALSE(d.empty());
  bool ctrlS = false;
  for (size_t k = 0; k < d.size(); k += 8) {
    WORD flags = Word(d, k);
    // Compares two truths, so it fails both when the last entry lacks the end flag and when an
    // earlier one has it. With three entries, only k = 16 gives 16 + 8 == 24.
    EXPECT_EQ((flags & 0x80) != 0, k + 8 == d.size());
    // 0x01 says that the key is a virtual key code and 0x08 that Ctrl is held, and both must be
    // set. The virtual key code of a letter is its capital, so 'S' is right with or without Shift.
    if ((flags & 0x09) == 0x09 && Word(d, k + 2) == 'S' && Word(d, k + 4) == 57603) ctrlS = true;
  }
  EXPECT_TRUE(ctrlS);
}

TEST_F(ProgramResources, BitmapsArePackedDibsOfTheirSizes) {
  struct Case {
    WORD id;
    LONG width, height;
  } cases[] = {{IDB_NAVIGATOR_BACKGROUND, 165, 420},
               {IDB_LOGIN_PICTURE, 406, 395},
               {IDB_EXPLAIN_UP, 140, 22},
               {IDB_MEDIA_LEFT, 156, 136},
               {IDB_MEDIA_SOUND_ITEM, 64, 47}};
  // The size check at the end of the loop works out like this for the first case: a row of 165
  // pixels is padded to 168 bytes, 420 rows take 70560, and with 40 and 1024 in front the resource
  // must have 71624 bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(c.id), RT_BITMAP);
    ASSERT_GE(d.size(), 40u);
    LONG header, width, height;
    memcpy(&header, d.data(), 4);
    memcpy(&width, d.data() + 4, 4);
    memcpy(&height, d.data() + 8, 4);
    // A bitmap resource begins with its info header, without the file header of a .bmp file, so
    // the first DWORD is the header's own size.
    EXPECT_EQ(header, 40);
    EXPECT_EQ(width, c.width);
    // A positive height also means that the rows are stored from the bottom up.
    EXPECT_EQ(height, c.height);
    // Header, 256-entry colour table and 8-bit rows padded to 4 bytes.
    EXPECT_EQ(d.size(), 40u + 1024u + static_cast<size_t>((c.width + 3) & ~3) * c.height);
  }
  // Each template's icon is a group naming images that exist.
  for (WORD id : {IDR_MAINFRAME, IDR_PROMPT, IDR_BIBLIOGRAPHY, IDR_WORDPROCESSOR, IDR_CONFERENCE, IDR_LESSON, IDR_MAIL,
                  IDR_GUIDELINES}) {
    SCOPED_TRACE(id);
    std::vector<BYTE> g = Bytes(MAKEINTRESOURCE(id), RT_GROUP_ICON);
    ASSERT_GE(g.size(), 6u + 14u);
    // The directory has 6 bytes of its own, with the number of images at offset 4, and 14 bytes
    // for each image: two images make 34 bytes.
    ASSERT_EQ(g.size(), 6u + 14u * Word(g, 4));
    for (size_t e = 6; e < g.size(); e += 14)
      EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCE(Word(g, e + 12)), RT_ICON), nullptr);
  }
}

// The program's icon is a picture, not a patch: at 32 and at 16 pixels, in
// sixteen colours, its corners see through (the mask) and its inside uses
// several colours of the table.
TEST_F(ProgramResources, TheProgramsIconIsAPictureAt32And16Pixels) {
  std::vector<BYTE> g = Bytes(MAKEINTRESOURCE(IDR_MAINFRAME), RT_GROUP_ICON);
  ASSERT_GE(g.size(), 6u);
  std::set<int> sixteenColourSizes;
  for (size_t e = 6; e + 14 <= g.size(); e += 14) {
    // In a directory entry, width and height are one byte each, the colour depth is a WORD at
    // offset 6, and the id of the image at offset 12.
    const int width = g[e], height = g[e + 1], bits = Word(g, e + 6);
    SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << bits << " bits");
    std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(Word(g, e + 12)), RT_ICON);
    ASSERT_GE(d.size(), 40u);
    BITMAPINFOHEADER h;
    memcpy(&h, d.data(), sizeof h);
    // The directory entry and the image's own header state the same facts separately. These three
    // checks make sure they agree before the sizes below are worked out from the entry.
    ASSERT_EQ(h.biWidth, width);
    ASSERT_EQ(h.biHeight, 2 * height);  // colour and mask halves
    ASSERT_EQ(h.biBitCount, bits);
    // The layout below is for pixels that index a colour table; images of other depths get only
    // the checks above.
    if (bits != 4 && bits != 8) continue;
    // 0 in biClrUsed stands for a full table, 16 entries at 4 bits and 256 at 8 bits.
    const size_t colours = h.biClrUsed != 0 ? h.biClrUsed : (1u << bits);
    // Rows are padded to whole DWORDs: at 4 bits a pixel, 32 pixels take 128 bits or 16 bytes, and
    // 16 pixels take 8 bytes. The mask has one bit a pixel, so its rows take 4 bytes at either
    // width.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    // The parts follow one another as header, colour table, colour rows and mask rows. For 32 by
    // 32 in sixteen colours, the colour rows start at 40 + 64 = 104, the mask at 104 + 512 = 616,
    // and the resource ends at 616 + 128 = 744.
    const size_t colourBits = 40 + colours * 4, maskBits = colourBits + stride * height;
    ASSERT_EQ(d.size(), maskBits + maskStride * height);
    if (bits == 4) sixteenColourSizes.insert(width);
    // Rows are bottom-up; a set mask bit lets the background through.
    auto transparent = [&](int x, int y) {
      // The leftmost pixel is the highest bit of a byte: x = 10 is tested in byte 1 with 0x80 >> 2
      // = 0x20. y counts from the top, so it is turned round to find the stored row.
      return (d[maskBits + maskStride * (height - 1 - y) + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    auto index = [&](int x, int y) {
      BYTE b = d[colourBits + stride * (height - 1 - y) + (bits == 4 ? x / 2 : x)];
      // Two pixels share a byte at 4 bits, the left one in the high half: 0x3A gives 3 for an even
      // x and 10 for an odd one.
      return bits == 8 ? b : (x % 2 == 0 ? b >> 4 : b & 15);
    };
    EXPECT_TRUE(transparent(0, 0) && transparent(width - 1, 0)) << "the top corners are painted";
    int opaque = 0;
    std::set<int> used;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (transparent(x, y)) {
          // Windows clears the background through the mask and then XORs the colour part onto it.
          // Any colour other than black under a set mask bit would therefore change the background
          // where it should show through.
          EXPECT_EQ(index(x, y), 0) << "a see-through pixel must be black in the colour part (" << x << "," << y << ")";
          continue;
        }
        ++opaque;
        used.insert(index(x, y));
      }
    // The bounds for 32 by 32 are 341 and 921, so between 342 and 920 pixels must be painted; for
    // 16 by 16 it is 86 to 229. An almost empty icon and an almost filled square both fail.
    EXPECT_GT(opaque, width * height / 3);
    EXPECT_LT(opaque, width * height * 9 / 10);
    EXPECT_GE(used.size(), 6u);
  }
  // Both sizes must be there in sixteen colours, and no other width may be. An image of another
  // depth does not count towards this.
  EXPECT_EQ(sixteenColourSizes, (std::set<int>{16, 32}));
}

}  // namespace

namespace {

// The command ids of a menu template, popups walked recursively.
void MenuCommands(const std::vector<BYTE>& d, size_t* pos, std::vector<WORD>* ids) {
  // One call reads one level of the menu and returns after the item that carries the level's end
  // flag. The size check stops it when the bytes run out before such an item.
  for (bool end = false; !end && *pos + 2 <= d.size();) {
    WORD flags = Word(d, *pos);
    *pos += 2;
    // Taken from the item's own flags before the recursion, and local to the call, so the end of a
    // nested popup does not end the level around it.
    end = flags & 0x80;
    if (flags & 0x10) {
      Wide(d, pos);
      // The position is shared through the pointer, so the nested call leaves it at the item that
      // follows the popup's last child.
      MenuCommands(d, pos, ids);
    } else {
      WORD id = Word(d, *pos);
      *pos += 2;
      Wide(d, pos);
      // Leaves out separators, whose id is 0. A command that appears twice is kept twice.
      if (id) ids->push_back(id);
    }
  }
}

}  // namespace

// Every command of every menu has a prompt for the hint bar and a short name
// after the line break, so that the bar never goes blank while a menu is open.
TEST_F(ProgramResources, EveryMenuCommandHasAPromptAndAShortName) {
  int checked = 0;
  for (WORD menu : {IDR_MAINFRAME, IDR_PROMPT, IDR_BIBLIOGRAPHY, IDR_WORDPROCESSOR, IDR_CONFERENCE, IDR_LESSON,
                    IDR_MAIL, IDR_GUIDELINES, IDR_STAGES_INTRODUCTION, IDR_STAGES_PREWRITING, IDR_STAGES_DRAFTING,
                    IDR_STAGES_REVISING, IDR_STAGES_PROOFREADING, IDR_STAGES_PUBLISHING}) {
    std::vector<BYTE> d = Bytes(MAKEINTRESOURCE(menu), RT_MENU);
    ASSERT_FALSE(d.empty()) << menu;
    size_t pos = 4;
    std::vector<WORD> ids;
    MenuCommands(d, &pos, &ids);
    // If the walk does not end at the last byte, the ids gathered for this menu cannot be relied
    // on.
    EXPECT_EQ(pos, d.size()) << menu;
    for (WORD id : ids) {
      std::string s = Load(id);
      size_t nl = s.find('\n');
      // Both halves must have text: "Open a file\nOpen" passes, while "\nOpen" and "Open a file\n"
      // fail. The test against npos has to stay, because npos + 1 wraps to 0 and the other two
      // conditions would then accept a string without a line break.
      EXPECT_TRUE(nl != std::string::npos && nl > 0 && nl + 1 < s.size())
          << "menu " << menu << " command " << id << ": \"" << s << "\"";
      ++checked;
    }
  }
  // Guards against a run that passes because hardly any commands were found. A command is counted
  // once for each place it has in a menu, so the number is higher than that of the different ids.
  EXPECT_GT(checked, 300);
}
