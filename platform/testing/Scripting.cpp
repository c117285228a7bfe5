// Scripted answers for modal windows (see Scripting.h).
#include "platform/testing/Scripting.h"

#include <memory>

#include "platform/win32/user/scripting.h"
#include "platform/win32/user/simulate.h"

namespace kestrane_testing {
namespace {

// The newest living Scripting. The modal hook is a plain static function with no object passed to
// it, so OnModal finds its instance here.
Scripting* g_script = nullptr;

// A template named by a string, or none at all, gives 0, so such a dialog can only match an
// expectation whose templateId is 0.
int TemplateIdOf(LPCSTR name) {
  if (!name) return 0;
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<uintptr_t>(name));
  return 0;
}

const char* KindName(UserCommonDialogKind k) {
  switch (k) {
    case kUserOpenFileDialog: return "open";
    case kUserSaveFileDialog: return "save";
    case kUserPrintDialog: return "print";
    case kUserPageSetupDialog: return "page setup";
    case kUserFontDialog: return "font";
  }
  return "?";
}

}  // namespace

// Both the outer scripting and the hook are saved here and put back unconditionally by the
// destructor, so nested Scriptings must end in the reverse order of their making.
Scripting::Scripting(AppFixture& app) : app_(app) {
  outer_ = g_script;
  g_script = this;
  previous_ = UserSetModalHook(OnModal);
}

Scripting::~Scripting() {
  UserSetModalHook(previous_);
  g_script = outer_;
}

void Scripting::ExpectDialog(Dialog dialog) { dialogs_.push_back(std::move(dialog)); }
void Scripting::AnswerMessageBox(int button, DWORD delayMs) { boxAnswers_.emplace_back(button, delayMs); }
void Scripting::AnswerPopupMenu(UINT id, DWORD delayMs) { menuAnswers_.emplace_back(id, delayMs); }

void Scripting::AnswerFileDialog(const std::string& path, DWORD filterIndex, DWORD delayMs) {
  // Marked as an open dialog, but Handle accepts it for a save dialog too.
  Common c{kUserOpenFileDialog};
  c.text = path;
  c.a = static_cast<int>(filterIndex);
  c.delayMs = delayMs;
  common_.push_back(c);
}

void Scripting::AnswerPrintDialog(const std::string& printer, int copies, int fromPage, int toPage, bool selection,
                                  DWORD delayMs) {
  Common c{kUserPrintDialog};
  c.text = printer;
  c.a = copies;
  c.b = fromPage;
  c.c = toPage;
  c.flag = selection;
  c.delayMs = delayMs;
  common_.push_back(c);
}

void Scripting::AnswerPageSetupDialog(const std::string& printer, bool landscape, DWORD delayMs) {
  Common c{kUserPageSetupDialog};
  c.text = printer;
  c.flag = landscape;
  c.delayMs = delayMs;
  common_.push_back(c);
}

void Scripting::AnswerFontDialog(const LOGFONTA& font, COLORREF color, DWORD delayMs) {
  Common c{kUserFontDialog};
  c.font = font;
  c.color = color;
  c.delayMs = delayMs;
  common_.push_back(c);
}

void Scripting::CancelCommonDialog(DWORD delayMs) {
  // The kind is only a filler: Handle tests cancel before it compares kinds, so this entry closes
  // whichever common dialog comes next.
  Common c{kUserOpenFileDialog};
  c.cancel = true;
  c.delayMs = delayMs;
  common_.push_back(c);
}

void Scripting::WorkCommonDialog(std::vector<std::function<void(HWND dlg)>> steps, DWORD delayMs, DWORD stepMs) {
  Common c{kUserOpenFileDialog};
  c.byHand = std::make_shared<Dialog>();
  c.byHand->steps = std::move(steps);
  // With button 0 RunSteps presses nothing at the end, so the steps themselves have to end the
  // dialog.
  c.byHand->button = 0;
  c.byHand->stepMs = stepMs;
  c.delayMs = delayMs;
  common_.push_back(c);
}

void Scripting::OnModal(const UserModalInfo* info) {
  if (g_script) g_script->Handle(info);
}

