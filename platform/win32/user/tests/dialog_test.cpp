// The dialog manager with small test controls: dialog units and fonts,
// WM_INITDIALOG and the first focus, Tab, arrows, Enter, Esc and mnemonics,
// modal loops that disable the owner, EndDialog from WM_INITDIALOG, the
// dialog procedure's background brush, and the item helpers.
#include <gtest/gtest.h>

#include "dlgtemplate.h"
#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/user/simulate.h"
#include "platform/win32/user/templates.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;

namespace {

constexpr DWORD kDefault = 0x1;  // the test button's "default" style bit, as BS_DEFPUSHBUTTON
constexpr UINT kSetStyle = 0x00F4;  // BM_SETSTYLE

// Whether the button is the default one is kept in style bit 0 alone. WM_GETDLGCODE reports that
// bit, and the dialog manager moves it from button to button with the style message.
LRESULT CALLBACK TestButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_GETDLGCODE)
    return DLGC_BUTTON | ((GetWindowLongA(h, GWL_STYLE) & kDefault) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  if (msg == kSetStyle) {
    // Only bit 0 is replaced, so WS_TABSTOP, WS_GROUP and WS_DISABLED survive: style 0x50010001
    // with wp 0 becomes 0x50010000. Losing the others would change the Tab and group walks.
    SetWindowLongA(h, GWL_STYLE, (GetWindowLongA(h, GWL_STYLE) & ~static_cast<LONG_PTR>(kDefault)) | (wp & kDefault));
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Takes characters (so plain letters are not mnemonics while it has the focus).
LRESULT CALLBACK TestEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // It asks for characters but not for DLGC_WANTTAB or DLGC_WANTALLKEYS, so Tab, Enter and Esc
  // stay with the dialog manager even while the edit has the focus.
  if (msg == WM_GETDLGCODE) return DLGC_WANTCHARS | DLGC_HASSETSEL;
  if (msg == WM_CHAR) {
    char buf[256];
    // The size passed is 255, so n is at most 254 and both writes below stay inside buf (indexes
    // 254 and 255). Once the text holds 255 characters, a further one replaces the last.
    int n = GetWindowTextA(h, buf, sizeof buf - 1);
    buf[n] = static_cast<char>(wp);
    buf[n + 1] = 0;
    SetWindowTextA(h, buf);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK TestLabelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The "radios" use this class too. It wants no characters, so a plain letter typed while one of
  // them has the focus is tried as a mnemonic.
  if (msg == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProcA(h, msg, wp, lp);
}

void RegisterTestControls() {
  // Window classes outlive a single test, so one registration serves the whole process; the flag
  // keeps later calls from registering the same names again.
  static bool done = false;
  if (done) return;
  struct {
    const char* name;
    WNDPROC proc;
  } classes[] = {{"TestButton", TestButtonProc}, {"TestEdit", TestEditProc}, {"TestLabel", TestLabelProc}};
  for (auto& c : classes) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    // A class brush may be a system colour index plus one instead of a real brush handle; the plus
    // one keeps index 0 apart from "no brush".
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    RegisterClassA(&wc);
  }
  done = true;
}

// kRadio2 and kRadio3 follow on as 31 and 32. kOkId is deliberately not IDOK (1): FormProc does
// not end the dialog on 1, so a result of 10 shows that the default id was really used.
enum { kName = 20, kLabel = 21, kApply = 11, kOkId = 10, kRadio1 = 30, kRadio2, kRadio3, kAfter = 40, kHidden = 41 };

// Label, edit, three grouped "radios", a hidden and a disabled tab stop, and
// the buttons: OK (default, id 10), &Apply (11), Cancel (IDCANCEL).
test::DialogTemplateBuilder MakeForm(DWORD extraStyle = 0) {
  // The classes must exist before a dialog is created from the template, as the items name them.
  RegisterTestControls();
  test::DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle, "Form", 10, 10, 160,
                                100);
  // Item order is both the tab order and the mnemonic order: the label stands right before the
  // edit so that its mnemonic leads there. A group runs from one WS_GROUP item up to the next,
  // which makes One, Two and Three one group and the three buttons another.
  b.Item(WS_GROUP, 4, 4, 40, 10, kLabel, "TestLabel", "&Name:")
      .Item(WS_TABSTOP | WS_GROUP, 50, 4, 100, 12, kName, "TestEdit", "")
      .Item(WS_TABSTOP | WS_GROUP, 4, 20, 60, 10, kRadio1, "TestLabel", "One")
      .Item(0, 4, 32, 60, 10, kRadio2, "TestLabel", "Two")
      .Item(0, 4, 44, 60, 10, kRadio3, "TestLabel", "Three")
      .Item(WS_TABSTOP | WS_GROUP | WS_DISABLED, 70, 20, 60, 10, kAfter, "TestEdit", "")
      .Item(WS_TABSTOP, 70, 32, 60, 10, kHidden, "TestEdit", "")
      .Item(WS_TABSTOP | WS_GROUP | kDefault, 4, 80, 40, 14, kOkId, "TestButton", "OK")
      .Item(WS_TABSTOP, 50, 80, 40, 14, kApply, "TestButton", "&Apply")
      .Item(WS_TABSTOP, 100, 80, 40, 14, IDCANCEL, "TestButton", "Cancel");
  return b;
}

// Shared between a test and FormProc. The test sets background and endInInit before the dialog is
// created; FormProc fills in the rest.
struct Seen {
  HWND initFocusArg = nullptr;
  LPARAM initParam = 0;
  bool fontBeforeInit = false;
  bool fontSet = false;
  HBRUSH background = nullptr;
  bool endInInit = false;
  std::vector<int> commands;
};
// FormProc uses this without a null check, and it points at a local of the running test. Set it
// before creating a dialog, and clear it only after the dialog is gone.
Seen* g_seen = nullptr;

INT_PTR CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFONT: g_seen->fontSet = true; return FALSE;
    case WM_INITDIALOG:
      g_seen->initFocusArg = reinterpret_cast<HWND>(wp);
      g_seen->initParam = lp;
      // Copies the flag as it stands now, so it is true only when WM_SETFONT came before
      // WM_INITDIALOG.
      g_seen->fontBeforeInit = g_seen->fontSet;
      // The template builder makes each item visible, so the hidden tab stop has to be hidden
      // here, before the dialog is used.
      ShowWindow(GetDlgItem(h, kHidden), SW_HIDE);
      // 77 is no control id of the form, so a dialog result of 77 can only come from this call.
      if (g_seen->endInInit) EndDialog(h, 77);
      // TRUE lets the dialog manager put the focus on the control it passed in wp; FALSE would
      // mean that the procedure had set the focus itself.
      return TRUE;
    // For this message the result is the brush itself, not a yes or no. A null background returns
    // 0, which leaves the colour to the default handling.
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(g_seen->background);
    case WM_COMMAND:
      g_seen->commands.push_back(LOWORD(wp));
      // 12 belongs to no control of the form; it is there for the case that changes the default id
      // with DM_SETDEFID. Other ids are recorded and leave the dialog open.
      if (LOWORD(wp) == kOkId || LOWORD(wp) == kApply || LOWORD(wp) == IDCANCEL || LOWORD(wp) == 12)
        EndDialog(h, LOWORD(wp));
      return TRUE;
  }
  return FALSE;
}

