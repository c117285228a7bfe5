// MCI: the device table (one alias table per process), the playback clock
// shared by every device, and the command strings and structures the program
// sends. What each command does follows the documented MCI behaviour where
// the program relies on it; choices of this layer:
// - Times are milliseconds; "set time format" accepts only milliseconds.
// - MM_MCINOTIFY is posted only for a "notify" that completes: a play that
//   reaches its end by itself (MCI_NOTIFY_SUCCESSFUL), or another command at
//   once. A play that is stopped, paused, replaced or closed posts nothing.
// - "stop" holds the position, as for the original movie driver; "seek" and
//   "play from" move it.
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/host/media/HostMedia.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/media/internal.h"
#include "platform/win32/media/mci_parse.h"
#include "platform/win32/media/wave_file.h"
#include "platform/win32/user/user.h"

namespace media {

namespace {

// How often the clock looks for the end of play and refreshes movie frames.
constexpr UINT kTickMs = 40;

struct Table {
  std::vector<std::unique_ptr<Device>> devices;
  MCIDEVICEID nextId = 1;
  UINT_PTR timer = 0;
};

Table& T() {
  static Table* t = new Table;
  return *t;
}

unsigned long long Now() { return KernelNowMs(); }

Device* FindByName(const std::string& name) {
  for (auto& d : T().devices)
    if (!d->alias.empty() && mci::Same(d->alias, name)) return d.get();
  return nullptr;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

}  // namespace

void UpdateClock() {
  bool anyPlaying = false;
  for (auto& d : T().devices) anyPlaying |= d->mode == Mode::Playing;
  if (anyPlaying && T().timer == 0) T().timer = SetTimer(nullptr, 0, kTickMs, Tick);
  if (!anyPlaying && T().timer != 0) {
    KillTimer(nullptr, T().timer);
    T().timer = 0;
  }
}

namespace {

void Notify(HWND window, UINT code, MCIDEVICEID id) {
  if (window == nullptr) return;
  RecordNotify(window, code, id);
  PostMessageA(window, MM_MCINOTIFY, code, static_cast<LPARAM>(id));
}

// Ends play that reached its end point: mode stopped, the notify posted.
void CheckEnd(Device& d) {
  if (d.mode != Mode::Playing) return;
  const DWORD pos = CurrentPosition(d);
  if (pos < d.playTo) return;
  d.position = d.playTo;
  d.mode = Mode::Stopped;
  if (d.kind == Kind::Movie) HostMoviePause(d.host, d.position);
  else HostSoundStop();
  HWND notify = d.notifyWindow;
  d.notifyWindow = nullptr;
  Notify(notify, MCI_NOTIFY_SUCCESSFUL, d.id);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  // Copy the ids: a notification's handler cannot run here (posted), but a
  // refresh may paint, and painting must not see a table being changed.
  std::vector<MCIDEVICEID> ids;
  for (auto& d : T().devices) ids.push_back(d->id);
  for (MCIDEVICEID id : ids) {
    Device* d = FindDevice(id);
    if (!d) continue;
    const bool wasPlaying = d->mode == Mode::Playing;
    CheckEnd(*d);
    if (wasPlaying && d->kind == Kind::Movie) MovieRefresh(*d);
  }
  UpdateClock();
}

// Devices leave the table before they are destroyed: destroying a movie's
// window sends messages whose handlers look devices up.
void CloseDevice(MCIDEVICEID id) {
  auto& list = T().devices;
  std::unique_ptr<Device> closing;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->id == id) {
      closing = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      break;
    }
  closing.reset();
  UpdateClock();
}

MCIERROR Answer(const std::string& text, LPSTR out, UINT length, std::string* recorded) {
  *recorded = text;
  if (out == nullptr || length == 0) return 0;
  if (text.size() + 1 > length) {
    out[0] = '\0';
    return MCIERR_PARAM_OVERFLOW;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

bool IsMovieType(const std::string& type) { return mci::Same(type, "QTWVideo"); }
bool IsWaveType(const std::string& type) { return mci::Same(type, "waveaudio"); }

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && mci::Same(std::string_view(s).substr(s.size() - n), tail);
}

MCIERROR MapPath(const std::string& element, std::string* host) {
  char buffer[4096];
  const DWORD n = KernelWindowsPathToHost(element.c_str(), buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) return MCIERR_FILE_NOT_FOUND;
  *host = buffer;
  return 0;
}

MCIERROR OpenDevice(const mci::Request& r, MCIDEVICEID* idOut) {
  std::string type = r.type;
  std::string element;
  if (type.empty()) {
    if (IsWaveType(r.device) || IsMovieType(r.device)) type = r.device;
    else if (EndsWith(r.device, ".wav")) type = "waveaudio";
    else if (EndsWith(r.device, ".mov")) type = "QTWVideo";
    else return MCIERR_EXTENSION_NOT_FOUND;
    if (!mci::Same(type, r.device)) element = r.device;
  } else if (!mci::Same(r.device, type)) {
    element = r.device;  // "open waveaudio type waveaudio" (and MCI_OPEN by type) names no file
  }
  const bool movie = IsMovieType(type);
  if (!movie && !IsWaveType(type)) return MCIERR_INVALID_DEVICE_NAME;
  // The name later commands use: the alias, else the element, else the type.
  const std::string name = !r.alias.empty() ? r.alias : !element.empty() ? element : type;
  if (FindByName(name)) return r.alias.empty() ? MCIERR_DEVICE_OPEN : MCIERR_DUPLICATE_ALIAS;
  if (movie && element.empty()) return MCIERR_FILENAME_REQUIRED;

  auto d = std::make_unique<Device>();
  d->kind = movie ? Kind::Movie : Kind::Wave;
  d->alias = name;
  d->element = element;
  if (!element.empty()) {
    if (MCIERROR e = MapPath(element, &d->hostPath)) return e;
    if (FILE* f = std::fopen(d->hostPath.c_str(), "rb")) std::fclose(f);
    else return MCIERR_FILE_NOT_FOUND;
  }
  if (d->kind == Kind::Wave && !element.empty()) {
    WaveInfo info;
    if (!ReadWaveFile(d->hostPath, &info)) return MCIERR_INVALID_FILE;
    d->lengthMs = info.durationMs;
  }
  d->id = T().nextId++;
  if (movie) {
    HWND parent = r.hasParent ? reinterpret_cast<HWND>(static_cast<uintptr_t>(r.parent)) : nullptr;
    if (r.hasParent && !IsWindow(parent)) return MCIERR_BAD_INTEGER;
    const DWORD style = r.hasStyle ? r.style : (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW);
    if (MCIERROR e = OpenMovie(*d, parent, style, r.hasParent)) return e;
  }
  *idOut = d->id;
  T().devices.push_back(std::move(d));
  return 0;
}

const char* ModeText(const Device& d) {
  switch (d.mode) {
    case Mode::Playing: return "playing";
    case Mode::Paused: return "paused";
    default: return "stopped";
  }
}

MCIERROR Execute(const mci::Request& r, HWND callback, std::string* answer) {
  if (r.verb == mci::Verb::Open) {
    MCIDEVICEID id = 0;
    if (MCIERROR e = OpenDevice(r, &id)) return e;
    *answer = std::to_string(id);
    if (r.notify) Notify(callback, MCI_NOTIFY_SUCCESSFUL, id);
    return 0;
  }
  if (r.verb == mci::Verb::Close && mci::Same(r.device, "all")) {
    ResetDevices();
    return 0;
  }
  Device* d = FindByName(r.device);
  if (!d) return MCIERR_INVALID_DEVICE_NAME;
  const MCIDEVICEID id = d->id;
  bool immediateNotify = r.notify;
  switch (r.verb) {
    case mci::Verb::Close:
      CloseDevice(id);
      if (r.notify) Notify(callback, MCI_NOTIFY_SUCCESSFUL, id);
      return 0;
    case mci::Verb::Cue:
    case mci::Verb::Realize:
      break;
    case mci::Verb::Play: {
      if (d->kind == Kind::Wave && d->element.empty()) return MCIERR_UNSUPPORTED_FUNCTION;
      DWORD from = r.hasFrom ? r.from : CurrentPosition(*d);
      const DWORD to = r.hasTo ? r.to : d->lengthMs;
      if (from > d->lengthMs || to > d->lengthMs) return MCIERR_OUTOFRANGE;
      if (!r.hasFrom && from >= to) from = to;  // at the end: plays nothing and ends at once
      StartPlay(*d, from, to, r.notify ? callback : nullptr);
      immediateNotify = false;
      if (r.wait) {
        const DWORD pos = CurrentPosition(*d);
        if (to > pos) Sleep(to - pos);
      }
      CheckEnd(*d);
      UpdateClock();
      break;
    }
    // After a pause or stop the clock runs on to its next tick, which stops
    // it when nothing plays: a play that comes before then (a pause and a
    // play at once) finds it running instead of starting a timer, the
    // costliest step of such a play.
    case mci::Verb::Stop:
      HoldPlay(*d, Mode::Stopped);
      break;
    case mci::Verb::Pause:
      HoldPlay(*d, d->mode == Mode::Playing || d->mode == Mode::Paused ? Mode::Paused : Mode::Stopped);
      break;
    case mci::Verb::Resume:
      if (d->mode == Mode::Paused) {
        StartPlay(*d, d->position, d->playTo ? d->playTo : d->lengthMs, r.notify ? callback : nullptr);
        immediateNotify = false;
        UpdateClock();
      }
      break;
    case mci::Verb::Seek: {
      const DWORD to = r.toStart ? 0 : r.toEnd ? d->lengthMs : r.to;
      if (to > d->lengthMs) return MCIERR_OUTOFRANGE;
      HoldPlay(*d, Mode::Stopped);
      d->position = to;
      if (d->kind == Kind::Movie) {
        HostMoviePause(d->host, to);
        MovieRefresh(*d);
      }
      UpdateClock();
      break;
    }
    case mci::Verb::Status:
      switch (r.status) {
        case mci::StatusItem::Length: *answer = std::to_string(d->lengthMs); break;
        case mci::StatusItem::Position: *answer = std::to_string(CurrentPosition(*d)); break;
        case mci::StatusItem::Mode: *answer = ModeText(*d); break;
        case mci::StatusItem::Ready:
        case mci::StatusItem::MediaPresent: *answer = "true"; break;
        case mci::StatusItem::Start: *answer = "0"; break;
        case mci::StatusItem::TimeFormat: *answer = "milliseconds"; break;
        case mci::StatusItem::WindowHandle:
          if (d->kind != Kind::Movie || !IsWindow(d->window)) return MCIERR_NONAPPLICABLE_FUNCTION;
          *answer = std::to_string(reinterpret_cast<uintptr_t>(d->window));
          break;
        default: return MCIERR_MISSING_PARAMETER;
      }
      break;
    case mci::Verb::Set:
      if (r.timeFormatMs == 0) return MCIERR_BAD_TIME_FORMAT;
      if ((r.controller != -1 || r.growbox != -1 || r.video != -1) && d->kind != Kind::Movie)
        return MCIERR_UNSUPPORTED_FUNCTION;
      if (r.controller != -1) {
        d->controller = r.controller == 1;
        MovieWindowResize(*d);
      }
      if (r.audio != -1) {
        d->audio = r.audio == 1;
        if (d->kind == Kind::Movie) HostMovieSetAudio(d->host, d->audio && HostSoundOutput());
      }
      break;
    case mci::Verb::Window:
      if (d->kind != Kind::Movie || !IsWindow(d->window)) return MCIERR_NONAPPLICABLE_FUNCTION;
      if (r.hasText) SetWindowTextA(d->window, r.text.c_str());
      if (r.hasState) ShowWindow(d->window, r.showCommand);
      if (r.hasHandle && r.handle != 0) return MCIERR_UNSUPPORTED_FUNCTION;  // the movie keeps its own window
      break;
    case mci::Verb::Put:
      if (d->kind != Kind::Movie || !IsWindow(d->window)) return MCIERR_NONAPPLICABLE_FUNCTION;
      if (r.putWhat == mci::WhereItem::Window)
        MoveWindow(d->window, r.rect[0], r.rect[1], r.rect[2], r.rect[3], TRUE);
      else if (r.putWhat != mci::WhereItem::Destination && r.putWhat != mci::WhereItem::Source)
        return MCIERR_UNSUPPORTED_FUNCTION;
      break;
    case mci::Verb::Where: {
      if (d->kind != Kind::Movie || !IsWindow(d->window)) return MCIERR_NONAPPLICABLE_FUNCTION;
      RECT rc{};
      if (r.where == mci::WhereItem::Window) {
        GetWindowRect(d->window, &rc);
        if (HWND parent = GetParent(d->window)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
      } else {
        rc = {0, 0, d->movieWidth, d->movieHeight};
      }
      *answer = std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.right - rc.left) +
                " " + std::to_string(rc.bottom - rc.top);
      break;
    }
    case mci::Verb::Open: break;
  }
  if (immediateNotify) Notify(callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

}  // namespace

Device::~Device() {
  if (window && IsWindow(window)) DestroyWindow(window);
  if (host) HostMovieClose(host);
  if (frame) HostSurfaceDestroy(frame);
  if (kind == Kind::Wave && mode == Mode::Playing) HostSoundStop();
}

Device* FindDevice(MCIDEVICEID id) {
  for (auto& d : T().devices)
    if (d->id == id) return d.get();
  return nullptr;
}

DWORD CurrentPosition(const Device& d) {
  if (d.mode != Mode::Playing) return d.position;
  const unsigned long long elapsed = Now() - d.startTick;
  const unsigned long long pos = d.startPos + elapsed;
  return pos >= d.playTo ? d.playTo : static_cast<DWORD>(pos);
}

void StartPlay(Device& d, DWORD from, DWORD to, HWND notify) {
  d.mode = Mode::Playing;
  d.startPos = from;
  d.position = from;
  d.playTo = to;
  d.startTick = Now();
  d.notifyWindow = notify;  // a pending notify is replaced without a message
  if (d.kind == Kind::Movie) HostMoviePlay(d.host, from);
  else if (HostSoundOutput()) HostSoundPlay(d.hostPath.c_str(), false);
}

void HoldPlay(Device& d, Mode mode) {
  if (d.mode == Mode::Playing) {
    d.position = CurrentPosition(d);
    if (d.kind == Kind::Movie) HostMoviePause(d.host, d.position);
    else HostSoundStop();
  }
  d.notifyWindow = nullptr;
  d.mode = mode;
}

void ResetDevices() {
  std::vector<std::unique_ptr<Device>> closing;
  closing.swap(T().devices);
  closing.clear();
  UpdateClock();
}

}  // namespace media

using namespace media;

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback) {
  if (returnString && returnLength) returnString[0] = '\0';
  std::string answer;
  MCIERROR error = 0;
  if (command == nullptr) {
    error = MCIERR_MISSING_COMMAND_STRING;
  } else {
    mci::Request r;
    error = mci::Parse(command, &r);
    if (error == 0) error = Execute(r, callback, &answer);
    if (error == 0 && !answer.empty()) {
      error = Answer(answer, returnString, returnLength, &answer);
      // An open that succeeded stays open: its id not fitting is no failure.
      if (r.verb == mci::Verb::Open) error = 0;
    }
  }
#ifdef KESTRANE_TEST_SEAMS
  if (Recording()) Recorder().commands.push_back(MciRecord{command ? command : "", error, answer});
#endif
  return error;
}

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
  MCIERROR error = 0;
  std::string text;
  if (message == MCI_OPEN) {
    auto* p = reinterpret_cast<MCI_OPEN_PARMSA*>(params);
    if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
    mci::Request r;
    r.verb = mci::Verb::Open;
    if (flags & MCI_OPEN_TYPE) {
      if (flags & MCI_OPEN_TYPE_ID) {
        const uintptr_t type = reinterpret_cast<uintptr_t>(p->lpstrDeviceType) & 0xFFFF;
        if (type == MCI_DEVTYPE_WAVEFORM_AUDIO) r.type = "waveaudio";
        else if (type == MCI_DEVTYPE_DIGITAL_VIDEO) r.type = "QTWVideo";
        else return MCIERR_INVALID_DEVICE_NAME;
      } else {
        if (!p->lpstrDeviceType) return MCIERR_MISSING_PARAMETER;
        r.type = p->lpstrDeviceType;
      }
    }
    if ((flags & MCI_OPEN_ELEMENT) && p->lpstrElementName) r.device = p->lpstrElementName;
    else r.device = r.type;
    if ((flags & MCI_OPEN_ALIAS) && p->lpstrAlias) r.alias = p->lpstrAlias;
    if (r.device.empty()) return MCIERR_MISSING_DEVICE_NAME;
    MCIDEVICEID id = 0;
    error = OpenDevice(r, &id);
    if (error == 0) p->wDeviceID = id;
    text = "open " + r.type;
  } else if (message == MCI_CLOSE) {
    text = "close " + std::to_string(device);
    if (device == MCI_ALL_DEVICE_ID) ResetDevices();
    else if (!FindDevice(device)) error = MCIERR_INVALID_DEVICE_ID;
    else CloseDevice(device);
  } else {
    error = MCIERR_UNSUPPORTED_FUNCTION;
  }
#ifdef KESTRANE_TEST_SEAMS
  if (Recording()) Recorder().commands.push_back(MciRecord{"(command) " + text, error, std::string()});
#endif
  return error;
}
