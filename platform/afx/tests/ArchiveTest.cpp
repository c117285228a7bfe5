// CArchive: the stored byte layout of strings, counts, numbers and object
// tags, round trips of object graphs, and damaged archives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/core/afx.h"
#include "platform/afx/tests/TestClasses.h"

// Schema 2 that still reads schema 1, which had no m_nExtra.
class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)
 public:
  // Storing writes the two fields in a fixed order, four bytes in all. Loading has to learn the
  // stored schema before it can tell how many bytes belong to this object: schema 1 left two
  // bytes, schema 2 left four. Reading m_nExtra from a schema 1 object would take bytes that
  // belong to whatever follows it, or run off the end of the archive.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_nBase << m_nExtra;
      return;
    }
    m_nSchemaRead = ar.GetObjectSchema();
    ar >> m_nBase;
    if (m_nSchemaRead >= 2) ar >> m_nExtra;
  }
  WORD m_nBase = 0;
  WORD m_nExtra = 0;
  // Set while loading and kept so that a test can check which schema the archive reported; 0 means
  // the object was not loaded.
  UINT m_nSchemaRead = 0;
};
// VERSIONABLE_SCHEMA lets a stored schema other than 2 reach Serialize instead of ending in
// badSchema, as it does for CShape in the damaged archive test. The flag itself is not part of the
// stored number.
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

namespace {
using Bytes = std::vector<BYTE>;

// Runs the callback on a storing archive over a memory file and returns the bytes that reached the
// file. The archive lives in its own block so that it is finished with the file before the file is
// measured and read back.
Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    // The archive buffers what it is given; Close flushes that into the file, so GetLength below
    // counts the whole output.
    ar.Close();
  }
  Bytes bytes(file.GetLength());
  file.SeekToBegin();
  // An empty vector may have a null data pointer, so nothing is read when nothing was stored.
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Runs the callback on a loading archive over the given bytes. The memory file wants a writable
// buffer, hence the copy, and it works on that buffer directly, so the copy is declared first and
// outlives both file and archive. Exceptions from the callback pass through to the caller, which
// ArchiveFailure relies on.
void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// The length is clamped, so output that is too short gives a shorter vector and a failed
// comparison, not a read past the end.
Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + std::min(n, bytes.size())); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Gives the characters without the terminating zero, because names and strings in an archive carry
// a length instead.
Bytes Text(const char* sz) { return Bytes(sz, sz + std::strlen(sz)); }

// Loads the bytes and answers the cause of the CArchiveException thrown, or
// -1 when nothing was thrown.
int ArchiveFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  // The framework throws exceptions by pointer, so the cause is copied out before Delete releases
  // the object. An exception of another type is not caught here and fails the test.
  try {
    Load(bytes, read);
  } catch (CArchiveException* e) {
    const int nCause = e->m_cause;
    e->Delete();
    return nCause;
  }
  return -1;
}

class ArchiveTest : public ::testing::Test {
 protected:
  // Frees shapes that a test made with new or by loading, including those left behind when a load
  // throws halfway. Shapes declared on the stack of a test body are already destroyed when this
  // runs.
  void TearDown() override { CShape::DeleteAll(); }
};

TEST_F(ArchiveTest, StringLengthPrefixChangesFormAtItsLimits) {
  struct Case {
    int nLength;
    Bytes prefix;
  };
  // The rows sit on both sides of each change of form. Up to 254 the length is one byte; 0xFF then
  // announces a word, and 0xFF 0xFFFF a doubleword. The word form stops at 65533 (0xFFFD) because
  // 0xFFFE in that place marks a wide string, so 65534 already takes seven bytes. 70000 is
  // 0x00011170, stored as 70 11 01 00.
  const Case cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nLength);
    CString str('x', c.nLength);
    const Bytes bytes = Store([&](CArchive& ar) { ar << str; });
    // Prefix plus characters is the whole output, so a stored terminator would show up here as one
    // byte too many.
    ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.nLength));
    EXPECT_EQ(Prefix(bytes, c.prefix.size()), c.prefix);
    CString strBack;
    Load(bytes, [&](CArchive& ar) { ar >> strBack; });
    EXPECT_EQ(strBack, str);
  }
}

