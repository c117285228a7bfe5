// The MCI command-string parser (mci_parse.h).
#include "platform/win32/media/mci_parse.h"

#include <cstdint>

#include "platform/win32/user/window.h"

namespace mci {

namespace {

// Command strings longer than this are refused (the original platform's
// parameter blocks were far smaller); it bounds the work on bad input.
constexpr size_t kMaxCommandLength = 4096;

// Folds only the 26 ASCII capitals. Other bytes, including those above 0x7F, pass through
// unchanged, so matching does not depend on a locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Refuses an empty word, a sign or any other non-digit. The limit of ten characters is the length
// of 4294967295 and keeps v within 64 bits while it grows; leading zeros count towards it. `out`
// is written only on success.
bool ReadNumber(const std::string& word, DWORD* out) {
  if (word.empty() || word.size() > 10) return false;
  uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  // Ten digits can still exceed 32 bits: 4294967295 passes and 4294967296 is refused.
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// A signed number, for the rectangles of "put".
bool ReadSigned(const std::string& word, LONG* out) {
  // The minus is cut off and the rest read as a plain number, so "-" alone (an empty rest) and
  // "--5" both fail.
  if (!word.empty() && word[0] == '-') {
    DWORD v = 0;
    // The negative side reaches one further than the positive: -2147483648 is accepted. Its
    // magnitude does not fit a LONG, so the negation is done in 64 bits.
    if (!ReadNumber(word.substr(1), &v) || v > 0x80000000u) return false;
    *out = static_cast<LONG>(-static_cast<int64_t>(v));
    return true;
  }
  DWORD v = 0;
  if (!ReadNumber(word, &v) || v > 0x7FFFFFFFu) return false;
  *out = static_cast<LONG>(v);
  return true;
}

// Walks the words after the device.
class Words {
 public:
  // Starts at index 2, past the verb and the device. Only a reference to the vector is kept, so
  // the vector must outlive the walker and stay unchanged.
  explicit Words(const std::vector<std::string>& w) : w_(w), i_(2) {}
  bool done() const { return i_ >= w_.size(); }
  // Takes the next word when it is `keyword`.
  bool take(std::string_view keyword) {
    // A failed match consumes nothing, which lets callers try one keyword after another on the
    // same word. A word once taken cannot be put back.
    if (done() || !Same(w_[i_], keyword)) return false;
    ++i_;
    return true;
  }
  // Takes any word as it is, even one that is also a keyword: in "open a.wav alias notify" the
  // alias becomes "notify" and no notification is requested.
  bool next(std::string* out) {
    if (done()) return false;
    *out = w_[i_++];
    return true;
  }

 private:
  const std::vector<std::string>& w_;
  size_t i_;
};

MCIERROR Number(Words& w, DWORD* out) {
  std::string word;
  if (!w.next(&word)) return MCIERR_MISSING_PARAMETER;
  return ReadNumber(word, out) ? 0 : MCIERR_BAD_INTEGER;
}

// -1 means not given yet, so naming the same switch twice is an error even with equal values: "set
// m audio on audio on" fails at the second "audio".
MCIERROR OnOff(Words& w, int* out) {
  if (*out != -1) return MCIERR_DUPLICATE_FLAGS;
  if (w.take("on")) *out = 1;
  else if (w.take("off")) *out = 0;
  else return w.done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_CONSTANT;
  return 0;
}

// Reads x, y, width and height in that order. hasRect is set only after all four were read; the
// sign of width and height is not checked here.
MCIERROR Rect(Words& w, Request* r) {
  for (LONG& v : r->rect) {
    std::string word;
    if (!w.next(&word)) return MCIERR_MISSING_PARAMETER;
    if (!ReadSigned(word, &v)) return MCIERR_BAD_INTEGER;
  }
  r->hasRect = true;
  return 0;
}

// A word that is no style name must be a decimal number, taken as the raw style bits. A repeated
// "style" replaces the earlier one.
MCIERROR Style(Words& w, Request* r) {
  std::string word;
  if (!w.next(&word)) return MCIERR_MISSING_PARAMETER;
  if (Same(word, "child")) r->style = WS_CHILD;
  else if (Same(word, "popup")) r->style = WS_POPUP;
  else if (Same(word, "overlapped")) r->style = WS_OVERLAPPEDWINDOW;
  else if (!ReadNumber(word, &r->style)) return MCIERR_BAD_CONSTANT;
  r->hasStyle = true;
  return 0;
}

MCIERROR WindowState(Words& w, Request* r) {
  static const struct {
    const char* word;
    int command;
  } kStates[] = {{"show", SW_SHOW},         {"hide", SW_HIDE},         {"minimize", SW_MINIMIZE},
                 {"maximize", SW_MAXIMIZE}, {"restore", SW_RESTORE},   {"minimized", SW_SHOWMINIMIZED},
                 {"maximized", SW_SHOWMAXIMIZED}, {"normal", SW_SHOWNORMAL}, {"no action", SW_SHOWNA}};
  for (const auto& s : kStates) {
    std::string_view word(s.word);
    // This state is the only one made of two words, so it needs its own branch. After "no" is
    // taken nothing else can match, hence the error at once if "action" does not follow.
    if (word == "no action") {
      if (w.take("no")) {
        if (!w.take("action")) return MCIERR_BAD_CONSTANT;
        r->showCommand = s.command;
        r->hasState = true;
        return 0;
      }
      // Skips the single-word comparison below, which would otherwise accept a quoted "no action"
      // as one word.
      continue;
    }
    if (w.take(word)) {
      r->showCommand = s.command;
      r->hasState = true;
      return 0;
    }
  }
  return w.done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_CONSTANT;
}

// One option of the verb at the walker's position; MCIERR_UNRECOGNIZED_KEYWORD
// when the word is none of them.
MCIERROR Option(Words& w, Request* r) {
  // Tried before the verb's own options, so "notify" and "wait" are accepted with every verb and
  // at any place where an option may start.
  if (w.take("notify")) {
    if (r->notify) return MCIERR_DUPLICATE_FLAGS;
    r->notify = true;
    return 0;
  }
  if (w.take("wait")) {
    if (r->wait) return MCIERR_DUPLICATE_FLAGS;
    r->wait = true;
    return 0;
  }
  switch (r->verb) {
    case Verb::Open:
      if (w.take("type")) return w.next(&r->type) ? 0 : MCIERR_MISSING_STRING_ARGUMENT;
      if (w.take("alias")) return w.next(&r->alias) ? 0 : MCIERR_MISSING_STRING_ARGUMENT;
      if (w.take("parent")) {
        r->hasParent = true;
        return Number(w, &r->parent);
      }
      if (w.take("style")) return Style(w, r);
      if (w.take("shareable")) {
        r->shareable = true;
        return 0;
      }
      break;
    case Verb::Cue:
      // "cue d output [to start]", "cue d input": accepted, nothing to hold.
      if (w.take("output") || w.take("input")) return 0;
      if (w.take("to")) {
        if (w.take("start") || w.take("end")) return 0;
        // The number must still be valid, but its value is dropped.
        DWORD ignored = 0;
        return Number(w, &ignored);
      }
      break;
    case Verb::Realize:
      if (w.take("background")) {
        r->background = true;
        return 0;
      }
      if (w.take("normal")) return 0;
      break;
    case Verb::Play:
      if (w.take("from")) {
        if (r->hasFrom) return MCIERR_DUPLICATE_FLAGS;
        r->hasFrom = true;
        return Number(w, &r->from);
      }
      if (w.take("to")) {
        if (r->hasTo) return MCIERR_DUPLICATE_FLAGS;
        r->hasTo = true;
        return Number(w, &r->to);
      }
      // Accepted without leaving a trace in the Request.
      if (w.take("window") || w.take("fullscreen")) return 0;
      break;
    case Verb::Seek:
      if (w.take("to")) {
        // The three targets exclude one another: "seek m to 100 to end" is refused at the second
        // "to".
        if (r->hasTo || r->toStart || r->toEnd) return MCIERR_DUPLICATE_FLAGS;
        if (w.take("start")) r->toStart = true;
        else if (w.take("end")) r->toEnd = true;
        else {
          r->hasTo = true;
          return Number(w, &r->to);
        }
        return 0;
      }
      break;
    case Verb::Status: {
      // One item per command: in "status m length mode" the second item ends as an unrecognized
      // keyword.
      if (r->status != StatusItem::None) break;
      if (w.take("length")) r->status = StatusItem::Length;
      else if (w.take("position")) r->status = StatusItem::Position;
      else if (w.take("mode")) r->status = StatusItem::Mode;
      else if (w.take("ready")) r->status = StatusItem::Ready;
      else if (w.take("start")) r->status = StatusItem::Start;
      else if (w.take("window")) {
        if (!w.take("handle")) return w.done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_CONSTANT;
        r->status = StatusItem::WindowHandle;
      } else if (w.take("media")) {
        if (!w.take("present")) return w.done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_CONSTANT;
        r->status = StatusItem::MediaPresent;
      } else if (w.take("time")) {
        if (!w.take("format")) return w.done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_CONSTANT;
        r->status = StatusItem::TimeFormat;
      } else break;
      return 0;
    }
    case Verb::Set:
      if (w.take("use")) {
        if (!w.take("movie") || !w.take("controller")) return MCIERR_BAD_CONSTANT;
        return OnOff(w, &r->controller);
      }
      if (w.take("growbox")) return OnOff(w, &r->growbox);
      if (w.take("video")) return OnOff(w, &r->video);
      if (w.take("audio")) {
        // "all" is optional, so the result is ignored: "audio on" and "audio all on" mean the
        // same.
        w.take("all");
        return OnOff(w, &r->audio);
      }
      if (w.take("time")) {
        if (!w.take("format")) return MCIERR_BAD_CONSTANT;
        if (r->timeFormatMs != -1) return MCIERR_DUPLICATE_FLAGS;
        if (w.take("milliseconds") || w.take("ms")) r->timeFormatMs = 1;
        else if (w.take("frames") || w.take("bytes") || w.take("samples")) r->timeFormatMs = 0;
        else return w.done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_TIME_FORMAT;
        return 0;
      }
      break;
    case Verb::Window:
      if (w.take("state")) return WindowState(w, r);
      if (w.take("handle")) {
        // "default" is stored as handle 0, the one value Execute accepts.
        if (w.take("default")) {
          r->hasHandle = true;
          r->handle = 0;
          return 0;
        }
        r->hasHandle = true;
        return Number(w, &r->handle);
      }
      if (w.take("text")) {
        r->hasText = true;
        return w.next(&r->text) ? 0 : MCIERR_MISSING_STRING_ARGUMENT;
      }
      break;
    case Verb::Put:
      // The subject has to come before "at": while putWhat is None, any other word leaves the
      // switch as unrecognized. Once it is set, a second subject is unrecognized too.
      if (r->putWhat == WhereItem::None) {
        if (w.take("window")) r->putWhat = WhereItem::Window;
        else if (w.take("destination")) r->putWhat = WhereItem::Destination;
        else if (w.take("source")) r->putWhat = WhereItem::Source;
        else break;
        return 0;
      }
      if (w.take("at")) return r->hasRect ? MCIERR_DUPLICATE_FLAGS : Rect(w, r);
      break;
    case Verb::Where:
      if (r->where != WhereItem::None) break;
      if (w.take("window")) r->where = WhereItem::Window;
      else if (w.take("destination")) r->where = WhereItem::Destination;
      else if (w.take("source")) r->where = WhereItem::Source;
      else break;
      return 0;
    // Close, Stop, Pause and Resume have no options beyond "notify" and "wait".
    default:
      break;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

bool VerbOf(const std::string& word, Verb* out) {
  static const struct {
    const char* name;
    Verb verb;
  } kVerbs[] = {{"open", Verb::Open},     {"close", Verb::Close},   {"cue", Verb::Cue},       {"realize", Verb::Realize},
                {"play", Verb::Play},     {"stop", Verb::Stop},     {"pause", Verb::Pause},   {"resume", Verb::Resume},
                {"seek", Verb::Seek},     {"status", Verb::Status}, {"set", Verb::Set},       {"window", Verb::Window},
                {"put", Verb::Put},       {"where", Verb::Where}};
  for (const auto& v : kVerbs)
    if (Same(word, v.name)) {
      *out = v.verb;
      return true;
    }
  return false;
}

}  // namespace

// The length test makes this a whole-word match, so "minimize" does not match "minimized", and it
// keeps b[i] within range.
bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// A quote groups words only at the start of a word: ab"c d" gives the two words ab"c and d". A
// closing quote ends the word even without a blank after it, so "a"b gives a and b.
MCIERROR Tokenize(std::string_view text, std::vector<std::string>* words) {
  words->clear();
  if (text.size() > kMaxCommandLength) return MCIERR_PARAM_OVERFLOW;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Blanks at the end of the text must not add an empty word.
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '"') {
          // Checked before the closing case, or the first quote of a pair would end the word:
          // "a""b" gives a"b. The bounds test covers a quote that is the last character.
          if (i + 1 < text.size() && text[i + 1] == '"') {  // a doubled quote stands for one
            word.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word.push_back(text[i++]);
      }
      // The index reaches the end both when the text runs out and when the closing quote is its
      // last character; only the flag tells them apart.
      if (!closed) return MCIERR_NO_CLOSING_QUOTE;
    } else {
      while (i < text.size() && !IsBlank(text[i])) word.push_back(text[i++]);
    }
    // An empty pair of quotes is kept as an empty word, so the words after it keep their places.
    words->push_back(std::move(word));
  }
  return words->empty() ? MCIERR_MISSING_COMMAND_STRING : 0;
}

// Resets the Request, then applies options one by one until the words run out. Every successful
// Option takes at least one word, so the loop ends. On an error `out` may be partly filled and
// must not be used. "play m from 500 notify" takes two rounds: from = 500, then notify.
MCIERROR Parse(std::string_view text, Request* out) {
  *out = Request{};
  std::vector<std::string> words;
  if (MCIERROR e = Tokenize(text, &words)) return e;
  if (!VerbOf(words[0], &out->verb)) return MCIERR_UNRECOGNIZED_COMMAND;
  // The second test catches a device given as an empty pair of quotes.
  if (words.size() < 2 || words[1].empty()) return MCIERR_MISSING_DEVICE_NAME;
  out->device = words[1];
  Words w(words);
  while (!w.done())
    if (MCIERROR e = Option(w, out)) return e;
  // Required parts can be checked only after the loop, when all options have been read.
  if (out->verb == Verb::Status && out->status == StatusItem::None) return MCIERR_MISSING_PARAMETER;
  if (out->verb == Verb::Where && out->where == WhereItem::None) return MCIERR_MISSING_PARAMETER;
  if (out->verb == Verb::Put && (out->putWhat == WhereItem::None || !out->hasRect)) return MCIERR_MISSING_PARAMETER;
  if (out->verb == Verb::Seek && !out->hasTo && !out->toStart && !out->toEnd) return MCIERR_MISSING_PARAMETER;
  return 0;
}

}  // namespace mci
