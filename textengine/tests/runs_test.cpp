// Changing the runs of a range: a table of run lists before and after
// (inside one run, across runs, at run edges, reaching the text's end,
// joining neighbours that end up alike, empty ranges, an empty text), with
// every record's use count checked against the runs that hold it, and the
// uses a small-capitals style passes on to its companion.
#include <sstream>

#include "textengine/editing.h"
#include "textengine/formats.h"
#include "textengine/tests/EngineFixture.h"

using namespace testfix;

namespace {

class RunsTest : public EngineTest {
 protected:
  // A 20-character text and four styles: 0 (the first) and 1..3 told apart
  // by bold, italic and underline.
  MemRef Prepared() {
    MemRef d = NewDoc();
    Insert(d, 0, "0123456789abcdefghij");
    DocLock doc(d);
    EXPECT_EQ(RunFramed(&mg, [&] {
                for (int item = 0; item < 3; item++) {
                  StyleRecord s = GetStyleRecord(doc.get(), 0);
                  s.useCount = 0;
                  s.styleItems[item] = 1;
                  EXPECT_EQ(AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &s), item + 1);
                }
              }),
              0);
    return d;
  }
  // "0:0 5:1" -> the runs (the closing entry follows the last run).
  static void SetRuns(TextDocRecord* doc, const std::string& list) {
    std::istringstream in(list);
    std::vector<StyleRun> runs;
    std::string item;
    while (in >> item) {
      size_t colon = item.find(':');
      runs.push_back(StyleRun{std::stoi(item.substr(0, colon)), static_cast<uint16_t>(std::stoi(item.substr(colon + 1))), 0});
    }
    runs.push_back(StyleRun{doc->textLength + 2, runs.back().index, 0});
    SetMemRefSize(doc->styleRuns, static_cast<int32_t>(runs.size()));
    for (size_t i = 0; i < runs.size(); i++) SetMemRefElement(doc->styleRuns, static_cast<int32_t>(i), &runs[i]);
    RecountFormatUses(doc);
  }
  // The runs as "offset:index" without the closing entry, which must carry
  // the last run's index.
  static std::string Runs(TextDocRecord* doc) {
    std::string out;
    int32_t n = GetMemRefSize(doc->styleRuns);
    for (int32_t i = 0; i + 1 < n; i++) {
      StyleRun r;
      GetMemRefElement(doc->styleRuns, i, &r);
      out += (out.empty() ? "" : " ") + std::to_string(r.offset) + ":" + std::to_string(r.index);
    }
    StyleRun last, closing;
    GetMemRefElement(doc->styleRuns, n - 2, &last);
    GetMemRefElement(doc->styleRuns, n - 1, &closing);
    if (closing.index != last.index || closing.offset <= doc->textLength) out += " (closing entry out of step)";
    return out;
  }
  static std::vector<int32_t> Uses(TextDocRecord* doc) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < GetMemRefSize(doc->styles); i++) out.push_back(GetStyleRecord(doc, i).useCount);
    return out;
  }
  // The counts kept along the way must be what counting afresh gives.
  static void ExpectCountsAgree(TextDocRecord* doc) {
    std::vector<int32_t> kept = Uses(doc);
    RecountFormatUses(doc);
    EXPECT_EQ(kept, Uses(doc)) << "use counts kept along the way differ from the runs";
  }
};

TEST_F(RunsTest, ARangeTakesItsIndexAndTheFormatAfterItStays) {
  struct Case {
    const char* name;
    const char* before;
    int32_t start, end, index;
    const char* after;
    std::vector<int32_t> uses;  // styles 0..3, the closing entry counted
  };
  const Case cases[] = {
      {"inside one run", "0:0", 5, 8, 1, "0:0 5:1 8:0", {3, 1, 0, 0}},
      {"across runs", "0:0 5:1 12:2", 3, 14, 3, "0:0 3:3 14:2", {1, 0, 2, 1}},
      {"exactly one run", "0:0 5:1 10:0", 5, 10, 2, "0:0 5:2 10:0", {3, 0, 1, 0}},
      {"from a run's start into the next", "0:0 5:1 10:2", 5, 12, 3, "0:0 5:3 12:2", {1, 0, 2, 1}},
      {"from the text's start", "0:1 5:2", 0, 3, 3, "0:3 3:1 5:2", {0, 1, 2, 1}},
      {"to the text's end", "0:0 5:1", 8, 20, 2, "0:0 5:1 8:2", {1, 1, 2, 0}},
      {"the whole text", "0:0 5:1 10:2", 0, 20, 3, "0:3", {0, 0, 0, 2}},
      {"joins the runs around it", "0:0 5:1 10:0", 5, 10, 0, "0:0", {2, 0, 0, 0}},
      {"joins the run before", "0:1 5:0", 5, 8, 1, "0:1 8:0", {2, 1, 0, 0}},
      {"joins the run after", "0:0 8:1", 5, 8, 1, "0:0 5:1", {1, 2, 0, 0}},
      {"the index it has", "0:0 5:1", 6, 9, 1, "0:0 5:1", {1, 2, 0, 0}},
      {"an empty range", "0:0 5:1", 7, 7, 2, "0:0 5:1", {1, 2, 0, 0}},
      {"an empty range at the end", "0:0 5:1", 20, 20, 2, "0:0 5:1", {1, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemRef d = Prepared();
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
                SetRuns(doc.get(), c.before);
                FormatChange change{doc.get(), nullptr, nullptr, FORMAT_STYLES, 0, 0, 0};
                ChangeRunsInRange(doc->styleRuns, &change, [&](FormatChange*, int32_t) { return c.index; }, c.start, c.end);
              }),
              0);
    EXPECT_EQ(Runs(doc.get()), c.after);
    EXPECT_EQ(Uses(doc.get()), c.uses);
    ExpectCountsAgree(doc.get());
  }
}

