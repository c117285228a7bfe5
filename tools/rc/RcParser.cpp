// The compiler's statements: resource names, numeric expressions (with NOT
// for styles), and the DIALOG/DIALOGEX, MENU/MENUEX, STRINGTABLE,
// ACCELERATORS, BITMAP, ICON and CURSOR statements, each built into its
// standard binary layout (resources/README.md describes the layouts).
#include <algorithm>
#include <map>

#include "tools/rc/RcInternal.h"

namespace rc {
namespace {

// The outermost menu has depth 0. The limit bounds the recursion of MenuItems, and with it that of
// WriteMenu and WriteMenuEx over the same tree.
constexpr int kMaxMenuDepth = 32;

// Documented style bits the statements add by default, and the atoms of the
// standard control classes.
constexpr uint32_t kWsPopup = 0x80000000u, kWsChild = 0x40000000u, kWsVisible = 0x10000000u;
// kWsCaption contains the kWsBorder bit, so a dialog with a caption has a border as well.
constexpr uint32_t kWsCaption = 0x00C00000u, kWsBorder = 0x00800000u, kWsSysMenu = 0x00080000u;
constexpr uint32_t kWsGroup = 0x00020000u, kWsTabStop = 0x00010000u, kDsSetFont = 0x40u;
constexpr uint32_t kSsLeft = 0, kSsCenter = 1, kSsRight = 2, kSsIcon = 3, kEsLeft = 0;
constexpr uint32_t kBsPushButton = 0, kBsDefPushButton = 1, kBsCheckBox = 2, kBsAutoCheckBox = 3;
constexpr uint32_t kBsRadioButton = 4, kBs3State = 5, kBsAuto3State = 6, kBsGroupBox = 7, kBsAutoRadioButton = 9;
constexpr uint32_t kLbsNotify = 1, kCbsSimple = 1, kSbsHorz = 0;
constexpr uint16_t kAtomButton = 0x80, kAtomEdit = 0x81, kAtomStatic = 0x82, kAtomListBox = 0x83;
constexpr uint16_t kAtomScrollBar = 0x84, kAtomComboBox = 0x85;
// The template stores the number of controls in 16 bits.
constexpr size_t kMaxControls = 65535;

// Little-endian byte builder.
struct Bytes {
  std::vector<uint8_t> b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  // Higher bits are dropped, so a negative coordinate cast to unsigned comes out in two's
  // complement: -5 is written as FB FF.
  void U16(uint32_t v) { U8(v), U8(v >> 8); }
  void U32(uint32_t v) { U16(v), U16(v >> 16); }
  // Writes the terminating zero as well. The text must hold no zero of its own, which ExpectText
  // sees to for strings from the script.
  void Wide(const std::u16string& s) {
    for (char16_t c : s) U16(c);
    U16(0);
  }
  // Pads relative to the start of the resource, not of the current item: at 30 bytes it adds two
  // zeros.
  void Align4() {
    while (b.size() % 4) U8(0);
  }
};

// A style expression's value: bits to set, and bits a NOT asked to clear
// from the statement's default.
struct Value {
  uint32_t value = 0;
  uint32_t notMask = 0;
};

// A name or ordinal inside a template (menu, class, control text).
struct SzOrOrd {
  bool ordinal = false;
  uint16_t number = 0;
  std::u16string text;
  void Write(Bytes* w) const {
    // The word 0xFFFF tells a reader that a number follows instead of text. An empty text is
    // written as a single zero word, the same as "none".
    if (ordinal) {
      w->U16(0xFFFF);
      w->U16(number);
    } else {
      w->Wide(text);
    }
  }
};

struct Control {
  SzOrOrd cls;
  SzOrOrd text;
  // Kept in 32 bits because DIALOGEX stores it whole; ControlStatement cuts it to 16 for a plain
  // DIALOG.
  uint32_t id = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0, exStyle = 0, helpId = 0;
};

struct MenuItem {
  std::u16string text;
  uint32_t id = 0;
  uint32_t flags = 0;  // MF_ options (normal menus) or the MFT_ type (MENUEX)
  uint32_t state = 0;  // MENUEX
  uint32_t helpId = 0;
  bool popup = false;
  std::vector<MenuItem> children;
};

// Changes ASCII letters only and does not depend on the locale; bytes above 0x7F stay as they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(UnicodeToWin1252(c));
  return out;
}

// The bytes go through uint8_t because a signed char of 0x80 or more would spread its sign into
// the high byte. There is no bounds check, so callers compare offsets with the size first.
uint16_t Rd16(const std::string& d, size_t o) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[o]) | (static_cast<uint8_t>(d[o + 1]) << 8));
}
uint32_t Rd32(const std::string& d, size_t o) { return Rd16(d, o) | (static_cast<uint32_t>(Rd16(d, o + 2)) << 16); }

// Recursive-descent parser over the finished token list. Statement reads a name and a type and
// hands over to one method per type, which parses its body, builds the bytes and passes them to
// Add. Strings are the exception: they gather in strings_ until the end of the script. Errors are
// thrown by Fail, so no method has to clean up after one.
class Parser {
 public:
  Parser(Preprocessor& pp, std::vector<Token> tokens, std::vector<Resource>* out)
      : pp_(pp), t_(std::move(tokens)), out_(out) {}

  void Run() {
    while (Peek().kind != Tok::End) Statement();
    // Strings of one block may come from several STRINGTABLE statements, so the blocks can be
    // built only after the last of them.
    FlushStrings();
  }

