// WinHelp and the viewer's state: the help file shown, the history of topics
// with its position (Back and Forward move in it; showing a new topic drops
// what lay ahead), and the viewer's window that shows the current topic
// (viewer.cpp).
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/win32/help/help_file.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/user.h"
#include "platform/win32/help/viewer.h"
#include "platform/test_doors.h"

namespace help {

namespace {

// Turns a help request into a page on screen. WinHelpA notes the asking window and hands over to
// Run, which parses the file before it touches the one shared Viewer, then picks a topic and
// passes it to Go. Go records the topic in the history and ShowCurrent sends its caption and page
// to the window. The window's buttons and links come back through kActions and end in the same Go
// or ShowCurrent, provided the viewer is open.
const char kHelpOnHelpId[] = "helponhelp";
const char kHelpOnHelpHtml[] =
    "<h2>Using Help</h2><p>Click <b>Contents</b> to see the list of topics. Click an underlined phrase to go to the "
    "topic it names. <b>Back</b> returns to the topic you saw before, <b>Forward</b> goes on again.</p>";

// While history is not empty, at indexes the topic shown, so check open and history before using
// it. history holds topic ids, not pointers, because help is replaced when the same file is loaded
// again.
struct Viewer {
  bool open = false;
  std::string file;  // Windows path as given
  std::string hostPath;
  HelpFile help;
  std::string contents;  // may be changed by HELP_SETCONTENTS
  std::vector<std::string> history;
  size_t at = 0;
#ifdef KESTRANE_TEST_SEAMS
  bool recording = false;  // the test support's recorder (recorder.h)
  std::vector<HelpRequestRecord> requests;
#endif
  HWND caller = nullptr;  // the window that asked last: the viewer opens beside it
};

// The object is never deleted, so it stays usable while other statics are destroyed at exit.
Viewer& V() {
  static Viewer* v = new Viewer;
  return *v;
}

// The file's own topic wins over the built-in one, and an id found in neither is its own title.
std::string TopicTitle(const std::string& id) {
  if (const Topic* t = V().help.find(id)) return t->title;
  return id == kHelpOnHelpId ? "Using Help" : id;
}

std::string TopicHtml(const std::string& id) {
  if (const Topic* t = V().help.find(id)) return t->html;
  return id == kHelpOnHelpId ? kHelpOnHelpHtml : std::string();
}

// The file's title and the topic's, once when they are the same (a file's
// contents topic usually carries the file's own title).
std::string Caption(const std::string& id) {
  const Viewer& v = V();
  const std::string file = v.help.title.empty() ? std::string("Help") : v.help.title;
  const std::string topic = TopicTitle(id);
  return topic.empty() || topic == file ? file : file + " - " + topic;
}

// Back is offered when something lies before at, Forward when something lies after it. With three
// topics and at = 1, both are.
void ShowCurrent() {
  Viewer& v = V();
  if (!v.open || v.history.empty()) return;
  const std::string& id = v.history[v.at];
  ViewerShow(v.caller, Caption(id).c_str(), TopicHtml(id).c_str(), v.at > 0, v.at + 1 < v.history.size());
}

// id must not refer to an element of history, since the resize or push_back could destroy it. With
// [A, B, C] and at = 1, going to D gives [A, B, D] and at = 2.
void Go(const std::string& id) {
  Viewer& v = V();
  if (!v.history.empty()) v.history.resize(v.at + 1);
  // Asking again for the topic on screen adds no second entry, so Back never seems to do nothing.
  if (v.history.empty() || v.history.back() != id) v.history.push_back(id);
  v.at = v.history.size() - 1;
  ShowCurrent();
}

// Resets the whole state, the caller included, before the window is closed.
void Close() {
  Viewer& v = V();
#ifdef KESTRANE_TEST_SEAMS
  // The recorder outlives the file it recorded.
  const bool recording = v.recording;
  std::vector<HelpRequestRecord> requests = std::move(v.requests);
  v = Viewer{};
  v.recording = recording;
  v.requests = std::move(requests);
#else
  v = Viewer{};
#endif
  ViewerClose();
}

void OnContents() {
  if (V().open) Go(V().contents);
}
void OnBack() {
  if (V().open && V().at > 0) {
    --V().at;
    ShowCurrent();
  }
}
void OnForward() {
  if (V().open && V().at + 1 < V().history.size()) {
    ++V().at;
    ShowCurrent();
  }
}
void OnFollow(const char* href) {
  if (!V().open || href == nullptr) return;
  std::string id(href);
  // The prefix counts only at the very start; its six characters are dropped, so "topic:intro"
  // looks up "intro".
  if (id.rfind("topic:", 0) == 0) id = id.substr(6);
  // Only the file's own topics are followed; other addresses are left alone.
  if (const Topic* t = V().help.find(id)) Go(t->id);
}
// The file and its parsed topics stay in memory, but with open false the next request for the same
// file starts a new history.
void OnClosed() {
  V().open = false;
  V().history.clear();
}

const ViewerActions kActions{OnContents, OnBack, OnForward, OnFollow, OnClosed};

// Reads and parses the help file; false when it cannot be used.
bool Load(const char* file, HelpFile* out, std::string* hostPath) {
  char host[4096];
  const DWORD n = KernelWindowsPathToHost(file, host, sizeof host);
  // A result as large as the buffer means the path did not fit.
  if (n == 0 || n >= sizeof host) return false;
  FILE* f = std::fopen(host, "rb");
  if (!f) return false;
  std::string text;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, got);
    // Ends the reading of an oversized file, so memory holds at most the limit plus one buffer.
    if (text.size() > kMaxHelpFileBytes) break;
  }
  std::fclose(f);
  std::string error;
  if (!ParseHelpFile(text, out, &error)) return false;
  *hostPath = host;
  return true;
}