// Runs one step per timer call and schedules the next only after that step returns. With delayMs
// 100, stepMs 20 and two steps, they run at about 100 and 120 ms and the button is pressed at
// about 140. The shared pointer keeps the steps alive between calls.
void Scripting::RunSteps(HWND dlg, std::shared_ptr<Dialog> d, size_t next) {
  // A step may have closed the dialog; the chain then stops here.
  if (!IsWindow(dlg)) return;
  if (next < d->steps.size()) {
    d->steps[next](dlg);
    app_.At(d->stepMs, [this, dlg, d, next] { RunSteps(dlg, d, next + 1); });
    return;
  }
  // Posted, not sent, so the dialog's own loop handles the press after this callback has returned.
  if (d->button) PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(d->button, 0), reinterpret_cast<LPARAM>(GetDlgItem(dlg, d->button)));
}

void Scripting::Handle(const UserModalInfo* info) {
  HWND h = info->hwnd;
  switch (info->kind) {
    case kUserModalDialog: {
      int id = TemplateIdOf(info->templateName);
      // The first expectation that fits is taken, wherever it stands in the queue, so dialogs may
      // open in another order than expected. One with neither caption nor id fits everything and
      // should come after the specific ones.
      for (auto it = dialogs_.begin(); it != dialogs_.end(); ++it) {
        if (!it->caption.empty() && it->caption != info->caption) continue;
        if (it->templateId && it->templateId != id) continue;
        // Moved out before the erase destroys the element, and shared because the callbacks
        // outlive this call.
        auto d = std::make_shared<Dialog>(std::move(*it));
        dialogs_.erase(it);
        app_.At(d->delayMs, [this, h, d] {
          if (!IsWindow(h)) return;
          for (const auto& t : d->texts) SetDlgItemTextA(h, t.first, t.second.c_str());
          RunSteps(h, d, 0);
        });
        return;
      }
      unexpected_.push_back("dialog: " + info->caption);
      app_.At(10, [h] {
        if (IsWindow(h)) EndDialog(h, IDCANCEL);
      });
      return;
    }
    case kUserModalMessageBox: {
      // IDCANCEL stands as the recorded answer unless a scripted one replaces it below.
      MessageBoxSeen seen{info->caption, info->text, info->type, IDCANCEL};
      if (boxAnswers_.empty()) {
        unexpected_.push_back("message box: " + info->caption + ": " + info->text);
        boxes_.push_back(seen);
        app_.At(10, [h] {
          if (IsWindow(h)) EndDialog(h, IDCANCEL);
        });
        return;
      }
      auto [button, delay] = boxAnswers_.front();
      boxAnswers_.pop_front();
      seen.answer = button;
      boxes_.push_back(seen);
      // The init-capture is needed because C++17 does not let a lambda capture a structured
      // binding directly.
      app_.At(delay, [h, button = button] {
        if (IsWindow(h)) PostMessageA(h, WM_COMMAND, MAKEWPARAM(button, 0), reinterpret_cast<LPARAM>(GetDlgItem(h, button)));
      });
      return;
    }
    case kUserModalPopupMenu: {
      menus_.push_back(info->menu);
      // An unanswered menu goes the same way as one answered with 0: both are cancelled by
      // choosing item 0.
      UINT id = 0;
      DWORD delay = 10;
      if (menuAnswers_.empty()) {
        unexpected_.push_back("popup menu");
      } else {
        id = menuAnswers_.front().first;
        delay = menuAnswers_.front().second;
        menuAnswers_.pop_front();
      }
      app_.At(delay, [id] { UserChoosePopupMenuItem(id); });
      return;
    }
    case kUserModalCommonDialog: {
      UserCommonDialogCall* call = info->common;
      if (common_.empty()) {
        unexpected_.push_back(std::string("common dialog: ") + KindName(call->kind));
        app_.At(10, [call] { UserCancelCommonDialog(call); });
        return;
      }
      // Unlike dialogs, common dialog answers are used strictly in order: the front one is spent
      // even if its kind does not fit.
      Common c = common_.front();
      common_.pop_front();
      if (c.byHand) {
        HWND dlg = info->hwnd;
        auto d = c.byHand;
        app_.At(c.delayMs, [this, dlg, d] { RunSteps(dlg, d, 0); });
        // The deadline is fixed when the dialog opens. Three steps with delayMs 100 and stepMs 50
        // give 100 + 4 * 50 + 1000 = 1300 ms, while the last step is due at about 200.
        app_.At(c.delayMs + static_cast<DWORD>(d->steps.size() + 1) * d->stepMs + 1000, [this, call, dlg] {
          // The window is tested first, so that `call` is not read once the window is gone.
          if (!IsWindow(dlg) || call->done || call->dialog != dlg) return;  // ended: `call` may be gone
          unexpected_.push_back(std::string("common dialog left open: ") + KindName(call->kind));
          UserCancelCommonDialog(call);
        });
        return;
      }
      app_.At(c.delayMs, [this, call, c] {
        if (call->done) return;
        BOOL ok = FALSE;
        if (c.cancel) {
          UserCancelCommonDialog(call);
          return;
        }
        // An answer of another kind than the dialog leaves ok FALSE and ends up among the refused
        // below.
        switch (call->kind) {
          case kUserOpenFileDialog:
          case kUserSaveFileDialog:
            if (c.kind == kUserOpenFileDialog) ok = UserAnswerFileDialog(call, c.text.c_str(), static_cast<DWORD>(c.a));
            break;
          case kUserPrintDialog:
            if (c.kind == kUserPrintDialog)
              ok = UserAnswerPrintDialog(call, c.text.empty() ? nullptr : c.text.c_str(), c.a, c.b, c.c, c.flag);
            break;
          case kUserPageSetupDialog:
            if (c.kind == kUserPageSetupDialog)
              ok = UserAnswerPageSetupDialog(call, c.text.empty() ? nullptr : c.text.c_str(), c.flag, nullptr);
            break;
          case kUserFontDialog:
            if (c.kind == kUserFontDialog) ok = UserAnswerFontDialog(call, &c.font, c.color);
            break;
        }
        if (!ok) {
          // The kind is that of the dialog that opened, not of the answer: a print answer for
          // printer "A" met by a font dialog is recorded as "font: A".
          refused_.push_back(std::string(KindName(call->kind)) + ": " + c.text);
          UserCancelCommonDialog(call);
        }
      });
      return;
    }
  }
}