 private:
  // ---- tokens ------------------------------------------------------------
  const Token& Peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
  // The End token is never passed, so reading on at the end yields End again. The returned
  // reference stays valid after later calls because t_ is not changed while parsing; the callers
  // that keep a token for messages depend on this.
  const Token& Next() {
    const Token& t = Peek();
    if (i_ < t_.size() - 1) ++i_;
    return t;
  }
  bool IsPunct(const char* p, size_t k = 0) const { return Peek(k).kind == Tok::Punct && Peek(k).text == p; }
  // The word to compare with must be given in upper case, since only the token is converted.
  bool IsWord(const char* w, size_t k = 0) const { return Peek(k).kind == Tok::Ident && Upper(Peek(k).text) == w; }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
  bool IsEnd() const { return IsWord("END") || IsPunct("}"); }
  void ExpectBegin() {
    if (!IsBegin()) Fail(Peek(), "expected BEGIN");
    Next();
  }
  void ExpectComma() {
    if (!IsPunct(",")) Fail(Peek(), "expected ','");
    Next();
  }
  bool SkipComma() {
    if (!IsPunct(",")) return false;
    Next();
    return true;
  }
  std::string Describe(const Token& t) const {
    switch (t.kind) {
      case Tok::End: return "end of file";
      case Tok::String: return "\"" + Narrow(t.wide) + "\"";
      default: return "'" + t.text + "'";
    }
  }
  std::u16string ExpectString() {
    if (Peek().kind != Tok::String) Fail(Peek(), "expected a string, found " + Describe(Peek()));
    std::u16string s = Next().wide;
    while (Peek().kind == Tok::String) s += Next().wide;  // adjacent literals join
    return s;
  }

  // A text stored zero-terminated (templates, names, file names): a zero
  // character inside would end it early and shift everything after it.
  std::u16string ExpectText() {
    const Token& at = Peek();
    std::u16string s = ExpectString();
    if (s.find(u'\0') != std::u16string::npos) Fail(at, "a zero character cannot stand in this text");
    return s;
  }

  // ---- expressions ---------------------------------------------------------
  Value Primary() {
    // Every nested part of an expression passes through here, so this one counter limits the
    // recursion. A throw leaves it raised, which does no harm because the parse ends there.
    if (++depth_ > 256) Fail(Peek(), "expression nested too deeply");
    Value v;
    const Token& t = Peek();
    if (IsWord("NOT")) {
      Next();
      Value n = Primary();
      // NOT contributes no value, just a mask: NOT 0x10000000 gives value 0 and notMask
      // 0x10000000. Style and Expression then take those bits away.
      v.notMask = n.value;
    } else if (IsPunct("~")) {
      Next();
      v.value = ~Primary().value;
    } else if (IsPunct("-")) {
      Next();
      // Unsigned subtraction wraps, so -1 becomes 0xFFFFFFFF, and cutting it to 16 bits later
      // still gives -1.
      v.value = 0u - Primary().value;
    } else if (IsPunct("+")) {
      Next();
      v = Primary();
    } else if (IsPunct("(")) {
      Next();
      v = Expression();
      if (!IsPunct(")")) Fail(Peek(), "expected ')'");
      Next();
    } else if (t.kind == Tok::Number) {
      v.value = Next().number;
    } else if (t.kind == Tok::Ident) {
      uint32_t c;
      if (!LookupConstant(t.text, &c)) Fail(t, "unknown name '" + t.text + "'");
      Next();
      v.value = c;
    } else {
      Fail(t, "expected a number, found " + Describe(t));
    }
    --depth_;
    return v;
  }
  Value Multiplicative() {
    Value v = Primary();
    while (IsPunct("*") || IsPunct("/") || IsPunct("%")) {
      std::string op = Next().text;
      uint32_t r = Primary().value;
      if (op == "*") {
        v.value *= r;
      } else {
        // Guards the remainder as well as the division, both of which are undefined for zero in
        // C++.
        if (r == 0) Fail(Peek(), "division by zero");
        v.value = op == "/" ? v.value / r : v.value % r;
      }
    }
    return v;
  }
  Value Additive() {
    Value v = Multiplicative();
    while (IsPunct("+") || IsPunct("-")) {
      bool plus = Next().text == "+";
      Value r = Multiplicative();
      v.value = plus ? v.value + r.value : v.value - r.value;
      v.notMask |= r.notMask;
    }
    return v;
  }
  // & binds tighter than | but looser than + and -, so 1 | 6 & 3 is 1 | 2, which is 3.
  Value BitAnd() {
    Value v = Additive();
    while (IsPunct("&")) {
      Next();
      v.value &= Additive().value;
    }
    return v;
  }
  Value Expression() {
    Value v = BitAnd();
    while (IsPunct("|")) {
      Next();
      Value r = BitAnd();
      // Applied left to right: a later NOT clears what came before it.
      v.value = (v.value & ~r.notMask) | r.value;
      // A bit set later takes back an earlier NOT. NOT 4 | 4 ends with value 4 and mask 0, while 4
      // | NOT 4 ends with value 0 and mask 4.
      v.notMask = (v.notMask & ~r.value) | r.notMask;
    }
    return v;
  }
  // For places without a default to clear: the NOT mask is dropped, so a lone NOT expression
  // counts as 0.
  uint32_t Number() { return Expression().value; }
  // A style: the default's bits, less those the expression NOTs, plus its own.
  uint32_t Style(uint32_t def) {
    Value v = Expression();
    // For an LTEXT the default is 0x50020000; with NOT 0x00020000 the result is 0x50000000, and a
    // style without NOT can only add bits.
    return (def & ~v.notMask) | v.value;
  }
  // Keeps the low 16 bits as a signed number, the width the templates store: 65535 becomes -1.
  int32_t Coord() { return static_cast<int32_t>(static_cast<int16_t>(Number())); }

