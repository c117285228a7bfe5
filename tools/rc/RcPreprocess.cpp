// The compiler's front end: comments, line continuations, the preprocessor
// directives (#include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/
// #endif; #pragma and #error-free others are ignored) and the tokenizer.
// Files named .h or .c contribute only their directives, so a header of ids
// shared with the C++ code may hold declarations too.
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/rc/RcInternal.h"

namespace rc {
namespace {

// Limits on runaway input. Run starts at include depth 0 and an #include at depth 32 is refused,
// so a file that includes itself ends in an error instead of exhausting the stack.
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpandDepth = 64;
// Counted over calls of EmitExpanded, macro names and #if tokens included, so it also stops a few
// short macros that double each other's output.
constexpr size_t kMaxTokens = 1000000;

// Indexed by byte minus 0x80 and searched the other way by UnicodeToWin1252, so the order of the
// entries is part of both conversions.
const char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Only s is lowered, so suffix must be given in lower case.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  size_t n = strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = s[s.size() - n + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != suffix[i]) return false;
  }
  return true;
}

// Keeps the final slash, so a file name can be appended directly: "res/app.rc" gives "res/". A
// path without a slash gives an empty string, which leaves the appended name relative to the
// working directory.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameLower(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : b)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return b;
}

// System headers of the classic tool chain: their names stand in the
// compiler's own constant table, so an #include of one is satisfied without
// a file.
bool IsSystemHeader(const std::string& name) {
  static const char* const kNames[] = {"windows.h", "winres.h",  "winresrc.h", "afxres.h", "winuser.h",
                                       "commctrl.h", "dlgs.h",   "winver.h",   "afxres.rc", "ntdef.h"};
  std::string b = BaseNameLower(name);
  for (const char* n : kNames)
    if (b == n) return true;
  return false;
}

