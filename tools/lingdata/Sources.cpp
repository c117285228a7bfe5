// Reading the word list and WordNet.
#include "tools/lingdata/Sources.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "linguistics/engine/LinguisticEngine.h"

namespace lingdata {

// Decodes UTF-8 to code points, reduces each to one byte and passes the result through
// MapToEngineCharset. A character with no byte fails the whole string and leaves `out` untouched,
// so callers can skip it or keep the raw text.
bool Utf8ToEngine(const std::string& in, std::string* out) {
  std::string ansi;
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    unsigned cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xe0) == 0xc0) { cp = c & 0x1f; extra = 1; }
    else if ((c & 0xf0) == 0xe0) { cp = c & 0x0f; extra = 2; }
    else if ((c & 0xf8) == 0xf0) { cp = c & 0x07; extra = 3; }
    else return false;
    // A sequence needs its last continuation byte inside the string: a two-byte lead at index 4 of
    // five bytes gives 4 + 1 >= 5 and fails. Plain ASCII passes.
    if (i + size_t(extra) >= in.size() + (extra ? 0 : 1)) return false;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + size_t(k)]) & 0x3f);
    i += size_t(extra) + 1;
    unsigned code = 0;
    // 0x80 to 0x9f are left out because Windows-1252 puts other characters there, mapped one by
    // one below: bytes C5 93 decode to 0x153 and become 0x9c.
    if (cp < 0x80 || (cp >= 0xa0 && cp <= 0xff)) code = cp;
    else if (cp == 0x152) code = 0x8c;
    else if (cp == 0x153) code = 0x9c;
    else if (cp == 0x160) code = 0x8a;
    else if (cp == 0x161) code = 0x9a;
    else if (cp == 0x17d) code = 0x8e;
    else if (cp == 0x17e) code = 0x9e;
    else if (cp == 0x178) code = 0x9f;
    else if (cp == 0x2019) code = '\'';
    else return false;
    if (code == 0) return false;
    ansi.push_back(char(code));
  }
  out->assign(ansi.size(), 0);
  MapToEngineCharset(out->data(), ansi.c_str(), int(ansi.size()));
  return true;
}

// Appends to `words`. Only a file that cannot be opened fails; a line that cannot be converted is
// skipped.
bool ReadWordList(const std::string& path, std::vector<std::string>* words) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line, word;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || !Utf8ToEngine(line, &word)) continue;
    words->push_back(word);
  }
  return true;
}

// Satellite adjectives ('s') are stored in the adjective file, so they are looked up under 'a'.
// Null when no synset has that offset.
const Synset* WordNet::Find(char pos, long offset) const {
  char file = pos == 's' ? 'a' : pos;
  auto it = byOffset.find({file, offset});
  return it == byOffset.end() ? nullptr : &synsets[it->second];
}

namespace {
bool ReadData(const std::string& path, char file, WordNet* wn) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // The licence text heading WordNet's files is indented; data lines start with an offset.
    if (line.empty() || line[0] == ' ') continue;
    size_t bar = line.find(" | ");
    std::string head = line.substr(0, bar);
    std::istringstream s(head);
    Synset syn;
    std::string lexFile, type, count;
    s >> syn.offset >> lexFile >> type >> count;
    // Keeps the type from the line, so a satellite stays 's' here although byOffset files it under
    // 'a'.
    syn.pos = type.empty() ? file : type[0];
    // The word count is hexadecimal ("0a" is ten), while the pointer count below is decimal.
    int wordCount = int(std::strtol(count.c_str(), nullptr, 16));
    for (int i = 0; i < wordCount; ++i) {
      std::string w, lexId;
      s >> w >> lexId;
      // Cuts the syntactic marker off an adjective: "afraid(p)" becomes "afraid".
      size_t paren = w.find('(');
      if (paren != std::string::npos) w.erase(paren);
      for (char& c : w)
        if (c == '_') c = ' ';
      std::string e;
      // An unconvertible word stays as raw bytes rather than being dropped, since pointers name
      // words by position.
      if (!Utf8ToEngine(w, &e)) e = w;
      syn.words.push_back(e);
    }
    int pointerCount = 0;
    s >> pointerCount;
    for (int i = 0; i < pointerCount; ++i) {
      Pointer p;
      std::string pos, st;
      s >> p.symbol >> p.target >> pos >> st;
      p.pos = pos.empty() ? 'n' : pos[0];
      // Two hex digits each for source and target word: "0102" gives source 1 and dest 2; zeros
      // mean the whole synset.
      unsigned v = unsigned(std::strtoul(st.c_str(), nullptr, 16));
      p.source = int(v >> 8);
      p.dest = int(v & 0xff);
      syn.pointers.push_back(p);
    }
    if (bar != std::string::npos) {
      std::string g = line.substr(bar + 3);
      while (!g.empty() && g.back() == ' ') g.pop_back();
      if (!Utf8ToEngine(g, &syn.gloss)) syn.gloss = g;
    }
    // Must precede the push_back: the size now is the index the new synset will get.
    wn->byOffset[{file, syn.offset}] = wn->synsets.size();
    wn->synsets.push_back(std::move(syn));
  }
  return true;
}
}  // namespace