TEST_F(ArchiveTest, CountIsAWordBelow0xFFFFAndEscapedAbove) {
  struct Case {
    DWORD dwCount;
    Bytes bytes;
  };
  // 0xFFFF is the escape word, so the count 0xFFFF cannot stand for itself and is the first to
  // need six bytes: the escape, then the count as a doubleword.
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dwCount);
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.dwCount); }), c.bytes);
    DWORD dwBack = 0;
    // Reads the expected bytes, not the output of the line before, so a writer and a reader that
    // are wrong in the same way cannot hide each other.
    Load(c.bytes, [&](CArchive& ar) { dwBack = ar.ReadCount(); });
    EXPECT_EQ(dwBack, c.dwCount);
  }
}

TEST_F(ArchiveTest, NumbersAreLittleEndianAndRoundTrip) {
  // The casts choose the operator and with it the stored width: 1, 2, 4, 4, 4, 8, 2, 1 and 4
  // bytes, 30 in total, with no padding and no type marks between them.
  const Bytes bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0x89ABCDEF) << 1.0f << -2.5 << static_cast<short>(-1) << 'Z' << 7;
  });
  // -2 becomes FE FF FF FF. 1.0f has the bit pattern 0x3F800000 and -2.5 the pattern
  // 0xC004000000000000, both stored lowest byte first.
  const Bytes expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x00, 0x00,
                          0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, 0xFF, 0xFF, 'Z',
                          0x07, 0x00, 0x00, 0x00};
  EXPECT_EQ(bytes, expected);

  BYTE by = 0;
  WORD w = 0;
  LONG l = 0;
  DWORD dw = 0;
  float f = 0;
  double d = 0;
  short s = 0;
  char ch = 0;
  int n = 0;
  // Nothing in the stream says what a value is, so the reads must repeat the types and the order
  // of the writes exactly.
  Load(bytes, [&](CArchive& ar) { ar >> by >> w >> l >> dw >> f >> d >> s >> ch >> n; });
  EXPECT_EQ(by, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(dw, 0x89ABCDEFu);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, -2.5);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(ch, 'Z');
  EXPECT_EQ(n, 7);
}

TEST_F(ArchiveTest, WideStringMarkerIsReadAsWindows1252) {
  // 0xFF 0xFFFE, then length 4 and four 16-bit characters: "a", "é", the
  // euro sign (0x80 in Windows-1252) and a character with no 8-bit form.
  const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x04, 'a', 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3A, 0x04};
  CString str;
  Load(bytes, [&](CArchive& ar) { ar >> str; });
  // The length 4 counts characters, not bytes, so eight bytes follow it. 0x20AC turns into 0x80,
  // and 0x043A, which the code page lacks, into a question mark.
  EXPECT_EQ(str, "a\xE9\x80?");
}

