// Name rows to name and contributor lists and back (see NameRows.h), and
// the document's name steps of each kind of source.
#include "bibliography/windows/NameRows.h"

#include "bibliography/records/Books.h"
#include "bibliography/records/Media.h"
#include "bibliography/windows/BibDoc.h"

// Converts between the fixed rows of a form and a record's variable-length name lists. Storing
// gathers the taken rows into a new list, appends old names that had no row, and only then sets
// the list on the record; loading walks the lists and fills rows until a group is full. For books
// and parts of books the author-name list can instead hold editors or translators, and its role
// says which. Row limits must agree between load and store, or names would be doubled or dropped.
bool IsRowTaken(const NameRows& rows, int i, NameRule rule) {
  if (!rows.last[i].IsEmpty()) return true;
  return rule == kRuleA && !rows.first[i].IsEmpty();
}

bool AnyRowText(const NameRows& rows) {
  for (int i = 0; i < rows.count; ++i)
    if (!rows.last[i].IsEmpty() || !rows.first[i].IsEmpty()) return true;
  return false;
}

void AppendTakenRows(BibNameList& list, const NameRows& rows, NameRule rule) {
  for (int i = 0; i < rows.count; ++i)
    if (IsRowTaken(rows, i, rule)) list.Add(BibNamePair(rows.last[i], rows.first[i]));
}

void AppendTakenRows(BibContributorList& list, const NameRows& rows, NameRule rule, int role) {
  for (int i = 0; i < rows.count; ++i)
    if (IsRowTaken(rows, i, rule))
      list.Add(BibContributor(BibNamePair(rows.last[i], rows.first[i]), CBibRole(role)));
}

void FillRow(const NameRows& rows, int* pNext, const BibNamePair& pair) {
  // A pair that finds the group full is skipped; the store functions pick such names up again from
  // the old list.
  if (*pNext >= rows.count) return;
  rows.last[*pNext] = pair.LastName().GetText();
  rows.first[*pNext] = pair.FirstName().GetText();
  ++*pNext;
}

void AppendNameTail(BibNameList& list, const BibNameList* old, int rows) {
  if (old == nullptr) return;
  // With six old names and four rows, the names at indexes 4 and 5 are appended; with four or
  // fewer, none.
  for (int i = rows; i < old->GetCount(); ++i) list.Add((*old)[i]);
}

void AppendContributorOverflow(BibContributorList& list, const BibContributorList* old, const int* roles,
                               const int* rows, int nRoles) {
  if (old == nullptr) return;
  int seen[8] = {};
  for (int i = 0; i < old->GetCount(); ++i) {
    const int code = (*old)[i].Role().GetCode();
    int group = -1;
    for (int g = 0; g < nRoles; ++g)
      if (roles[g] == code) group = g;
    // The count rises only for a listed role. With two rows for a role, its first two contributors
    // are skipped and the third is kept; an unlisted role has group -1 and is kept at once. seen
    // has eight places, so nRoles may not exceed 8.
    if (group >= 0 && seen[group]++ < rows[group]) continue;  // shown in a row
    list.Add((*old)[i]);
  }
}

// ---- The document's name steps -------------------------------------------------
namespace {
// A missing role, or one that is neither editor nor translator, counts as author.
bool IsAuthorRole(const CBibAuthorRoleField* role) {
  const int code = role != nullptr ? role->GetCode() : 0;
  return code != BIB_ROLE_EDITOR && code != BIB_ROLE_TRANSLATOR;
}
}  // namespace

// Authors of every kind but books, parts of books and other sources.
void StoreAuthorRows(DBibWorkCited* r, const NameRows& authors, NameRule rule) {
  BibNameList list;
  AppendTakenRows(list, authors, rule);
  // The old list is still the record's current one here, so its tail must be copied before
  // SetAuthors replaces it.
  AppendNameTail(list, r->GetAuthors(), authors.count);
  r->SetAuthors(list.GetCount() > 0 ? &list : nullptr);
}

// Rows past the end of the list are not touched, so the caller must have emptied them.
void LoadAuthorRows(DBibWorkCited* r, const NameRows& authors) {
  int next = 0;
  if (const BibNameList* list = r->GetAuthors())
    for (int i = 0; i < list->GetCount(); ++i) FillRow(authors, &next, (*list)[i]);
}