  // ---- names ---------------------------------------------------------------
  // A resource name: a number, or a name (identifier or string) kept upper-cased.
  ResName Name() {
    const Token& t = Peek();
    if (t.kind == Tok::String) {
      std::string s = Upper(Narrow(ExpectText()));
      if (s.empty()) Fail(t, "empty resource name");
      return ResName::Named(s);
    }
    // NOT begins an expression and so cannot be a name here.
    if (t.kind == Tok::Ident && !IsWord("NOT")) {
      uint32_t c;
      // A known constant followed by another identifier is taken as a name: IDOK DIALOG names the
      // resource "IDOK". In IDOK + 1 no identifier follows, so the expression is computed and
      // gives a number.
      if (!LookupConstant(t.text, &c) || Peek(1).kind == Tok::Ident) {
        Next();
        return ResName::Named(Upper(t.text));
      }
    }
    uint32_t n = Number();
    if (n > 0xFFFF) Fail(t, "resource number " + std::to_string(n) + " is larger than 65535");
    return ResName::Number(static_cast<uint16_t>(n));
  }
  SzOrOrd NameOrOrdinal() {
    ResName n = Name();
    SzOrOrd r;
    if (n.isNumber) {
      r.ordinal = true;
      r.number = n.number;
    } else {
      r.text = Widen(n.name);
    }
    return r;
  }

