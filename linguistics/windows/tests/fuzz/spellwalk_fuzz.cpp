// Fuzz target: the spell-check dialog's word walk over any text in a
// "richtext" control, answering Replace (a suggestion, a long or empty text,
// typographic quotes) and Ignore as the input's first bytes choose, over the
// whole text or a selection. The walk must end, every offset it keeps must
// stay inside the text, and a replacement must change the text only inside
// the replaced word.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "linguistics/engine/LinguisticEngine.h"
#include "linguistics/engine/tests/Fixture.h"
#include "linguistics/windows/SpellCheckDlg.h"
#include "platform/win32/windows.h"
#include "textengine/textcontrol.h"

namespace {

HWND g_parent;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

class Editor final : public ISpellEditor {
 public:
  explicit Editor(HWND h) { m_text.Attach(h); }
  ~Editor() { m_text.Detach(); }
  HWND GetTextWindow() const override { return m_text.m_hWnd; }
  BOOL SelectRange(int nStart, int nEnd) override {
    SelectionPair p{nStart, nEnd};
    m_text.SendMessage(RTM_SET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
    return TRUE;
  }
  void InsertText(LPCSTR lpszText) override { Insert(lpszText); }
  void ScrollToCaret() override {}
  void Insert(const std::string& text) {
    std::vector<char> record(sizeof(int32_t) + text.size());
    const auto n = static_cast<int32_t>(text.size());
    std::memcpy(record.data(), &n, sizeof n);
    if (!text.empty()) std::memcpy(record.data() + sizeof n, text.data(), text.size());
    m_text.SendMessage(RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(record.data()));
  }
  std::string Text() {
    const auto n = static_cast<int32_t>(m_text.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) {
      TextRangeRequest r{0, n, out.data()};
      m_text.SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r));
    }
    return out;
  }
  CWnd m_text;
};

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  RegisterTextControlClass(nullptr, "Times New Roman", nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "SpellWalkFuzzParent";
  RegisterClassA(&wc);
  g_parent = CreateWindowA("SpellWalkFuzzParent", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
  InitLinguisticEngine();
  // The tests' small lexicon (a few hundred words, written into the folder
  // the fuzzer runs in): every unknown word costs a suggestion run over the
  // whole lexicon, which over the full one made a run take most of a second.
  char here[4096];
  if (::getcwd(here, sizeof here)) setenv("TMPDIR", here, 1);
  const std::string folder = fixture::MakeDataFolder("spellwalk-fuzz");
  OpenSpellingSession(1, "USA19.LEX", "32", folder.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A few hundred bytes of text hold enough words for the walk's cases (the
  // end, selections, replacements of every length) and keep the runs quick.
  if (size < 4 || size > 1024) return 0;
  const uint8_t mode = data[0];
  const std::vector<uint8_t> answers(data + 1, data + 4);
  HWND c = CreateWindowA(TEXT_CONTROL_CLASS, "", WS_CHILD, 0, 0, 300, 200, g_parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
  if (!c) return 0;
  {
    Editor editor(c);
    editor.Insert(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
    const int length = static_cast<int>(editor.Text().size());
    if (mode & 1) {  // a selection from the text's middle
      SelectionPair p{length / 4, length - length / 4};
      editor.m_text.SendMessage(RTM_SET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
    } else {
      editor.m_text.SendMessage(RTM_MOVE_CARET, 0, length / 2);
    }
    auto* dlg = new CSpellCheckDlg(&editor);
    size_t step = 0;
    const size_t limit = 4 * (size + 16);
    dlg->FindNextError();
    while (!dlg->m_bDone) {
      Require(++step < limit);
      const std::string before = editor.Text();
      const int textLength = static_cast<int>(before.size());
      const int start = dlg->m_wordBounds.start, end = dlg->m_wordBounds.end;
      Require(0 <= start && start < end && end <= textLength);
      Require(dlg->m_nScanPos == end + 1);
      const uint8_t answer = answers[step % answers.size()] ^ static_cast<uint8_t>(step);
      if (answer % 3 != 0) {
        std::string changeTo;
        switch (answer % 5) {
          case 0: changeTo = dlg->m_pChecker->GetSuggestionCount() > 0 ? dlg->m_pChecker->GetSuggestion(0) : ""; break;
          case 1: changeTo = std::string(150, 'x'); break;
          case 2: changeTo = ""; break;
          case 3: changeTo = "don\x92t \x93quoted\x94"; break;
          default: changeTo = "a"; break;
        }
        dlg->ReplaceUnknownWord(changeTo.c_str());
        const std::string after = editor.Text();
        const std::string inserted = std::string(changeTo.c_str()).substr(0, CSpellCheckDlg::kWordChars);
        if (inserted != std::string(dlg->m_strUnknownWord)) {
          Require(after == before.substr(0, static_cast<size_t>(start)) + inserted + before.substr(static_cast<size_t>(end)));
          Require(dlg->m_nScanPos == start + static_cast<int>(inserted.size()) + 1);
        } else {
          Require(after == before);
        }
      }
      dlg->FindNextError();
      Require(dlg->m_range.end <= static_cast<int>(editor.Text().size()) + 1);
    }
    dlg->m_bDone = FALSE;  // no closing message outside a program
    delete dlg;
  }
  DestroyWindow(c);
  return 0;
}
