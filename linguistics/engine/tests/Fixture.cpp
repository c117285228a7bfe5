// Builds the tests' small data folder.
#include "linguistics/engine/tests/Fixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <unistd.h>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/EnglishPhonetics.h"

namespace fixture {

using namespace lingeng;

// Built on the first call and kept in a static, so the returned reference stays valid and each
// caller sees the same sorted list.
const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    // "Polish" and "polish" differ only in case, which gives the data a spelling to be stored
    // under more than one case class.
    std::vector<std::string> w = {
        // mixed case, abbreviations, final full stops, accented letters (Windows-1252)
        "Paris", "NATO", "McDonald", "U.S.A.", "e.g.", "i.e.", "Mr.", "etc.", "Dr.", "caf\xe9", "na\xefve",
        "Z\xfcrich", "r\xe9sum\xe9", "\xc9mile", "I", "Polish", "polish", "April", "Monday", "English", "TV",
        "OK", "DNA", "Smith", "London"};
    // The pieces are joined into one string by the compiler, so each piece but the last must end
    // in a space, or its last word would fuse with the next one.
    const char* plain =
        "the of and to in is was he for it with as his on be at by had not are but from or have an they which "
        "one you were her all she there would their we him been has when who will more no if out so said what up "
        "its about into than them can only other new some could time these two may then do first any my now "
        "such like our over man me even most made after also did many before must through back years where much "
        "your way well down should because each just those people how too little state good very make world "
        "still own see men work long get here between both life being under never day same another know while "
        "last might us great old year off come since against go came right used take three dog known house "
        "houses box boxes city cities knife knives glass glasses happy happily happiness run running ran break "
        "broke broken big bigger biggest fast faster fastest slow large small sad unhappy glad cheerful joyful "
        "quick rapid speedy huge little tiny woman women datum data cactus cacti hope hoped cry cried walk walking "
        "receive separate definite definitely accommodate necessary believe because friend their weird which "
        "whether beginning tomorrow rhythm calendar embarrass occurrence privilege beautiful different "
        "government environment restaurant knowledge february interesting business address achieve argument "
        "category committee conscience disappear existence grammar guarantee harass immediately independent "
        "library license maintenance millennium mischievous noticeable occasion possession publicly recommend "
        "referred relevant religious repetition schedule sincerely success surprise truly until weather "
        "written acceptable apparent basically calendar cemetery changeable colleague column conscious "
        "exhilarate foreign gauge height humorous ignorance intelligence jewelry judgment kernel leisure "
        "liaison lightning medieval memento neighbor occurred pastime perseverance playwright precede "
        "questionnaire receipt reference resistance sergeant siege supersede threshold twelfth tyranny "
        "vacuum vicious weird yacht";
    std::string word;
    for (const char* p = plain;; ++p) {
      // The terminating zero counts as a separator too, so the final word, "yacht", is stored
      // before the loop ends. The test for an empty word lets double spaces pass.
      if (*p == ' ' || *p == 0) {
        if (!word.empty()) w.push_back(word);
        word.clear();
        if (!*p) break;
      } else {
        word.push_back(*p);
      }
    }
    // Sorting has to come first because unique drops only neighbouring repeats. The text does
    // repeat words: "weird" and "calendar" each occur twice.
    std::sort(w.begin(), w.end());
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
  }();
  return words;
}

// Both character sets use one byte per character, so the result can be sized before the mapping.
std::string Engine(const std::string& ansi) {
  std::string out(ansi.size(), 0);
  MapToEngineCharset(out.data(), ansi.c_str(), int(ansi.size()));
  return out;
}