TEST(Dialog, UnitsFontAndFirstFocus) {
  test::ForgetWindows();
  AppFixture app;
  Seen seen;
  g_seen = &seen;
  auto b = MakeForm(WS_VISIBLE);
  HWND dlg = CreateDialogIndirectParamA(nullptr, b.get(), nullptr, FormProc, 1234);
  ASSERT_TRUE(dlg);
  app.RunUntilIdle();
  RECT rc;
  GetClientRect(dlg, &rc);
  EXPECT_EQ(rc.right, 160 * 6 / 4);  // 6 by 13 base units for MS Sans Serif 8
  // 100 * 13 / 8 is 162.5, which MulDiv rounds to 163; plain integer division would give 162.
  EXPECT_EQ(rc.bottom, MulDiv(100, 13, 8));  // rounded, as MulDiv rounds
  RECT r{4, 8, 44, 16};
  // Horizontal units scale by 6/4 and vertical ones by 13/8: 4 gives 6, 44 gives 66, 8 gives 13
  // and 16 gives 26.
  ASSERT_TRUE(MapDialogRect(dlg, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 66);
  EXPECT_EQ(r.bottom, 26);
  HWND name = GetDlgItem(dlg, kName);
  GetWindowRect(name, &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(GetDlgCtrlID(name), kName);
  // The label comes first in the template but is no tab stop, so the edit is the first control
  // offered the focus.
  EXPECT_EQ(seen.initFocusArg, name);
  EXPECT_EQ(seen.initParam, 1234);
  EXPECT_TRUE(seen.fontBeforeInit);
  EXPECT_EQ(GetFocus(), name);
  EXPECT_TRUE(SendMessageA(dlg, WM_GETFONT, 0, 0));
  // No DM_SETDEFID was sent: the id 10 comes from the OK button, which has the default style bit.
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(kOkId, DC_HASDEFID));
  // These units belong to the system font, so they differ from the 6 by 13 that this dialog gets
  // from its own font.
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  DestroyWindow(dlg);
  g_seen = nullptr;
}

TEST(Dialog, TabAndGroupWalksSkipDisabledHiddenAndNonStops) {
  test::ForgetWindows();
  AppFixture app;
  Seen seen;
  g_seen = &seen;
  auto b = MakeForm(WS_VISIBLE);
  HWND dlg = CreateDialogIndirectParamA(nullptr, b.get(), nullptr, FormProc, 0);
  ASSERT_TRUE(dlg);
  auto item = [&](int id) { return GetDlgItem(dlg, id); };
  struct Walk {
    int from;
    bool previous;
    int tab;    // GetNextDlgTabItem
    int group;  // GetNextDlgGroupItem
  };
  // Each row starts at `from` and gives the expected tab stop and group member in that direction.
  // From Three, forward, the tab walk passes the disabled and the hidden edit and lands on OK,
  // while the group walk stays among the radios and wraps to One. Starting at an item that is
  // itself no tab stop is allowed.
  const Walk walks[] = {
      {kName, false, kRadio1, kName},     // the edit is a group of its own
      {kRadio1, false, kOkId, kRadio2},   // disabled and hidden tab stops are skipped
      {kRadio3, false, kOkId, kRadio1},   // the group wraps
      {kRadio1, true, kName, kRadio3},
      {IDCANCEL, false, kName, kOkId},    // the tab order wraps
      {kName, true, IDCANCEL, kName},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.from);
    EXPECT_EQ(GetNextDlgTabItem(dlg, item(w.from), w.previous), item(w.tab));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, item(w.from), w.previous), item(w.group));
  }
  // With no starting control the walk begins at the top and passes the label, which is no tab
  // stop.
  EXPECT_EQ(GetNextDlgTabItem(dlg, nullptr, FALSE), item(kName));
  // WM_NEXTDLGCTL moves as Tab does, or to a named control.
  SetFocus(item(kName));
  // With lParam FALSE, wParam is a direction and 0 means forward; with TRUE, as in the next call,
  // wParam is the handle of the control to focus.
  SendMessageA(dlg, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), item(kRadio1));
  SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kApply)), TRUE);
  EXPECT_EQ(GetFocus(), item(kApply));
  DestroyWindow(dlg);
  g_seen = nullptr;
}

