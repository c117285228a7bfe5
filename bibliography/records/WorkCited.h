// DBibWorkCited, the root of every source record a bibliography stores:
// the fields every kind has (title, author names and their role, year, day
// and month, title note, medium, a spare text, the selected flag), their
// stored form in one field block kept in a blob of the object database kit,
// and the seven operations the bibliography adds to the kit's persistent
// objects (MLA and APA citation, APA and MLA sort texts, and measuring,
// reading and writing the field block).
//
// Field block: the selected byte, then for each field a presence byte (0 or
// 1; any nonzero byte reads as present) and, when present, its stored bytes;
// each subclass level appends its own fields after its parent's. No length
// prefix, no padding, no version byte.
#pragma once

#include <memory>
#include "bibliography/records/BibFields.h"
#include "objectstore/DbBlobField.h"
#include "objectstore/DbPersistMFC.h"

// Class ids of the bibliography's stored classes.
enum : DWORD {
  BIB_CLASS_MLA_INDEX = 26,
  BIB_CLASS_APA_INDEX = 27,
  BIB_CLASS_WORK_CITED = 28,
  BIB_CLASS_PUBLISHED_WORK = 29,
  BIB_CLASS_NON_PERIODICAL = 30,
  BIB_CLASS_PERIODICAL = 31,
  BIB_CLASS_BOOK = 32,
  BIB_CLASS_PART_OF_BOOK = 33,
  BIB_CLASS_REFERENCE_ARTICLE = 34,
  BIB_CLASS_SOFTWARE = 35,
  BIB_CLASS_AUDIO_RECORDING = 36,
  BIB_CLASS_FILM = 37,
  BIB_CLASS_JOURNAL = 38,
  BIB_CLASS_MAGAZINE = 39,
  BIB_CLASS_NEWSPAPER = 40,
  BIB_CLASS_TV_RADIO = 41,
  BIB_CLASS_LETTER = 44,
  BIB_CLASS_OTHER = 45,
  BIB_CLASS_ONLINE_SOURCE = 46,
};

// Helpers for optional owned fields: measure, read and write with a
// presence byte, and the setter rule (replace the value or make a field;
// null deletes it).
template <class F>
int BibOptLength(const std::unique_ptr<F>& field) {
  return 1 + (field ? field->GetStoredLength() : 0);
}
template <class F>
void BibOptWrite(CBibCursor& cursor, const std::unique_ptr<F>& field) {
  cursor.WriteByte(field ? 1 : 0);
  if (field) field->WriteTo(cursor);
}
template <class F>
void BibOptRead(CBibCursor& cursor, std::unique_ptr<F>& field) {
  if (!cursor.ReadByte()) return;
  if (!field) field.reset(new F);
  field->ReadFrom(cursor);
}
template <class F>
void BibOptSetText(std::unique_ptr<F>& field, const CHeapString* value) {
  if (!value) {
    field.reset();
  } else if (field) {
    field->AssignIfDifferent(*value);
  } else {
    field.reset(new F(*value));
  }
}

class DBibWorkCited : public CDbPersistMFC {
 public:
  DBibWorkCited(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
                const CHeapString* year = nullptr, const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr,
                const CHeapString* medium = nullptr, const CHeapString* spareText = nullptr);
  ~DBibWorkCited() override;
  static CDbPersist* New();

  // Kit operations.
  DWORD GetClassID() override { return BIB_CLASS_WORK_CITED; }
  DWORD GetFileLength() override;
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  void AllocateSpace() override;
  void RemoveFromFile() override;
  BOOL Reread() override;
  BOOL CanPurge() override;
  int Purge(int64_t& bytesWanted) override;

  // The bibliography's operations, in slot order.
  virtual void FormatMLA(CBibText& out);
  virtual void FormatAPA(CBibText& out);
  virtual void GetAPASortKey(CHeapString& out);
  virtual void GetMLASortKey(CHeapString& out);
  virtual int GetFieldsLength();
  virtual void ReadFields(CBibCursor& cursor);
  virtual void WriteFields(CBibCursor& cursor);

  // The field block as bytes (WriteFields into a fresh buffer).
  std::vector<unsigned char> GetFieldBlock();
  // Reads a field block into this record; false when the block was shorter
  // than its fields claim (the fields read so far are kept).
  bool SetFieldBlock(const unsigned char* data, size_t length);

  CBibTitleField* GetTitle() const { return m_pTitle.get(); }
  BibNameList* GetAuthors() const { return m_pAuthors.get(); }
  CBibAuthorRoleField* GetAuthorRole() const { return m_pAuthorRole.get(); }
  CBibYearField* GetYear() const { return m_pYear.get(); }
  BibDayMonth* GetDayMonth() const { return m_pDayMonth.get(); }
  CBibTitleNoteField* GetTitleNote() const { return m_pTitleNote.get(); }
  CBibMediumField* GetMedium() const { return m_pMedium.get(); }
  BOOL IsSelected() const { return m_nSelected; }

  // Every setter marks the record for writing, also when nothing changed.
  void SetTitle(const CHeapString* title);
  void SetAuthors(const BibNameList* authors);
  void SetAuthorRole(const CBibRole* role);
  void SetYear(const CHeapString* year);
  void SetDayMonth(const BibDayMonth* dayMonth);
  void SetMedium(const CHeapString* medium);
  void SetSelected(int selected);

 protected:
  void MarkChanged() { SetState(DB_STATE_NEW); }

  CDbBlobField m_fieldBlock;
  std::unique_ptr<CBibTitleField> m_pTitle;
  std::unique_ptr<BibNameList> m_pAuthors;
  std::unique_ptr<CBibAuthorRoleField> m_pAuthorRole;
  std::unique_ptr<CBibYearField> m_pYear;
  std::unique_ptr<BibDayMonth> m_pDayMonth;
  std::unique_ptr<CBibTitleNoteField> m_pTitleNote;
  std::unique_ptr<CBibMediumField> m_pMedium;
  std::unique_ptr<CBibSpareTextField> m_pSpareText;
  int m_nSelected = 1;
};

// Copies an optional value into a new owned field.
template <class F, class V>
std::unique_ptr<F> BibCopyField(const V* value) {
  return value ? std::unique_ptr<F>(new F(*value)) : std::unique_ptr<F>();
}