TEST_F(ArchiveTest, ObjectsAreWrittenWithNewClassClassAndObjectTags) {
  CShape a, b;
  a.m_nX = 1;
  a.m_strName = "a";
  b.m_nX = 2;
  b.m_pFirst = &a;
  // Classes and objects share one numbering from 1, in the order in which they are first stored:
  // CShape 1, a 2, b 3. Writing b stores its link to a as the bare number 2 because a is already
  // known. The cast on nullptr picks the object pointer operator.
  const Bytes bytes = Store([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
  // 0xFFFF announces a new class, followed by its schema (1), its name length (6) and its name. A
  // known class is its entry with 0x8000 set, an object already stored is its plain entry, and 0
  // is a null pointer.
  const Bytes expected = Concat({
      {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00},
      Text("CShape"),                        // new class: entry 1
      {0x01, 0x00, 0x00, 0x00, 0x01, 'a'},  // a (entry 2): x, name
      {0x00, 0x00, 0x00, 0x00},              // two null links
      {0x01, 0x80},                          // b: class entry 1 again; b is entry 3
      {0x02, 0x00, 0x00, 0x00, 0x00},        // x, empty name
      {0x02, 0x00, 0x00, 0x00},              // link to entry 2 (a), null
      {0x02, 0x00},                          // a again
      {0x00, 0x00},                          // null
  });
  EXPECT_EQ(bytes, expected);
}

TEST_F(ArchiveTest, ObjectGraphRoundTripsWithSharedAndCyclicLinks) {
  CShape* pA = new CShape;
  CCircle* pB = new CCircle;
  pA->m_nX = -7;
  pA->m_strName = "first";
  pA->m_pFirst = pB;
  pA->m_pSecond = pA;  // a cycle through itself
  pB->m_strName = "second";
  pB->m_dRadius = 2.25;
  pB->m_pFirst = pA;
  CCircle* pC = new CCircle;  // a second object of the same class
  pC->m_dRadius = 1;
  // Storing pA stores pB inside it, and pB links back to pA. This ends because pA has its entry
  // number before its data is written, so the link back is just a tag. The entries are CShape 1,
  // pA 2, CCircle 3, pB 4 and pC 5; the later pB is stored as the tag 4.
  const Bytes bytes = Store([&](CArchive& ar) { ar << pA << pC << pB << static_cast<CObject*>(nullptr); });
  // Removes the originals so that the live count below covers loaded objects alone. The old
  // pointers must not be dereferenced from here on.
  CShape::DeleteAll();

  CShape* pA2 = nullptr;
  CCircle* pC2 = nullptr;
  CObject* pB2 = nullptr;
  // Starts out non-null, so the check for null below proves that the load overwrote it.
  CObject* pNull = pA;
  Load(bytes, [&](CArchive& ar) { ar >> pA2 >> pC2 >> pB2 >> pNull; });
  ASSERT_NE(pA2, nullptr);
  ASSERT_NE(pC2, nullptr);
  EXPECT_EQ(pNull, nullptr);
  // Three objects, although the archive refers to pA and pB several times: each repeated tag gave
  // back the object already loaded.
  EXPECT_EQ(CShape::LiveCount(), 3);
  EXPECT_EQ(pA2->GetRuntimeClass(), RUNTIME_CLASS(CShape));
  EXPECT_EQ(pA2->m_nX, -7);
  EXPECT_EQ(pA2->m_strName, "first");
  EXPECT_EQ(pA2->m_pSecond, pA2);
  ASSERT_EQ(pA2->m_pFirst, pB2);
  CCircle* pB2Circle = dynamic_cast<CCircle*>(pB2);
  ASSERT_NE(pB2Circle, nullptr);
  EXPECT_EQ(pB2Circle->m_strName, "second");
  EXPECT_EQ(pB2Circle->m_dRadius, 2.25);
  EXPECT_EQ(pB2Circle->m_pFirst, pA2);
  EXPECT_EQ(pC2->m_dRadius, 1);
  EXPECT_NE(pC2, pB2Circle);
}

TEST_F(ArchiveTest, EntriesFrom0x7FFFUseTheBigTagForm) {
  // 0x7FFF shapes fill entries 2 to 0x8000 (entry 1 is their class); the
  // circle class then lands on entry 0x8001 and the first circle on 0x8002.
  CObArray arr;
  // A plain tag has room for entries up to 0x7FFE, since 0x7FFF is the marker of the big form.
  // This many shapes push the numbering past that limit.
  for (int i = 0; i < 0x7FFF; ++i) arr.Add(new CShape);
  CCircle* pCircle1 = new CCircle;
  CCircle* pCircle2 = new CCircle;
  CShape* pLast = static_cast<CShape*>(arr[arr.GetUpperBound()]);
  const Bytes bytes = Store([&](CArchive& ar) {
    arr.Serialize(ar);
    ar << pCircle1 << pCircle2 << pLast;
  });
  // Circle 2: class entry 0x8001 by the big class tag, then its 17 data
  // bytes (x, name, two links, radius, all zero); then pLast, entry 0x8000,
  // by the big object tag.
  const Bytes expectedTail =
      Concat({{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}, Bytes(17, 0x00), {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}});
  // Read lowest byte first, the doublewords after the 0x7FFF marker are 0x80008001, where the top
  // bit says class, and 0x00008000, an object. The 17 data bytes are 4 for x, 1 for the empty
  // name, 2 for each link and 8 for the radius. The size check also keeps the iterator arithmetic
  // below inside the vector.
  ASSERT_GT(bytes.size(), expectedTail.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(expectedTail.size()), bytes.end()), expectedTail);

  CShape::DeleteAll();
  CObArray arrBack;
  CObject* pC1 = nullptr;
  CObject* pC2 = nullptr;
  CObject* pLastBack = nullptr;
  Load(bytes, [&](CArchive& ar) {
    arrBack.Serialize(ar);
    ar >> pC1 >> pC2 >> pLastBack;
  });
  ASSERT_EQ(arrBack.GetSize(), 0x7FFF);
  // The same pointer, not an equal copy: the big object tag was resolved to the last element of
  // the array.
  EXPECT_EQ(pLastBack, arrBack[0x7FFE]);
  ASSERT_NE(pC1, nullptr);
  EXPECT_EQ(pC2->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
  EXPECT_NE(pC1, pC2);
}

TEST_F(ArchiveTest, DamagedArchivesThrowArchiveExceptions) {
  const Bytes shapeClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CShape")});
  // A complete empty shape: four bytes of x, a zero name length and two null links.
  const Bytes shapeData = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  };
  // Some causes are less than obvious. A class name cut short reports badClass, not endOfFile. A
  // link of 1 after x and the empty name hits the class entry, where an object is required. In the
  // last row the shape loads as entry 2, and 0x8002 then claims that entry is a class.
  const Case cases[] = {
      {"empty archive", {}, CArchiveException::endOfFile},
      {"object tag of no entry", {0x05, 0x00}, CArchiveException::badIndex},
      {"class tag of no entry", {0x01, 0x80}, CArchiveException::badIndex},
      {"big tag of no entry", {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}, CArchiveException::badIndex},
      {"unknown class name", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00}, Text("CFoo")}), CArchiveException::badClass},
      {"class name too long", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x50, 0x00}, Bytes(0x50, 'A')}),
       CArchiveException::badClass},
      {"class name cut short", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Text("CSh")}), CArchiveException::badClass},
      {"schema from another version", Concat({{0xFF, 0xFF, 0x09, 0x00, 0x06, 0x00}, Text("CShape")}),
       CArchiveException::badSchema},
      {"class that cannot be created", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x00}, Text("CNoCreate")}),
       CArchiveException::badClass},
      {"object truncated inside its data", Concat({shapeClass, {0x01, 0x00}}), CArchiveException::endOfFile},
      {"link naming the class entry", Concat({shapeClass, {0x00, 0x00, 0x00, 0x00, 0x00}, {0x01, 0x00}}),
       CArchiveException::badIndex},
      {"class tag naming an object entry", Concat({shapeClass, shapeData, {0x02, 0x80}}), CArchiveException::badIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArchiveFailure(c.bytes,
                             [](CArchive& ar) {
                               // The null argument accepts an object of whatever class. The second
                               // read is reached just by the last row, whose first object is
                               // sound; the other rows throw in the first call.
                               if (ar.ReadObject(nullptr) != nullptr) ar.ReadObject(nullptr);
                             }),
              c.cause);
  }
  // The huge length is 0x70000000 with one character behind it. After one wide marker a length
  // must follow, so a second marker is refused. The cut wide string promises two characters, four
  // bytes, and has three.
  const Case stringCases[] = {
      {"string shorter than its length", {0x05, 'a', 'b'}, CArchiveException::endOfFile},
      {"huge length, little data", {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x70, 'a'}, CArchiveException::endOfFile},
      {"wide marker twice", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, CArchiveException::badIndex},
      {"wide string cut short", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 'b'}, CArchiveException::endOfFile},
  };
  for (const Case& c : stringCases) {
    SCOPED_TRACE(c.what);
    CString str("kept");
    EXPECT_EQ(ArchiveFailure(c.bytes, [&](CArchive& ar) { ar >> str; }), c.cause);
    EXPECT_EQ(str, "kept") << "a failed read leaves the string alone";
  }
}

