// Modal dialogs with data exchange: the same object shown twice keeps its
// strings, OK exchanges the controls back, Cancel leaves the members alone,
// and the application runs no idle pass while the dialog is up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/win32/user/scripting.h"

namespace {

const int IDC_NAME = 101;

// A template in the documented binary layout: the dialog, then an edit and
// OK and Cancel buttons (strings as 16-bit characters, items on 4 bytes).
class TemplateBuilder {
 public:
  void Word(WORD w) { bytes_.push_back(static_cast<BYTE>(w & 0xFF)), bytes_.push_back(static_cast<BYTE>(w >> 8)); }
  void Dword(DWORD d) { Word(static_cast<WORD>(d & 0xFFFF)), Word(static_cast<WORD>(d >> 16)); }
  void Text(const char* s) {
    for (; *s; ++s) Word(static_cast<BYTE>(*s));
    Word(0);
  }
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const char* text) {
    Align();
    Dword(style);
    Dword(0);
    Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(id);
    Word(0xFFFF), Word(atom);
    Text(text);
    Word(0);
  }
  std::vector<BYTE> bytes_;
};

std::vector<BYTE> NameDialogTemplate() {
  TemplateBuilder b;
  b.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  b.Dword(0);
  b.Word(3);
  b.Word(10), b.Word(10), b.Word(160), b.Word(60);
  b.Word(0);  // no menu
  b.Word(0);  // the dialog class
  b.Text("Name");
  b.Item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 140, 12, IDC_NAME, 0x0081, "");
  b.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 35, 50, 14, IDOK, 0x0080, "OK");
  b.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 35, 50, 14, IDCANCEL, 0x0080, "Cancel");
  return b.bytes_;
}

class CNameDlg : public CDialog {
 public:
  CString m_strName;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 20);
  }
};

// What the scripted user does with the dialog when it comes up.
struct Script {
  std::string seen;       // the edit's text as the dialog showed it
  std::string type;       // what to type in place of it
  int button = IDOK;      // then press this
  size_t idleAtShow = 0;  // idle passes counted when the dialog came up
};
Script* g_script = nullptr;

void AnswerDialog(const UserModalInfo* info) {
  if (info->kind != kUserModalDialog || g_script == nullptr) return;
  char buf[64] = {};
  ::GetDlgItemTextA(info->hwnd, IDC_NAME, buf, sizeof buf);
  g_script->seen = buf;
  g_script->idleAtShow = SampleApp()->m_idleCounts.size();
  ::SetDlgItemTextA(info->hwnd, IDC_NAME, g_script->type.c_str());
  ::PostMessageA(info->hwnd, WM_COMMAND, MAKEWPARAM(g_script->button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(info->hwnd, g_script->button)));
}

TEST(DialogTest, SameObjectShownTwiceKeepsItsStrings) {
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  UserModalHook previous = UserSetModalHook(&AnswerDialog);
  std::vector<BYTE> tmpl = NameDialogTemplate();
  CNameDlg dlg;
  dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(tmpl.data()));
  dlg.m_strName = "Ann";

  struct Case {
    std::string type;
    int button;
    const char* seen;
    const char* after;
  } cases[] = {{"Bob", IDOK, "Ann", "Bob"}, {"Cy", IDCANCEL, "Bob", "Bob"}, {"Di", IDOK, "Bob", "Di"}};
  for (const Case& c : cases) {
    Script script;
    script.type = c.type;
    script.button = c.button;
    g_script = &script;
    app.m_idleCounts.clear();
    EXPECT_EQ(dlg.DoModal(), c.button);
    EXPECT_EQ(script.seen, c.seen);
    EXPECT_STREQ(dlg.m_strName, c.after);
    EXPECT_TRUE(app.m_idleCounts.empty()) << "no idle pass while the dialog is up";
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
  g_script = nullptr;
  UserSetModalHook(previous);
  fx.CloseAll();
}

const int IDC_DRAWN = 102;