// One run of the modal form. `keys` gets the dialog's handle and runs inside its loop, `result` is
// what the dialog must return, and `nameText` is what the edit must hold when the command arrives.
struct DialogKeyCase {
  const char* name;
  std::function<void(HWND)> keys;
  INT_PTR result;
  std::string nameText;
};

TEST(Dialog, ModalKeyboardEnterEscAndMnemonicsInsideTheNestedLoop) {
  const DialogKeyCase cases[] = {
      {"Enter presses the default button", [](HWND) { Scripting::Key(VK_RETURN); }, kOkId, ""},
      {"Esc is IDCANCEL", [](HWND) { Scripting::Key(VK_ESCAPE); }, IDCANCEL, ""},
      {"Alt+mnemonic presses the button", [](HWND) { Scripting::Key('A', kestrane_testing::kAlt); }, kApply, ""},
      {"letters go to a control that wants characters",
       [](HWND) {
         // The focus starts in the edit, so 'a' is typed text here and does not press Apply.
         Scripting::Type("ab");
         Scripting::Key(VK_RETURN);
       },
       kOkId, "ab"},
      {"a plain mnemonic works where characters are not wanted",
       [](HWND) {
         // Tab leaves the edit for the first radio, which wants no characters, so the same 'a' now
         // presses Apply.
         Scripting::Key(VK_TAB);
         Scripting::Type("a");
       },
       kApply, ""},
      {"Tab to a button, Enter presses it",
       [](HWND) {
         // Backwards from the edit the tab order wraps to Cancel. Enter then presses the focused
         // button and not OK, so the result is IDCANCEL.
         Scripting::Key(VK_TAB, kestrane_testing::kShift);
         Scripting::Key(VK_RETURN);
       },
       IDCANCEL, ""},
      {"DM_SETDEFID changes what Enter presses",
       [](HWND d) {
         // No control has the id 12, yet Enter still sends it as a command, and FormProc ends the
         // dialog with it.
         SendMessageA(d, DM_SETDEFID, 12, 0);
         Scripting::Key(VK_RETURN);
       },
       12, ""},
      {"a disabled default button is not pressed",
       [](HWND d) {
         // Enter must do nothing while OK is disabled. Esc then ends the dialog, so IDCANCEL shows
         // that Enter did not, and the modal loop does not hang.
         EnableWindow(GetDlgItem(d, kOkId), FALSE);
         Scripting::Key(VK_RETURN);
         Scripting::Key(VK_ESCAPE);
       },
       IDCANCEL, ""},
      {"Alt+label mnemonic moves to the next control",
       [](HWND) {
         // Tab first takes the focus away from the edit; otherwise the "z" would land there even
         // if Alt+N did nothing.
         Scripting::Key(VK_TAB);
         Scripting::Key('N', kestrane_testing::kAlt);
         Scripting::Type("z");
         Scripting::Key(VK_RETURN);
       },
       kOkId, "z"},
  };
  for (const DialogKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ForgetWindows();
    AppFixture app;
    Scripting script(app);
    Seen seen;
    g_seen = &seen;
    HWND owner = test::MakeTop("owner", 10, 10, 300, 200);
    app.RunUntilIdle();
    bool ownerDisabled = false;
    std::string text;
    Scripting::Dialog d;
    d.caption = "Form";
    d.button = 0;
    // DialogBoxIndirectParamA does not return until the dialog ends, so the owner's disabled state
    // can only be sampled from a step that runs inside the loop.
    d.steps.push_back([&](HWND dlg) {
      ownerDisabled = !IsWindowEnabled(owner);
      c.keys(dlg);
    });
    // The script has to be in place before the modal call below, because nothing after that call
    // runs while the dialog is open.
    script.ExpectDialog(d);
    // The edit's text is read when the dialog ends.
    auto b = MakeForm();
    // A DLGPROC can only be made from a lambda without captures, so the text travels back as a
    // property of the owner window, which outlives the dialog. It is read before FormProc gets the
    // message, since FormProc may end the dialog.
    INT_PTR r = DialogBoxIndirectParamA(nullptr, b.get(), owner, [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
      if (m == WM_COMMAND) {
        char buf[64];
        GetDlgItemTextA(h, kName, buf, sizeof buf);
        SetPropA(GetWindow(h, GW_OWNER), "text", reinterpret_cast<HANDLE>(new std::string(buf)));
      }
      return FormProc(h, m, w, l);
    }, 0);
    EXPECT_EQ(r, c.result);
    EXPECT_TRUE(ownerDisabled);
    // By the time the modal call returns, the owner must be usable again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    auto* got = reinterpret_cast<std::string*>(GetPropA(owner, "text"));
    // Null here means that the dialog ended without any WM_COMMAND.
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.nameText);
    // The string was allocated in the dialog procedure and belongs to the test from here on; the
    // property is removed so that no dangling pointer stays on the window.
    delete got;
    RemovePropA(owner, "text");
    EXPECT_TRUE(script.unexpected().empty());
    g_seen = nullptr;
  }
}