TEST_F(ArchiveTest, VersionableClassesReadOlderSchemas) {
  CVersioned current;
  current.m_nBase = 5;
  current.m_nExtra = 6;
  const Bytes stored = Store([&](CArchive& ar) { ar << &current; });
  EXPECT_EQ(Prefix(stored, 4), (Bytes{0xFF, 0xFF, 0x02, 0x00})) << "the stored schema has no version flag";

  // Built by hand, since the class now stores schema 2: new class tag, schema 1, name length 10,
  // the name, and m_nBase alone.
  const Bytes older = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Text("CVersioned"), {0x05, 0x00}});
  struct Case {
    Bytes bytes;
    UINT nSchema;
    WORD nExtra;
  };
  // The older object ends with m_nExtra at 0, the value the constructor gave it, because Serialize
  // did not touch it.
  const Case cases[] = {{stored, 2, 6}, {older, 1, 0}};
  for (const Case& c : cases) {
    CVersioned* pRead = nullptr;
    Load(c.bytes, [&](CArchive& ar) { ar >> pRead; });
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_nSchemaRead, c.nSchema);
    EXPECT_EQ(pRead->m_nBase, 5);
    EXPECT_EQ(pRead->m_nExtra, c.nExtra);
    // Not a CShape, so the cleanup in TearDown does not cover it.
    delete pRead;
  }
}

TEST_F(ArchiveTest, ReadingAnObjectOfTheWrongClassThrowsBadClass) {
  CShape shape;
  const Bytes bytes = Store([&](CArchive& ar) { ar << &shape << &shape; });
  // The argument names the class the caller insists on. The archive itself is sound, but a CShape
  // is not a CCircle.
  EXPECT_EQ(ArchiveFailure(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CCircle)); }),
            CArchiveException::badClass);
}

