// Test support for the bibliography records (see BibTestSupport.h).
#include "bibliography/records/tests/BibTestSupport.h"

#include <cstdio>
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"

// Gives each test a freshly started kit over an in-memory file system, and turns literals into
// field values and results into comparable strings. The file system is set before the kit starts
// and taken away after it shuts down.
void BibKitTest::SetUp() {
  DbSetFileSystem(&fs);
  DbKitStartup(0);
  g_dbMemoryBudget = int64_t(1) << 40;
  RegisterBibliographyClasses();
}

void BibKitTest::TearDown() {
  // Cleared first, so no index node can look up records through a store that is gone.
  g_currentStore = nullptr;
  DbKitShutdown();
  DbSetFileSystem(nullptr);
}

const CBibText* S(const char* text) {
  // A deque does not move its elements when it grows at the end, so pointers handed out earlier
  // stay valid.
  static std::deque<CBibText> arena;
  arena.emplace_back(text);
  return &arena.back();
}

BibNameList Names(std::initializer_list<NameRow> rows) {
  BibNameList list;
  for (const NameRow& r : rows) list.Add(BibNamePair(r.last, r.first));
  return list;
}

BibContributorList Contributors(std::initializer_list<ContributorRow> rows) {
  BibContributorList list;
  for (const ContributorRow& r : rows) list.Add(BibContributor(BibNamePair(r.last, r.first), CBibRole(r.role)));
  return list;
}

std::string Mla(DBibWorkCited* r) {
  CBibText out;
  r->FormatMLA(out);
  return out.Str();
}

std::string Apa(DBibWorkCited* r) {
  CBibText out;
  r->FormatAPA(out);
  return out.Str();
}

std::string Strip(const std::string& rich) {
  CBibText t(rich);
  t.StripRtf();
  return t.Str();
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Bytes 0A and FF give "0A FF"; blank, two digits and terminator just fill buf.
    snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    s += buf;
  }
  return s;
}
