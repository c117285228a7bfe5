// The MCI command-string parser: splits a command into its verb, device and
// words (double quotes group words with blanks; a quote inside is doubled
// or the token ends at the closing quote), then reads the words that the
// verb allows into a Request. Pure code with no devices behind it, so that
// it can be fuzzed alone. Keywords are matched without regard to case;
// numbers are decimal, unsigned and below 2^32.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/media/media.h"

namespace mci {

enum class Verb { Open, Close, Cue, Realize, Play, Stop, Pause, Resume, Seek, Status, Set, Window, Put, Where };

enum class StatusItem { None, Length, Position, Mode, Ready, WindowHandle, MediaPresent, TimeFormat, Start };
enum class WhereItem { None, Destination, Source, Window };

struct Request {
  Verb verb = Verb::Open;
  std::string device;  // alias, device name or file name, as given
  bool notify = false;
  bool wait = false;

  // open
  std::string type;
  std::string alias;
  bool hasParent = false;
  DWORD parent = 0;
  bool hasStyle = false;
  DWORD style = 0;  // WS_ bits
  bool shareable = false;

  // play (from/to), seek (to, start, end)
  bool hasFrom = false, hasTo = false;
  DWORD from = 0, to = 0;
  bool toStart = false, toEnd = false;

  // status
  StatusItem status = StatusItem::None;

  // set
  int controller = -1;  // 1 on, 0 off, -1 not given
  int growbox = -1;
  int timeFormatMs = -1;  // 1 milliseconds; 0 another format (refused by the devices)
  int audio = -1;         // "audio all on|off"
  int video = -1;         // "video on|off"

  // window
  bool hasState = false;
  int showCommand = 0;  // SW_ value
  bool hasHandle = false;
  DWORD handle = 0;
  bool hasText = false;
  std::string text;

  // put (window | destination | source) at x y w h
  WhereItem putWhat = WhereItem::None;
  bool hasRect = false;
  LONG rect[4] = {0, 0, 0, 0};  // x, y, width, height

  // where
  WhereItem where = WhereItem::None;

  // realize
  bool background = false;
};

// Splits the command string into words (the first two are the verb and the
// device). MCIERR_NO_CLOSING_QUOTE, MCIERR_MISSING_COMMAND_STRING.
MCIERROR Tokenize(std::string_view text, std::vector<std::string>* words);
// Parses a whole command. 0 or the MCI error number.
MCIERROR Parse(std::string_view text, Request* out);
// Keyword comparison without regard to case (ASCII).
bool Same(std::string_view a, std::string_view b);

}  // namespace mci