// Removes comments (keeping line breaks, so line numbers hold) and joins
// lines ended by a backslash (their breaks are moved after the joined line).
std::string StripComments(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  bool inString = false;
  int pendingBreaks = 0;
  while (i < in.size()) {
    char c = in[i];
    if (c == '\\' && !inString && i + 1 < in.size() && (in[i + 1] == '\n' || (in[i + 1] == '\r' && i + 2 < in.size() && in[i + 2] == '\n'))) {
      i += in[i + 1] == '\n' ? 2 : 3;
      ++pendingBreaks;
      continue;
    }
    if (c == '\n') {
      // A string never runs past its line, so one missing quote can't hide the comments of the
      // lines below. Tokenize reports the unclosed string later.
      inString = false;
      out += '\n';
      for (; pendingBreaks > 0; --pendingBreaks) out += '\n';
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (inString) {
      out += c;
      // Copies an escape as a pair, so that the quote in \" does not end the string.
      if (c == '\\' && i + 1 < in.size() && in[i + 1] != '\n') {
        out += in[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') {
        // A doubled quote is a quote inside the literal. Both are kept here; Tokenize turns them
        // into one.
        if (i + 1 < in.size() && in[i + 1] == '"') {
          out += '"';
          i += 2;
          continue;
        }
        inString = false;
      }
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
      ++i;
      continue;
    }
    // Stops in front of the line break, which the main loop then handles together with any pending
    // breaks.
    if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
      while (i < in.size() && in[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
      i += 2;
      out += ' ';
      while (i < in.size() && !(in[i] == '*' && i + 1 < in.size() && in[i + 1] == '/')) {
        if (in[i] == '\n') out += '\n';
        ++i;
      }
      // The loop stops either on the closing mark, which is two characters long, or at the end of
      // the input when the comment is never closed.
      i = i < in.size() ? i + 2 : i;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Decodes one character of a literal: a valid UTF-8 sequence, else one
// Windows-1252 byte.
char16_t DecodeChar(const std::string& s, size_t* i) {
  unsigned char c = static_cast<unsigned char>(s[*i]);
  // These are the lead bytes of two- and three-byte sequences. Four-byte sequences encode values
  // above 0xFFFF, which do not fit one char16_t, so their bytes go the Windows-1252 way one by
  // one.
  if (c >= 0xC2 && c <= 0xEF) {
    size_t need = c >= 0xE0 ? 2 : 1;
    if (*i + need < s.size()) {
      // The lead byte gives its low bits and each following byte six more: C3 A9 gives 3, then (3
      // << 6) | 0x29 = 0xE9.
      uint32_t cp = c & (need == 2 ? 0x0F : 0x1F);
      bool ok = true;
      for (size_t k = 1; k <= need; ++k) {
        unsigned char d = static_cast<unsigned char>(s[*i + k]);
        if ((d & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (d & 0x3F);
      }
      // Surrogates are not characters, and U+FFFF would read as the marker
      // of an ordinal at the start of a template's text.
      if (ok && (need == 1 || cp >= 0x800) && !(cp >= 0xD800 && cp <= 0xDFFF) && cp < 0xFFFE) {
        *i += need + 1;
        return static_cast<char16_t>(cp);
      }
    }
  }
  // Only one byte is consumed when the sequence is not valid, so the bytes after it get their own
  // chance to start a character.
  ++*i;
  return Win1252ToUnicode(c);
}

// Returns -1 for anything but a hexadecimal digit; callers test for that before they use the
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Outside 0x80 to 0x9F a Windows-1252 byte equals its Unicode code point, so only that block needs
// the table.
char16_t Win1252ToUnicode(unsigned char c) { return c >= 0x80 && c < 0xA0 ? k1252High[c - 0x80] : c; }

// The reverse of Win1252ToUnicode: 0x20AC is found at index 0 and gives byte 0x80. A character
// with no byte in the code page becomes '?', without an error.
unsigned char UnicodeToWin1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int k = 0; k < 32; ++k)
    if (k1252High[k] == c) return static_cast<unsigned char>(0x80 + k);
  return '?';
}

// Leaves only by throwing, and callers count on that: CondEval::Unary, for one, ends on this call
// with no value to return. A null file is reported as an empty name.
void FailAt(const std::shared_ptr<const std::string>& file, int line, const std::string& message) {
  throw CompileError{file ? *file : std::string(), line, message};
}

void Fail(const Token& at, const std::string& message) { FailAt(at.file, at.line, message); }

// Appends the tokens of one line to out without clearing it, each stamped with file and line. The
// text must have been through StripComments, because comments are not recognised here. Macros are
// not expanded either; that is left to EmitExpanded. Any failure throws, and tokens already
// appended stay in out.
void Tokenize(const std::shared_ptr<const std::string>& file, int line, const std::string& s,
              std::vector<Token>* out) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\x1a') {
      ++i;
      continue;
    }
    Token t;
    t.file = file;
    t.line = line;
    // Must come before the identifier case, since L also starts a name and L"abc" would otherwise
    // split into a name and a string.
    if ((c == 'L' || c == 'l') && i + 1 < s.size() && s[i + 1] == '"') {
      ++i;  // a wide literal reads the same way
      c = '"';
    }
    if (c == '"') {
      t.kind = Tok::String;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char d = s[i];
        if (d == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            t.wide += u'"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (d == '\\' && i + 1 < s.size()) {
          char e = s[i + 1];
          i += 2;
          switch (e) {
            case 'n': t.wide += u'\n'; break;
            case 't': t.wide += u'\t'; break;
            case 'r': t.wide += u'\r'; break;
            case 'a': t.wide += u'\b'; break;  // classic tools: \a is a backspace-like 0x08
            case 'b': t.wide += u'\b'; break;
            case 'f': t.wide += u'\f'; break;
            case 'v': t.wide += u'\v'; break;
            case '\\': t.wide += u'\\'; break;
            case '"': t.wide += u'"'; break;
            case '\'': t.wide += u'\''; break;
            case '?': t.wide += u'?'; break;
            case 'x':
            case 'X': {
              // Takes at most two digits, so \x414 is 'A' followed by '4'. The value is a
              // Windows-1252 byte, not a code point: \x80 gives U+20AC.
              int v = 0, n = 0;
              while (n < 2 && i < s.size() && HexValue(s[i]) >= 0) v = v * 16 + HexValue(s[i++]), ++n;
              if (n == 0) FailAt(file, line, "\\x without hexadecimal digits");
              t.wide += Win1252ToUnicode(static_cast<unsigned char>(v));
              break;
            }
            default:
              if (e >= '0' && e <= '7') {
                // Up to three octal digits, the first already in e: \101 is 1*64 + 0*8 + 1 = 65,
                // 'A'. Larger values keep their low byte, so \777 gives 255.
                int v = e - '0', n = 1;
                while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++n;
                t.wide += Win1252ToUnicode(static_cast<unsigned char>(v & 0xFF));
              } else {
                // Unknown escapes keep the backslash, as the classic tools do.
                t.wide += u'\\';
                // Both characters were skipped above; stepping back one lets the loop read e as
                // ordinary text, so that it also passes through DecodeChar when it starts a UTF-8
                // sequence.
                --i;
              }
          }
          continue;
        }
        t.wide += DecodeChar(s, &i);
      }
      if (!closed) FailAt(file, line, "string not closed on its line");
      out->push_back(std::move(t));
      continue;
    }
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < s.size() && IsIdentChar(s[j])) ++j;
      t.kind = Tok::Ident;
      t.text = s.substr(i, j - i);
      i = j;
      out->push_back(std::move(t));
      continue;
    }
    if (c >= '0' && c <= '9') {
      // The value is cut to 32 bits after each digit, so a number that is too large wraps instead
      // of failing: 4294967296 reads as 0. Octal needs the prefix 0o; unlike in C, a leading zero
      // alone changes nothing and 010 is ten.
      uint64_t v = 0;
      size_t j = i;
      if (c == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
        j += 2;
        size_t start = j;
        while (j < s.size() && HexValue(s[j]) >= 0) v = ((v << 4) | HexValue(s[j++])) & 0xFFFFFFFFull;
        if (j == start) FailAt(file, line, "bad hexadecimal number");
      } else if (c == '0' && j + 1 < s.size() && (s[j + 1] == 'o' || s[j + 1] == 'O')) {
        j += 2;
        while (j < s.size() && s[j] >= '0' && s[j] <= '7') v = ((v << 3) | (s[j++] - '0')) & 0xFFFFFFFFull;
      } else {
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') v = (v * 10 + (s[j++] - '0')) & 0xFFFFFFFFull;
      }
      // L and U may follow in any order and number, but only L leaves a trace in the token.
      while (j < s.size() && (s[j] == 'L' || s[j] == 'l' || s[j] == 'U' || s[j] == 'u')) {
        if (s[j] == 'L' || s[j] == 'l') t.longSuffix = true;
        ++j;
      }
      // Rejects a number that runs into a letter or a digit it could not use, such as 12ab or 0o8,
      // rather than splitting it into two tokens.
      if (j < s.size() && IsIdentChar(s[j])) FailAt(file, line, "bad number '" + s.substr(i, j - i + 1) + "'");
      t.kind = Tok::Number;
      t.number = static_cast<uint32_t>(v);
      t.text = s.substr(i, j - i);
      i = j;
      out->push_back(std::move(t));
      continue;
    }
    // Tried before the single characters, or "<=" would come out as "<" and "=", which CondEval
    // would not take for one operator.
    static const char* const kTwo[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
    bool two = false;
    for (const char* op : kTwo) {
      if (i + 1 < s.size() && s[i] == op[0] && s[i + 1] == op[1]) {
        t.kind = Tok::Punct;
        t.text = op;
        i += 2;
        two = true;
        break;
      }
    }
    if (two) {
      out->push_back(std::move(t));
      continue;
    }
    // strchr also matches the terminating zero of its list, so a NUL byte in the input has to be
    // excluded separately.
    if (strchr(",|+-~(){}*/%&^!<>=", c) && c != 0) {
      t.kind = Tok::Punct;
      t.text = std::string(1, c);
      ++i;
      out->push_back(std::move(t));
      continue;
    }
    FailAt(file, line, std::string("unexpected character '") + (c >= 32 && c < 127 ? std::string(1, c) : "?") + "'");
  }
}

Preprocessor::Preprocessor(const Options& options) : options_(options) {}

std::vector<Token> Preprocessor::Run(const std::string& path, const std::string& text) {
  ProcessFile(path, text, 0);
  Token end;
  end.kind = Tok::End;
  end.file = std::make_shared<const std::string>(path);
  end.line = out_.empty() ? 1 : out_.back().line;
  out_.push_back(end);
  return std::move(out_);
}

// Tries the candidates in order and takes the first that can be read. A quoted name is looked up
// beside the including file first, then in includeDirs; an angled one only in includeDirs; a name
// starting with a slash only as it stands. path and contents are meaningful only when the result
// is true.
bool Preprocessor::FindFile(const std::string& fromFile, const std::string& rawName, bool angled, std::string* path,
                            std::string* contents) {
  std::string name = rawName;
  for (char& c : name)
    if (c == '\\') c = '/';
  std::vector<std::string> candidates;
  if (!name.empty() && name[0] == '/') {
    candidates.push_back(name);
  } else {
    if (!angled) candidates.push_back(FolderOf(fromFile) + name);
    for (const std::string& dir : options_.includeDirs) candidates.push_back(dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name);
  }
  for (const std::string& c : candidates) {
    bool ok = false;
    // A readFile callback replaces the disk completely; there is no fallback to it when the
    // callback refuses a name.
    if (options_.readFile) {
      ok = options_.readFile(c, contents);
    } else {
      std::ifstream f(c, std::ios::binary);
      if (f) {
        std::ostringstream ss;
        ss << f.rdbuf();
        *contents = ss.str();
        ok = true;
      }
    }
    if (ok) {
      *path = c;
      // Records successful reads only, and once per read, so a file included twice is listed
      // twice.
      if (options_.filesRead) options_.filesRead->push_back(c);
      return true;
    }
  }
  return false;
}

// Resolves a name against the folder of the file the token belongs to, with the same search as a
// quoted #include. The contents come back as read, without preprocessing. Failure throws, so a
// return means the file was found.
std::string Preprocessor::ReadRelative(const Token& at, const std::string& name, std::string* foundPath) {
  std::string contents;
  if (!FindFile(at.file ? *at.file : std::string(), name, false, foundPath, &contents))
    Fail(at, "cannot open file \"" + name + "\"");
  return contents;
}

void Preprocessor::ProcessFile(const std::string& path, const std::string& text, int depth) {
  // One shared copy of the name serves all tokens of this file and lives as long as any of them.
  auto file = std::make_shared<const std::string>(path);
  bool directivesOnly = EndsWithNoCase(path, ".h") || EndsWithNoCase(path, ".c") || EndsWithNoCase(path, ".hpp");
  std::string clean = StripComments(text);
  // Local to the file, so an #if must be closed in the file that opened it.
  std::vector<Cond> conds;
  int lineNo = 0;
  size_t pos = 0;
  // The <= lets a last line without a line break, or an empty one, go through the loop as well.
  while (pos <= clean.size()) {
    size_t nl = clean.find('\n', pos);
    std::string line = clean.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\f\v");
    bool active = conds.empty() || conds.back().active;
    // Directives are passed on even in a switched-off region, because Directive must follow the
    // nesting to find the matching #endif.
    if (first != std::string::npos && line[first] == '#') {
      Directive(file, lineNo, line.substr(first + 1), &conds, depth);
    } else if (active && !directivesOnly && first != std::string::npos) {
      // Switched-off lines and lines of headers are never tokenized, so they may hold text that
      // Tokenize would reject. Expansion happens as each line is read, so a #define affects only
      // what follows it.
      std::vector<Token> toks;
      Tokenize(file, lineNo, line, &toks);
      for (const Token& t : toks) EmitExpanded(t, 0, &out_);
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  if (!conds.empty()) FailAt(file, lineNo, "#if without #endif");
}

void Preprocessor::EmitExpanded(const Token& t, int depth, std::vector<Token>* out) {
  if (++totalTokens_ > kMaxTokens) Fail(t, "macro expansion too large");
  if (t.kind == Tok::Ident) {
    auto it = macros_.find(t.text);
    // A name already being expanded is passed through as it is. With A defined as B and B as A, an
    // A in the text becomes B, then A, and stops there.
    if (it != macros_.end() && !it->second.functionLike && !expanding_.count(t.text)) {
      if (depth > kMaxExpandDepth) Fail(t, "macros nested too deeply");
      expanding_.insert(t.text);
      std::vector<Token> body = it->second.body;  // the map may not change meanwhile, but stay safe
      for (Token b : body) {
        // Tokens from a macro take the position of its use, so errors and ReadRelative refer to
        // the line that used the macro, not to its #define.
        b.file = t.file;
        b.line = t.line;
        EmitExpanded(b, depth + 1, out);
      }
      // Lifts the block again, so the next use of the same name expands normally.
      expanding_.erase(t.text);
      return;
    }
  }
  out->push_back(t);
}

namespace {

// Evaluates a #if expression over tokens already expanded (unknown names
// are 0, as in C).
class CondEval {
 public:
  CondEval(const std::vector<Token>& t, const std::shared_ptr<const std::string>& file, int line)
      : t_(t), file_(file), line_(line) {}
  // Every token must be consumed; leftovers, as in "1 2", are an error.
  int64_t Run() {
    int64_t v = Or();
    if (i_ != t_.size()) FailAt(file_, line_, "bad #if expression");
    return v;
  }

 private:
  bool Is(const char* p) const { return i_ < t_.size() && t_[i_].kind == Tok::Punct && t_[i_].text == p; }
  // From here down to Unary each method handles one precedence level and calls the next tighter
  // one for its operands, so 1 + 2 * 3 adds 1 to the 6 that Mul returns. The right side stands
  // first in the test so that its tokens are consumed even when v already decides the result. Both
  // sides are therefore evaluated, and an error on either one counts.
  int64_t Or() {
    int64_t v = And();
    while (Is("||")) ++i_, v = (And() || v) ? 1 : 0;
    return v;
  }
  int64_t And() {
    int64_t v = BitOr();
    while (Is("&&")) ++i_, v = (BitOr() && v) ? 1 : 0;
    return v;
  }
  int64_t BitOr() {
    int64_t v = BitXor();
    while (Is("|")) ++i_, v |= BitXor();
    return v;
  }
  int64_t BitXor() {
    int64_t v = BitAnd();
    while (Is("^")) ++i_, v ^= BitAnd();
    return v;
  }
  int64_t BitAnd() {
    int64_t v = Eq();
    while (Is("&")) ++i_, v &= Eq();
    return v;
  }
  int64_t Eq() {
    int64_t v = Rel();
    for (;;) {
      if (Is("==")) ++i_, v = v == Rel();
      else if (Is("!=")) ++i_, v = v != Rel();
      else return v;
    }
  }
  int64_t Rel() {
    int64_t v = Shift();
    for (;;) {
      if (Is("<")) ++i_, v = v < Shift();
      else if (Is(">")) ++i_, v = v > Shift();
      else if (Is("<=")) ++i_, v = v <= Shift();
      else if (Is(">=")) ++i_, v = v >= Shift();
      else return v;
    }
  }
  int64_t Shift() {
    int64_t v = Add();
    for (;;) {
      // The count is reduced to 0 to 63, since a larger or negative shift is undefined in C++: 1
      // << 65 shifts by 1 and gives 2.
      if (Is("<<")) ++i_, v = static_cast<int64_t>(static_cast<uint64_t>(v) << (Add() & 63));
      else if (Is(">>")) ++i_, v = v >> (Add() & 63);
      else return v;
    }
  }
  int64_t Add() {
    int64_t v = Mul();
    for (;;) {
      // Computed unsigned so that overflow wraps; signed overflow would be undefined.
      if (Is("+")) ++i_, v = static_cast<int64_t>(static_cast<uint64_t>(v) + static_cast<uint64_t>(Mul()));
      else if (Is("-")) ++i_, v = static_cast<int64_t>(static_cast<uint64_t>(v) - static_cast<uint64_t>(Mul()));
      else return v;
    }
  }
  int64_t Mul() {
    int64_t v = Unary();
    for (;;) {
      if (Is("*")) {
        ++i_;
        v = static_cast<int64_t>(static_cast<uint64_t>(v) * static_cast<uint64_t>(Unary()));
      } else if (Is("/") || Is("%")) {
        bool div = Is("/");
        ++i_;
        int64_t d = Unary();
        // The second case is the one quotient that does not fit int64_t; it is reported with the
        // same message.
        if (d == 0 || (d == -1 && v == INT64_MIN)) FailAt(file_, line_, "division by zero in #if");
        v = div ? v / d : v % d;
      } else {
        return v;
      }
    }
  }
  int64_t Unary() {
    if (Is("!")) return ++i_, !Unary();
    if (Is("~")) return ++i_, ~Unary();
    if (Is("-")) return ++i_, static_cast<int64_t>(0 - static_cast<uint64_t>(Unary()));
    if (Is("+")) return ++i_, Unary();
    if (Is("(")) {
      // Each parenthesis recurses through all the levels again, so the nesting is bounded to
      // protect the stack.
      if (++depth_ > 256) FailAt(file_, line_, "#if expression nested too deeply");
      ++i_;
      int64_t v = Or();
      if (!Is(")")) FailAt(file_, line_, "missing ')' in #if");
      ++i_;
      --depth_;
      return v;
    }
    if (i_ < t_.size() && t_[i_].kind == Tok::Number) return t_[i_++].number;
    if (i_ < t_.size() && t_[i_].kind == Tok::Ident) return ++i_, 0;
    // Reached when an operand is missing, as in an empty #if or "1 +", or when the token is a
    // string or a misplaced operator.
    FailAt(file_, line_, "bad #if expression");
  }

  // A reference, so the token list must outlive the evaluator; EvalCondition keeps it in a local.
  const std::vector<Token>& t_;
  std::shared_ptr<const std::string> file_;
  int line_;
  size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

bool Preprocessor::EvalCondition(const std::shared_ptr<const std::string>& file, int line, const std::string& expr) {
  std::vector<Token> raw;
  Tokenize(file, line, expr, &raw);
  std::vector<Token> resolved;
  for (size_t i = 0; i < raw.size(); ++i) {
    // Has to be settled before expansion: with A defined as 5, "defined(A)" would otherwise turn
    // into "defined(5)". The result enters the list as the number 1 or 0, and function-like macros
    // count as defined too.
    if (raw[i].kind == Tok::Ident && raw[i].text == "defined") {
      size_t j = i + 1;
      bool paren = j < raw.size() && raw[j].kind == Tok::Punct && raw[j].text == "(";
      if (paren) ++j;
      if (j >= raw.size() || raw[j].kind != Tok::Ident) FailAt(file, line, "defined needs a name");
      Token n = raw[j];
      n.kind = Tok::Number;
      n.number = macros_.count(raw[j].text) ? 1 : 0;
      ++j;
      if (paren) {
        if (j >= raw.size() || raw[j].kind != Tok::Punct || raw[j].text != ")") FailAt(file, line, "missing ')' after defined");
        ++j;
      }
      resolved.push_back(n);
      // The loop's own ++i then lands on j, the first token after the defined expression.
      i = j - 1;
      continue;
    }
    // Expands into the local list rather than out_, so condition tokens never reach the script.
    EmitExpanded(raw[i], 0, &resolved);
  }
  return CondEval(resolved, file, line).Run() != 0;
}

// body is the line after its '#', and conds is the stack of open conditionals of the current file.
// Conditionals are handled first, whatever the state; everything else takes effect only in an
// active region.
void Preprocessor::Directive(const std::shared_ptr<const std::string>& file, int line, const std::string& body,
                             std::vector<Cond>* conds, int depth) {
  size_t k = body.find_first_not_of(" \t");
  if (k == std::string::npos) return;  // a lone '#'
  size_t e = k;
  while (e < body.size() && IsIdentChar(body[e])) ++e;
  std::string name = body.substr(k, e - k);
  std::string rest = body.substr(e);
  size_t rs = rest.find_first_not_of(" \t");
  rest = rs == std::string::npos ? std::string() : rest.substr(rs);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  bool active = conds->empty() || conds->back().active;

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool value = false;
    // In a switched-off region the condition is not even read, so it may be malformed, but an
    // entry is still pushed to pair with its #endif.
    if (active) {
      if (name == "if") {
        value = EvalCondition(file, line, rest);
      } else {
        std::vector<Token> t;
        Tokenize(file, line, rest, &t);
        if (t.empty() || t[0].kind != Tok::Ident) FailAt(file, line, "#" + name + " needs a name");
        value = macros_.count(t[0].text) != 0;
        if (name == "ifndef") value = !value;
      }
    }
    if (conds->size() > 256) FailAt(file, line, "#if nested too deeply");
    conds->push_back(Cond{active && value, active && value, active});
    return;
  }
  if (name == "elif") {
    if (conds->empty()) FailAt(file, line, "#elif without #if");
    Cond& c = conds->back();
    // Evaluated only while no earlier branch was taken, so at most one branch of a chain is
    // active. After "#if 1" an #elif is switched off without looking at its expression.
    if (c.parentActive && !c.taken && EvalCondition(file, line, rest)) {
      c.active = true;
      c.taken = true;
    } else {
      c.active = false;
    }
    return;
  }
  if (name == "else") {
    if (conds->empty()) FailAt(file, line, "#else without #if");
    Cond& c = conds->back();
    c.active = c.parentActive && !c.taken;
    // Set after active is computed, and set in any case, so a later #elif of the same chain stays
    // off.
    c.taken = true;
    return;
  }
  if (name == "endif") {
    if (conds->empty()) FailAt(file, line, "#endif without #if");
    conds->pop_back();
    return;
  }
  if (!active) return;
  if (name == "define") {
    size_t n = 0;
    while (n < rest.size() && IsIdentChar(rest[n])) ++n;
    if (n == 0 || !IsIdentStart(rest[0])) FailAt(file, line, "#define needs a name");
    Macro m;
    std::string macroName = rest.substr(0, n);
    std::string value = rest.substr(n);
    // Only a parenthesis directly after the name makes a macro function-like. In "#define A (1)"
    // the value starts with a space, so A is an ordinary macro with three tokens.
    if (!value.empty() && value[0] == '(') {
      // A function-like macro: kept as defined (for #ifdef) but never expanded.
      m.functionLike = true;
    } else {
      try {
        // The body is stored unexpanded; names in it are looked up at each use, so they may be
        // defined later than this macro.
        Tokenize(file, line, value, &m.body);
      } catch (const CompileError&) {
        // A C++ value the script cannot read ('x', 1.5): defined for #ifdef,
        // never expanded, so a header shared with the C++ code still reads.
        m.body.clear();
        m.functionLike = true;
      }
    }
    // A second #define of a name replaces the first without complaint.
    macros_[macroName] = std::move(m);
    return;
  }
  if (name == "undef") {
    std::vector<Token> t;
    Tokenize(file, line, rest, &t);
    // Removing a name that was never defined does nothing.
    if (!t.empty() && t[0].kind == Tok::Ident) macros_.erase(t[0].text);
    return;
  }
  if (name == "include") {
    if (rest.size() < 2) FailAt(file, line, "#include needs a file name");
    char open = rest[0];
    char close = open == '<' ? '>' : open == '"' ? '"' : 0;
    size_t end = close ? rest.find(close, 1) : std::string::npos;
    if (!close || end == std::string::npos) FailAt(file, line, "#include needs \"file\" or <file>");
    std::string inc = rest.substr(1, end - 1);
    if (depth >= kMaxIncludeDepth) FailAt(file, line, "#include nested too deeply");
    std::string path, contents;
    // The search runs before the built-in list, so a real file named like a system header is read
    // when one is found.
    if (!FindFile(*file, inc, open == '<', &path, &contents)) {
      if (IsSystemHeader(inc)) return;
      FailAt(file, line, "cannot open include file \"" + inc + "\"");
    }
    // The nested file shares macros_ and out_, so its definitions stay in force afterwards and its
    // tokens land at the place of the #include.
    ProcessFile(path, contents, depth + 1);
    return;
  }
  if (name == "error") FailAt(file, line, "#error " + rest);
  // #pragma, #line and the rest change nothing here.
}

}  // namespace rc
