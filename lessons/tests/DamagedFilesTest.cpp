// The student's archive files (the organizer file and the reply documents
// of Developing a Topic and Peer Editing) are read whole or refused: every
// cut and every single damaged byte of a small real file, read through the
// program's own reader. A copy that read short or different (a box or
// reply emptied, shifted or cut at a zero byte) was the fault: its screen
// showed it without a word, and the next save wrote the loss over the
// student's work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/Organiser.h"
#include "lessons/PromptfvDoc.h"
#include "platform/afx/core/Archive.h"
#include "platform/afx/core/MemFile.h"
#include "textengine/tests/DamageSweep.h"

namespace {

// What an edit box shows of a text: up to its first zero byte.
std::string Shown(const CString& s) { return std::string(static_cast<LPCTSTR>(s)); }

template <typename F>
std::vector<uint8_t> Stored(F write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  const DWORD n = file.GetLength();
  BYTE* p = file.Detach();
  std::vector<uint8_t> bytes(p, p + n);
  free(p);
  return bytes;
}

// Reads bytes through `read`; refused when it throws.
template <typename F>
damagesweep::Outcome ReadThrough(const std::vector<uint8_t>& bytes, F read) {
  std::vector<uint8_t> copy = bytes;
  CMemFile in(copy.data(), static_cast<UINT>(copy.size()));
  damagesweep::Outcome o;
  try {
    CArchive ar(&in, CArchive::load);
    o.text = read(ar);
    o.refused = false;
  } catch (CException* e) {
    e->Delete();
  }
  return o;
}

const char* const kBoxes[7] = {
    "Grandma Rose",
    "She grew up on a farm near the river and walked four miles to school every morning, even in the snow.",
    "",
    "Her kitchen: bread on the table, the radio playing, the window open to the garden.",
    "She taught me to plant beans and to wait for them. She said the waiting is most of gardening, and most of "
    "everything else too. I did not believe her then, but every spring since I have thought of her when the first "
    "green comes up through the dirt, and I wait the way she did, without hurrying the beans or myself at all.",
    "Patience",
    ""};

std::string OrganiserText(const std::vector<CString>& texts) {
  std::string out;
  for (const CString& s : texts) out += Shown(s) + "\x01";
  return out;
}

TEST(DamagedFilesTest, EveryCutAndOneByteDamageOfAnOrganizerReadsWholeOrIsRefused) {
  std::vector<CString> boxes(kBoxes, kBoxes + 7);
  ASSERT_GE(boxes[4].GetLength(), 255) << "one box takes the long length form";
  const std::vector<uint8_t> good = Stored([&](CArchive& ar) {
    for (const CString& s : boxes) ar << s;
  });
  auto read = [](CArchive& ar) {
    std::vector<CString> got(7);
    ReadOrganizerTexts(ar, 7, [&](int i, const CString& s) { got[static_cast<size_t>(i)] = s; });
    return OrganiserText(got);
  };
  ASSERT_FALSE(ReadThrough(good, read).refused);
  const damagesweep::Counts counts = damagesweep::Sweep(good, OrganiserText(boxes), good.size(),
                                                        [&](const std::vector<uint8_t>& b) { return ReadThrough(b, read); });
  const std::string report = damagesweep::Report("organizer file", counts);
  EXPECT_EQ(counts.readShort, 0) << report;
  EXPECT_GT(counts.whole, 0);
  EXPECT_GT(counts.refused, 0);
}

// Nothing reaches the boxes from a file that is refused: a damaged last
// box must not leave the first ones filled from it.
TEST(DamagedFilesTest, ARefusedOrganizerFillsNoBox) {
  std::vector<uint8_t> bytes = Stored([&](CArchive& ar) {
    for (const char* s : kBoxes) ar << CString(s);
  });
  bytes.push_back('x');  // one byte too many
  int nPut = 0;
  const damagesweep::Outcome o = ReadThrough(bytes, [&](CArchive& ar) {
    ReadOrganizerTexts(ar, 7, [&](int, const CString&) { ++nPut; });
    return std::string();
  });
  EXPECT_TRUE(o.refused);
  EXPECT_EQ(nPut, 0);
}

void FillReplies(CPromptfvDoc& doc) {
  doc.m_strLabel = "";
  doc.m_strTopic = "Grandma Rose";
  doc.m_nQuestionCount = 3;
  doc.m_nCurrentQuestion = 1;
  doc.m_strPromptFile = "1FB-DT.PRM";
  doc.m_strPromptTitle = "Developing";
  doc.m_arrReplies.SetSize(3);
  doc.m_arrReplies[0] = "She is my grandmother.\r\nShe lives on a farm.";
  doc.m_arrReplies[1] = "";
  doc.m_arrReplies[2] = kBoxes[4];
}

std::string ReplyText(const CPromptfvDoc& doc) {
  std::string out = Shown(doc.m_strLabel) + "\x01" + Shown(doc.m_strTopic) + "\x01" + Shown(doc.m_strPromptFile) + "\x01" +
                    Shown(doc.m_strPromptTitle) + "\x01" + std::to_string(doc.m_nQuestionCount) + "\x01";
  for (int i = 0; i < doc.m_arrReplies.GetSize(); ++i) out += Shown(doc.m_arrReplies[i]) + "\x01";
  return out;
}

TEST(DamagedFilesTest, EveryCutAndOneByteDamageOfAReplyDocumentReadsWholeOrIsRefused) {
  CPromptfvDoc doc;
  FillReplies(doc);
  const std::vector<uint8_t> good = Stored([&](CArchive& ar) { doc.Serialize(ar); });
  auto read = [](CArchive& ar) {
    CPromptfvDoc back;
    back.Serialize(ar);
    return ReplyText(back);
  };
  ASSERT_EQ(ReadThrough(good, read).text, ReplyText(doc));
  const damagesweep::Counts counts = damagesweep::Sweep(good, ReplyText(doc), good.size(),
                                                        [&](const std::vector<uint8_t>& b) { return ReadThrough(b, read); });
  const std::string report = damagesweep::Report("reply document", counts);
  EXPECT_EQ(counts.readShort, 0) << report;
  EXPECT_GT(counts.whole, 0);
  EXPECT_GT(counts.refused, 0);
}

// Files the program writes open whole, at the edges of what the format
// allows: no replies, one, and the most the 16-bit count holds.
TEST(DamagedFilesTest, ReplyDocumentsOfEveryLengthTheProgramWritesOpenWhole) {
  for (int nCount : {0, 1, 300, 32767}) {
    SCOPED_TRACE(nCount);
    CPromptfvDoc doc;
    doc.m_strTopic = "Your Topic";
    doc.m_nQuestionCount = static_cast<short>(nCount);
    doc.m_arrReplies.SetSize(nCount);
    if (nCount > 0) doc.m_arrReplies[nCount - 1] = "last";
    const std::vector<uint8_t> good = Stored([&](CArchive& ar) { doc.Serialize(ar); });
    const damagesweep::Outcome o = ReadThrough(good, [](CArchive& ar) {
      CPromptfvDoc back;
      back.Serialize(ar);
      return ReplyText(back);
    });
    ASSERT_FALSE(o.refused);
    EXPECT_EQ(o.text, ReplyText(doc));
  }
}

}  // namespace