TEST_F(RunsTest, TheCallbackIsAskedForEveryRunOfTheRange) {
  MemRef d = Prepared();
  DocLock doc(d);
  std::vector<int32_t> asked;
  ASSERT_EQ(RunFramed(&mg, [&] {
              SetRuns(doc.get(), "0:0 5:1 10:2");
              FormatChange change{doc.get(), nullptr, nullptr, FORMAT_STYLES, 0, 0, 0};
              ChangeRunsInRange(
                  doc->styleRuns, &change,
                  [&](FormatChange* fc, int32_t index) {
                    asked.push_back(index);
                    fc->changed++;
                    return index + 1;
                  },
                  3, 12);
              EXPECT_EQ(change.changed, 3);
            }),
            0);
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Runs(doc.get()), "0:0 3:1 5:2 10:3 12:2");
  ExpectCountsAgree(doc.get());
}

TEST_F(RunsTest, AnEmptyTextsOnlyRunIsChangedInPlace) {
  MemRef d = NewDoc();
  DocLock doc(d);
  int32_t index = 0;
  ASSERT_EQ(RunFramed(&mg, [&] {
              StyleRecord s = GetStyleRecord(doc.get(), 0);
              s.useCount = 0;
              s.styleItems[ITEM_BOLD] = 1;
              index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &s);
              FormatChange change{doc.get(), nullptr, nullptr, FORMAT_STYLES, 0, 0, 0};
              ChangeRunsInRange(doc->styleRuns, &change, [&](FormatChange*, int32_t) { return index; }, 0, 0);
            }),
            0);
  EXPECT_EQ(Runs(doc.get()), "0:" + std::to_string(index));
  EXPECT_EQ(GetStyleRecord(doc.get(), index).useCount, 2);
  EXPECT_EQ(GetStyleRecord(doc.get(), 0).useCount, 0);
}

// A small-capitals style holds one use of its reduced companion per use of
// its own, so the companion lives exactly as long as text shows the style.
TEST_F(RunsTest, ASmallCapitalsStyleCarriesItsCompanionsUses) {
  MemRef d = Prepared();
  DocLock doc(d);
  int32_t caps = 0, companion = 0;
  ASSERT_EQ(RunFramed(&mg, [&] {
              SetRuns(doc.get(), "0:0");
              StyleRecord s = GetStyleRecord(doc.get(), 0);
              s.useCount = 0;
              s.styleItems[ITEM_SMALL_CAPS] = -1;
              caps = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &s);
              companion = GetStyleRecord(doc.get(), caps).scaledStyleIndex;
              FormatChange change{doc.get(), nullptr, nullptr, FORMAT_STYLES, 0, 0, 0};
              ChangeRunsInRange(doc->styleRuns, &change, [&](FormatChange*, int32_t) { return caps; }, 2, 4);
              ChangeRunsInRange(doc->styleRuns, &change, [&](FormatChange*, int32_t) { return caps; }, 8, 9);
            }),
            0);
  ASSERT_GT(companion, 0);
  ASSERT_NE(companion, caps);
  EXPECT_EQ(GetStyleRecord(doc.get(), caps).useCount, 2);
  EXPECT_EQ(GetStyleRecord(doc.get(), companion).useCount, 2);
  ExpectCountsAgree(doc.get());
  ASSERT_EQ(RunFramed(&mg, [&] {
              FormatChange change{doc.get(), nullptr, nullptr, FORMAT_STYLES, 0, 0, 0};
              ChangeRunsInRange(doc->styleRuns, &change, [&](FormatChange*, int32_t) { return 0; }, 0, 20);
            }),
            0);
  EXPECT_EQ(GetStyleRecord(doc.get(), caps).useCount, 0);
  EXPECT_EQ(GetStyleRecord(doc.get(), companion).useCount, 0);
}

}  // namespace
