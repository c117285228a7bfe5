// Citation pieces: CCitationPiece (a text with its separator, opening and
// closing marks and underline flag), CCitationElement (the unit every
// citation builder returns: separator "  ", terminal punctuation as its
// closing mark) and the rules that render and join them.
#pragma once

#include <string>
#include "bibliography/records/BibFields.h"

class CCitationPiece {
 public:
  CCitationPiece(const CBibText& separator, const CBibText& text, char opening, char closing, int underline)
      : m_text(text), m_separator(separator), m_chOpening(opening), m_chClosing(closing), m_nUnderline(underline) {}
  CCitationPiece(const CBibText& text, char opening, char closing, int underline)
      : m_text(text), m_chOpening(opening), m_chClosing(closing), m_nUnderline(underline) {}
  CCitationPiece(const CCitationPiece& other) = default;
  virtual ~CCitationPiece() = default;
  // Copies text, separator and marks; keeps this piece's underline flag.
  CCitationPiece& operator=(const CCitationPiece& other);

  void SetMarks(char opening, char closing) {
    m_chOpening = opening;
    m_chClosing = closing;
  }
  CBibText Render() const;

  const CBibText& Text() const { return m_text; }
  const CBibText& Separator() const { return m_separator; }

 protected:
  CCitationPiece() = default;
  CBibText m_text;
  CBibText m_separator;
  char m_chOpening = 0;
  char m_chClosing = 0;
  int m_nUnderline = 0;
};

class CCitationElement : public CCitationPiece {
 public:
  CCitationElement();
  // Parses the text's terminal punctuation into the closing mark.
  CCitationElement(const CBibText& text, int underline);
  explicit CCitationElement(const std::string& text) : CCitationElement(CBibText(text), 0) {}
  CCitationElement(const CCitationElement& other) = default;
  CCitationElement& operator=(const CCitationElement& other) = default;
  ~CCitationElement() override = default;

  void Append(const CCitationPiece& piece);
  bool IsEmpty() const { return m_text.GetLength() == 0; }
};

CCitationPiece JoinCitationPieces(const CCitationPiece& a, const CCitationPiece& b);
CCitationElement JoinCitationElements(const CCitationElement& a, const CCitationElement& b);
// Left-to-right join of several elements.
CCitationElement JoinAll(std::initializer_list<CCitationElement> elements);
