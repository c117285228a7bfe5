// Rendering and joining of citation pieces (see CitationPiece.h).
//
// A '}' counts as markup only when it is not escaped: a brace the user typed
// enters a citation as "\}" (RtfEscape) and is never moved, trimmed or taken
// for the end of an underline group.
#include "bibliography/records/CitationPiece.h"

#include <vector>

namespace {
// A mark of 0 means no mark and gives an empty string, not a string holding a zero byte.
std::string Mark(char c) { return c ? std::string(1, c) : std::string(); }

// Covers printable ASCII other than space, digits and letters. Bytes from 0x80 up never count.
bool IsPunct(char c) {
  unsigned char u = (unsigned char)c;
  return u > 0x20 && u < 0x7F && !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

bool EndsWithGroupClose(const std::string& s, size_t at) { return s[at] == '}' && !IsRtfEscaped(s, at); }
}  // namespace

CCitationPiece& CCitationPiece::operator=(const CCitationPiece& other) {
  m_text = other.m_text;
  m_separator = other.m_separator;
  m_chOpening = other.m_chOpening;
  m_chClosing = other.m_chClosing;
  return *this;
}

CBibText CCitationPiece::Render() const {
  std::string text = m_text.Str();
  size_t n = text.size();
  // Marks are dropped along with the empty text, so a missing field leaves no stray full stop.
  if (n == 0) return CBibText();
  std::string o = Mark(m_chOpening), c = Mark(m_chClosing);
  std::string s;
  bool beginsWithOpening = !o.empty() && text[0] == m_chOpening;
  // Equal marks, such as a pair of quotes, are added without looking at the text. Different marks
  // are left out where the text already has them, also when the closing one sits just inside a
  // group's end.
  if (m_chOpening == m_chClosing) {
    s = o + text + c;
  } else if (n >= 2 && EndsWithGroupClose(text, n - 1) && m_chClosing && text[n - 2] == m_chClosing) {
    s = (beginsWithOpening ? std::string() : o) + text;
  } else {
    bool endsWithClosing = !c.empty() && text[n - 1] == m_chClosing && !IsRtfEscaped(text, n - 1);
    s = (beginsWithOpening ? std::string() : o) + text + (endsWithClosing ? std::string() : c);
  }
  size_t m = s.size();
  // Moves punctuation into the group it follows: "Foo}" with the mark "." becomes "Foo}." and then
  // "Foo.}".
  if (m >= 2 && IsPunct(s[m - 1]) && !IsRtfEscaped(s, m - 1) && EndsWithGroupClose(s, m - 2)) {
    std::swap(s[m - 1], s[m - 2]);
  }
  if (m_nUnderline) {
    // This index lies inside the original text only when no mark was added.
    size_t last = s.size() - 1;
    bool textHasBraceThere = last < n && EndsWithGroupClose(text, last);
    if (!textHasBraceThere) s = BIB_UL_OPEN + s + BIB_UL_CLOSE;
  }
  return CBibText(s);
}

CCitationElement::CCitationElement() : CCitationPiece(CBibText("  "), CBibText(), 0, '.', 0) {}

CCitationElement::CCitationElement(const CBibText& text, int underline) {
  m_separator = CBibText("  ");
  m_nUnderline = underline;
  std::string t = text.Str();
  size_t n = t.size();
  // Puts the final punctuation inside the quotes: "Foo" is stored as Foo. and rendered as "Foo.",
  // while "Why?" keeps its question mark and gets no full stop.
  if (n >= 2 && t[0] == '"' && t[n - 1] == '"') {
    m_chOpening = m_chClosing = '"';
    std::string inner = t.substr(1);  // without the first quote
    size_t last = inner.size() - 1;   // the closing quote
    char before = n > 2 ? inner[last - 1] : 0;
    if (n > 2 && (before == '.' || before == '!' || before == '?')) {
      inner.erase(last);
    } else {
      inner[last] = '.';
    }
    m_text = CBibText(inner);
    return;
  }
  m_chOpening = 0;
  if (n == 0) {
    m_chClosing = '.';
    return;
  }
  char last = t[n - 1];
  bool escaped = IsRtfEscaped(t, n - 1);
  bool terminal = !escaped && (last == '"' || last == '.' || last == '!' || last == '?');
  // For text ending in ".}" the brace becomes the closing mark. Render puts it back, and no second
  // full stop is added.
  bool groupAfterTerminal = !escaped && last == '}' && n >= 2 && !IsRtfEscaped(t, n - 2) &&
                            (t[n - 2] == '.' || t[n - 2] == '!' || t[n - 2] == '?');
  if (terminal || groupAfterTerminal) {
    m_chClosing = last;
    m_text = CBibText(t.substr(0, n - 1));
  } else {
    m_chClosing = '.';
    m_text = text;
  }
}

void CCitationElement::Append(const CCitationPiece& piece) {
  if (piece.Text().GetLength() == 0) return;
  // The separator comes from the piece being added, not from this element, whose own marks will
  // still enclose the whole text.
  if (m_text.GetLength() != 0) m_text.Append(piece.Separator());
  m_text.Append(piece.Render());
}

CCitationPiece JoinCitationPieces(const CCitationPiece& a, const CCitationPiece& b) {
  if (a.Text().GetLength() == 0) {
    if (b.Text().GetLength() == 0) return CCitationPiece(CBibText(), CBibText(), 0, 0, 0);
    return b;
  }
  if (b.Text().GetLength() == 0) return a;
  CBibText text = a.Render();
  text.Append(b.Separator());
  text.Append(b.Render());
  // Both sides already carry their marks in the text, so the result has none: "Smith" and "Title",
  // each closed by ".", give "Smith.  Title."
  return CCitationPiece(a.Separator(), text, 0, 0, 0);
}

CCitationElement JoinCitationElements(const CCitationElement& a, const CCitationElement& b) {
  // Parsing the rendered text again turns its last full stop back into a closing mark, ready for
  // the next join. Underlining is already in the text by then, hence the 0.
  return CCitationElement(JoinCitationPieces(a, b).Render(), 0);
}

// The first element is copied whole: assignment would keep the target's
// underline flag and lose the element's own.
CCitationElement JoinAll(std::initializer_list<CCitationElement> elements) {
  // Without this check, back() below would be called on an empty vector, which is undefined.
  if (elements.size() == 0) return CCitationElement();
  std::vector<CCitationElement> steps;
  steps.reserve(elements.size());
  for (const CCitationElement& e : elements) steps.push_back(steps.empty() ? e : JoinCitationElements(steps.back(), e));
  return steps.back();
}
