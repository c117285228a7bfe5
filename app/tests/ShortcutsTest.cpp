// The keys the menus show: in every window of the program that carries a
// menu, each shortcut written beside a menu item ("Save\tCtrl+S") is pressed
// with the keyboard in each kind of child the window has (an edit field, the
// form itself, a text control). Whenever the item is enabled (as the menu
// would show it at that moment) the key runs its command, as choosing the
// item does; a disabled item's key runs nothing. Ctrl+S saves the
// bibliography and the revising draft with the keyboard in any of them.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bibliography/windows/SampleBibliography.h"
#include "lessons/PromptView.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "app/WriteAss.h"
#include "app/tests/NavigatorTestSupport.h"

namespace {

using kestrane_testing::Scripting;

constexpr char kBibliography[] = "N:\\USERS\\STUDE002\\KEYS.BIB";

// A shortcut as a menu item shows it.
struct Shortcut {
  UINT nID;
  std::string text;  // "Ctrl+S"
  int vk;
  unsigned modifiers;
};

// "Ctrl+S", "Shift+Del", "Alt+F4"... as a key; false for a text this test
// cannot press.
bool ParseShortcut(const std::string& text, int* vk, unsigned* modifiers) {
  *modifiers = 0;
  std::string rest = text;
  for (;;) {
    if (rest.rfind("Ctrl+", 0) == 0) *modifiers |= kestrane_testing::kCtrl, rest.erase(0, 5);
    else if (rest.rfind("Shift+", 0) == 0) *modifiers |= kestrane_testing::kShift, rest.erase(0, 6);
    else if (rest.rfind("Alt+", 0) == 0) *modifiers |= kestrane_testing::kAlt, rest.erase(0, 4);
    else break;
  }
  if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9'))) {
    *vk = rest[0];
    return true;
  }
  if (rest.size() >= 2 && rest[0] == 'F') {
    const int n = std::stoi(rest.substr(1));
    *vk = VK_F1 + n - 1;
    return n >= 1 && n <= 12;
  }
  if (rest == "Del") *vk = VK_DELETE;
  else if (rest == "Ins") *vk = VK_INSERT;
  else if (rest == "Backspace") *vk = VK_BACK;
  else return false;
  return true;
}

void CollectShortcuts(HMENU hMenu, std::vector<Shortcut>* out) {
  const int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
      CollectShortcuts(hSub, out);
      continue;
    }
    char text[128] = {};
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const char* tab = std::strchr(text, '\t');
    if (tab == nullptr) continue;
    Shortcut s{::GetMenuItemID(hMenu, i), tab + 1, 0, 0};
    EXPECT_TRUE(ParseShortcut(s.text, &s.vk, &s.modifiers)) << "a shortcut this test cannot press: " << s.text;
    out->push_back(s);
  }
}

// Whether the item shows enabled when its popup opens now.
bool ItemEnabled(CWnd* pMain, HMENU hBar, UINT nID) {
  const int n = ::GetMenuItemCount(hBar);
  for (int i = 0; i < n; ++i) {
    HMENU hPopup = ::GetSubMenu(hBar, i);
    if (hPopup == nullptr || ::GetMenuState(hPopup, nID, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
    pMain->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(hBar), 0);
    pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), MAKELPARAM(i, 0));
    return (::GetMenuState(hPopup, nID, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  }
  return false;
}

// The commands that reach the main window or the active window's frame
// while a key is pressed.
std::vector<UINT>* g_pSeen = nullptr;
HWND g_hSpied[2] = {};
WNDPROC g_pfnSpied[2] = {};
LRESULT CALLBACK Spy(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const int k = h == g_hSpied[0] ? 0 : 1;
  if (msg == WM_COMMAND && lp == 0 && g_pSeen != nullptr) g_pSeen->push_back(LOWORD(wp));
  return ::CallWindowProcA(g_pfnSpied[k], h, msg, wp, lp);
}
struct SpyOn {
  SpyOn(HWND hMain, HWND hFrame, std::vector<UINT>* pSeen) {
    g_pSeen = pSeen;
    g_hSpied[0] = hMain;
    g_hSpied[1] = hFrame;
    for (int k = 0; k < 2; ++k)
      g_pfnSpied[k] = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtrA(g_hSpied[k], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Spy)));
  }
  ~SpyOn() {
    for (int k = 1; k >= 0; --k)
      if (::IsWindow(g_hSpied[k]))
        ::SetWindowLongPtrA(g_hSpied[k], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnSpied[k]));
    g_pSeen = nullptr;
  }
};

enum class Child { kEditField, kForm, kTextControl };
const char* Name(Child c) {
  return c == Child::kEditField ? "an edit field" : c == Child::kForm ? "the form" : "a text control";
}

