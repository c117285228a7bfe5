// The sample bibliography (see SampleBibliography.h). The sources are ours:
// invented titles and names.
#include "bibliography/windows/SampleBibliography.h"

#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "objectstore/DbStore.h"

namespace {
// Builds a small store of made-up sources and commits it to a given path. WriteSampleBibliography
// opens the store, assembles the records from local strings, name lists and page ranges, and
// passes each to Add, which puts it in the store and then releases the caller's reference; the
// pointer must not be used after that. One Commit at the end covers all the records, and its
// outcome becomes the return value.
void Add(CDbStore& store, DBibWorkCited* r) {
  store.AddObject(r);
  r->Release();
}
}  // namespace

bool WriteSampleBibliography(const char* path, bool bSoftwareFirst) {
  CDbStore store;
  if (!store.SetPathName(path)) return false;
  store.Create();
  store.Open(0xC0000000u);
  // Open's result is read through IsOpen; on failure the function leaves before any record exists.
  if (!store.IsOpen()) return false;
  CHeapString t1("Gardens of the Northern Coast"), y1("1996"), t2("Tides and the Moon"), j2("Coastal Science Review"),
      y2("1994"), v2("12"), t3("Harbor Town Welcomes Tall Ships"), n3("The Harbor Courier"), y3("1998"),
      t4("Winter Birds"), y4("1991"), t5("Reading the Weather"), y5("1997");
  BibNameList a1;
  a1.Add(BibNamePair("Marsh", "Elena"));
  CBibAuthorRoleField author(BIB_ROLE_AUTHOR);
  BibPublisherPlace p1("Lantern Press", "Portland");
  if (bSoftwareFirst) {
    // Sorts first in both styles: no names, a title starting with a blank.
    CHeapString ts("  Almanac Helper"), ys("1990");
    Add(store, new DBibSoftware(&ts, nullptr, nullptr, &ys));
  }
  // Constructor arguments go by position, and null stands for a detail this source lacks; moving
  // one would fill a different field.
  Add(store, new DBibBook(&t1, &a1, &author, &y1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &p1));
  BibNameList a2;
  a2.Add(BibNamePair("Okafor", "Daniel"));
  a2.Add(BibNamePair("Lind", "Maja"));
  BibPageRange pages2("45", "61", 1);
  Add(store, new DBibJournal(&t2, &a2, &y2, nullptr, nullptr, nullptr, nullptr, nullptr, &v2, &pages2, &j2));
  BibNameList a3;
  a3.Add(BibNamePair("Quill", "Rosa"));
  BibDayMonth d3(14, 6);
  BibPageRange pages3("3", "", "B", 1);
  Add(store, new DBibNewspaper(&t3, &a3, &y3, &d3, nullptr, nullptr, nullptr, nullptr, nullptr, &pages3, &n3));
  BibPublisherPlace p4("Fieldnote Records", "Duluth");
  BibNameList a4;
  a4.Add(BibNamePair("Brook", "Tomas"));
  Add(store, new DBibAudioRecording(&t4, &a4, nullptr, &y4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &p4));
  CHeapString other("Personal interview with the harbor master, 12 May 1998.");
  Add(store, new DBibOther(&other));
  BibNameList a5;
  a5.Add(BibNamePair("Vance", "Iris"));
  CHeapString src5("Weather Notebook Online"), url5("http://weather.example/reading");
  Add(store, new DBibOnlineSource(&t5, &a5, &y5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &src5, nullptr,
                                  &url5));
  store.Commit(1);
  // Both tests are made before Close: the status must be good and no change may remain
  // uncommitted.
  const bool ok = store.GetStatus() == DB_STATUS_OK && !store.IsModified();
  store.Close(0);
  return ok;
}
