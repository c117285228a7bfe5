// Letters (and e-mail or other personal communications) and other sources.
// A letter adds the kind of document; an other source is one free text,
// typed in its final form and kept in the record's title.
#pragma once

#include "bibliography/records/WorkCited.h"

class DBibLetter : public DBibWorkCited {
 public:
  DBibLetter(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
             const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
             const CHeapString* spareText = nullptr, const CHeapString* documentKind = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_LETTER; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  CBibText* GetDocumentKind() const { return m_pKind.get(); }
  void SetDocumentKind(const CHeapString* kind);

 protected:
  std::unique_ptr<CBibText> m_pKind;
};

// Appended to every APA letter citation.
extern const char* const BIB_APA_LETTER_NOTE;

class DBibOther : public DBibWorkCited {
 public:
  DBibOther(const CHeapString* text = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
            const CHeapString* spareText = nullptr)
      : DBibWorkCited(text, nullptr, nullptr, nullptr, nullptr, titleNote, medium, spareText) {}
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_OTHER; }
  void FormatMLA(CBibText& out) override;
  // The same text as the MLA citation.
  void FormatAPA(CBibText& out) override { FormatMLA(out); }
  virtual void GetText(CHeapString& out);
};