// The first shown, enabled child of the kind inside the window.
HWND FindChild(HWND hParent, Child kind) {
  for (HWND h = ::GetWindow(hParent, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(h) || !::IsWindowEnabled(h)) continue;
    char cls[64] = {};
    ::GetClassNameA(h, cls, sizeof cls);
    bool match = false;
    if (kind == Child::kEditField)
      match = lstrcmpiA(cls, "Edit") == 0 && !(::GetWindowLongA(h, GWL_STYLE) & ES_READONLY);
    else if (kind == Child::kTextControl)
      match = lstrcmpiA(cls, "richtext") == 0;
    else if (CWnd* pWnd = CWnd::FromHandlePermanent(h))
      match = pWnd->IsKindOf(RUNTIME_CLASS(CFormView));
    if (match) return h;
    if (HWND hFound = FindChild(h, kind)) return hFound;
  }
  return nullptr;
}

class ShortcutsTest : public NavigatorTest {
 protected:
  struct Window {
    const char* name;
    std::function<void()> open;
  };

  // Presses every shortcut of the active window's menu with the keyboard in
  // each kind of child; answers the shortcuts found.
  size_t CheckActiveWindow(const char* name) {
    CMDIChildWnd* pFrame = Main()->MDIGetActive();
    if (pFrame == nullptr) {
      ADD_FAILURE() << name << ": no window open";
      return 0;
    }
    HMENU hBar = ::GetMenu(Main()->m_hWnd);
    std::vector<Shortcut> shortcuts;
    CollectShortcuts(hBar, &shortcuts);
    for (Child kind : {Child::kEditField, Child::kForm, Child::kTextControl}) {
      HWND hChild = FindChild(pFrame->m_hWnd, kind);
      if (hChild == nullptr) continue;
      ++m_nChildren;
      std::string row = std::string(name) + ", the keyboard in " + Name(kind) + ":";
      for (const Shortcut& s : shortcuts) {
        SCOPED_TRACE(testing::Message() << name << ", the keyboard in " << Name(kind) << ", " << s.text);
        if (Main()->MDIGetActive() != pFrame || !::IsWindow(hChild)) {
          ADD_FAILURE() << "the window or its child went";
          return shortcuts.size();
        }
        ::SetFocus(hChild);
        // Something to cut, copy and paste.
        if (kind != Child::kForm) ::SendMessageA(hChild, EM_SETSEL, 0, -1);
        fx.RunApp();
        // (A form hands the keyboard on to its first control.)
        const HWND hFocus = ::GetFocus();
        if (hFocus != hChild && !(kind == Child::kForm && ::IsChild(hChild, hFocus))) {
          ADD_FAILURE() << "the child does not take the keyboard";
          continue;
        }
        const bool bEnabled = ItemEnabled(Main(), hBar, s.nID);
        std::vector<UINT> seen;
        {
          Scripting scripting(fx);  // a Save As or a question: recorded and cancelled
          SpyOn spy(Main()->m_hWnd, pFrame->m_hWnd, &seen);
          fx.PressKey(s.vk, s.modifiers);
        }
        const bool bRan = std::find(seen.begin(), seen.end(), s.nID) != seen.end();
        if (bEnabled) EXPECT_TRUE(bRan) << "the item is enabled, its key ran nothing";
        else EXPECT_FALSE(bRan) << "the item is disabled, its key ran it";
        ++m_nPressed;
        row += " " + s.text + (bRan ? " ran" : bEnabled ? " NOTHING" : " (grey)");
        if (kind == Child::kEditField) CheckEditKey(hChild, s);
      }
      m_rows.push_back(row);
    }
    return shortcuts.size();
  }

  // In an edit field the edit keys do to the field what a user expects:
  // cut, copy and paste through the clipboard.
  void CheckEditKey(HWND hEdit, const Shortcut& s) {
    if (s.nID != ID_EDIT_CUT && s.nID != ID_EDIT_COPY && s.nID != ID_EDIT_PASTE) return;
    if (!::IsWindow(hEdit)) return;
    ::SetWindowTextA(hEdit, "keys");
    ::SetFocus(hEdit);
    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
    SetClipboard("clip");
    fx.RunApp();
    {
      Scripting scripting(fx);
      fx.PressKey(s.vk, s.modifiers);
    }
    const std::string field = Text(hEdit), clip = Clipboard();
    if (s.nID == ID_EDIT_CUT) {
      EXPECT_EQ(field, "") << "Cut left the text in the field";
      EXPECT_EQ(clip, "keys") << "Cut put nothing on the clipboard";
    } else if (s.nID == ID_EDIT_COPY) {
      EXPECT_EQ(field, "keys");
      EXPECT_EQ(clip, "keys") << "Copy put nothing on the clipboard";
    } else {
      EXPECT_EQ(field, "clip") << "Paste did not replace the selection";
    }
  }
  static std::string Text(HWND h) {
    char text[256] = {};
    ::GetWindowTextA(h, text, sizeof text);
    return text;
  }
  static void SetClipboard(const char* text) {
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    const size_t n = std::strlen(text) + 1;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(::GlobalLock(h), text, n);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
  }
  static std::string Clipboard() {
    std::string out;
    if (!::OpenClipboard(nullptr)) return out;
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(::GlobalLock(h))) out = p;
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return out;
  }

  std::vector<std::string> m_rows;  // the table printed at the end
  int m_nChildren = 0;
  int m_nPressed = 0;
};