  // These words are accepted anywhere in a run and leave no trace in the resource.
  void SkipMemoryOptions() {
    static const char* const kOpts[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                        "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
    for (;;) {
      bool found = false;
      for (const char* o : kOpts)
        if (IsWord(o)) found = true;
      if (!found) return;
      Next();
    }
  }

  // Files the resource under the current language_, so a statement with its own LANGUAGE must call
  // this before it restores the saved one. The same type and name may occur again in another
  // language.
  void Add(const ResName& type, const ResName& name, std::vector<uint8_t> data, const Token& at) {
    for (const Resource& r : *out_) {
      if (r.type == type && r.name == name && r.language == language_)
        Fail(at, "resource " + (name.isNumber ? std::to_string(name.number) : name.name) + " defined twice");
    }
    Resource r;
    r.type = type;
    r.name = name;
    r.language = language_;
    r.data = std::move(data);
    r.file = at.file ? *at.file : std::string();
    r.line = at.line;
    out_->push_back(std::move(r));
  }

  // ---- statements -----------------------------------------------------------
  void Statement() {
    const Token& at = Peek();
    if (IsWord("LANGUAGE")) {
      Next();
      uint32_t primary = Number();
      ExpectComma();
      uint32_t sub = Number();
      // The primary language takes the low 10 bits and the sublanguage the 6 above: 9 and 1 give
      // 0x0409. Set here, outside any resource, it holds for all statements that follow.
      language_ = static_cast<uint16_t>((primary & 0x3FF) | ((sub & 0x3F) << 10));
      return;
    }
    // Tested before Name because a string table has no name in front of its keyword.
    if (IsWord("STRINGTABLE")) {
      Next();
      StringTable();
      return;
    }
    ResName name = Name();
    const Token& typeTok = Peek();
    if (typeTok.kind != Tok::Ident) Fail(typeTok, "expected a resource type after the name, found " + Describe(typeTok));
    std::string type = Upper(Next().text);
    SkipMemoryOptions();
    if (type == "DIALOG" || type == "DIALOGEX") {
      Dialog(name, type == "DIALOGEX", at);
    } else if (type == "MENU" || type == "MENUEX") {
      Menu(name, type == "MENUEX", at);
    } else if (type == "ACCELERATORS") {
      Accelerators(name, at);
    } else if (type == "BITMAP") {
      Bitmap(name, at);
    } else if (type == "ICON" || type == "CURSOR") {
      IconOrCursor(name, type == "CURSOR", at);
    } else {
      Fail(typeTok, "unknown resource type '" + typeTok.text + "'");
    }
  }

  // Optional statements that may stand before BEGIN of any resource.
  bool CommonOption() {
    if (IsWord("LANGUAGE")) {
      Next();
      uint32_t p = Number();
      ExpectComma();
      uint32_t s = Number();
      // Changes language_ directly; the statement that calls this saves the old value first and
      // restores it at its end.
      language_ = static_cast<uint16_t>((p & 0x3FF) | ((s & 0x3F) << 10));
      return true;
    }
    if (IsWord("CHARACTERISTICS") || IsWord("VERSION")) {
      Next();
      // The value must be a valid expression but is not stored.
      Number();
      return true;
    }
    return false;
  }

  // ---- STRINGTABLE -------------------------------------------------------------
  void StringTable() {
    SkipMemoryOptions();
    uint16_t saved = language_;
    while (CommonOption()) {
    }
    ExpectBegin();
    while (!IsEnd()) {
      const Token& at = Peek();
      if (at.kind == Tok::End) Fail(at, "STRINGTABLE without END");
      uint32_t id = Number();
      if (id > 0xFFFF) Fail(at, "string id " + std::to_string(id) + " is larger than 65535");
      SkipComma();
      // Zero characters are allowed here, unlike in ExpectText, because table strings are stored
      // with a length and not with a terminator.
      std::u16string s = ExpectString();
      if (s.size() > 0xFFFF) Fail(at, "string too long");
      // The map serves the whole script, so an id used in two separate tables of one language is
      // refused, while the same id in two languages is fine.
      auto key = std::make_pair(language_, static_cast<uint16_t>(id));
      if (strings_.count(key)) Fail(at, "string " + std::to_string(id) + " defined twice");
      strings_[key] = StringEntry{s, at};
    }
    Next();
    language_ = saved;
  }

  // Turns the collected strings into resources of 16 slots each. String 100 falls in block 6 (100
  // >> 4), slot 4 (100 & 15), and the resource gets the number 7.
  void FlushStrings() {
    // One block of 16 per (language, id / 16); block names count from 1.
    std::map<std::pair<uint16_t, uint16_t>, std::vector<const std::pair<const std::pair<uint16_t, uint16_t>, StringEntry>*>> blocks;
    // Storing pointers is sound because map nodes do not move and strings_ is no longer changed.
    for (const auto& e : strings_) blocks[{e.first.first, static_cast<uint16_t>(e.first.second >> 4)}].push_back(&e);
    uint16_t saved = language_;
    for (const auto& b : blocks) {
      std::u16string slots[16];
      for (const auto* e : b.second) slots[e->first.second & 15] = e->second.text;
      Bytes w;
      for (int k = 0; k < 16; ++k) {
        // A slot without a string is still written, as length 0; without it a reader counting
        // slots would find the wrong string.
        w.U16(static_cast<uint32_t>(slots[k].size()));
        for (char16_t c : slots[k]) w.U16(c);
      }
      // Add takes the language from this member, so it is set for each block.
      language_ = b.first.first;
      Add(ResName::Number(kTypeString), ResName::Number(static_cast<uint16_t>(b.first.second + 1)), std::move(w.b),
          b.second.front()->second.at);
    }
    language_ = saved;
  }

  // ---- DIALOG / DIALOGEX ------------------------------------------------------------
  void Dialog(const ResName& name, bool ex, const Token& at) {
    uint16_t saved = language_;
    int32_t x = Coord();
    ExpectComma();
    int32_t y = Coord();
    ExpectComma();
    int32_t cx = Coord();
    ExpectComma();
    int32_t cy = Coord();
    uint32_t helpId = 0;
    // The help id exists in DIALOGEX only; in a plain DIALOG a comma here is left in place and
    // fails in the loop below.
    if (ex && SkipComma()) helpId = Number();

    bool haveStyle = false, haveCaption = false, haveFont = false;
    uint32_t style = 0, exStyle = 0;
    std::u16string caption, face;
    // These stand when FONT leaves the values out. A plain DIALOG may give weight, italic and
    // charset too, but its template has no place for them and they are not written.
    uint32_t pointSize = 0, weight = 0, italic = 0, charset = 1;
    SzOrOrd menu, cls;
    bool haveMenu = false, haveClass = false;
    // The options may come in any order, and a repeated one replaces the earlier value. At the end
    // of the script the last branch fails, so the loop cannot run on.
    while (!IsBegin()) {
      const Token& o = Peek();
      if (CommonOption()) continue;
      if (IsWord("CAPTION")) {
        Next();
        caption = ExpectText();
        haveCaption = true;
      } else if (IsWord("STYLE")) {
        Next();
        style = Style(0);
        haveStyle = true;
      } else if (IsWord("EXSTYLE")) {
        Next();
        exStyle = Number();
      } else if (IsWord("FONT")) {
        Next();
        pointSize = Number();
        ExpectComma();
        face = ExpectText();
        haveFont = true;
        if (SkipComma()) {
          weight = Number();
          if (SkipComma()) {
            italic = Number();
            if (SkipComma()) charset = Number();
          }
        }
      } else if (IsWord("MENU")) {
        Next();
        menu = NameOrOrdinal();
        haveMenu = true;
      } else if (IsWord("CLASS")) {
        Next();
        // A class name keeps the case it was written in.
        if (Peek().kind == Tok::String) cls.text = ExpectText();
        else cls = NameOrOrdinal();
        haveClass = true;
      } else {
        Fail(o, "unexpected " + Describe(o) + " in the dialog's statements");
      }
    }
    // Steps over BEGIN or "{", which ended the loop.
    Next();  // BEGIN
    // Without STYLE a dialog is a bordered popup with a system menu; CAPTION
    // adds the caption bar and FONT the set-font style in every case.
    if (!haveStyle) style = kWsPopup | kWsBorder | kWsSysMenu;
    if (haveCaption) style |= kWsCaption;
    // DS_SETFONT says a font follows the caption: it is set exactly when
    // the script gives one, so the template always reads back whole.
    if (haveFont) style |= kDsSetFont;
    else style &= ~kDsSetFont;

    std::vector<Control> controls;
    while (!IsEnd()) {
      if (Peek().kind == Tok::End) Fail(Peek(), "dialog without END");
      if (controls.size() >= kMaxControls) Fail(Peek(), "too many controls");
      // Controls are collected before any byte is written because their count stands in the
      // header.
      controls.push_back(ControlStatement(ex));
    }
    Next();

    Bytes w;
    if (ex) {
      // The pair 1 and 0xFFFF marks the extended form. The two forms also differ in order: the
      // extended one has the extended style before the style, the plain one after it.
      w.U16(1);
      w.U16(0xFFFF);
      w.U32(helpId);
      w.U32(exStyle);
      w.U32(style);
    } else {
      w.U32(style);
      w.U32(exStyle);
    }
    w.U16(static_cast<uint32_t>(controls.size()));
    w.U16(static_cast<uint32_t>(x));
    w.U16(static_cast<uint32_t>(y));
    w.U16(static_cast<uint32_t>(cx));
    w.U16(static_cast<uint32_t>(cy));
    // A missing menu or class still takes one zero word, as the fields after it are found by
    // reading in sequence.
    if (haveMenu) menu.Write(&w);
    else w.U16(0);
    if (haveClass) cls.Write(&w);
    else w.U16(0);
    w.Wide(caption);
    if (haveFont) {
      w.U16(pointSize);
      if (ex) {
        w.U16(weight);
        w.U8(italic);
        w.U8(charset);
      }
      w.Wide(face);
    }
    for (const Control& c : controls) {
      // Each control starts on a multiple of 4 bytes; the texts before it have any even length.
      // Nothing is padded after the last control.
      w.Align4();
      if (ex) {
        w.U32(c.helpId);
        w.U32(c.exStyle);
        w.U32(c.style);
      } else {
        w.U32(c.style);
        w.U32(c.exStyle);
      }
      w.U16(static_cast<uint32_t>(c.x));
      w.U16(static_cast<uint32_t>(c.y));
      w.U16(static_cast<uint32_t>(c.cx));
      w.U16(static_cast<uint32_t>(c.cy));
      // The id is the one field here whose width depends on the form.
      if (ex) w.U32(c.id);
      else w.U16(c.id);
      c.cls.Write(&w);
      c.text.Write(&w);
      w.U16(0);  // no creation data
    }
    // Must come before language_ is restored, since Add reads it.
    Add(ResName::Number(kTypeDialog), name, std::move(w.b), at);
    language_ = saved;
  }

  // A control's text: a string, or a name or number (an icon's resource).
  SzOrOrd ControlText() {
    // A quoted text keeps its case, whereas a bare name goes through Name and is upper-cased as a
    // resource name.
    if (Peek().kind == Tok::String) {
      SzOrOrd s;
      s.text = ExpectText();
      return s;
    }
    return NameOrOrdinal();
  }

  static SzOrOrd Atom(uint16_t a) {
    SzOrOrd s;
    s.ordinal = true;
    s.number = a;
    return s;
  }

  // The six standard classes become atoms whether quoted or not and in any case. Another quoted
  // name is kept as written; another bare word is an error.
  SzOrOrd ControlClass() {
    static const struct {
      const char* name;
      uint16_t atom;
    } kClasses[] = {{"BUTTON", kAtomButton},     {"EDIT", kAtomEdit},           {"STATIC", kAtomStatic},
                    {"LISTBOX", kAtomListBox},   {"SCROLLBAR", kAtomScrollBar}, {"COMBOBOX", kAtomComboBox}};
    const Token& t = Peek();
    std::string n;
    if (t.kind == Tok::String) {
      std::u16string s = ExpectText();
      n = Upper(Narrow(s));
      for (const auto& c : kClasses)
        if (n == c.name) return Atom(c.atom);
      SzOrOrd r;
      r.text = s;
      return r;
    }
    if (t.kind == Tok::Ident) {
      n = Upper(t.text);
      for (const auto& c : kClasses)
        if (n == c.name) {
          Next();
          return Atom(c.atom);
        }
    }
    Fail(t, "expected a window class, found " + Describe(t));
  }

  Control ControlStatement(bool ex) {
    const Token& kw = Peek();
    if (kw.kind != Tok::Ident) Fail(kw, "expected a control statement, found " + Describe(kw));
    std::string k = Upper(kw.text);
    Next();
    // Each control statement starts from child and visible; NOT in its style expression can remove
    // either.
    const uint32_t base = kWsChild | kWsVisible;
    struct Kind {
      const char* name;
      uint16_t atom;
      uint32_t style;
      // Statements without text, such as EDITTEXT, begin directly with the id.
      bool hasText;
    };
    static const Kind kKinds[] = {
        {"LTEXT", kAtomStatic, kSsLeft | kWsGroup, true},
        {"RTEXT", kAtomStatic, kSsRight | kWsGroup, true},
        {"CTEXT", kAtomStatic, kSsCenter | kWsGroup, true},
        {"EDITTEXT", kAtomEdit, kEsLeft | kWsBorder | kWsTabStop, false},
        {"PUSHBUTTON", kAtomButton, kBsPushButton | kWsTabStop, true},
        {"DEFPUSHBUTTON", kAtomButton, kBsDefPushButton | kWsTabStop, true},
        {"CHECKBOX", kAtomButton, kBsCheckBox | kWsTabStop, true},
        {"AUTOCHECKBOX", kAtomButton, kBsAutoCheckBox | kWsTabStop, true},
        {"RADIOBUTTON", kAtomButton, kBsRadioButton | kWsTabStop, true},
        {"AUTORADIOBUTTON", kAtomButton, kBsAutoRadioButton | kWsTabStop, true},
        {"STATE3", kAtomButton, kBs3State | kWsTabStop, true},
        {"AUTO3STATE", kAtomButton, kBsAuto3State | kWsTabStop, true},
        {"GROUPBOX", kAtomButton, kBsGroupBox, true},
        {"LISTBOX", kAtomListBox, kLbsNotify | kWsBorder, false},
        {"COMBOBOX", kAtomComboBox, kCbsSimple | kWsTabStop, false},
        {"SCROLLBAR", kAtomScrollBar, kSbsHorz, false},
    };
    Control c;
    if (k == "CONTROL") {
      c.text = ControlText();
      ExpectComma();
      c.id = Number();
      ExpectComma();
      c.cls = ControlClass();
      ExpectComma();
      // CONTROL must state a style, and it is combined with base alone, so class defaults such as
      // the tab stop of PUSHBUTTON are not added.
      c.style = Style(base);
      ExpectComma();
      Rect(&c);
      if (SkipComma()) {
        c.exStyle = Number();
        if (ex && SkipComma()) c.helpId = Number();
      }
    } else if (k == "ICON") {
      c.cls = Atom(kAtomStatic);
      c.text = ControlText();
      ExpectComma();
      c.id = Number();
      ExpectComma();
      c.x = Coord();
      ExpectComma();
      c.y = Coord();
      // Set before the optional parts because the style expression below starts from it. Without a
      // size, cx and cy stay 0.
      c.style = base | kSsIcon;
      if (SkipComma()) {
        c.cx = Coord();
        ExpectComma();
        c.cy = Coord();
        if (SkipComma()) {
          c.style = Style(c.style);
          if (SkipComma()) {
            c.exStyle = Number();
            if (ex && SkipComma()) c.helpId = Number();
          }
        }
      }
    } else {
      const Kind* kind = nullptr;
      for (const Kind& e : kKinds)
        if (k == e.name) kind = &e;
      if (!kind) Fail(kw, "unknown control statement '" + kw.text + "'");
      c.cls = Atom(kind->atom);
      if (kind->hasText) {
        c.text = ControlText();
        ExpectComma();
      }
      c.id = Number();
      ExpectComma();
      Rect(&c);
      c.style = base | kind->style;
      if (SkipComma()) {
        // The default already in c.style is the starting point: PUSHBUTTON with NOT 0x00010000
        // loses its tab stop and keeps the rest.
        c.style = Style(c.style);
        if (SkipComma()) {
          c.exStyle = Number();
          if (ex && SkipComma()) c.helpId = Number();
        }
      }
    }
    // An id of -1 is 0xFFFFFFFF after parsing and 0xFFFF in a plain template.
    if (!ex) c.id &= 0xFFFF;
    return c;
  }

  void Rect(Control* c) {
    c->x = Coord();
    ExpectComma();
    c->y = Coord();
    ExpectComma();
    c->cx = Coord();
    ExpectComma();
    c->cy = Coord();
  }

  // ---- MENU / MENUEX ---------------------------------------------------------------
  void Menu(const ResName& name, bool ex, const Token& at) {
    uint16_t saved = language_;
    while (CommonOption()) {
    }
    std::vector<MenuItem> items = MenuItems(ex, 0);
    Bytes w;
    if (ex) {
      w.U16(1);
      // The distance from the end of this field to the first item: the 4 bytes of the help id
      // written next, which is 0.
      w.U16(4);
      w.U32(0);
      WriteMenuEx(items, &w);
    } else {
      // The normal form is recognised by version 0; the second zero says that no extra header
      // bytes come before the items.
      w.U16(0);
      w.U16(0);
      WriteMenu(items, &w);
    }
    Add(ResName::Number(kTypeMenu), name, std::move(w.b), at);
    language_ = saved;
  }

  // Menu options of the normal form.
  uint32_t MenuOptions() {
    uint32_t f = 0;
    for (;;) {
      // Looks past an optional comma without taking it, so a comma that no option follows stays
      // for the caller. GRAYED, CHECKED gives 0x01 | 0x08, which is 0x09.
      size_t k = IsPunct(",") ? 1 : 0;
      uint32_t bit = IsWord("GRAYED", k) ? 0x01 : IsWord("INACTIVE", k) ? 0x02 : IsWord("CHECKED", k) ? 0x08
                   : IsWord("MENUBARBREAK", k) ? 0x20 : IsWord("MENUBREAK", k) ? 0x40 : IsWord("HELP", k) ? 0x4000 : 0;
      if (!bit) return f;
      if (k) Next();
      Next();
      f |= bit;
    }
  }

  // Reads one BEGIN...END level and calls itself for each POPUP, so the result is a tree that the
  // two writers walk in the same order.
  std::vector<MenuItem> MenuItems(bool ex, int depth) {
    if (depth > kMaxMenuDepth) Fail(Peek(), "menus nested too deeply");
    ExpectBegin();
    std::vector<MenuItem> items;
    while (!IsEnd()) {
      const Token& t = Peek();
      if (t.kind == Tok::End) Fail(t, "menu without END");
      MenuItem m;
      if (IsWord("MENUITEM")) {
        Next();
        if (IsWord("SEPARATOR")) {
          Next();
          // In the normal form nothing is set: a separator there is an item with flags, id and
          // text all empty, apart from the end mark WriteMenu may add.
          if (ex) m.flags = 0x800;  // MFT_SEPARATOR
        } else {
          m.text = ExpectText();
          if (ex) {
            // A field may be left empty between commas. In "x", , 8 the first comma is taken, the
            // second is seen and id stays 0; the next line takes the second comma and reads 8 as
            // the type.
            if (SkipComma() && !IsPunct(",")) m.id = Number();
            if (SkipComma() && !IsPunct(",")) m.flags = Number();
            if (SkipComma()) m.state = Number();
          } else {
            SkipComma();
            m.id = Number();
            m.flags = MenuOptions();
          }
        }
      } else if (IsWord("POPUP")) {
        Next();
        m.popup = true;
        m.text = ExpectText();
        if (ex) {
          if (SkipComma() && !IsPunct(",")) m.id = Number();
          if (SkipComma() && !IsPunct(",")) m.flags = Number();
          if (SkipComma() && !IsPunct(",")) m.state = Number();
          if (SkipComma()) m.helpId = Number();
        } else {
          m.flags = MenuOptions();
        }
        m.children = MenuItems(ex, depth + 1);
      } else {
        Fail(t, "expected MENUITEM or POPUP, found " + Describe(t));
      }
      items.push_back(std::move(m));
    }
    // A menu (or popup) without items has no item marked last, which the
    // program's menu loader rightly refuses: refuse it here, where the
    // script's line can be named.
    if (items.empty()) Fail(Peek(), "empty menu: a menu or popup needs at least one item");
    Next();
    return items;
  }

  static void WriteMenu(const std::vector<MenuItem>& items, Bytes* w) {
    for (size_t k = 0; k < items.size(); ++k) {
      const MenuItem& m = items[k];
      // 0x10 marks a popup and 0x80 the last item of its level. A reader has no count to go by, so
      // each level must end with exactly one 0x80; a popup in last place gets 0x90.
      uint32_t f = m.flags | (m.popup ? 0x10 : 0) | (k + 1 == items.size() ? 0x80 : 0);
      w->U16(f);
      // A popup has no id in this form; its own items follow its text at once.
      if (!m.popup) w->U16(m.id);
      w->Wide(m.text);
      if (m.popup) WriteMenu(m.children, w);
    }
  }

  static void WriteMenuEx(const std::vector<MenuItem>& items, Bytes* w) {
    for (size_t k = 0; k < items.size(); ++k) {
      const MenuItem& m = items[k];
      // Items start on a multiple of 4 bytes, counted from the start of the resource.
      w->Align4();
      w->U32(m.flags);
      w->U32(m.state);
      w->U32(m.id);
      w->U16((m.popup ? 0x01 : 0) | (k + 1 == items.size() ? 0x80 : 0));
      w->Wide(m.text);
      // The help id after the text is a 32-bit field and has to be aligned again. It is written
      // for popups only.
      w->Align4();
      if (m.popup) {
        w->U32(m.helpId);
        WriteMenuEx(m.children, w);
      }
    }
  }

  // ---- ACCELERATORS -------------------------------------------------------------
  void Accelerators(const ResName& name, const Token& at) {
    uint16_t saved = language_;
    while (CommonOption()) {
    }
    ExpectBegin();
    struct Entry {
      uint32_t flags, key, id;
    };
    std::vector<Entry> entries;
    while (!IsEnd()) {
      const Token& t = Peek();
      if (t.kind == Tok::End) Fail(t, "ACCELERATORS without END");
      std::u16string keyText;
      // What a key text means depends on VIRTKEY, which comes after it, so the text is kept and
      // turned into a key once the options are read.
      bool isText = t.kind == Tok::String;
      uint32_t key = 0;
      if (isText) {
        keyText = ExpectString();
      } else {
        key = Number();
      }
      ExpectComma();
      uint32_t id = Number();
      uint32_t flags = 0;
      bool virtKey = false, ascii = false;
      while (SkipComma()) {
        const Token& o = Peek();
        std::string w = o.kind == Tok::Ident ? Upper(o.text) : std::string();
        if (w == "VIRTKEY") virtKey = true;
        else if (w == "ASCII") ascii = true;
        else if (w == "NOINVERT") flags |= 0x02;
        else if (w == "SHIFT") flags |= 0x04;
        else if (w == "CONTROL") flags |= 0x08;
        else if (w == "ALT") flags |= 0x10;
        else Fail(o, "unknown accelerator option " + Describe(o));
        Next();
      }
      if (virtKey && ascii) Fail(t, "an accelerator cannot be both VIRTKEY and ASCII");
      // 0x0C covers SHIFT (0x04) and CONTROL (0x08). ALT (0x10) is allowed with ASCII keys too.
      if (!virtKey && (flags & 0x0C)) Fail(t, "SHIFT or CONTROL used without VIRTKEY");
      if (isText) {
        if (keyText.size() == 2 && keyText[0] == u'^') {
          if (virtKey) Fail(t, "\"^x\" accelerators are ASCII keys");
          char16_t c = keyText[1];
          if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
          if (c < u'@' || c > u'_') Fail(t, "bad control character in accelerator");
          // Letters are upper-cased first, so "^c" and "^C" both give 3; the range from '@' to '_'
          // gives 0 to 31.
          key = static_cast<uint32_t>(c - u'@');
        } else if (keyText.size() == 1) {
          key = UnicodeToWin1252(keyText[0]);
          // Virtual-key codes of letters equal their upper-case ASCII codes, so "a" with VIRTKEY
          // becomes 0x41. An ASCII key keeps its case.
          if (virtKey && key >= 'a' && key <= 'z') key -= 'a' - 'A';
        } else {
          Fail(t, "an accelerator key is one character or \"^x\"");
        }
      }
      if (virtKey) flags |= 0x01;
      entries.push_back(Entry{flags, key & 0xFFFF, id & 0xFFFF});
    }
    Next();
    if (entries.empty()) Fail(at, "empty accelerator table");
    Bytes w;
    for (size_t k = 0; k < entries.size(); ++k) {
      // As in menus, 0x80 marks the last entry, which is why an empty table is refused above.
      w.U16(entries[k].flags | (k + 1 == entries.size() ? 0x80 : 0));
      w.U16(entries[k].key);
      w.U16(entries[k].id);
      // Fills the entry up to 8 bytes.
      w.U16(0);
    }
    Add(ResName::Number(kTypeAccelerator), name, std::move(w.b), at);
    language_ = saved;
  }

  // ---- files -----------------------------------------------------------------------
  std::string ReadNamedFile(std::string* path) {
    const Token& t = Peek();
    std::string fileName = Narrow(ExpectText());
    // The token goes along so that the file is looked for relative to the script file that names
    // it.
    return pp_.ReadRelative(t, fileName, path);
  }

  void Bitmap(const ResName& name, const Token& at) {
    std::string path;
    const Token& ft = Peek();
    std::string d = ReadNamedFile(&path);
    // A .BMP file: the 14-byte file header, then the packed DIB the resource holds.
    if (d.size() < 14 + 12 || d[0] != 'B' || d[1] != 'M') Fail(ft, "\"" + path + "\" is not a bitmap file");
    uint32_t headerSize = Rd32(d, 14);
    // 12 bytes is the smallest DIB header. The subtraction cannot wrap because the size was tested
    // above.
    if (headerSize < 12 || headerSize > d.size() - 14) Fail(ft, "\"" + path + "\" has a bad bitmap header");
    Add(ResName::Number(kTypeBitmap), name, std::vector<uint8_t>(d.begin() + 14, d.end()), at);
  }

  // Splits the file into one resource per image plus a group resource that lists them by number.
  // Images are added as they are read, and the group is added last under the script's name.
  void IconOrCursor(const ResName& name, bool cursor, const Token& at) {
    std::string path;
    const Token& ft = Peek();
    std::string d = ReadNamedFile(&path);
    auto bad = [&](const char* why) { Fail(ft, "\"" + path + "\": " + why); };
    if (d.size() < 6 || Rd16(d, 0) != 0) bad("not an icon or cursor file");
    if (Rd16(d, 2) != (cursor ? 2 : 1)) bad(cursor ? "not a cursor file" : "not an icon file");
    uint32_t count = Rd16(d, 4);
    if (count == 0) bad("holds no images");
    // The directory is a 6-byte header and 16 bytes per image: three images need 54 bytes. This
    // check lets the loop read each entry without further tests.
    if (6 + 16 * static_cast<size_t>(count) > d.size()) bad("directory runs past the end of the file");
    Bytes group;
    group.U16(0);
    group.U16(cursor ? 2 : 1);
    group.U16(count);
    for (uint32_t k = 0; k < count; ++k) {
      size_t e = 6 + 16 * k;
      uint8_t width = static_cast<uint8_t>(d[e]), height = static_cast<uint8_t>(d[e + 1]);
      uint8_t colors = static_cast<uint8_t>(d[e + 2]);
      // The same two fields hold planes and bit count in an icon file but the hot spot in a cursor
      // file.
      uint16_t planesOrHotX = Rd16(d, e + 4), bitsOrHotY = Rd16(d, e + 6);
      uint32_t size = Rd32(d, e + 8), offset = Rd32(d, e + 12);
      // Comparing size with the space left after offset, rather than adding the two, keeps large
      // 32-bit values from wrapping round.
      if (offset > d.size() || size > d.size() - offset || size == 0) bad("image runs past the end of the file");
      std::vector<uint8_t> image(d.begin() + offset, d.begin() + offset + size);
      // Planes and bits per pixel from the image's own header when it is a DIB.
      uint16_t planes = 1, bits = 0;
      // 40 is the size of the common DIB header. An image in another form, such as PNG, keeps
      // planes 1 and bits 0 here.
      bool dib = size >= 40 && Rd32(d, offset) == 40;
      if (dib) {
        planes = Rd16(d, offset + 12);
        bits = Rd16(d, offset + 14);
      }
      uint16_t& nextId = cursor ? nextCursorId_ : nextIconId_;
      // The counter is 16 bits wide and wraps to 0 after 65535, which is how running out of
      // numbers shows.
      if (nextId == 0) bad("too many images");
      uint16_t id = nextId++;
      if (cursor) {
        Bytes img;
        // A cursor resource carries its hot spot in the 4 bytes before the image, because the
        // group entry has no field for it.
        img.U16(planesOrHotX);  // the hot spot
        img.U16(bitsOrHotY);
        img.b.insert(img.b.end(), image.begin(), image.end());
        Add(ResName::Number(kTypeCursor), ResName::Number(id), std::move(img.b), at);
        // A byte of 0 in the file stands for 256. The cursor entry has 16-bit fields and gets the
        // real number; the icon entry below keeps the byte as it is.
        group.U16(width ? width : 256);
        group.U16(2u * (height ? height : 256));  // colour and mask halves
        group.U16(planes);
        group.U16(bits);
        // Counts the 4 hot-spot bytes put in front of the image.
        group.U32(size + 4);
      } else {
        Add(ResName::Number(kTypeIcon), ResName::Number(id), std::move(image), at);
        group.U8(width);
        group.U8(height);
        group.U8(colors);
        group.U8(0);
        // For an image without the common DIB header, the values from the file's directory are
        // used instead.
        group.U16(dib ? planes : planesOrHotX);
        group.U16(dib ? bits : bitsOrHotY);
        group.U32(size);
      }
      // The number under which the image was added; it ties this entry to its image.
      group.U16(id);
    }
    Add(ResName::Number(cursor ? kTypeGroupCursor : kTypeGroupIcon), name, std::move(group.b), at);
  }

  struct StringEntry {
    std::u16string text;
    // Kept so that an error about a block can point to a line of the script.
    Token at;
  };

  Preprocessor& pp_;
  std::vector<Token> t_;
  size_t i_ = 0;
  int depth_ = 0;
  std::vector<Resource>* out_;
  uint16_t language_ = 0x0409;
  // Counted over the whole script, not per statement, so images of different icons do not share a
  // number. Cursors have a count of their own because their type differs.
  uint16_t nextIconId_ = 1;
  uint16_t nextCursorId_ = 1;
  std::map<std::pair<uint16_t, uint16_t>, StringEntry> strings_;
};

}  // namespace

std::string Error::Format() const { return file + "(" + std::to_string(line) + "): " + message; }

bool Compile(const std::string& path, const std::string& text, const Options& options, std::vector<Resource>* out,
             Error* error) {
  out->clear();
  try {
    Preprocessor pp(options);
    std::vector<Token> tokens = pp.Run(path, text);
    // The parser keeps a reference to pp, which it needs for reading bitmap and icon files, so pp
    // has to outlive it.
    Parser parser(pp, std::move(tokens), out);
    parser.Run();
    return true;
  } catch (const CompileError& e) {
    // The caller may pass a null error when the result alone is enough.
    if (error) *error = Error{e.file, e.line, e.message};
    // Resources added before the failing statement are dropped.
    out->clear();
    return false;
  }
}

}  // namespace rc
