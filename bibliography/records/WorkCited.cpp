// DBibWorkCited: the base source record, its field block and its place in
// the object database kit (see WorkCited.h).
#include "bibliography/records/WorkCited.h"

#include <cstring>
#include "bibliography/records/Formatters.h"
#include "objectstore/DbStream.h"

// Holds a source's common fields in memory as optional owned objects and stores them as one packed
// run of bytes in a blob. Writing measures the fields, packs them into a buffer and hands that to
// the blob; reading unpacks the blob's bytes back into the fields. The measuring, packing and
// unpacking steps are virtual, so a subclass's fields travel in the same block, and the three must
// agree exactly. Setters change fields and mark the record, while citations and sort keys are
// worked out from the fields on each call.
DBibWorkCited::DBibWorkCited(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole,
                             const CHeapString* year, const BibDayMonth* dayMonth, const CHeapString* titleNote,
                             const CHeapString* medium, const CHeapString* spareText)
    : m_fieldBlock(this, 0),
      m_pTitle(BibCopyField<CBibTitleField>(title)),
      m_pAuthors(BibCopyField<BibNameList>(authors)),
      m_pAuthorRole(BibCopyField<CBibAuthorRoleField>(authorRole)),
      m_pYear(BibCopyField<CBibYearField>(year)),
      m_pDayMonth(BibCopyField<BibDayMonth>(dayMonth)),
      m_pTitleNote(BibCopyField<CBibTitleNoteField>(titleNote)),
      m_pMedium(BibCopyField<CBibMediumField>(medium)),
      m_pSpareText(BibCopyField<CBibSpareTextField>(spareText)) {}

DBibWorkCited::~DBibWorkCited() { m_fieldBlock.FreeData(); }

CDbPersist* DBibWorkCited::New() { return new DBibWorkCited; }

DWORD DBibWorkCited::GetFileLength() { return CDbPersist::GetFileLength() + m_fieldBlock.GetFileLength(); }

void DBibWorkCited::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbPersist::WriteObject(stream, tag);
  // The virtual call counts subclass fields too. The buffer gets exactly this size, so a field
  // that is written but not measured would not fit.
  int n = GetFieldsLength();
  BYTE* data = static_cast<BYTE*>(AllocateHeapWithinBudget(size_t(n)));
  CBibCursor cursor(data, data + n);
  WriteFields(cursor);
  m_fieldBlock.SetData(data, DWORD(n));
  m_fieldBlock.WriteObject(stream, tag);
  int64_t none = 0;
  // The purge has to follow the write, which still needs the bytes. Nothing is lost by dropping
  // them, as each write packs the fields afresh.
  m_fieldBlock.Purge(none);
}

// A field block shorter than its fields claim (a damaged file) stops at its
// end: the record keeps the fields read so far and the rest stay absent or
// empty, so the source can still be shown, corrected or deleted.
void DBibWorkCited::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbPersist::ReadObject(stream, tag);
  m_fieldBlock.ReadObject(stream);
  // Read once, straight from the file's bytes where they are held (the
  // cursor only reads here).
  BYTE* data = const_cast<BYTE*>(m_fieldBlock.PeekData());
  // Without block data no field is read and the members stay as they were.
  if (data) {
    CBibCursor cursor(data, data + m_fieldBlock.GetLength());
    ReadFields(cursor);
  }
  int64_t none = 0;
  m_fieldBlock.Purge(none);
}

void DBibWorkCited::AllocateSpace() {
  CDbPersist::AllocateSpace();
  m_fieldBlock.AllocateSpace();
}

void DBibWorkCited::RemoveFromFile() {
  // The block's space is released before the base class removes the record itself, the reverse of
  // AllocateSpace.
  m_fieldBlock.ReleaseSpace();
  CDbPersist::RemoveFromFile();
}

BOOL DBibWorkCited::Reread() { return m_fieldBlock.Reload() && CDbPersist::Reread(); }

BOOL DBibWorkCited::CanPurge() {
  int64_t none = 0;
  // Asking has an effect: the field block is purged here, and if that is refused the base class is
  // not asked at all.
  if (!m_fieldBlock.Purge(none)) return 0;
  return CDbPersist::CanPurge();
}

int DBibWorkCited::Purge(int64_t& bytesWanted) {
  if (!m_fieldBlock.Purge(bytesWanted)) return 0;
  return CDbPersist::Purge(bytesWanted);
}

// One selected byte plus, for each of eight fields, a presence byte and any stored bytes. A record
// with no fields takes 1 + 8 = 9 bytes; a lone title stored in 20 bytes makes it 29.
int DBibWorkCited::GetFieldsLength() {
  return 1 + BibOptLength(m_pTitle) + BibOptLength(m_pAuthors) + BibOptLength(m_pAuthorRole) + BibOptLength(m_pYear) +
         BibOptLength(m_pDayMonth) + BibOptLength(m_pTitleNote) + BibOptLength(m_pMedium) + BibOptLength(m_pSpareText);
}