TEST_F(ShortcutsTest, EveryShortcutAMenuShowsRunsItsCommandWhereverTheKeyboardIs) {
  StartAndLogIn(kStudent);
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  ASSERT_TRUE(WriteSampleBibliography(kBibliography));
  auto stage = [this](int nStage) {
    return [this, nStage] {
      OpenNavigator(kReport);
      StageCommand(nStage, kPeerEditContinue);
    };
  };
  auto tool = [this](UINT nID) {
    return [this, nID] {
      OpenNavigator(kReport);
      Command(nID);
    };
  };
  const Window windows[] = {
      {"the Bibliography Maker",
       [this] {
         OpenNavigator(0);
         app->m_pNextViewClass = nullptr;
         app->m_pBibTemplate->OpenDocumentFile(kBibliography);
         fx.RunApp();
       }},
      {"Revising: Guidelines", stage(12)},
      {"Proofreading: Guidelines", stage(16)},
      {"Drafting: Word Processor", stage(10)},
      {"Developing a Topic", stage(7)},
      {"Peer Editing", stage(13)},
      {"Try It Out", stage(3)},
      {"Organizing Ideas", stage(8)},
      {"Reflection", stage(18)},
      {"the word processor", tool(ID_WORD_PROCESSOR)},
      {"the journal", tool(ID_JOURNAL)},
      {"the messages", tool(ID_MESSAGES)},
      {"the conference", tool(ID_CONFERENCING)},
      {"the dictionary", tool(ID_DICTIONARY)},
      {"the media center", tool(ID_MEDIA_CENTER)},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    {
      Scripting scripting(fx);
      w.open();
    }
    EXPECT_FALSE(CheckActiveWindow(w.name) == 0) << "its menu shows no shortcut";
    CloseStageWindows();
    for (CDocTemplate* pTemplate : {static_cast<CDocTemplate*>(app->m_pBibTemplate),
                                    static_cast<CDocTemplate*>(app->m_pWordProcessorTemplate),
                                    static_cast<CDocTemplate*>(app->m_pAdjunctDocTemplate),
                                    static_cast<CDocTemplate*>(app->m_pMailTemplate),
                                    static_cast<CDocTemplate*>(app->m_pConferenceTemplate),
                                    static_cast<CDocTemplate*>(app->m_pDictionaryTemplate),
                                    static_cast<CDocTemplate*>(app->m_pMediaTemplate)}) {
      for (CDocument* pDoc : Documents(pTemplate)) pDoc->OnCloseDocument();
    }
    fx.RunApp();
  }
  // Every kind of child was met somewhere.
  EXPECT_GE(m_nChildren, 15);
  for (const std::string& row : m_rows) std::printf("%s\n", row.c_str());
  std::printf("shortcuts pressed: %d, in %d children of %zu windows\n", m_nPressed, m_nChildren,
              std::size(windows));
}

// The two the students missed: Ctrl+S after typing, with the keyboard in
// the Bibliography Maker's entry field or in the revising draft, writes the
// file.
TEST_F(ShortcutsTest, CtrlSSavesTheBibliographyAndTheRevisingDraft) {
  StartAndLogIn(kStudent);
  ASSERT_TRUE(WriteSampleBibliography(kBibliography));
  const struct {
    const char* name;
    Child kind;
    bool bBibliography;
  } cases[] = {{"the Bibliography Maker's entry field", Child::kEditField, true},
               {"the revising draft", Child::kTextControl, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Scripting scripting(fx);
      if (c.bBibliography) {
        OpenNavigator(0);
        app->m_pNextViewClass = nullptr;
        app->m_pBibTemplate->OpenDocumentFile(kBibliography);
      } else {
        OpenNavigator(kReport);
        StageCommand(12, kPeerEditContinue);
      }
      fx.RunApp();
    }
    CMDIChildWnd* pFrame = Main()->MDIGetActive();
    ASSERT_NE(pFrame, nullptr);
    CDocument* pDoc = pFrame->GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);
    const std::string file = HostOf(pDoc->GetPathName());
    const std::string before = kestrane_testing::ReadFile(file);
    HWND hChild = FindChild(pFrame->m_hWnd, c.kind);
    ASSERT_NE(hChild, nullptr);
    ::SetFocus(hChild);
    fx.RunApp();
    fx.PressKey(VK_END);
    fx.TypeText(" typed");
    {
      Scripting scripting(fx);
      fx.PressKey('S', kestrane_testing::kCtrl);
      EXPECT_TRUE(scripting.unexpected().empty()) << "Ctrl+S asked something";
    }
    const std::string after = kestrane_testing::ReadFile(file);
    EXPECT_FALSE(after.empty()) << "nothing written to " << file;
    EXPECT_TRUE(after != before) << "Ctrl+S left " << file << " as it was";
    CloseStageWindows();
    for (CDocument* pBib : Documents(app->m_pBibTemplate)) pBib->OnCloseDocument();
    fx.RunApp();
  }
}

}  // namespace