namespace {
// The calls below give either a text of forms with kind -1, or a kind of 0 or 1 without a text, or
// neither.
writers::DefinitionEntry Def(const std::string& head, int pos, const std::string& definition, int formsKind = -1,
                             const std::string& forms = "") {
  writers::DefinitionEntry e;
  e.head = head;
  e.partOfSpeech = pos;
  e.definition = definition;
  e.formsKind = formsKind;
  e.forms = forms;
  return e;
}

// Fills only lists 0 and 4, for synonyms and antonyms; the lists between them stay empty.
writers::ThesaurusMeaning Meaning(int pos, const std::string& definition, std::vector<std::string> synonyms,
                                  std::vector<std::string> antonyms = {}) {
  writers::ThesaurusMeaning m;
  m.partOfSpeech = pos;
  m.definition = definition;
  m.lists[0] = synonyms;
  m.lists[4] = antonyms;
  return m;
}

// Writes the definitions file and the thesaurus file. Definitions go out as typed, while thesaurus
// words are first normalised here.
void WriteLexicalFiles(const std::string& folder) {
  std::string error;
  // The groups cover several senses under one part-of-speech code (happy), different codes in one
  // group (break, run), heads that differ only in case (run, Run) and one head spread over two
  // groups (light).
  std::vector<writers::DefinitionGroup> groups = {
      {{Def("happy", 3, "enjoying or showing or marked by joy or pleasure", -1, "happier, happiest"),
        Def("happy", 3, "marked by good fortune")}},
      {{Def("break", 1, "some abrupt occurrence that interrupts an ongoing activity", 0),
        Def("break", 2, "become separated into pieces or fragments", -1, "broke, broken"),
        Def("break", 2, "destroy the integrity of; usually by force; cause to separate into pieces or "
                        "fragments, which is a long definition that has to wrap over several lines")}},
      {{Def("walking", 1, "the act of traveling by foot")}},
      {{Def("build", 2, "make by combining materials and parts", 1)}},
      {{Def("run", 1, "a score in baseball made by a runner touching all four bases safely", 0),
        Def("run", 2, "move fast by using one's feet", -1, "ran, running")}},
      {{Def("Run", 1, "a river in a story")}},
      // Several senses; definitions that wrap, followed by more of the same sense and part of speech.
      {{Def("light", 1, "electromagnetic radiation that can produce a visual sensation", 0),
        Def("light", 1, "a source of illumination"), Def("light", 1, "a particular perspective"),
        Def("light", 3, "of comparatively little physical weight", -1, "lighter, lightest")}},
      {{Def("light", 2, "make lighter or brighter, as by shining a lamp into a dark corner", -1, "lit"),
        Def("light", 2, "begin to smoke"), Def("light", 2, "alight")}},
  };
  std::vector<std::string> keys;
  // A group's key comes from its first entry, so all entries of a group must share one head. Keys
  // and groups correspond by position; the two groups for "light" give the same key.
  for (auto& g : groups) keys.push_back(writers::DefinitionKey(g.entries[0].head));
  writers::WriteDefinitionFile(folder + "USA90.DCT", groups, keys, {}, &error);

  std::vector<writers::ThesaurusHead> heads;
  // Collects heads as plain typed words; the class and the normalised spelling are filled in for
  // all of them further down.
  auto head = [&](const std::string& w, std::vector<writers::ThesaurusMeaning> meanings,
                  std::vector<std::pair<std::string, int>> forms = {}) {
    writers::ThesaurusHead h;
    h.word = w;
    h.meanings = meanings;
    h.forms = forms;
    heads.push_back(h);
  };
  // "glad" stands under both the first and the third meaning, so one head offers the same synonym
  // twice.
  head("happy", {Meaning(0, "enjoying or showing joy", {"glad", "cheerful", "joyful"}, {"sad", "unhappy"}),
                 Meaning(0, "marked by good fortune", {"fortunate", "lucky"}, {"unfortunate"}),
                 Meaning(0, "eagerly disposed to act", {"glad", "willing"}, {"unwilling"})});
  head("big", {Meaning(0, "above average in size", {"large", "huge"}, {"small", "little"})});
  head("fast", {Meaning(0, "acting or moving quickly", {"quick", "rapid", "speedy"}, {"slow"}),
                Meaning(10, "abstain from eating", {"starve"})});
  // "box" is a synonym here and also a head with a meaning of its own, unlike the other synonyms,
  // which get empty heads below.
  head("house", {Meaning(5, "a dwelling", {"home", "dwelling", "box"}), Meaning(10, "provide housing for", {"shelter"})});
  head("box", {Meaning(5, "a container", {"case", "crate"})});
  head("city", {Meaning(5, "a large town", {"town", "metropolis"})});
  head("knife", {Meaning(5, "a cutting tool", {"blade"})});
  head("glass", {Meaning(5, "a container for drinking", {"tumbler"})});
  head("run", {Meaning(10, "move fast on foot", {"sprint", "race"})});
  head("hope", {Meaning(10, "expect and wish", {"wish", "trust"})});
  head("cry", {Meaning(10, "shed tears", {"weep", "sob"})});
  head("woman", {Meaning(5, "an adult female person", {"lady"})});
  head("datum", {Meaning(5, "an item of information", {"fact"})});
  head("cactus", {Meaning(5, "a desert plant", {"succulent"})});
  head("be", {Meaning(10, "have the quality of being", {"exist"})});
  head("Paris", {Meaning(5, "the capital of France", {"capital"})});
  // Gives each synonym and antonym used above, except "box", a head without meanings, and adds
  // inflected forms such as "houses" and "wept". A new synonym above should be added here as well,
  // to keep the two in step.
  for (const char* w : {"glad", "cheerful", "joyful", "sad", "unhappy", "fortunate", "lucky", "unfortunate",
                        "willing", "unwilling", "large", "huge", "small", "little", "quick", "rapid", "speedy",
                        "slow", "starve", "home", "dwelling", "shelter", "case", "crate", "town", "metropolis",
                        "blade", "tumbler", "sprint", "race", "wish", "trust", "weep", "sob", "lady", "fact",
                        "succulent", "exist", "capital", "houses", "homes", "dwellings", "boxes", "cases",
                        "crates", "cities", "towns", "knives", "blades", "glasses", "tumblers", "running",
                        "sprinting", "racing", "hoped", "wished", "trusted", "cried", "wept", "sobbed", "women",
                        "ladies", "data", "facts", "cacti", "succulents", "happily", "gladly", "bigger",
                        "biggest", "larger", "largest", "faster", "fastest", "quicker", "quickest", "are", "am"})
    head(w, {});
  for (auto& h : heads) h.word = Engine(h.word);
  // Heads and list words go through the same normalisation, so a synonym is spelled exactly like
  // the head it refers to.
  for (auto& h : heads) {
    char normalized[2 * MAX_NORMAL_CHARS + 2];
    // The return value is the case class, which the normalised spelling does not replace, so it is
    // kept beside the word.
    h.category = NormalizeWord(h.word.c_str(), normalized, MAX_VERIFY_CHARS);
    h.word = normalized;
    for (auto& m : h.meanings)
      for (auto& list : m.lists)
        for (auto& w : list) {
          // These words skip the Engine mapping that the heads get. That works while they are
          // plain ASCII, which is the same in both sets; an accented synonym would have to be
          // mapped first.
          NormalizeWord(w.c_str(), normalized, MAX_VERIFY_CHARS);
          w = normalized;
        }
  }
  // Added after the loop above, so these must be written in normalised form with their class given
  // by hand. Each has no meanings and refers to a base word instead: women to woman, ran to run,
  // wept to weep.
  heads.push_back({"women", 1, {}, {{"woman", 7}}});
  heads.push_back({"ran", 1, {}, {{"run", 3}}});
  heads.push_back({"wept", 1, {}, {{"weep", 1}}});
  writers::WriteThesaurusFile(folder + "USA91.THS", 1, heads, &error);
}
}  // namespace