TEST(Dialog, EndDialogFromInitDialogNeverShowsAndDialogBrushComesFromTheProcedure) {
  test::ForgetWindows();
  AppFixture app;
  Seen seen;
  g_seen = &seen;
  HWND owner = test::MakeTop("owner", 10, 10, 300, 200);
  seen.endInInit = true;
  auto b = MakeForm();
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, b.get(), owner, FormProc, 0), 77);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Only the owner is left: the dialog and its ten controls are gone although the modal loop never
  // had anything to show.
  EXPECT_EQ(UserWindowCount(), 1);
  // A template that cannot be read answers -1 (here: more controls than a dialog may hold).
  std::vector<WORD> junk(16, 0);
  // Style and extended style take words 0 to 3, so word 4 is the item count. The buffer has only
  // 32 bytes, far too few for 5000 items.
  junk[4] = 5000;  // cdit
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(junk.data()), owner, FormProc, 0),
            -1);

  // The same Seen is used again, so the flag must be cleared or this dialog would end itself in
  // WM_INITDIALOG too.
  seen.endInInit = false;
  seen.background = CreateSolidBrush(RGB(200, 0, 0));
  auto b2 = MakeForm(WS_VISIBLE);
  HWND dlg = CreateDialogIndirectParamA(nullptr, b2.get(), owner, FormProc, 0);
  app.RunUntilIdle();
  // No control covers this point: the right-hand column of edits ends at 42 * 13 / 8, about 68,
  // and the buttons start at 80 * 13 / 8 = 130. The colour is therefore the dialog's own
  // background.
  EXPECT_EQ(app.Pixel(dlg, 150, 120), RGB(200, 0, 0));
  DestroyWindow(dlg);
  // The test owns the brush and may delete it only once no dialog can paint with it.
  DeleteObject(seen.background);
  g_seen = nullptr;
}