// Modifiers go down before the key and come up after it in reverse order, as on a keyboard. Only
// Enter, Tab and Escape carry a character, and only without Ctrl or Alt; Type is the one for text.
void Scripting::Key(int vk, unsigned modifiers) {
  if (modifiers & kShift) UserInputKey(VK_SHIFT, true);
  if (modifiers & kCtrl) UserInputKey(VK_CONTROL, true);
  if (modifiers & kAlt) UserInputKey(VK_MENU, true);
  std::string chars;
  if (!(modifiers & (kCtrl | kAlt))) {
    if (vk == VK_RETURN) chars = "\r";
    else if (vk == VK_TAB) chars = "\t";
    else if (vk == VK_ESCAPE) chars = "\x1b";
  }
  UserInputKey(vk, true, chars);
  UserInputKey(vk, false);
  if (modifiers & kAlt) UserInputKey(VK_MENU, false);
  if (modifiers & kCtrl) UserInputKey(VK_CONTROL, false);
  if (modifiers & kShift) UserInputKey(VK_SHIFT, false);
}

void Scripting::Type(const std::string& text) {
  for (char ch : text) {
    SHORT scan = VkKeyScanA(ch);
    // VkKeyScanA returns the key in the low byte and Shift as bit 0x100: on a US layout 'A' gives
    // 0x141, key 0x41 with Shift. The -1 for a character without a key has every bit set, so it
    // must be ruled out before either mask; the character itself is still passed along.
    int vk = scan == -1 ? 0xE7 : (scan & 0xFF);
    bool shift = scan != -1 && (scan & 0x100);
    if (shift) UserInputKey(VK_SHIFT, true);
    UserInputKey(vk, true, std::string(1, ch));
    UserInputKey(vk, false);
    if (shift) UserInputKey(VK_SHIFT, false);
  }
}

void Scripting::Click(HWND hwnd, POINT p) {
  // The input calls take screen coordinates; p is a copy, so the caller's point is unchanged.
  ClientToScreen(hwnd, &p);
  UserInputMouse(p.x, p.y, 0, false);
  UserInputMouse(p.x, p.y, 1, true);
  UserInputMouse(p.x, p.y, 1, false);
}

void Scripting::DoubleClick(HWND hwnd, POINT p) {
  ClientToScreen(hwnd, &p);
  UserInputMouse(p.x, p.y, 0, false);
  // Both presses are queued at the same point with no pause between them, since a double click is
  // recognised by closeness in time and place.
  for (int i = 0; i < 2; ++i) {
    UserInputMouse(p.x, p.y, 1, true);
    UserInputMouse(p.x, p.y, 1, false);
  }
}

}  // namespace kestrane_testing
