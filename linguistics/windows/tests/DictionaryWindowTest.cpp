// The dictionary and thesaurus window as a student meets it: the program
// started on a demo installation whose CD holds the English data, the
// window opened from its template, words typed into the word box and the
// buttons clicked; the result pane's text checked against the look-ups'
// own answers, and a picture of each display mode saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "linguistics/windows/DictionaryWindow.h"
#include "platform/host/Surface.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/gdi/printer_recorder.h"
#include "resources/resource.h"
#include "app/tests/AppTestSupport.h"

namespace {

const char* const kData = KESTRANE_DATA_DIR;

class DictionaryWindowTest : public ShellAppTest {
 protected:
  void SetUp() override {
    WriteClassroom();
    const std::filesystem::path proof = std::filesystem::path(demo.top()) / "cd/KESTRANE/RESOURCE/PROOF";
    for (const auto& entry : std::filesystem::directory_iterator(kData)) {
      if (entry.path().filename() == skipFile) continue;
      std::filesystem::copy_file(entry.path(), proof / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    if (!damageFile.empty()) {
      // The file's first bytes overwritten: same size, no longer the format.
      std::FILE* f = std::fopen((proof / damageFile).string().c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      const std::string junk(512, '\x5A');
      std::fwrite(junk.data(), 1, junk.size(), f);
      std::fclose(f);
    }
    Start();
    LogInAs(kStudent);
    app->m_pDictionaryTemplate->OpenDocumentFile(nullptr);
    fx.RunApp();
    ASSERT_NE(ActiveChild(), nullptr);
    ASSERT_TRUE(ActiveChild()->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    frame = static_cast<CChildFrame*>(ActiveChild());
    form = static_cast<CDsth5View*>(frame->m_wndSplitter.GetPane(0, 0));
    pane = static_cast<CContentView*>(frame->m_wndSplitter.GetPane(1, 0));
    ASSERT_TRUE(form->IsKindOf(RUNTIME_CLASS(CDsth5View)));
    ASSERT_TRUE(pane->IsKindOf(RUNTIME_CLASS(CContentView)));
    doc = form->GetDocument();
  }

  // Types the word into the word box (replacing what was there) and clicks
  // the button; the pane's text.
  std::string Ask(const std::string& word, int button) {
    CWnd* edit = form->GetDlgItem(IDC_DICT_WORD);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    fx.PressKey(VK_DELETE);
    fx.TypeText(word);
    Press(button);
    return PaneText();
  }
  void Press(int button) {
    CWnd* pButton = form->GetDlgItem(button);
    CRect rc;
    pButton->GetClientRect(&rc);
    fx.Click(pButton->m_hWnd, {rc.Width() / 2, rc.Height() / 2});
    fx.RunApp();
  }
  std::string PaneText() const {
    CString text;
    pane->GetWindowText(text);
    return std::string(text);
  }
  std::string WordBox() const {
    CString text;
    form->GetDlgItem(IDC_DICT_WORD)->GetWindowText(text);
    return std::string(text);
  }
  void Picture(const char* name) { fx.SavePicture(frame->m_hWnd, std::string("linguistics/dictionary-") + name + ".png"); }

  std::string skipFile, damageFile;
  CChildFrame* frame = nullptr;
  CDsth5View* form = nullptr;
  CContentView* pane = nullptr;
  CDsth5Doc* doc = nullptr;
};

// The layouts, made from look-ups of the same data.
std::string Senses(const char* word) {
  CDictionaryLookup lookup;
  EXPECT_EQ(lookup.LookUp(word), 0);
  std::string text;
  for (int i = 0; i < lookup.GetCount(); ++i) text += std::string(lookup.GetSense(i)) + "\r\n";
  return text;
}

std::string Meanings(const char* word, bool synonyms) {
  CThesaurusLookup lookup;
  EXPECT_EQ(lookup.LookUp(word), 1);
  std::string text;
  for (int i = 0; i < lookup.GetMeaningCount(); ++i) {
    const CThesaurusMeaning* meaning = lookup.GetMeaning(i);
    text += std::string(meaning->GetHead()) + "\r\n";
    const CWordList& words = synonyms ? meaning->m_synonyms : meaning->m_antonyms;
    for (int k = 0; k < words.GetCount(); ++k) text += "\t" + std::string(words.GetAt(k)) + "\r\n";
  }
  return text;
}

}  // namespace

TEST_F(DictionaryWindowTest, HappyGivesItsSensesSynonymsAndAntonyms) {
  EXPECT_TRUE(BoxTexts().empty()) << (BoxTexts().empty() ? "" : BoxTexts()[0]);
  CString caption;
  frame->GetWindowText(caption);
  EXPECT_STREQ(caption, "Dictionary and Thesaurus");
  EXPECT_EQ(doc->m_nDisplayMode, CDsth5Doc::kModeNothing);
  EXPECT_EQ(PaneText(), "");
  for (int button : {IDC_DICT_DEFINITION, IDC_DICT_SYNONYMS, IDC_DICT_ANTONYMS})
    EXPECT_TRUE(form->GetDlgItem(button)->IsWindowEnabled()) << button;
  Picture("empty");

  const std::string senses = Ask("happy", IDC_DICT_DEFINITION);
  EXPECT_EQ(doc->m_nDisplayMode, CDsth5Doc::kModeSenses);
  EXPECT_EQ(senses, Senses("happy"));
  EXPECT_NE(senses.find("joy"), std::string::npos);
  Picture("senses");

  const std::string synonyms = Ask("happy", IDC_DICT_SYNONYMS);
  EXPECT_EQ(doc->m_nDisplayMode, CDsth5Doc::kModeSynonyms);
  EXPECT_EQ(synonyms, Meanings("happy", true));
  EXPECT_NE(synonyms.find("\r\n\t"), std::string::npos);
  Picture("synonyms");

  const std::string antonyms = Ask("happy", IDC_DICT_ANTONYMS);
  EXPECT_EQ(doc->m_nDisplayMode, CDsth5Doc::kModeAntonyms);
  EXPECT_EQ(antonyms, Meanings("happy", false));
  EXPECT_NE(antonyms, synonyms);
  Picture("antonyms");
}

TEST_F(DictionaryWindowTest, AWordTypedAsSoonAsTheWindowOpensGoesIntoTheWordBox) {
  // No click first: the window opens ready for its word, and Enter is not
  // needed to find the Definition button either.
  char cls[64] = {};
  ::GetClassNameA(::GetFocus(), cls, sizeof cls);
  EXPECT_EQ(::GetFocus(), form->GetDlgItem(IDC_DICT_WORD)->m_hWnd) << "the focus is in a window of class " << cls;
  fx.TypeText("happy");
  EXPECT_EQ(WordBox(), "happy");
  Press(IDC_DICT_DEFINITION);
  EXPECT_EQ(PaneText(), Senses("happy"));
  Picture("typed-at-once");
}

TEST_F(DictionaryWindowTest, WordsNotFoundGiveSuggestionsOrSaySo) {
  const std::string head = "The following is a list of suggestions for the word :\r\n\r\n";
  std::string text = Ask("hapy", IDC_DICT_SYNONYMS);
  EXPECT_EQ(doc->m_nDisplayMode, CDsth5Doc::kModeSynonymsNotFound);
  ASSERT_EQ(text.rfind("Sorry, can't find Synonyms in Thesaurus.\r\n\r\n" + head, 0), 0u) << text;
  EXPECT_NE(text.find("\r\nhappy\r\n"), std::string::npos) << text;
  Picture("synonyms-suggestions");

  text = Ask("hapy", IDC_DICT_ANTONYMS);
  EXPECT_EQ(doc->m_nDisplayMode, CDsth5Doc::kModeAntonymsNotFound);
  ASSERT_EQ(text.rfind("Sorry, can't find Antonyms in Thesaurus.\r\n\r\n" + head, 0), 0u) << text;
  Picture("antonyms-suggestions");

  EXPECT_EQ(Ask("qzxjvqzxjv", IDC_DICT_SYNONYMS), "Sorry, No Suggestion.");
  EXPECT_EQ(Ask("qzxjvqzxjv", IDC_DICT_ANTONYMS), "Sorry, No Suggestion.");
  Picture("no-suggestion");
  EXPECT_EQ(Ask("qzxjvqzxjv", IDC_DICT_DEFINITION), "Sorry, can't find the word in Dictionary.");
}

TEST_F(DictionaryWindowTest, TheSameWordIsLookedUpOnce) {
  // Each step's word differs from the last one looked up at most in case,
  // so the word the document last looked up tells whether the step looked
  // it up again or only showed the answer it had.
  struct Step {
    const char* word;
    int button;
    const char* lookedUp;  // the word of the last look-up after the step
    int mode;
  };
  const Step steps[] = {
      {"happy", 1004, "happy", CDsth5Doc::kModeSynonyms},
      {"happy", 1004, "happy", CDsth5Doc::kModeSynonyms},   // shown again
      {"HAPPY", 1004, "happy", CDsth5Doc::kModeSynonyms},   // case does not count
      {"HAPPY", 1005, "HAPPY", CDsth5Doc::kModeAntonyms},   // ... but for antonyms it does
      {"HAPPY", 1005, "HAPPY", CDsth5Doc::kModeAntonyms},
      {"happy", 1000, "happy", CDsth5Doc::kModeSenses},     // the dictionary was not asked yet
      {"Happy", 1000, "happy", CDsth5Doc::kModeSenses},     // shown again
      {"HAPPY", 1004, "HAPPY", CDsth5Doc::kModeSynonyms},   // after senses the thesaurus again
      {"happy", 1004, "HAPPY", CDsth5Doc::kModeSynonyms},
      {"sad", 1000, "sad", CDsth5Doc::kModeSenses},
  };
  for (const Step& step : steps) {
    Ask(step.word, step.button);
    EXPECT_STREQ(doc->m_strLookedUp, step.lookedUp) << step.word << " " << step.button;
    EXPECT_EQ(doc->m_nDisplayMode, step.mode) << step.word << " " << step.button;
  }
  // Shown again, the same text.
  Ask("happy", IDC_DICT_SYNONYMS);
  const std::string first = PaneText();
  Ask("happy", IDC_DICT_SYNONYMS);
  EXPECT_EQ(PaneText(), first);
}

TEST_F(DictionaryWindowTest, ALongWordIsLookedUpByItsFirst29Characters) {
  const std::string word = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  ASSERT_EQ(word.size(), 40u);
  Ask(word, 1000);
  EXPECT_EQ(std::string(doc->m_strLookedUp), word.substr(0, 29));
  Ask(word, 1004);
  EXPECT_EQ(std::string(doc->m_strLookedUp), word.substr(0, 29));
}

// The window is sized to its form: the form's pane is exactly as wide as
// the form's template, with no scroll bar, and the result pane below keeps
// the rest.
TEST_F(DictionaryWindowTest, TheFrameIsSizedToTheForm) {
  EXPECT_GT(form->GetTotalSize().cx, 300);
  CRect rcForm;
  form->GetClientRect(&rcForm);
  EXPECT_EQ(rcForm.Width(), form->GetTotalSize().cx);
  EXPECT_GE(rcForm.Height(), form->GetTotalSize().cy);
  EXPECT_EQ(form->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  CRect rcPane;
  pane->GetClientRect(&rcPane);
  EXPECT_GT(rcPane.Height(), 100);
  Picture("sized-to-form");
}

TEST_F(DictionaryWindowTest, DoubleClickingAWordFillsTheWordBox) {
  Ask("happy", IDC_DICT_SYNONYMS);
  CEdit& edit = pane->GetEditCtrl();
  // (The platform's edit control selects a word by letters, digits, "_"
  // and "'", so a double-click on "don't" selects all of it.)
  edit.SetWindowText("a don't, thing");
  auto clickAt = [&](int index) {
    const LRESULT pos = edit.SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    fx.DoubleClick(edit.m_hWnd, {static_cast<short>(LOWORD(pos)) + 2, static_cast<short>(HIWORD(pos)) + 4});
    fx.RunApp();
  };
  clickAt(3);   // inside "don't"
  EXPECT_EQ(WordBox(), "dont");
  int nStart = -1, nEnd = -1;
  edit.GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 2) << "the word clicked stays selected";
  EXPECT_EQ(nEnd, 7);
  CString stored;
  app->m_strLookupWord.Get(stored);
  EXPECT_STREQ(stored, "dont");
  EXPECT_STREQ(doc->m_strLookedUp, "happy") << "no look-up until a button is pressed";
  clickAt(7);   // the comma: nothing left of it, the box keeps its word
  EXPECT_EQ(WordBox(), "dont");
  clickAt(11);  // "thing"
  EXPECT_EQ(WordBox(), "thing");
  // Accented letters of the text's code page are letters too.
  edit.SetWindowText("a caf\xE9s, \xC9t\xE9");
  clickAt(3);
  EXPECT_EQ(WordBox(), "caf\xE9s");
  clickAt(10);
  EXPECT_EQ(WordBox(), "\xC9t\xE9");
}

// A word found goes into a document by the clipboard: copied from the
// result pane or the word box with Ctrl+C or the Edit menu, which offers
// only what the focused box allows.
TEST_F(DictionaryWindowTest, AWordFoundIsCopiedFromThePaneOrTheWordBox) {
  auto clipboard = [] {
    std::string text;
    if (::OpenClipboard(nullptr)) {
      if (HGLOBAL h = ::GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(::GlobalLock(h));
        ::GlobalUnlock(h);
      }
      ::CloseClipboard();
    }
    return text;
  };
  // The Edit menu's items as the menu bar offers them now: "1" enabled.
  auto editMenu = [&] {
    HMENU bar = ::GetMenu(Main()->m_hWnd);
    HMENU popup = ::GetSubMenu(bar, 1);
    char title[16] = "";
    ::GetMenuStringA(bar, 1, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "&Edit");
    Main()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1);
    std::string states;
    for (int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SELECT_ALL})
      states += (::GetMenuState(popup, static_cast<UINT>(id), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) ? '0' : '1';
    return states;
  };

  const std::string text = Ask("happy", IDC_DICT_SYNONYMS);
  const size_t at = text.find("\tglad");
  ASSERT_NE(at, std::string::npos) << text;
  CEdit& result = pane->GetEditCtrl();
  const LRESULT pos = result.SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(at + 2), 0);
  fx.DoubleClick(result.m_hWnd, {static_cast<short>(LOWORD(pos)) + 2, static_cast<short>(HIWORD(pos)) + 4});
  fx.RunApp();
  ASSERT_EQ(WordBox(), "glad");
  // The read-only pane: Copy and Select All only.
  EXPECT_EQ(editMenu(), "00101");
  fx.PressKey('C', kestrane_testing::kCtrl);
  fx.RunApp();
  EXPECT_EQ(clipboard(), "glad");

  // The word box: everything, through the menu's commands.
  form->GetDlgItem(IDC_DICT_WORD)->SetFocus();
  form->GetDlgItem(IDC_DICT_WORD)->SendMessage(EM_SETSEL, 4, 4);
  EXPECT_EQ(editMenu(), "00011");
  Main()->SendMessage(WM_COMMAND, ID_SELECT_ALL, 0);
  fx.PressKey('X', kestrane_testing::kCtrl);
  fx.RunApp();
  EXPECT_EQ(WordBox(), "");
  fx.TypeText("cheerful");
  Main()->SendMessage(WM_COMMAND, ID_SELECT_ALL, 0);
  Main()->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  EXPECT_EQ(clipboard(), "cheerful");
  fx.PressKey(VK_END);
  fx.PressKey('V', kestrane_testing::kCtrl);
  fx.RunApp();
  EXPECT_EQ(WordBox(), "cheerfulcheerful");
  EXPECT_EQ(editMenu().substr(0, 1), "1") << "the paste can be undone";
}

TEST_F(DictionaryWindowTest, CancelClosesTheWindowWithoutAsking) {
  Ask("happy", IDC_DICT_DEFINITION);
  Press(IDCANCEL);
  EXPECT_FALSE(ActiveChild() != nullptr && ActiveChild()->IsKindOf(RUNTIME_CLASS(CChildFrame)));
  EXPECT_TRUE(BoxTexts().empty());
}

class DictionaryWindowMissingDataTest : public DictionaryWindowTest {
 protected:
  void SetUp() override {
    skipFile = "USA90.DCT";
    DictionaryWindowTest::SetUp();
  }
};

TEST_F(DictionaryWindowMissingDataTest, AMissingDefinitionsFileIsReportedOnceAndItsButtonDisabled) {
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Error opening dictionary: D:\\KESTRANE\\RESOURCE\\PROOF\\USA90.DCT");
  EXPECT_FALSE(form->GetDlgItem(IDC_DICT_DEFINITION)->IsWindowEnabled());
  EXPECT_TRUE(form->GetDlgItem(IDC_DICT_SYNONYMS)->IsWindowEnabled());
  EXPECT_EQ(Ask("happy", IDC_DICT_SYNONYMS), Meanings("happy", true));
  // A second window tries again silently.
  app->m_pDictionaryTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  EXPECT_EQ(BoxTexts().size(), 1u);
}

class DictionaryWindowDamagedThesaurusTest : public DictionaryWindowTest {
 protected:
  void SetUp() override {
    damageFile = "USA91.THS";
    DictionaryWindowTest::SetUp();
  }
};

TEST_F(DictionaryWindowDamagedThesaurusTest, ADamagedThesaurusIsReportedOnceAndItsButtonsDisabled) {
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Error opening thesaurus: D:\\KESTRANE\\RESOURCE\\PROOF\\USA91.THS");
  EXPECT_TRUE(form->GetDlgItem(IDC_DICT_DEFINITION)->IsWindowEnabled());
  EXPECT_FALSE(form->GetDlgItem(IDC_DICT_SYNONYMS)->IsWindowEnabled());
  EXPECT_FALSE(form->GetDlgItem(IDC_DICT_ANTONYMS)->IsWindowEnabled());
  EXPECT_EQ(Ask("happy", IDC_DICT_DEFINITION), Senses("happy"));
}

// File > Print prints the result pane: every line of it, on the chosen printer.
TEST_F(DictionaryWindowTest, TheResultPanePrints) {
  const std::string text = Ask("happy", IDC_DICT_SYNONYMS);
  ASSERT_FALSE(text.empty());
  int lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  GdiPrintRecorderEnable(true);
  kestrane_testing::Scripting script(fx);
  script.AnswerPrintDialog("");
  frame->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  fx.RunApp();
  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(docs.size(), 1u);
  ASSERT_FALSE(docs[0].pages.empty());
  int bands = 0;
  for (const HostSurface* page : docs[0].pages) {
    bool inBand = false;
    for (int y = 0; y < HostSurfaceHeight(page); ++y) {
      bool ink = false;
      for (int x = 0; x < HostSurfaceWidth(page) && !ink; x += 3) ink = (HostSurfacePixel(page, x, y) & 0xFF) < 0x80;
      if (ink && !inBand) ++bands;
      inBand = ink;
    }
  }
  EXPECT_GE(bands, lines);  // a long line may wrap onto two
  std::filesystem::create_directories("linguistics");
  HostSurfaceSavePng(docs[0].pages[0], "linguistics/dictionary-printed.png");
  GdiPrintRecorderEnable(false);
  EXPECT_TRUE(script.unexpected().empty());
}