TEST(Dialog, ItemIntegersAsTyped) {
  test::ForgetWindows();
  AppFixture app;
  Seen seen;
  g_seen = &seen;
  auto b = MakeForm();
  HWND dlg = CreateDialogIndirectParamA(nullptr, b.get(), nullptr, FormProc, 0);
  ASSERT_TRUE(dlg);
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // Spaces around the number are allowed, trailing letters are not, and a minus sign counts only
  // in signed mode. The limits are 4294967295 unsigned and -2147483648 to 2147483647 signed; one
  // step beyond fails with value 0 and does not wrap.
  const Case cases[] = {
      {"42", FALSE, TRUE, 42},          {" 7 ", FALSE, TRUE, 7},
      {"-5", TRUE, TRUE, static_cast<UINT>(-5)}, {"-5", FALSE, FALSE, 0},
      {"12a", FALSE, FALSE, 0},         {"", FALSE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u}, {"4294967296", FALSE, FALSE, 0},
      {"2147483648", TRUE, FALSE, 0},   {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemTextA(dlg, kName, c.text);
    // -1 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dlg, kName, &ok, c.isSigned), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  // TRUE makes the unsigned argument print as signed, giving "-12" and not 4294967284.
  SetDlgItemInt(dlg, kName, static_cast<UINT>(-12), TRUE);
  char buf[16];
  EXPECT_EQ(GetDlgItemTextA(dlg, kName, buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "-12");
  // There is no control 999. The buffer still holds "-12" from the call before, so the empty
  // string shows that a failed read clears it.
  EXPECT_EQ(GetDlgItemTextA(dlg, 999, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(SendDlgItemMessageA(dlg, kName, WM_GETTEXTLENGTH, 0, 0), 3);
  DestroyWindow(dlg);
  g_seen = nullptr;
}

TEST(Dialog, TruncatedTemplatesFailCleanly) {
  auto b = MakeForm();
  const std::vector<BYTE>& full = b.bytes();
  user::DialogTemplate t;
  // The loop stops one byte short of the full size, so each strict prefix has to be refused, from
  // the empty one to one that cuts into the last item's closing word.
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<BYTE> prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));  // exact size for ASan
    EXPECT_FALSE(user::ReadDialogTemplate(prefix.data(), prefix.size(), &t)) << n;
  }
  ASSERT_TRUE(user::ReadDialogTemplate(full.data(), full.size(), &t));
  // t was also passed to each failed read, so exactly ten items means that nothing was left over
  // from them.
  EXPECT_EQ(t.items.size(), 10u);
  EXPECT_EQ(t.caption, "Form");
  EXPECT_EQ(t.face, "MS Sans Serif");
  // Index 8 is the ninth item in MakeForm's order, after the label, the edit, three radios, two
  // more edits and OK.
  EXPECT_EQ(t.items[8].title.text, "&Apply");
}

}  // namespace

// A template's position is where the dialog's window (frame included) starts,
// counted from the owner's client area: a captionless modal-frame box at
// 0, 0 covers the owner's client corner, never the owner's menu bar above it.
TEST(Dialog, TemplatePositionIsTheWindowCornerInTheOwnersClientArea) {
  test::ForgetWindows();
  AppFixture app;
  RegisterTestControls();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PlacementOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "PlacementOwner", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 50, 500,
                               400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  POINT client{0, 0};
  // Turns the client corner into a screen point, as GetWindowRect reports screen coordinates; the
  // owner's caption and frame are thereby left out of the sums below.
  ClientToScreen(owner, &client);
  const struct {
    DWORD style;
    short x, y;
  } cases[] = {
      {WS_POPUP | DS_MODALFRAME | WS_SYSMENU, 0, 0},
      {WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 0, 0},
      {WS_POPUP | DS_MODALFRAME | WS_CAPTION, 10, 16},
      {WS_POPUP | WS_BORDER, 4, 8},
  };
  for (const auto& c : cases) {
    test::DialogTemplateBuilder b(c.style, "", c.x, c.y, 100, 40);
    b.Item(WS_TABSTOP, 4, 4, 40, 14, IDOK, "TestButton", "OK");
    // There is no dialog procedure, so the default handling does everything. The box is not
    // visible either: its place is settled at creation.
    HWND dlg = CreateDialogIndirectParamA(nullptr, b.get(), owner, nullptr, 0);
    ASSERT_TRUE(dlg) << std::hex << c.style;
    RECT r;
    GetWindowRect(dlg, &r);
    // With the builder's default font, 10, 16 becomes 15, 26 and 4, 8 becomes 6, 13. The frame
    // style must not shift the corner, so no frame width appears in the sum.
    EXPECT_EQ(r.left, client.x + MulDiv(c.x, 6, 4)) << std::hex << c.style;
    EXPECT_EQ(r.top, client.y + MulDiv(c.y, 13, 8)) << std::hex << c.style;
    DestroyWindow(dlg);
  }
  DestroyWindow(owner);
}

// Where a top-level dialog opens, by its template's style and owner: the
// template's x, y count from the owner's client area (from the owner's
// top-level window when a child is given), DS_CENTER centres the box on a
// shown owner and on the screen otherwise, and without an owner or with
// DS_ABSALIGN the x, y are screen coordinates.
TEST(Dialog, PlacementFollowsTheTemplateAndTheOwner) {
  test::ForgetWindows();
  AppFixture app;
  RegisterTestControls();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PlacementOwner2";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "PlacementOwner2", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 70, 480, 360,
                               nullptr, nullptr, nullptr, nullptr);
  // The child lies 30, 40 inside the owner, so a position counted from the child by mistake would
  // differ from the expected one.
  HWND inner = CreateWindowExA(0, "PlacementOwner2", "", WS_CHILD | WS_VISIBLE, 30, 40, 100, 80, owner, nullptr,
                               nullptr, nullptr);
  HWND hidden = CreateWindowExA(0, "PlacementOwner2", "Hidden", WS_OVERLAPPEDWINDOW, 300, 200, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner && inner && hidden);
  POINT client{0, 0};
  ClientToScreen(owner, &client);
  RECT ownerRect;
  GetWindowRect(owner, &ownerRect);
  const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Where the box's window corner must be.
  enum Where { kOwnerClient, kScreen, kCentredOnOwner, kCentredOnScreen };
  const struct {
    const char* name;
    DWORD style;
    HWND parent;
    Where where;
  } cases[] = {
      {"owner's client area", 0, owner, kOwnerClient},
      {"a child given as owner", 0, inner, kOwnerClient},
      {"centred on the owner", DS_CENTER, owner, kCentredOnOwner},
      {"centred, owner given as a child", DS_CENTER, inner, kCentredOnOwner},
      {"centred, hidden owner", DS_CENTER, hidden, kCentredOnScreen},
      {"no owner", 0, nullptr, kScreen},
      {"centred, no owner", DS_CENTER, nullptr, kCentredOnScreen},
      {"absolute, with an owner", DS_ABSALIGN, owner, kScreen},
  };
  constexpr short kX = 10, kY = 16;
  for (const auto& c : cases) {
    test::DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | c.style, "Placed", kX, kY,
                                  120, 60);
    b.Item(WS_TABSTOP, 4, 4, 40, 14, IDOK, "TestButton", "OK");
    HWND dlg = CreateDialogIndirectParamA(nullptr, b.get(), c.parent, nullptr, 0);
    ASSERT_TRUE(dlg) << c.name;
    RECT r;
    GetWindowRect(dlg, &r);
    // The template gives only the client size. The centring sums need the whole window with its
    // frame, so the size is taken from the dialog just created.
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    POINT want{};
    switch (c.where) {
      case kOwnerClient: want = {client.x + MulDiv(kX, 6, 4), client.y + MulDiv(kY, 13, 8)}; break;
      case kScreen: want = {MulDiv(kX, 6, 4), MulDiv(kY, 13, 8)}; break;
      case kCentredOnOwner:
        // Centring uses the owner's whole window rectangle, caption and frame included, and not
        // its client area.
        want = {ownerRect.left + (ownerRect.right - ownerRect.left - w) / 2,
                ownerRect.top + (ownerRect.bottom - ownerRect.top - h) / 2};
        break;
      case kCentredOnScreen: want = {(screen.cx - w) / 2, (screen.cy - h) / 2}; break;
    }
    EXPECT_EQ(r.left, want.x) << c.name;
    EXPECT_EQ(r.top, want.y) << c.name;
    // The owner is the owner's top-level window, never a child.
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), c.parent ? GetAncestor(c.parent, GA_ROOT) : nullptr) << c.name;
    DestroyWindow(dlg);
  }
  DestroyWindow(hidden);
  // Destroying the owner also destroys inner, its child.
  DestroyWindow(owner);
}