// Books (bookAuthors null) and parts of books.
void StoreBookNames(DBibNonPeriodical* r, const NameRows& authors, const NameRows* bookAuthors, const NameRows& editors,
                    const NameRows& translators) {
  const BibNameList* oldList = r->GetAuthors();
  const int oldRole = r->GetAuthorRole() != nullptr ? r->GetAuthorRole()->GetCode() : 0;
  // Reduces the old role to one of the three group roles, so that it can be compared with listRole
  // below.
  const int oldListRole = IsAuthorRole(r->GetAuthorRole()) ? BIB_ROLE_AUTHOR : oldRole;
  BibContributorList overflow;
  const int roles[3] = {BIB_ROLE_AUTHOR, BIB_ROLE_EDITOR, BIB_ROLE_TRANSLATOR};
  // A book has no rows for book authors, so zero makes every old contributor with the author role
  // an overflow entry.
  const int rows[3] = {bookAuthors != nullptr ? BIB_NAME_ROWS : 0, BIB_NAME_ROWS, BIB_NAME_ROWS};
  AppendContributorOverflow(overflow, r->GetContributors(), roles, rows, 3);

  // 1. Authors.
  BibNameList list;
  AppendTakenRows(list, authors, kRuleA);
  int listRole = 0;
  if (list.GetCount() > 0) {
    listRole = BIB_ROLE_AUTHOR;
  }
  // 2, 3. Editors, translators (and the book's authors).
  const bool hasEditors = AnyRowText(editors);
  const bool hasTranslators = AnyRowText(translators);
  const bool hasBookAuthors = bookAuthors != nullptr && AnyRowText(*bookAuthors);
  bool editorsInList = false, translatorsInList = false;
  // Editors win over translators: with no author, two editors and one translator, the list takes
  // the editors and the translator stays a contributor.
  if (listRole == 0 && (hasEditors || hasTranslators)) {
    // 4. No author: the editors, else the translators, become the name list.
    if (hasEditors) {
      AppendTakenRows(list, editors, kRuleA);
      editorsInList = true;
      listRole = BIB_ROLE_EDITOR;
    } else {
      AppendTakenRows(list, translators, kRuleA);
      translatorsInList = true;
      listRole = BIB_ROLE_TRANSLATOR;
    }
  }
  // Names beyond the rows stay with the group they belonged to.
  if (listRole != 0 && listRole == oldListRole) AppendNameTail(list, oldList, BIB_NAME_ROWS);
  if (list.GetCount() > 0) {
    CBibAuthorRoleField role(listRole);
    r->SetAuthors(&list);
    r->SetAuthorRole(&role);
  } else {
    // Role 0 is written along with the empty list so that no former editor or translator role
    // stays behind.
    CBibAuthorRoleField none(0);
    r->SetAuthors(nullptr);
    r->SetAuthorRole(&none);
  }
  if (!hasEditors && !hasTranslators && !hasBookAuthors && overflow.GetCount() == 0) {
    r->SetContributors(nullptr);
    return;
  }
  // 5. Contributors.
  BibContributorList contributors;
  if (bookAuthors != nullptr) AppendTakenRows(contributors, *bookAuthors, kRuleA, BIB_ROLE_AUTHOR);
  // The group that became the author-name list is left out, or its names would be in both lists.
  if (!editorsInList) AppendTakenRows(contributors, editors, kRuleA, BIB_ROLE_EDITOR);
  if (!translatorsInList) AppendTakenRows(contributors, translators, kRuleA, BIB_ROLE_TRANSLATOR);
  for (int i = 0; i < overflow.GetCount(); ++i) contributors.Add(overflow[i]);
  r->SetContributors(contributors.GetCount() > 0 ? &contributors : nullptr);
}

int LoadBookNames(DBibNonPeriodical* r, const NameRows& authors, const NameRows* bookAuthors, const NameRows& editors,
                  const NameRows& translators) {
  int nextAuthor = 0, nextBookAuthor = 0, nextEditor = 0, nextTranslator = 0;
  const BibNameList* list = r->GetAuthors();
  if (list != nullptr) {
    const int code = r->GetAuthorRole() != nullptr ? r->GetAuthorRole()->GetCode() : 0;
    const NameRows& group = code == BIB_ROLE_EDITOR ? editors : code == BIB_ROLE_TRANSLATOR ? translators : authors;
    // A reference, so contributors of the same role continue at the row after the last one filled
    // from the list.
    int& next = code == BIB_ROLE_EDITOR ? nextEditor : code == BIB_ROLE_TRANSLATOR ? nextTranslator : nextAuthor;
    for (int i = 0; i < list->GetCount(); ++i) FillRow(group, &next, (*list)[i]);
  }
  // A name list of editors or translators fills its rows first; contributors
  // of the same role (never written by this program) follow in free rows.
  if (const BibContributorList* c = r->GetContributors()) {
    for (int i = 0; i < c->GetCount(); ++i) {
      switch ((*c)[i].Role().GetCode()) {
        case BIB_ROLE_AUTHOR:
          // A book has no row for such a contributor; StoreBookNames keeps it as overflow.
          if (bookAuthors != nullptr) FillRow(*bookAuthors, &nextBookAuthor, (*c)[i]);
          break;
        case BIB_ROLE_EDITOR: FillRow(editors, &nextEditor, (*c)[i]); break;
        case BIB_ROLE_TRANSLATOR: FillRow(translators, &nextTranslator, (*c)[i]); break;
        default: break;
      }
    }
  }
  return list != nullptr ? 1 : 0;
}

void StorePeopleRows(DBibNonPeriodical* r, const NameRows& producers, const NameRows& directors,
                     const NameRows& performers) {
  BibContributorList list;
  // Rule B wants a last name, so a row holding only a first name is not stored.
  AppendTakenRows(list, producers, kRuleB, BIB_ROLE_PRODUCER);
  AppendTakenRows(list, directors, kRuleB, BIB_ROLE_DIRECTOR);
  AppendTakenRows(list, performers, kRuleB, BIB_ROLE_PERFORMER);
  const int roles[3] = {BIB_ROLE_PRODUCER, BIB_ROLE_DIRECTOR, BIB_ROLE_PERFORMER};
  const int rows[3] = {BIB_PEOPLE_ROWS, BIB_PEOPLE_ROWS, BIB_PEOPLE_ROWS};
  AppendContributorOverflow(list, r->GetContributors(), roles, rows, 3);
  r->SetContributors(list.GetCount() > 0 ? &list : nullptr);
}

void LoadPeopleRows(DBibNonPeriodical* r, const NameRows& producers, const NameRows& directors,
                    const NameRows& performers) {
  int p = 0, d = 0, f = 0;
  if (const BibContributorList* c = r->GetContributors()) {
    for (int i = 0; i < c->GetCount(); ++i) {
      switch ((*c)[i].Role().GetCode()) {
        case BIB_ROLE_PRODUCER: FillRow(producers, &p, (*c)[i]); break;
        case BIB_ROLE_DIRECTOR: FillRow(directors, &d, (*c)[i]); break;
        case BIB_ROLE_PERFORMER: FillRow(performers, &f, (*c)[i]); break;
        default: break;
      }
    }
  }
}