// FALSE means that the file was missing or unusable, the command is unknown, or HELP_SETCONTENTS
// named an unknown context. In these cases the viewer keeps what it showed.
BOOL Run(LPCSTR file, UINT command, ULONG_PTR data) {
  if (command == HELP_QUIT) {
    Close();
    return TRUE;
  }
  if (file == nullptr || file[0] == '\0') return FALSE;
  HelpFile loaded;
  std::string hostPath;
  if (!Load(file, &loaded, &hostPath)) return FALSE;
  Viewer& v = V();
  // Host paths are compared, so two Windows spellings that lead to the same host path count as one
  // file.
  const bool sameFile = v.open && v.hostPath == hostPath;
  auto openFile = [&] {
    if (sameFile) {
      v.help = std::move(loaded);  // the file may have changed; history stays
      // A contents topic set by HELP_SETCONTENTS survives a reload unless the new text no longer
      // has it.
      if (!v.help.find(v.contents)) v.contents = v.help.contents;
      return;
    }
    v.open = true;
    v.file = file;
    v.hostPath = hostPath;
    v.contents = loaded.contents;
    v.help = std::move(loaded);
    v.history.clear();
    v.at = 0;
    ViewerSetActions(&kActions);
  };
  switch (command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP: {
      openFile();
      const Topic* t = v.help.byContext(static_cast<uint32_t>(data));
      // An unknown context number shows the contents topic instead of failing; the key commands
      // below do the same.
      Go(t ? t->id : v.contents);
      return TRUE;
    }
    case HELP_CONTENTS:
    case HELP_FINDER:
    case HELP_FORCEFILE:
      openFile();
      Go(v.contents);
      return TRUE;
    case HELP_KEY:
    case HELP_PARTIALKEY: {
      openFile();
      const char* key = reinterpret_cast<const char*>(data);
      const Topic* t = key ? v.help.byKeyword(key, command == HELP_PARTIALKEY) : nullptr;
      Go(t ? t->id : v.contents);
      return TRUE;
    }
    case HELP_SETCONTENTS: {
      const Topic* t = loaded.byContext(static_cast<uint32_t>(data));
      if (!t) return FALSE;
      // The id is copied first because openFile moves loaded away, and t points into it. Nothing
      // is shown here: the new contents topic takes effect at the next request for it.
      const std::string id = t->id;
      openFile();
      v.contents = id;
      return TRUE;
    }
    case HELP_HELPONHELP:
      openFile();
      // When the file has no such topic, the bare id goes into the history, and TopicTitle and
      // TopicHtml supply the built-in page for it.
      Go(v.help.find(kHelpOnHelpId) ? v.help.find(kHelpOnHelpId)->id : std::string(kHelpOnHelpId));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

}  // namespace help

using namespace help;

BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  // A null or dead window leaves the earlier caller in place.
  if (hwnd && IsWindow(hwnd)) V().caller = hwnd;
  const BOOL ok = Run(helpFile, command, data);
#ifdef KESTRANE_TEST_SEAMS
  Viewer& v = V();
  if (v.recording) {
    HelpRequestRecord r;
    r.file = helpFile ? helpFile : "";
    r.command = command;
    r.data = data;
    // data is a string pointer for the two key commands alone; for others it is a number and must
    // not be read through.
    if ((command == HELP_KEY || command == HELP_PARTIALKEY) && data) r.key = reinterpret_cast<const char*>(data);
    r.result = ok;
    if (v.open && !v.history.empty()) r.topic = v.history[v.at];
    v.requests.push_back(std::move(r));
  }
#endif
  return ok;
}

#ifdef KESTRANE_TEST_SEAMS
// Switching either way drops the requests recorded so far.
KESTRANE_TEST_DOOR void HelpRecorderEnable(bool on) {
  V().recording = on;
  V().requests.clear();
}
KESTRANE_TEST_DOOR const std::vector<HelpRequestRecord>& HelpRecorderRequests() { return V().requests; }

KESTRANE_TEST_DOOR HelpViewerState HelpViewerGetState() {
  HelpViewerState s;
  const Viewer& v = V();
  s.open = v.open;
  // The viewer can be open with no topic, for instance after HELP_SETCONTENTS as the first
  // request; then open is the one field filled in.
  if (!v.open || v.history.empty()) return s;
  s.file = v.file;
  s.topic = v.history[v.at];
  s.title = TopicTitle(s.topic);
  s.caption = Caption(s.topic);
  s.html = TopicHtml(s.topic);
  s.canBack = v.at > 0;
  s.canForward = v.at + 1 < v.history.size();
  return s;
}

KESTRANE_TEST_DOOR void HelpViewerPressContents() { OnContents(); }
KESTRANE_TEST_DOOR void HelpViewerPressBack() { OnBack(); }
KESTRANE_TEST_DOOR void HelpViewerPressForward() { OnForward(); }
KESTRANE_TEST_DOOR void HelpViewerFollowLink(const char* href) { OnFollow(href); }
KESTRANE_TEST_DOOR HWND HelpViewerWindow() { return ViewerWindow(); }
KESTRANE_TEST_DOOR void HelpViewerSetWindowWithoutDisplay(bool on) { ViewerSetWindowWithoutDisplay(on); }
#endif