void DBibWorkCited::WriteFields(CBibCursor& c) {
  c.WriteByte(m_nSelected ? 1 : 0);
  BibOptWrite(c, m_pTitle);
  BibOptWrite(c, m_pAuthors);
  BibOptWrite(c, m_pAuthorRole);
  BibOptWrite(c, m_pYear);
  BibOptWrite(c, m_pDayMonth);
  BibOptWrite(c, m_pTitleNote);
  BibOptWrite(c, m_pMedium);
  BibOptWrite(c, m_pSpareText);
}

// Must follow the order of WriteFields exactly: the block carries no field names or lengths, so a
// swapped pair would read one field's bytes as another's.
void DBibWorkCited::ReadFields(CBibCursor& c) {
  m_nSelected = c.ReadByte() ? 1 : 0;
  BibOptRead(c, m_pTitle);
  BibOptRead(c, m_pAuthors);
  BibOptRead(c, m_pAuthorRole);
  BibOptRead(c, m_pYear);
  BibOptRead(c, m_pDayMonth);
  BibOptRead(c, m_pTitleNote);
  BibOptRead(c, m_pMedium);
  BibOptRead(c, m_pSpareText);
}

std::vector<unsigned char> DBibWorkCited::GetFieldBlock() {
  std::vector<unsigned char> block(static_cast<size_t>(GetFieldsLength()));
  CBibCursor cursor(block.data(), block.data() + block.size());
  WriteFields(cursor);
  return block;
}

bool DBibWorkCited::SetFieldBlock(const unsigned char* data, size_t length) {
  // The cursor takes a writable pointer, so the caller's const bytes are copied first. Unlike the
  // setters, this does not mark the record for writing.
  std::vector<unsigned char> copy(data, data + length);
  CBibCursor cursor(copy.data(), copy.data() + copy.size());
  ReadFields(cursor);
  return !cursor.IsShort();
}

// Index entries keep the sort text copied at insertion, and no setter updates them. For a stored
// source, take it out of the store, change the title and add it again; the same holds for authors,
// and for the year in the APA index.
void DBibWorkCited::SetTitle(const CHeapString* title) {
  BibOptSetText(m_pTitle, title);
  MarkChanged();
}

void DBibWorkCited::SetAuthors(const BibNameList* authors) {
  if (!authors) {
    m_pAuthors.reset();
  } else if (m_pAuthors) {
    *m_pAuthors = *authors;
  } else {
    m_pAuthors.reset(new BibNameList(*authors));
  }
  MarkChanged();
}

void DBibWorkCited::SetAuthorRole(const CBibRole* role) {
  if (!role) {
    m_pAuthorRole.reset();
  } else if (m_pAuthorRole) {
    *m_pAuthorRole = *role;
  } else {
    m_pAuthorRole.reset(new CBibAuthorRoleField(*role));
  }
  MarkChanged();
}

void DBibWorkCited::SetYear(const CHeapString* year) {
  BibOptSetText(m_pYear, year);
  MarkChanged();
}

void DBibWorkCited::SetDayMonth(const BibDayMonth* dayMonth) {
  if (!dayMonth) {
    m_pDayMonth.reset();
  } else if (m_pDayMonth) {
    *m_pDayMonth = *dayMonth;
  } else {
    m_pDayMonth.reset(new BibDayMonth(*dayMonth));
  }
  MarkChanged();
}

void DBibWorkCited::SetMedium(const CHeapString* medium) {
  BibOptSetText(m_pMedium, medium);
  MarkChanged();
}

void DBibWorkCited::SetSelected(int selected) {
  // Kept as given in memory but stored as 0 or 1, so a 5 comes back as 1.
  m_nSelected = selected;
  MarkChanged();
}

void DBibWorkCited::FormatMLA(CBibText& out) {
  CMLAWorkCitedPart formatter(*this);
  formatter.Format(out);
}

void DBibWorkCited::FormatAPA(CBibText& out) {
  CAPAWorkCitedPart formatter(*this);
  formatter.Format(out);
}

void DBibWorkCited::GetMLASortKey(CHeapString& out) {
  std::string s = " ";
  if (m_pAuthors) s += m_pAuthors->GetSortText().GetText() + std::string(" ");
  // For John Smith's "The Raven" the author text "smith john " and the title text "raven" give "
  // smith john  raven", with two blanks between. With neither field the key is a single blank.
  if (m_pTitle) s += m_pTitle->GetSortText().GetText();
  out = CHeapString(s.data(), int(s.size()));
}

void DBibWorkCited::GetAPASortKey(CHeapString& out) {
  std::string s = " ";
  if (m_pAuthors) s += m_pAuthors->GetSortText().GetText() + std::string(" ");
  if (m_pYear) s += m_pYear->GetSortText().GetText() + std::string(" ");
  if (m_pTitle) {
    std::string title = m_pTitle->GetSortText().GetText();
    // Without authors the title moves ahead of the year: title text "tides" and year text "1995"
    // turn " 1995 " into " tides  1995 ". With authors the order is authors, year, title.
    s = m_pAuthors ? s + title : " " + title + " " + s;
  }
  out = CHeapString(s.data(), int(s.size()));
}
