// Deleting sources without windows: the only source, the last in order and
// one in the middle, and which source is current afterwards.
#include "bibliography/records/Letters.h"
#include "bibliography/windows/tests/BibDocTestSupport.h"

namespace {

class DeleteSource : public BibDocTest {
 protected:
  // A bibliography of letters by the authors given, in the order given
  // (alphabetical, so the style's order is the same), with the last one
  // current.
  CBibDoc* Letters(const std::vector<const char*>& authors) {
    CBibDoc* doc = NewDoc(BIB_CLASS_LETTER);
    for (size_t i = 0; i < authors.size(); ++i) {
      if (i > 0) {
        EXPECT_TRUE(doc->AddNewSource(BIB_CLASS_LETTER));
        doc->LoadRecordIntoForm();
      }
      doc->m_letter.m_strSubject = "Letter";
      doc->m_letter.m_strAuthorLast[0] = authors[i];
      doc->m_letter.m_strYear = "1999";
      Commit(doc);
    }
    doc->UpdatePosition();
    return doc;
  }
  // The current source's author as the form shows it.
  static std::string Current(CBibDoc* doc) {
    doc->LoadRecordIntoForm();
    return std::string(doc->m_letter.m_strAuthorLast[0]);
  }
  // Moves to the source at the position (from 1).
  static void GoTo(CBibDoc* doc, int position) {
    while (doc->m_nPosition > position) doc->MovePrevious();
    while (doc->m_nPosition < position) doc->MoveNext();
  }
};

TEST_F(DeleteSource, TheOnlyTheLastAndAMiddleSource) {
  CBibDoc::SetFallbackStyle(1);
  struct Case {
    const char* what;
    std::vector<const char*> authors;
    int deleted;            // position
    int count;              // sources left
    int position;           // current position after
    const char* current;    // its author ("" for the new empty source)
  } cases[] = {
      {"the only source", {"Ames"}, 1, 1, 1, ""},
      {"the last source", {"Ames", "Baker", "Cole"}, 3, 2, 2, "Baker"},
      {"a middle source", {"Ames", "Baker", "Cole"}, 2, 2, 2, "Cole"},
      {"the first source", {"Ames", "Baker", "Cole"}, 1, 2, 1, "Baker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBibDoc* doc = Letters(c.authors);
    ASSERT_EQ(doc->m_nSourceCount, static_cast<int>(c.authors.size()));
    GoTo(doc, c.deleted);
    ASSERT_EQ(Current(doc), c.authors[static_cast<size_t>(c.deleted - 1)]);
    doc->SetModifiedFlag(FALSE);
    doc->DeleteCurrentSource();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nSourceCount, c.count);
    EXPECT_EQ(doc->m_nPosition, c.position);
    ASSERT_NE(doc->m_pCurrentSource, nullptr);
    EXPECT_EQ(static_cast<int>(doc->m_pCurrentSource->GetClassID()), BIB_CLASS_LETTER);
    EXPECT_EQ(Current(doc), c.current);
  }
}

}  // namespace
