// Letters and other sources, with the formatter parts that word them (see
// Letters.h).
#include "bibliography/records/Letters.h"

#include "bibliography/records/Formatters.h"

// Words letters and free-text sources as MLA and APA citations, and stores the letter's document
// kind. FormatMLA and FormatAPA each build a short-lived formatter on the record. The letter
// formatters cast that record back with an unchecked static_cast, so they must only be given a
// DBibLetter. The field methods run the base class first and then the kind, in the same order for
// reading and writing.
const char* const BIB_APA_LETTER_NOTE =
    "  [Do not include this entry in your References page. Cite personal communications in the text only. See APA Guide 3.102 "
    "for more information]";

namespace {
class CMLALetterFormatter : public CMLAWorkCitedPart {
 public:
  using CMLAWorkCitedPart::CMLAWorkCitedPart;
  CCitationElement Title() override {
    DBibLetter& r = static_cast<DBibLetter&>(m_record);
    std::string kind = "Personal communication";
    if (r.GetDocumentKind()) {
      kind = r.GetDocumentKind()->Str();
      // Raises only an ASCII lower-case first letter, so "e-mail" becomes "E-mail" and "Fax" stays
      // as typed.
      if (!kind.empty() && kind[0] >= 'a' && kind[0] <= 'z') kind[0] = char(kind[0] - 'a' + 'A');
    }
    CCitationElement k = BibElement(RtfEscape(kind));
    // MLATitleElement lets quotes win over underlining, so the title is quoted and the kind
    // follows it.
    if (BibHasText(r.GetTitle())) return JoinCitationElements(MLATitleElement(r.GetTitle(), true, true), k);
    return k;
  }
};

class CAPALetterFormatter : public CAPAWorkCitedPart {
 public:
  using CAPAWorkCitedPart::CAPAWorkCitedPart;
  void Format(CBibText& out) override {
    DBibLetter& r = static_cast<DBibLetter&>(m_record);
    CCitationElement date = BibElement(APALetterDateText(r.GetYear(), r.GetDayMonth(), r.GetDocumentKind()));
    date.SetMarks(0, 0);
    // Without authors the title takes the leading place ahead of the date, and an empty element
    // fills the third slot.
    if (HasAuthors()) {
      BibRenderInto(out, JoinAll({Authors(), date, Title()}));
    } else {
      BibRenderInto(out, JoinAll({Title(), date, CCitationElement()}));
    }
    out.Append(CHeapString(BIB_APA_LETTER_NOTE));
  }
};

class CMLAOtherFormatter : public CMLAWorkCitedPart {
 public:
  using CMLAWorkCitedPart::CMLAWorkCitedPart;
  CCitationElement Title() override { return MLATitleElement(m_record.GetTitle(), false, false); }
};
}  // namespace

DBibLetter::DBibLetter(const CHeapString* title, const BibNameList* authors, const CHeapString* year, const BibDayMonth* dayMonth,
                       const CHeapString* titleNote, const CHeapString* medium, const CHeapString* spareText,
                       const CHeapString* documentKind)
    : DBibWorkCited(title, authors, nullptr, year, dayMonth, titleNote, medium, spareText),
      m_pKind(BibCopyField<CBibText>(documentKind)) {}

CDbPersist* DBibLetter::New() { return new DBibLetter; }

void DBibLetter::FormatMLA(CBibText& out) {
  CMLALetterFormatter formatter(*this);
  formatter.Format(out);
}

void DBibLetter::FormatAPA(CBibText& out) {
  CAPALetterFormatter formatter(*this);
  formatter.Format(out);
}

// Counts the same fields that WriteFields emits; a field added to one has to be added to the other
// and to ReadFields.
int DBibLetter::GetFieldsLength() { return DBibWorkCited::GetFieldsLength() + BibOptLength(m_pKind); }

void DBibLetter::ReadFields(CBibCursor& c) {
  DBibWorkCited::ReadFields(c);
  BibOptRead(c, m_pKind);
}

void DBibLetter::WriteFields(CBibCursor& c) {
  DBibWorkCited::WriteFields(c);
  BibOptWrite(c, m_pKind);
}

void DBibLetter::SetDocumentKind(const CHeapString* kind) {
  BibOptSetText(m_pKind, kind);
  MarkChanged();
}

CDbPersist* DBibOther::New() { return new DBibOther; }

void DBibOther::FormatMLA(CBibText& out) {
  CMLAOtherFormatter formatter(*this);
  formatter.Format(out);
}

void DBibOther::GetText(CHeapString& out) { out = m_pTitle ? CHeapString(*m_pTitle) : CHeapString(); }