TEST_F(ArchiveTest, FailureInsideAnObjectFreesThatObject) {
  CShape shape;
  shape.m_strName = "abcdef";
  Bytes bytes = Store([&](CArchive& ar) { ar << &shape; });
  // The data is 15 bytes: x 4, name 1 + 6, links 2 + 2. Dropping six removes both links and "ef",
  // so the length still says 6 while four letters remain.
  bytes.resize(bytes.size() - 6);  // cut inside the name
  const int nBefore = CShape::LiveCount();
  EXPECT_EQ(ArchiveFailure(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
  // The caller gets no pointer when ReadObject throws, so the half-loaded object has to be deleted
  // on the way out; otherwise the count would be one higher.
  EXPECT_EQ(CShape::LiveCount(), nBefore);
}

TEST_F(ArchiveTest, WritingWhileLoadingAndReadingWhileStoringThrow) {
  CMemFile file;
  CArchive arStore(&file, CArchive::store);
  BYTE by = 0;
  try {
    arStore >> by;
    FAIL() << "read from a storing archive";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
    e->Delete();
  }
  // Disconnects the storing archive from the file without throwing, so the loading archive below
  // can take over the same file.
  arStore.Abort();
  CArchive arLoad(&file, CArchive::load);
  try {
    arLoad << by;
    FAIL() << "write to a loading archive";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
    e->Delete();
  }
}

TEST_F(ArchiveTest, CloseOfALoadingArchiveLeavesTheFileAfterWhatWasRead) {
  const Bytes bytes = Store([](CArchive& ar) { ar << static_cast<WORD>(1) << static_cast<WORD>(2); });
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    WORD w = 0;
    ar >> w;
    // The archive reads ahead into its buffer, and Close hands the unread part back by moving the
    // file position. One of the two words was taken, so the position is 2, not the end at 4.
    ar.Close();
  }
  EXPECT_EQ(file.GetPosition(), 2u);
}

TEST_F(ArchiveTest, CollectionsStoreACountAndTheirElements) {
  CStringArray arr;
  arr.Add("one");
  arr.Add("");
  CStringList list;
  list.AddTail("x");
  CMapStringToString map;
  map["k"] = "v";
  CWordArray words;
  words.Add(0x0102);
  const Bytes bytes = Store([&](CArchive& ar) {
    arr.Serialize(ar);
    list.Serialize(ar);
    map.Serialize(ar);
    words.Serialize(ar);
  });
  // Each collection starts with a count word: two strings ("one" and an empty one), one list
  // entry, one map pair stored as key then value, and one word in two bytes.
  const Bytes expected = {0x02, 0x00, 0x03, 'o', 'n', 'e', 0x00, 0x01, 0x00, 0x01, 'x',
                          0x01, 0x00, 0x01, 'k', 0x01, 'v', 0x01, 0x00, 0x02, 0x01};
  EXPECT_EQ(bytes, expected);

  CStringArray arrBack;
  // Loading has to replace old content. If it appended, the size below would be 3.
  arrBack.Add("stale");
  CStringList listBack;
  CMapStringToString mapBack;
  CWordArray wordsBack;
  Load(bytes, [&](CArchive& ar) {
    arrBack.Serialize(ar);
    listBack.Serialize(ar);
    mapBack.Serialize(ar);
    wordsBack.Serialize(ar);
  });
  ASSERT_EQ(arrBack.GetSize(), 2);
  EXPECT_EQ(arrBack[0], "one");
  EXPECT_EQ(arrBack[1], "");
  EXPECT_EQ(listBack.GetHead(), "x");
  CString strValue;
  EXPECT_TRUE(mapBack.Lookup("k", strValue));
  EXPECT_EQ(strValue, "v");
  EXPECT_EQ(wordsBack[0], 0x0102);
}

TEST_F(ArchiveTest, AHugeStoredCountWithoutElementsFailsWithoutAllocatingIt) {
  // The escaped count is 0x7FFFFFFF, followed by a single one-letter string. The load succeeds for
  // that element and meets the end of the data at the second.
  const Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 'a'};
  CStringArray arr;
  EXPECT_EQ(ArchiveFailure(bytes, [&](CArchive& ar) { arr.Serialize(ar); }), CArchiveException::endOfFile);
  EXPECT_EQ(arr.GetSize(), 1);  // the element that was there
}
}  // namespace