// A missing data file fails and leaves what was already read in `wn`; a missing .exc file just
// adds no exceptions.
bool ReadWordNet(const std::string& folder, WordNet* wn) {
  wn->folder = folder;
  const char* names[4] = {"noun", "verb", "adj", "adv"};
  const char files[4] = {'n', 'v', 'a', 'r'};
  for (int i = 0; i < 4; ++i) {
    if (!ReadData(folder + "/data." + names[i], files[i], wn)) return false;
    std::ifstream in(folder + "/" + names[i] + ".exc");
    std::string form, base;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      s >> form >> base;
      if (form.empty() || base.empty()) continue;
      for (char& c : form)
        if (c == '_') c = ' ';
      for (char& c : base)
        if (c == '_') c = ' ';
      wn->exceptions[i].push_back({form, base});
    }
  }
  return true;
}

// The four files share one map, so a lemma that is both noun and verb gets one entry with separate
// offset lists. Keys stay in UTF-8, with spaces for underscores.
bool ReadWordNetIndex(const std::string& folder, std::map<std::string, IndexLemma>* lemmas) {
  const char* names[4] = {"noun", "verb", "adj", "adv"};
  for (int p = 0; p < 4; ++p) {
    std::ifstream in(folder + "/index." + names[p]);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == ' ') continue;
      std::istringstream s(line);
      std::string lemma, pos;
      int synsets = 0, pointers = 0;
      s >> lemma >> pos >> synsets >> pointers;
      // The pointer symbols are read only to reach the fields after them.
      for (int i = 0; i < pointers; ++i) {
        std::string sym;
        s >> sym;
      }
      int senseCount, tagged;
      s >> senseCount >> tagged;
      for (char& c : lemma)
        if (c == '_') c = ' ';
      IndexLemma& l = (*lemmas)[lemma];
      l.lemma = lemma;
      for (int i = 0; i < synsets; ++i) {
        long off;
        s >> off;
        // File order is kept, as it is WordNet's sense order.
        l.offsets[p].push_back(off);
      }
    }
  }
  return true;
}

std::string GlossDefinition(const std::string& gloss) {
  // Usage examples start at the first `; "`, so `a large cat; "he saw it"` yields `a large cat`. A
  // gloss that opens with a quote yields an empty string.
  size_t quote = gloss.find("; \"");
  std::string d = quote == std::string::npos ? gloss : gloss.substr(0, quote);
  if (!d.empty() && d[0] == '"') d.clear();
  while (!d.empty() && (d.back() == ' ' || d.back() == ';')) d.pop_back();
  return d;
}

std::vector<std::string> TextWords(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  // "e.g." has its first stop at 1, before the last index 3, and keeps its final stop; "end." has
  // it at 3 and loses it.
  auto flush = [&] {
    // A final full stop stays only on dotted abbreviations ("e.g.").
    bool dotted = w.size() > 2 && w.find('.') < w.size() - 1;
    while (!w.empty() && (w.back() == '\'' || w.back() == '-' || (w.back() == '.' && !dotted))) w.pop_back();
    while (!w.empty() && (w[0] == '\'' || w[0] == '-' || w[0] == '.')) w.erase(0, 1);
    if (!w.empty()) words.push_back(w);
    w.clear();
  };
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 128;
    // Joining marks count only once a word has begun, so "don't" stays whole but "'tis" gives
    // "tis". Digits split words.
    if (letter || ((c == '\'' || c == '-' || c == '.') && !w.empty())) w.push_back(ch);
    else flush();
  }
  // The last word may have no separator after it.
  flush();
  return words;
}

}  // namespace lingdata