std::vector<BYTE> FormTemplate() {
  TemplateBuilder b;
  b.Dword(WS_CHILD | DS_CONTROL);
  b.Dword(0);
  b.Word(2);
  b.Word(0), b.Word(0), b.Word(200), b.Word(100);
  b.Word(0);
  b.Word(0);
  b.Text("");
  b.Item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 140, 12, IDC_NAME, 0x0081, "");
  b.Item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 35, 50, 20, IDC_DRAWN, 0x0080, "Go");
  return b.bytes_;
}
const std::vector<BYTE>& SharedFormTemplate() {
  static const std::vector<BYTE> t = FormTemplate();
  return t;
}

class CDrawnButton : public CButton {
 public:
  int m_nDraws = 0;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    ++m_nDraws;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    pDC->FillSolidRect(&lpDIS->rcItem, RGB(255, 0, 0));
  }
};

class CNameForm : public CFormView {
  DECLARE_DYNCREATE(CNameForm)
 public:
  CNameForm() : CFormView(reinterpret_cast<LPCDLGTEMPLATE>(SharedFormTemplate().data())) {}
  CString m_strName = "Ann";
  CDrawnButton m_btn;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_DRAWN, m_btn);
    DDX_Text(pDX, IDC_NAME, m_strName);
  }
};
IMPLEMENT_DYNCREATE(CNameForm, CFormView)

TEST(FormViewTest, FormFromTemplateExchangesDataAndDrawsItsOwnerDrawnButton) {
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  auto* pForm = static_cast<CNameForm*>(app.OpenWithNewTemplate(129, RUNTIME_CLASS(CNameForm)));
  ASSERT_NE(pForm, nullptr);
  fx.RunApp();
  ASSERT_TRUE(pForm->IsKindOf(RUNTIME_CLASS(CNameForm)));
  EXPECT_EQ(pForm->GetParentFrame()->GetActiveView(), pForm);
  EXPECT_TRUE(pForm->GetStyle() & WS_CHILD);

  // To the controls at initial update...
  CString text;
  pForm->GetDlgItemText(IDC_NAME, text);
  EXPECT_STREQ(text, "Ann");
  // ...and back.
  pForm->SetDlgItemText(IDC_NAME, "Bea");
  EXPECT_TRUE(pForm->UpdateData(TRUE));
  EXPECT_STREQ(pForm->m_strName, "Bea");

  // The button was subclassed by the exchange and draws itself.
  EXPECT_EQ(pForm->m_btn.m_hWnd, ::GetDlgItem(pForm->m_hWnd, IDC_DRAWN));
  EXPECT_GT(pForm->m_btn.m_nDraws, 0);
  EXPECT_EQ(fx.Pixel(pForm->m_btn.m_hWnd, 5, 5), RGB(255, 0, 0));
  fx.CloseAll();
}

// A form whose window the system refuses (here a training hook forbids the
// main window's new children) answers FALSE, having deleted itself once as
// a view does, and touches nothing of itself afterwards.
HWND g_hRefusingParent = nullptr;
HHOOK g_hRefusingHook = nullptr;
LRESULT CALLBACK RefuseChildren(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_CREATEWND && reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent == g_hRefusingParent)
    return 1;
  return ::CallNextHookEx(g_hRefusingHook, nCode, wParam, lParam);
}

TEST(FormViewTest, AFormWhoseWindowIsRefusedDeletesItselfOnce) {
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  CWnd* pMain = AfxGetMainWnd();
  ASSERT_NE(pMain, nullptr);
  g_hRefusingParent = pMain->m_hWnd;
  g_hRefusingHook = ::SetWindowsHookExA(WH_CBT, RefuseChildren, nullptr, 0);
  ASSERT_NE(g_hRefusingHook, nullptr);
  auto* pForm = new CNameForm;
  EXPECT_FALSE(pForm->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), pMain, 1, nullptr));
  ::UnhookWindowsHookEx(g_hRefusingHook);
  fx.RunApp();
  fx.CloseAll();
}

}  // namespace