namespace {
// The folders made by this process, removed when it ends (a normal exit:
// the tests' own, and the fuzz targets' at the end of every run).
class ScratchFolders {
 public:
  ~ScratchFolders() {
    for (const std::string& folder : folders_) {
      // The error_code form does not report file system errors by exception, which matters in a
      // destructor. A folder added twice is no problem either: removing a missing path is not an
      // error.
      std::error_code error;
      std::filesystem::remove_all(folder, error);
    }
  }
  void Add(const std::string& folder) { folders_.push_back(folder); }

 private:
  std::vector<std::string> folders_;
};
ScratchFolders g_scratch;
}  // namespace

// Normalises the words, completes the phonetic spec from their letters, then codes, sorts and
// writes them. The steps build on each other and share the engine's global state, so their order
// matters.
std::string MakeDataFolder(const std::string& name, bool lexicalFiles) {
  InitLinguisticEngine();
  // The process number keeps test programs that run side by side apart. Within one process, two
  // calls with the same name share a folder and write the same files again.
  std::string folder = std::filesystem::temp_directory_path().string() + "/kestrane-ling-" + name + "-" +
                       std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(folder);
  g_scratch.Add(folder);
  writers::PhoneticSpec spec = english::BaseSpec();
  std::string error;
  writers::UsePhoneticEnvironment(spec, &error);
  // Maps each normalised spelling to its set of case classes, so words that normalise alike become
  // one entry. The map's fixed order also makes the choice of common words below repeatable.
  std::map<std::string, std::set<int>> entries;
  for (const std::string& w : Words()) {
    char normalized[2 * MAX_NORMAL_CHARS + 2];
    // The word is mapped to the engine's set before it is normalised, because the engine's tables
    // are indexed by its own codes. Words without a positive class are left out.
    int cls = NormalizeWord(Engine(w).c_str(), normalized, MAX_VERIFY_CHARS);
    if (cls > 0) entries[normalized].insert(cls);
  }
  std::vector<std::string> letters;
  // Takes the part before '\b'. Without one, find returns npos and substr yields the whole word.
  for (auto& e : entries) letters.push_back(e.first.substr(0, e.first.find('\b')));
  // The spec is completed here, before the words are coded and before it is written to
  // engphon.env.
  english::FinishSpec(&spec, letters, 40, &error);
  std::vector<writers::BlockWord> words;
  for (auto& e : entries) {
    writers::BlockWord bw;
    writers::CodeWord(e.first, false, &bw.codes);
    // The set hands over its classes in ascending order and without repeats.
    bw.categories.assign(e.second.begin(), e.second.end());
    words.push_back(bw);
  }
  // Sorted by code and not by spelling: PhoneticCandidates stops at the first word with another
  // two-code prefix, so words with equal prefixes must be neighbours.
  std::sort(words.begin(), words.end(), [](const writers::BlockWord& a, const writers::BlockWord& b) {
    return CompareCodes(a.codes.data(), int(a.codes.size()), b.codes.data(), int(b.codes.size())) < 0;
  });
  writers::BlockLayout layout;
  writers::LayoutBlockFile(words, &layout, &error);
  writers::WriteBlockFile(folder + "USA19.LEX", 1, 0, layout, {}, &error);
  writers::WritePhoneticEnvironment(folder + "engphon.env", spec, &error);
  writers::WriteEnvironmentFile(folder + "eng.env", 1, &error);
  // The common words: every fifth word, so that both sources are exercised,
  // and the commonest function words, as in the program's own data.
  const std::set<std::string> functionWords = {"the", "and", "of", "to", "in", "is", "it", "that"};
  std::vector<writers::ListWord> common;
  int i = 0;
  // The counter is in the first operand, so it advances for every entry, and entries 0, 5, 10 and
  // so on qualify. Words with a '\b' part or too many letters are left out even then, and a word
  // with several classes keeps only its lowest.
  for (auto& e : entries)
    if ((i++ % 5 == 0 || functionWords.count(e.first)) && e.first.size() <= CLX_MAX_LETTERS &&
        e.first.find('\b') == std::string::npos)
      common.push_back({e.first, *e.second.begin()});
  writers::WriteWordListFile(folder + "eng32.clx", 1, common, &error);
  // Uses the normalisation only, but has to run before the environment is reset below.
  if (lexicalFiles) WriteLexicalFiles(folder);
  // Leave the engine as a program finds it: nothing current.
  g_env = LanguageEnvironment();
  g_currentLanguage = 0;
  return folder;
}

}  // namespace fixture
