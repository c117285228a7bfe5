// The compiler on small scripts: each resource kind decoded back from its
// binary layout, the preprocessor's conditionals and macros, and names.
#include <gtest/gtest.h>

#include "tools/rc/tests/decode.h"

using rctest::CompileText;
using rctest::DecodeDialog;
using rctest::DecodeMenu;

namespace {

// WS_CHILD (0x40000000) plus WS_VISIBLE (0x10000000), the two bits expected on a control unless
// its statement takes one away with NOT.
constexpr uint32_t kChildVisible = 0x50000000;

// Spells expected binary data as 16-bit words and stores each low byte first, so 0x1234 becomes 34
// 12 whatever the byte order of the host.
std::vector<uint8_t> U16s(std::initializer_list<uint16_t> v) {
  std::vector<uint8_t> b;
  for (uint16_t x : v) b.push_back(static_cast<uint8_t>(x)), b.push_back(static_cast<uint8_t>(x >> 8));
  return b;
}

// Takes one plain DIALOG through the whole path: the header supplies the ids, the compiler writes
// the template, and DecodeDialog reads it back. Finding the dialog under 522 already proves that
// IDD_LOGIN was replaced by its value from resource.h.
TEST(RcDialog, TemplateDecodesBackToItsControls) {
  auto c = CompileText(R"(
#include "resource.h"
IDD_LOGIN DIALOG DISCARDABLE 10, 20, 201, 98
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Start ""Over"""
FONT 8, "MS Sans Serif"
BEGIN
    DEFPUSHBUTTON   "OK",IDOK,144,6,50,14
    LTEXT           "Name:",IDC_STATIC,7,7,30,8
    EDITTEXT        IDC_NAME,40,6,90,12,ES_AUTOHSCROLL | NOT WS_BORDER
    CONTROL         "",IDC_TEXT,"richtext",WS_TABSTOP | WS_VSCROLL,7,30,187,60,WS_EX_CLIENTEDGE
    ICON            APPICON,-1,7,80
END
)",
                       {{"resource.h", "#pragma once\n#define IDD_LOGIN 522\n#define IDC_NAME 1000\n#define IDC_TEXT (IDC_NAME + 1)\n"}});
  ASSERT_TRUE(c.ok) << c.error.Format();
  const rc::Resource* r = c.Find(rc::kTypeDialog, 522);
  ASSERT_NE(r, nullptr);
  rctest::Dlg d = DecodeDialog(r->data);
  EXPECT_FALSE(d.ex);
  // 0x80C80080 is WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000 and
  // DS_MODALFRAME 0x80.
  EXPECT_EQ(d.style, 0x80C80080u | 0x40u);  // the STYLE, plus DS_SETFONT for the FONT
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 20);
  EXPECT_EQ(d.cx, 201);
  EXPECT_EQ(d.cy, 98);
  EXPECT_EQ(d.caption, "Start \"Over\"");
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(d.face, "MS Sans Serif");
  EXPECT_EQ(d.menu, "");
  // This has to be an ASSERT, because the loop below indexes five items and would read past the
  // end of a shorter list.
  ASSERT_EQ(d.items.size(), 5u);
  // Classes written as "#n" are ordinals: 128 is a button, 129 an edit field, 130 a static. An id
  // of -1 comes back as 0xFFFF because a plain template stores 16-bit ids. The edit field shows
  // NOT at work: its default border 0x00800000 is gone, while the tab stop 0x00010000 stays beside
  // ES_AUTOHSCROLL 0x80. IDC_TEXT is (1000 + 1), and the ICON statement without a size yields 0 by
  // 0.
  struct Want {
    std::string cls, text;
    uint32_t id, style, exStyle;
    int16_t x, y, cx, cy;
  } want[] = {
      {"#128", "OK", 1, kChildVisible | 0x00010000 | 0x1, 0, 144, 6, 50, 14},
      {"#130", "Name:", 0xFFFF, kChildVisible | 0x00020000, 0, 7, 7, 30, 8},
      {"#129", "", 1000, kChildVisible | 0x00010000 | 0x80, 0, 40, 6, 90, 12},
      {"richtext", "", 1001, kChildVisible | 0x00010000 | 0x00200000, 0x200, 7, 30, 187, 60},
      {"#130", "APPICON", 0xFFFF, kChildVisible | 0x3, 0, 7, 80, 0, 0},
  };
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const rctest::DlgItem& it = d.items[k];
    EXPECT_EQ(it.cls, want[k].cls);
    EXPECT_EQ(it.text, want[k].text);
    EXPECT_EQ(it.id, want[k].id);
    EXPECT_EQ(it.style, want[k].style);
    EXPECT_EQ(it.exStyle, want[k].exStyle);
    EXPECT_EQ(it.x, want[k].x);
    EXPECT_EQ(it.y, want[k].y);
    EXPECT_EQ(it.cx, want[k].cx);
    EXPECT_EQ(it.cy, want[k].cy);
  }
}

TEST(RcDialog, ControlStatementsGetTheirDocumentedDefaults) {
  // The style column leaves out the child and visible bits, which the loop adds, except where the
  // value itself contains 0x40000000; then it is the complete style. In the last row SS_CENTER + 2
  // is 3, masking with ~1 leaves 2, and NOT WS_GROUP removes the default 0x00020000 of LTEXT, so
  // only 2 remains.
  struct Case {
    const char* statement;
    const char* cls;
    uint32_t style;
  } cases[] = {
      {"LTEXT \"t\", 5, 1, 2, 3, 4", "#130", 0x00020000},
      {"RTEXT \"t\", 5, 1, 2, 3, 4", "#130", 0x00020002},
      {"CTEXT \"t\", 5, 1, 2, 3, 4", "#130", 0x00020001},
      {"EDITTEXT 5, 1, 2, 3, 4", "#129", 0x00810000},
      {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4", "#128", 0x00010000},
      {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4", "#128", 0x00010001},
      {"CHECKBOX \"t\", 5, 1, 2, 3, 4", "#128", 0x00010002},
      {"AUTOCHECKBOX \"t\", 5, 1, 2, 3, 4", "#128", 0x00010003},
      {"RADIOBUTTON \"t\", 5, 1, 2, 3, 4", "#128", 0x00010004},
      {"AUTORADIOBUTTON \"t\", 5, 1, 2, 3, 4", "#128", 0x00010009},
      {"GROUPBOX \"t\", 5, 1, 2, 3, 4", "#128", 0x00000007},
      {"LISTBOX 5, 1, 2, 3, 4", "#131", 0x00800001},
      {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL", "#133", 0x00210003},
      {"SCROLLBAR 5, 1, 2, 3, 4, SBS_VERT", "#132", 0x00000001},
      {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4, BS_OWNERDRAW | NOT WS_TABSTOP", "#128", 0x0000000B},
      {"CONTROL \"t\", 5, \"Button\", BS_AUTORADIOBUTTON | WS_GROUP, 1, 2, 3, 4", "#128", 0x00020009},
      {"CONTROL \"t\", 5, STATIC, SS_BLACKFRAME | NOT WS_VISIBLE, 1, 2, 3, 4", "#130", 0x40000007},
      // Arithmetic, ~ and a NOT that clears a default bit.
      {"LTEXT \"t\", 5, 1, 2, 3, 4, (SS_CENTER + 2) & ~1 - 0 | NOT WS_GROUP", "#130", 0x00000002},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.statement);
    // Each statement is compiled alone in a minimal dialog, so a wrong default shows up under its
    // own trace and cannot shift the controls after it.
    auto c = CompileText(std::string("1 DIALOG 0, 0, 50, 50\nBEGIN\n") + k.statement + "\nEND\n");
    ASSERT_TRUE(c.ok) << c.error.Format();
    rctest::Dlg d = DecodeDialog(c.Find(rc::kTypeDialog, 1)->data);
    EXPECT_EQ(d.style, 0x80880000u);  // no STYLE: popup, border, system menu
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].cls, k.cls);
    // Only the NOT WS_VISIBLE row has 0x40000000 set: its 0x40000007 is WS_CHILD plus
    // SS_BLACKFRAME 7, and adding kChildVisible would wrongly demand the visible bit.
    uint32_t base = k.style & 0x40000000 ? 0 : kChildVisible;
    EXPECT_EQ(d.items[0].style, base | k.style);
  }
}

// DIALOGEX accepts a help id after the size, three more FONT operands (weight, italic, charset)
// and a help id after a control's extended style. All of them have fields only in the extended
// template.
TEST(RcDialog, ExtendedTemplateCarriesFontWeightHelpIdsAndWideIds) {
  auto c = CompileText(R"(
"Find" DIALOGEX 0, 0, 240, 80, 77
STYLE DS_SETFONT | WS_POPUP
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "Find"
MENU 200
CLASS "MyDialog"
FONT 8, "MS Sans Serif", 700, 1, 0
BEGIN
    PUSHBUTTON "Go", 70000, 1, 2, 3, 4, 0, WS_EX_STATICEDGE, 99
END
)");
  ASSERT_TRUE(c.ok) << c.error.Format();
  // The script writes "Find", but string names are stored in upper case, so the lookup has to use
  // "FIND".
  const rc::Resource* r = c.Find(rc::kTypeDialog, "FIND");
  ASSERT_NE(r, nullptr);
  rctest::Dlg d = DecodeDialog(r->data);
  EXPECT_TRUE(d.ex);
  EXPECT_EQ(d.helpId, 77u);
  EXPECT_EQ(d.exStyle, 0x80u);
  // STYLE gives only WS_POPUP and DS_SETFONT, 0x80000040. The CAPTION statement adds WS_CAPTION,
  // 0x00C00000.
  EXPECT_EQ(d.style, 0x80C00040u);
  EXPECT_EQ(d.menu, "#200");
  EXPECT_EQ(d.cls, "MyDialog");
  EXPECT_EQ(d.weight, 700);
  EXPECT_EQ(d.italic, 1);
  EXPECT_EQ(d.charset, 0);
  ASSERT_EQ(d.items.size(), 1u);
  // 70000 does not fit in 16 bits, where it would wrap to 4464, so this passes only if the
  // extended item stores a 32-bit id.
  EXPECT_EQ(d.items[0].id, 70000u);
  EXPECT_EQ(d.items[0].helpId, 99u);
  EXPECT_EQ(d.items[0].exStyle, 0x20000u);
}

TEST(RcDialog, SetFontStyleWithoutFontStatementStillDecodes) {
  auto c = CompileText("9 DIALOG 0, 0, 20, 20\nSTYLE WS_POPUP | DS_SETFONT\nBEGIN\n LTEXT \"a\", 1, 0, 0, 5, 5\nEND\n");
  ASSERT_TRUE(c.ok) << c.error.Format();
  rctest::Dlg d = DecodeDialog(c.Find(rc::kTypeDialog, 9)->data);
  // DS_SETFONT tells a reader that font data follows the caption. With no FONT statement there is
  // none, so the compiler must drop the bit; otherwise the decoder would take the first control's
  // bytes for a point size and a face name.
  EXPECT_EQ(d.style, 0x80000000u);
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].text, "a");
}

// Item flags are 0x10 for a popup, 0x80 for the last item of its level, 0x01 grayed, 0x02
// inactive, 0x08 checked, 0x20 menu bar break and 0x4000 help. The script lists options both with
// and without commas between them, and both forms must parse.
TEST(RcMenu, NestedPopupsWithOptionsAndEndMarks) {
  auto c = CompileText(R"(
#define ID_OPEN 57601
126 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O", ID_OPEN
        MENUITEM SEPARATOR
        POPUP "Recent", GRAYED
        BEGIN
            MENUITEM "One", 1, CHECKED, INACTIVE
        END
        MENUITEM "E&xit", ID_APP_EXIT
    END
    MENUITEM "&Help", 9, MENUBARBREAK HELP
END
)");
  ASSERT_TRUE(c.ok) << c.error.Format();
  auto menu = DecodeMenu(c.Find(rc::kTypeMenu, 126)->data);
  ASSERT_EQ(menu.size(), 2u);
  // Only 0x10 here, since &Help follows on the same level and carries the end mark.
  EXPECT_EQ(menu[0].flags, 0x10u);
  EXPECT_EQ(menu[0].text, "&File");
  ASSERT_EQ(menu[0].children.size(), 4u);
  EXPECT_EQ(menu[0].children[0].text, "&Open...\tCtrl+O");
  EXPECT_EQ(menu[0].children[0].id, 57601u);
  EXPECT_EQ(menu[0].children[1].flags, 0u);  // a separator: no flags, id 0, no text
  EXPECT_EQ(menu[0].children[1].text, "");
  EXPECT_EQ(menu[0].children[2].flags, 0x10u | 0x01u);
  ASSERT_EQ(menu[0].children[2].children.size(), 1u);
  // "One" is the only item of its popup, so it takes the end mark 0x80 besides its own CHECKED and
  // INACTIVE.
  EXPECT_EQ(menu[0].children[2].children[0].flags, 0x08u | 0x02u | 0x80u);
  EXPECT_EQ(menu[0].children[3].flags, 0x80u);
  // The script does not define ID_APP_EXIT, so its value 57665 has to come from the compiler's own
  // names.
  EXPECT_EQ(menu[0].children[3].id, 57665u);
  EXPECT_EQ(menu[1].flags, 0x20u | 0x4000u | 0x80u);
  EXPECT_EQ(menu[1].id, 9u);
}

// Compares raw words, because DecodeMenu accepts only the plain layout. An extended item holds
// type, state and id as 32-bit values, then a flag word and the text, padded to a multiple of four
// bytes.
TEST(RcMenu, ExtendedMenuLayout) {
  auto c = CompileText("5 MENUEX\nBEGIN\n POPUP \"A\", 10, 0, 0, 44\n BEGIN\n  MENUITEM \"B\", 11, 0, 3\n"
                       "  MENUITEM SEPARATOR\n END\nEND\n");
  ASSERT_TRUE(c.ok) << c.error.Format();
  std::vector<uint8_t> want = U16s({1, 4, 0, 0});                        // header, help id 0
  auto add = [&](std::vector<uint8_t> v) { want.insert(want.end(), v.begin(), v.end()); };
  // The flag word uses 0x01 for a popup here, not the 0x10 of a plain menu, and 0x80 still marks
  // the last item. Type, state, id, flags and "A" with its terminator take 18 bytes, so one zero
  // word pads the item to 20.
  add(U16s({0, 0, 0, 0, 10, 0, 0x81, 'A', 0, 0}));                         // popup, last; padded
  add(U16s({44, 0}));                                                       // popup help id
  add(U16s({0, 0, 3, 0, 11, 0, 0, 'B', 0, 0}));                             // item, state 3
  // A separator is given by type 0x800, unlike the all-zero item of a plain menu. With its empty
  // text it takes exactly 16 bytes and needs no padding.
  add(U16s({0x800, 0, 0, 0, 0, 0, 0x80, 0}));                               // separator, last
  EXPECT_EQ(c.Find(rc::kTypeMenu, 5)->data, want);
}

// A string id lives in block id / 16 + 1 at slot id % 16. So 15 is the last slot of block 1, 16
// the first of block 2, and 126 is slot 14 of block 8.
TEST(RcStrings, IdsAcrossBlocksWithEscapes) {
  auto c = CompileText(
      "STRINGTABLE\nBEGIN\n 15, \"last of block 1\"\n 16 \"first \"\"of\"\" 2\"\n"
      " 126 \"Kestrane\"\n AFX_IDS_IDLEMESSAGE \"a\\tb\\n\\x41\\101\\\\\"\nEND\n"
      "STRINGTABLE\nBEGIN\n 17 \"caf\xc3\xa9 caf\xe9 \" \"joined\"\nEND\n");
  ASSERT_TRUE(c.ok) << c.error.Format();
  // Strings in a block have a length word and no terminator, so a slot is reached only by stepping
  // over those before it. The loop ends only on a match, so index must be from 0 to 15.
  auto slot = [&](uint16_t block, int index) -> std::string {
    const rc::Resource* r = c.Find(rc::kTypeString, block);
    if (!r) return "<no block>";
    size_t pos = 0;
    for (int k = 0;; ++k) {
      uint16_t len = static_cast<uint16_t>(r->data[pos] | (r->data[pos + 1] << 8));
      pos += 2;
      std::u16string s;
      for (uint16_t i = 0; i < len; ++i) s += static_cast<char16_t>(r->data[pos + 2 * i] | (r->data[pos + 2 * i + 1] << 8));
      pos += 2u * len;
      if (k == index) return rctest::Narrow(s);
    }
  };
  EXPECT_EQ(slot(1, 15), "last of block 1");
  // Id 0 is not in the script; an unused slot still takes up a zero length word, which keeps the
  // later slots in position.
  EXPECT_EQ(slot(1, 0), "");
  EXPECT_EQ(slot(2, 0), "first \"of\" 2");
  EXPECT_EQ(slot(2, 1), "caf\xe9 caf\xe9 joined");  // UTF-8 and Windows-1252 bytes read alike
  EXPECT_EQ(slot(8, 14), "Kestrane");
  // AFX_IDS_IDLEMESSAGE is 57345, giving block 3585 and slot 1. The hex escape \x41 and the octal
  // escape \101 both stand for A.
  EXPECT_EQ(slot(3585, 1), "a\tb\nAA\\");
  // Every block holds exactly 16 slots.
  const rc::Resource* b8 = c.Find(rc::kTypeString, 8);
  // Sixteen length words make 32 bytes and the eight characters of "Kestrane" another 16, 48 in
  // all.
  EXPECT_EQ(b8->data.size(), 16u * 2 + 2u * 8);
}

TEST(RcAccelerators, EntriesInTheStoredLayout) {
  auto c = CompileText(R"(
100 ACCELERATORS
BEGIN
    "^C", 1, ASCII
    "a", 2
    "x", 3, VIRTKEY, CONTROL, SHIFT
    VK_F1, 4, VIRTKEY, ALT, NOINVERT
    65, 5, ASCII, ALT
END
)");
  ASSERT_TRUE(c.ok) << c.error.Format();
  // Each entry is four words: flags, key, command and a zero pad. "^C" becomes control code 3, and
  // "x" becomes 'X' because a virtual key for a letter is its capital. Flags add up from VIRTKEY
  // 1, NOINVERT 2, SHIFT 4, CONTROL 8 and ALT 0x10, so the third entry is 1 + 4 + 8 = 0x0D. The
  // last entry also has 0x80, the end mark.
  EXPECT_EQ(c.Find(rc::kTypeAccelerator, 100)->data,
            U16s({0x00, 3, 1, 0, 0x00, 'a', 2, 0, 0x0D, 'X', 3, 0, 0x13, 0x70, 4, 0, 0x90, 65, 5, 0}));
}

// BASE is 50, so the #if fails and the #elif is taken. Each branch that must be skipped holds an
// accelerator table with its own number, so a wrongly taken one would show up as an extra
// resource.
TEST(RcPreprocessor, ConditionalsMacrosAndHeaders) {
  auto c = CompileText(R"(
#include "ids.h"
#define TWICE (BASE * 2)
#ifdef BASE
#if defined(NOPE) || BASE > 100
1 ACCELERATORS BEGIN "a", 1 END
#elif BASE == 50
STRINGTABLE BEGIN TWICE "hundred" END
#else
2 ACCELERATORS BEGIN "b", 2 END
#endif
#endif
#ifndef BASE
3 ACCELERATORS BEGIN "c", 3 END
#endif
#undef BASE
#ifdef BASE
4 ACCELERATORS BEGIN "d", 4 END
#endif
#if !defined(CHAR_VALUE) || !defined SQUARE
5 ACCELERATORS BEGIN "e", 5 END
#endif
)",
                       {{"ids.h", "/* a header: only directives count */\nint not_a_resource;\n#define BASE 50\n"
                                  "#define CHAR_VALUE 'x'\n#define SQUARE(x) ((x) * (x))\n"}});
  ASSERT_TRUE(c.ok) << c.error.Format();
  ASSERT_EQ(c.resources.size(), 1u);
  EXPECT_EQ(c.resources[0].type.number, rc::kTypeString);
  // TWICE expands to (50 * 2), and string 100 belongs to block 100 / 16 + 1 = 7.
  EXPECT_EQ(c.resources[0].name.number, 100 / 16 + 1);
}

// Builds an uncompressed 24-bit bitmap file: a 14-byte file header, a 40-byte info header and
// filler pixels. Cutting off the first 14 bytes leaves the DIB that resources store.
std::string Bmp(int width, int height) {
  std::string dib;
  auto u32 = [&](std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k) s += static_cast<char>(v >> (8 * k));
  };
  auto u16 = [&](std::string& s, uint16_t v) { s += static_cast<char>(v), s += static_cast<char>(v >> 8); };
  u32(dib, 40);
  u32(dib, width);
  u32(dib, height);
  u16(dib, 1);
  u16(dib, 24);
  u32(dib, 0);
  u32(dib, 0);
  u32(dib, 0), u32(dib, 0), u32(dib, 0), u32(dib, 0);
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
  // while the width of 4 used here fills 12 exactly.
  dib += std::string(static_cast<size_t>(((width * 3 + 3) & ~3) * height), '\x7f');
  std::string file = "BM";
  u32(file, static_cast<uint32_t>(14 + dib.size()));
  u32(file, 0);
  u32(file, 54);
  return file + dib;
}

TEST(RcFiles, BitmapIsThePackedDibAndIconsAndCursorsAreGrouped) {
  std::string bmp = Bmp(4, 2);
  std::string dib = bmp.substr(14);
  // An icon/cursor file with one 4x4 image whose data is a (short) DIB.
  std::string image = Bmp(4, 8).substr(14);
  // Writes a file directory with a single entry. Header and entry take 6 + 16 bytes, hence the
  // image offset 22. The two words f1 and f2 mean planes and bit depth in an icon file, but the
  // hot spot's x and y in a cursor file.
  auto dir = [&](uint16_t type, uint16_t f1, uint16_t f2) {
    std::string d;
    auto u16 = [&](uint16_t v) { d += static_cast<char>(v), d += static_cast<char>(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v)), u16(static_cast<uint16_t>(v >> 16)); };
    u16(0), u16(type), u16(1);
    d += '\x04', d += '\x04', d += '\x00', d += '\x00';
    u16(f1), u16(f2), u32(static_cast<uint32_t>(image.size())), u32(22);
    return d + image;
  };
  // The script's doubled backslash is an escape for one, and the file is supplied as res/pic.bmp,
  // so the path must reach readFile with a forward slash.
  auto c = CompileText("7 BITMAP \"res\\\\pic.bmp\"\nAPP ICON \"app.ico\"\n3 CURSOR \"hand.cur\"\n",
                       {{"res/pic.bmp", bmp}, {"app.ico", dir(1, 1, 24)}, {"hand.cur", dir(2, 3, 1)}});
  ASSERT_TRUE(c.ok) << c.error.Format();
  EXPECT_EQ(std::string(c.Find(rc::kTypeBitmap, 7)->data.begin(), c.Find(rc::kTypeBitmap, 7)->data.end()), dib);
  // The script names only the group APP; the compiler numbers the image itself, starting at 1.
  const rc::Resource* icon = c.Find(rc::kTypeIcon, 1);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(std::string(icon->data.begin(), icon->data.end()), image);
  std::vector<uint8_t> group = U16s({0, 1, 1});
  std::vector<uint8_t> entry = {4, 4, 0, 0, 1, 0, 24, 0};
  group.insert(group.end(), entry.begin(), entry.end());
  // The group entry ends with the image size as two words and then the number of the icon
  // resource, where the file's directory had a 32-bit offset.
  std::vector<uint8_t> rest = U16s({static_cast<uint16_t>(image.size()), 0, 1});
  group.insert(group.end(), rest.begin(), rest.end());
  EXPECT_EQ(c.Find(rc::kTypeGroupIcon, "APP")->data, group);
  // A cursor image starts with its hot spot; the group gives the doubled height.
  const rc::Resource* cur = c.Find(rc::kTypeCursor, 1);
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(cur->data.begin(), cur->data.begin() + 4), U16s({3, 1}));
  EXPECT_EQ(cur->data.size(), image.size() + 4);
  // Unlike an icon's, a cursor's group entry has words for width and height, and 8 is the height
  // in the DIB header. Planes 1 and depth 24 also agree with that header, since the file's
  // directory has the hot spot in those fields. The size includes the four hot spot bytes.
  EXPECT_EQ(c.Find(rc::kTypeGroupCursor, 3)->data,
            U16s({0, 2, 1, 4, 8, 1, 24, static_cast<uint16_t>(image.size() + 4), 0, 1}));
}

TEST(RcEmit, TableListsEveryResourceByNumberAndName) {
  auto c = CompileText("1 ACCELERATORS BEGIN \"a\", 1 END\nmain ACCELERATORS BEGIN \"b\", 2 END\n");
  ASSERT_TRUE(c.ok) << c.error.Format();
  std::string cpp = rc::EmitCpp(c.resources, "g_test", "main.rc");
  // Type 9 is the accelerator table, and 8 is the size of its single four-word entry. A numbered
  // resource has a null name; a named one has number 0 and its name in capitals, as the next check
  // shows.
  EXPECT_NE(cpp.find("{9, nullptr, 1, nullptr, 1033, kData0, 8}"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("{9, nullptr, 0, \"MAIN\", 1033, kData1, 8}"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("const KernelResourceTable g_test = {kEntries, 2};"), std::string::npos);
}

}  // namespace
