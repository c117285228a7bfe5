// Name rows of the entry fields and the record's two name lists: the
// author-name list (pairs with one role for the whole list) and the
// contributor list (pairs each with its own role). Rows are taken by one of
// two rules and packed in row order; loading fills rows in list order.
//
// Names a form has no row for (a fifth author, a third producer, a role the
// form does not show) are never lost: the store keeps them after the rows'
// names, and the change test does not count them.
#pragma once

#include "bibliography/records/BibFields.h"
#include <iterator>
#include "platform/afx/core/String.h"

// One group of rows: element i of both arrays is row #i+1.
struct NameRows {
  CString* last;
  CString* first;
  int count;
};

enum NameRule {
  kRuleA,  // a row with a last or a first name
  kRuleB,  // a row with a last name
};

bool IsRowTaken(const NameRows& rows, int i, NameRule rule);
// Any of the group's texts is not empty.
bool AnyRowText(const NameRows& rows);
void AppendTakenRows(BibNameList& list, const NameRows& rows, NameRule rule);
void AppendTakenRows(BibContributorList& list, const NameRows& rows, NameRule rule, int role);
// Fills the next free rows of the group from the pairs, at most as many as
// there are rows; *pNext is the next free row.
void FillRow(const NameRows& rows, int* pNext, const BibNamePair& pair);

// The names of a list beyond the form's rows (kept by the store).
void AppendNameTail(BibNameList& list, const BibNameList* old, int rows);
// Contributors no row shows: beyond `rows` of a role in `roles`, or of any
// other role (kept by the store, in their order).
void AppendContributorOverflow(BibContributorList& list, const BibContributorList* old, const int* roles,
                               const int* rows, int nRoles);

class DBibWorkCited;
class DBibNonPeriodical;

// The name steps of the kinds of source.
void StoreAuthorRows(DBibWorkCited* r, const NameRows& authors, NameRule rule);
void LoadAuthorRows(DBibWorkCited* r, const NameRows& authors);
// Books (bookAuthors null) and parts of books; the load answers whether the
// record had an author-name list.
void StoreBookNames(DBibNonPeriodical* r, const NameRows& authors, const NameRows* bookAuthors, const NameRows& editors,
                    const NameRows& translators);
int LoadBookNames(DBibNonPeriodical* r, const NameRows& authors, const NameRows* bookAuthors, const NameRows& editors,
                  const NameRows& translators);
// Producers, directors and performers of films and programs.
void StorePeopleRows(DBibNonPeriodical* r, const NameRows& producers, const NameRows& directors,
                     const NameRows& performers);
void LoadPeopleRows(DBibNonPeriodical* r, const NameRows& producers, const NameRows& directors,
                    const NameRows& performers);

#define BIB_ROWS(s, Group) NameRows{(s).m_str##Group##Last, (s).m_str##Group##First, int(std::size((s).m_str##Group##Last))}
