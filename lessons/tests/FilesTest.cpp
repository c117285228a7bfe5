// The student's files of the prompt stages: the reply document (.DXT) and
// its text export (.TXT), byte for byte, and where the export goes.
#include <gtest/gtest.h>

#include <string>

#include "lessons/PromptfvDoc.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/MemFile.h"

namespace {

std::string Stored(CPromptfvDoc& doc, bool bExport) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    if (bExport)
      doc.WriteTextExport(ar);
    else
      doc.Serialize(ar);
    ar.Close();
  }
  const DWORD n = file.GetLength();
  BYTE* p = file.Detach();
  std::string bytes(reinterpret_cast<char*>(p), n);
  free(p);
  return bytes;
}

// Two questions answered with replies of 254 and 255 characters: the
// second reply takes the long length form.
void FillTwoReplies(CPromptfvDoc& doc) {
  doc.m_strLabel = "";
  doc.m_strTopic = "Your Topic";
  doc.m_nQuestionCount = 2;
  doc.m_nCurrentQuestion = 1;
  doc.m_strPromptFile = "1FB-DT.PRM";
  doc.m_strPromptTitle = "Developing";
  doc.m_arrDisplayedQuestions.SetSize(2);
  doc.m_arrDisplayedQuestions[0] = "Who is \"Your Topic\"?";
  doc.m_arrDisplayedQuestions[1] = "Why?";
  doc.m_arrReplies.SetSize(2);
  doc.m_arrReplies[0] = CString(std::string(254, 'a').c_str());
  doc.m_arrReplies[1] = CString(std::string(255, 'b').c_str());
}

TEST(ReplyDocumentTest, StoresTheFieldsInOrderWithBothLengthForms) {
  CPromptfvDoc doc;
  FillTwoReplies(doc);
  std::string golden;
  golden += '\x00';                                    // label
  golden += '\x0A' + std::string("Your Topic");        // topic
  golden += std::string("\x02\x00\x01\x00", 4);        // count 2, current 1
  golden += '\x0A' + std::string("1FB-DT.PRM");        // question file
  golden += '\x0A' + std::string("Developing");        // its title
  golden += std::string("\x02\x00", 2);                // two replies
  golden += '\xFE' + std::string(254, 'a');            // 254: one length byte
  golden += std::string("\xFF\xFF\x00", 3) + std::string(255, 'b');  // 255: 0xFF and a word
  EXPECT_EQ(Stored(doc, false), golden);

  // Read back: every reply returns, and the document starts at question 1.
  CMemFile in(reinterpret_cast<BYTE*>(golden.data()), static_cast<UINT>(golden.size()));
  CPromptfvDoc back;
  {
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(back.m_nQuestionCount, 2);
  EXPECT_EQ(back.m_nCurrentQuestion, 0);
  ASSERT_EQ(back.m_arrReplies.GetSize(), 2);
  EXPECT_EQ(back.m_arrReplies[1].GetLength(), 255);
  EXPECT_EQ(std::string(back.m_strPromptFile), "1FB-DT.PRM");
}

TEST(ReplyDocumentTest, TextExportLayout) {
  CPromptfvDoc doc;
  FillTwoReplies(doc);
  doc.m_arrReplies[0] = "first\r\nlines";
  doc.m_arrReplies[1] = "";
  EXPECT_EQ(Stored(doc, true),
            "Topic:\r\nNo Topic Chosen\r\n\r\nPrompt #1:\r\nWho is \"Your Topic\"?\r\n\r\nReply:\r\nfirst\r\nlines"
            "\r\n\r\nPrompt #2:\r\nWhy?\r\n\r\nReply:\r\n");
  // Only the exact placeholder becomes "No Topic Chosen"; an empty topic
  // writes nothing; no questions leave the topic part alone.
  struct Case {
    const char* topic;
    const char* start;
  } cases[] = {{"your topic", "Topic:\r\nyour topic\r\n\r\n"}, {"", "Topic:\r\n\r\n\r\n"}};
  for (const Case& c : cases) {
    doc.m_strTopic = c.topic;
    doc.m_nQuestionCount = 0;
    EXPECT_EQ(Stored(doc, true), c.start);
  }
}

TEST(ReplyDocumentTest, ExportPathReplacesOnlyTheNamesExtension) {
  struct Case {
    const char* doc;
    const char* text;
  } cases[] = {{"N:\\USERS\\JSMITH\\FIRSTBIO\\1DEVELOP.DXT", "N:\\USERS\\JSMITH\\FIRSTBIO\\1DEVELOP.TXT"},
               {"n:\\users\\a\\1peered.dxt", "N:\\USERS\\A\\1PEERED.TXT"},
               {"N:\\MY.DOCS\\REPLIES", "N:\\MY.DOCS\\REPLIES.TXT"},
               {"REPLIES", "REPLIES.TXT"},
               {"N:\\A\\COPY.OF.DXT", "N:\\A\\COPY.OF.TXT"}};
  for (const Case& c : cases) EXPECT_EQ(std::string(CPromptfvDoc::TextExportPath(c.doc)), c.text) << c.doc;
}

TEST(ReplyDocumentTest, DamagedDocumentsThrowAndNeverReadOutOfBounds) {
  const std::string cases[] = {"", std::string("\x05" "ab", 3), std::string("\x00\x00\xFF\xFF\x00\x00", 6)};
  for (const std::string& bytes : cases) {
    std::string copy = bytes;
    CMemFile in(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CPromptfvDoc doc;
    bool bThrew = false;
    try {
      CArchive ar(&in, CArchive::load);
      doc.Serialize(ar);
    } catch (CException* e) {
      e->Delete();
      bThrew = true;
    }
    EXPECT_TRUE(bThrew);
  }
}

}  // namespace
