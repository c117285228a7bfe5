// The works-cited export without windows: which file a typed name and a
// chosen filter give, the names refused, and the list itself (selected
// sources only, in the style's order, runs of periods made one, an other
// source's MLA text in APA, the plain text's title and empty line).
#include "bibliography/records/Letters.h"
#include "bibliography/windows/WorksCited.h"
#include "bibliography/windows/tests/BibDocTestSupport.h"

namespace {
class Export : public BibDocTest {};
}  // namespace

TEST(ExportFile, TheTypedNameAndTheFilterChooseTheFileAndItsForm) {
  struct Case {
    const char* typed;
    int filter;
    bool typedExtension;
    const char* path;
    bool rich;
  };
  const Case cases[] = {
      {"N:\\USERS\\SAM\\list", 1, false, "N:\\USERS\\SAM\\LIST.TXT", false},
      {"N:\\USERS\\SAM\\list", 2, false, "N:\\USERS\\SAM\\LIST.RTF", true},
      {"N:\\USERS\\SAM\\list.rtf", 1, true, "N:\\USERS\\SAM\\LIST.RTF", true},
      {"N:\\USERS\\SAM\\list.txt", 2, true, "N:\\USERS\\SAM\\LIST.TXT", false},
      {"N:\\USERS\\SAM\\notes.doc", 2, true, "N:\\USERS\\SAM\\NOTES.DOC", true},
      {"N:\\USERS\\SAM\\notes.doc", 1, true, "N:\\USERS\\SAM\\NOTES.DOC", false},
      {"N:\\USERS\\SAM\\list", 0, false, "N:\\USERS\\SAM\\LIST.TXT", false},
      // An upper-cased path still reaches a mixed-case folder (names are
      // compared without regard to case when the file is made).
      {"n:\\users\\Sam.Smith\\Cited", 2, false, "N:\\USERS\\SAM.SMITH\\CITED.RTF", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const WorksCitedTarget t = ChooseWorksCitedFile(c.typed, c.filter, c.typedExtension);
    EXPECT_EQ(std::string(t.strPath), c.path);
    EXPECT_EQ(t.bRichText, c.rich);
  }
  EXPECT_TRUE(IsRefusedWorksCitedName("N:\\USERS\\SAM\\HARBOR.BIB"));
  EXPECT_FALSE(IsRefusedWorksCitedName("N:\\USERS\\SAM\\HARBOR.BIB.TXT"));
}

TEST_F(Export, TheListHoldsTheSelectedSourcesInTheStylesOrder) {
  CBibDoc* doc = NewDoc(BIB_CLASS_OTHER);
  doc->m_other.m_strText = "Zeta notes...";
  Commit(doc);
  ASSERT_TRUE(doc->AddNewSource(BIB_CLASS_LETTER));
  doc->LoadRecordIntoForm();
  doc->m_letter.m_strSubject = "Alpha";
  doc->m_letter.m_strAuthorLast[0] = "Ames";
  doc->m_letter.m_strYear = "1999";
  Commit(doc);
  ASSERT_TRUE(doc->AddNewSource(BIB_CLASS_OTHER));
  doc->LoadRecordIntoForm();
  doc->m_other.m_strText = "Hidden";
  doc->m_bSelected = 0;
  Commit(doc);

  CBibDoc::SetFallbackStyle(1);
  const std::string mla = doc->WorksCitedText(FALSE);
  EXPECT_EQ(mla.substr(0, 15), "Works Cited\r\n\r\n");
  EXPECT_EQ(mla.find("Hidden"), std::string::npos) << "a deselected source is left out";
  EXPECT_NE(mla.find("Zeta notes.\r\n"), std::string::npos) << "a run of periods becomes one";
  EXPECT_LT(mla.find("Ames"), mla.find("Zeta"));
  const std::string rich = doc->WorksCitedText(TRUE);
  EXPECT_EQ(rich.substr(0, 12), "{\\rtf1\\deff2");
  EXPECT_EQ(rich.back(), '}');

  CBibDoc::SetFallbackStyle(2);
  const std::string apa = doc->WorksCitedText(FALSE);
  EXPECT_EQ(apa.substr(0, 14), "References\r\n\r\n");
  EXPECT_NE(apa.find("Zeta notes.\r\n"), std::string::npos) << "an other source keeps its MLA text";
  EXPECT_NE(doc->WorksCitedText(TRUE).find("References \\par \\pard\\plain \\s2"), std::string::npos);

  // Nothing selected: the title (or the prologue) and the closing brace.
  CBibDoc* empty = NewDoc(BIB_CLASS_BOOK);
  empty->m_bSelected = 0;
  Commit(empty);
  EXPECT_EQ(empty->WorksCitedText(FALSE), "References\r\n\r\n");
  const std::string bare = empty->WorksCitedText(TRUE);
  EXPECT_EQ(bare.substr(bare.size() - 3), "\r\n}");
}
