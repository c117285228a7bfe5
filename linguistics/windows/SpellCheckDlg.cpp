// The spell-check dialog (see SpellCheckDlg.h).
#include "linguistics/windows/SpellCheckDlg.h"

#include <algorithm>
#include <cstring>

#include "linguistics/engine/LinguisticEngine.h"
#include "linguistics/windows/DataFolder.h"
#include "platform/win32/kernel/chars.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "textengine/textcontrol.h"

namespace {

constexpr char kLexiconName[] = "USA19.LEX";
constexpr char kWordListSuffix[] = "32";
constexpr int kLanguage = 1;
constexpr int kEditChars = 50;
constexpr char kNoSuggestions[] = "No suggestions";

// The session outlives every dialog; a failed open is tried again by the next one.
bool g_bSessionOpen = false;

// Only a letter or a digit opens a word, so leading apostrophes, hyphens and brackets are stepped
// over by the scan.
bool IsWordStart(char ch) { return IsCharAlpha(ch) || (ch >= '0' && ch <= '9'); }

// True only for a non-empty string made of digits alone: "1998" is passed over unchecked, while
// "3rd" still goes to the checker.
bool IsNumber(const CString& word) {
  if (word.IsEmpty()) return false;
  for (int i = 0; i < word.GetLength(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  return true;
}

int Message(const CString& text, UINT type) {
  CShellApp* pApp = GetShellApp();
  return pApp != nullptr ? pApp->ShowMessage(text, type) : AfxMessageBox(text, type);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSpellCheckDlg, CDialog)
  ON_BN_CLICKED(IDC_SPELL_REPLACE, OnReplace)
  ON_BN_CLICKED(IDC_SPELL_IGNORE, OnIgnore)
  ON_BN_CLICKED(IDC_SPELL_IGNORE_ALL, OnIgnoreAll)
  ON_LBN_DBLCLK(IDC_SPELL_SUGGESTIONS, OnDblclkSuggestions)
END_MESSAGE_MAP()

CSpellCheckDlg::CSpellCheckDlg(ISpellEditor* pEditor, CWnd* pParent) : CDialog(IDD, pParent), m_pEditor(pEditor) {
  // With nothing selected, the caret is sent to the end of the text just to read that position as
  // the upper limit, then put back where it was.
  SelectionPair selection{0, 0};
  Send(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&selection));
  if (selection.start == selection.end) {
    m_nSavedCaret = selection.start;
    Send(RTM_MOVE_CARET, 3, 0);
    SelectionPair end{0, 0};
    Send(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&end));
    m_range = {0, end.end};
    Send(RTM_MOVE_CARET, 0, m_nSavedCaret);
  } else {
    m_range = {selection.start, selection.end};
    // -5 marks that there is no caret to restore, so the destructor selects the checked range
    // again instead.
    m_nSavedCaret = -5;
  }
  m_nScanPos = m_range.start;
}

CSpellCheckDlg::~CSpellCheckDlg() {
  m_pChecker.reset();
  m_ignoreAll.clear();
  // m_bDone is set only when the walk runs past the range, so a dialog that is cancelled or has no
  // session closes without a result message.
  if (m_bDone) {
    if (m_bIncomplete)
      Message("The spell check is incomplete: some words could not be checked against the dictionary.",
              MB_OK | MB_ICONEXCLAMATION);
    else
      Message("The spell check is complete.", MB_OK | MB_ICONINFORMATION);
  }
  if (m_nSavedCaret != -5)
    SetSelection(m_nSavedCaret, m_nSavedCaret);
  else
    SetSelection(m_range.start, m_range.end);
}

// Clearing the flag makes a second call harmless and lets the next dialog open the session again.
void CSpellCheckDlg::EndSession() {
  if (g_bSessionOpen) CloseSpellingSession();
  g_bSessionOpen = false;
}

// Without a live text window nothing is sent and the result is 0. Callers that pass a structure
// therefore fill it beforehand, because it may come back untouched.
LRESULT CSpellCheckDlg::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
  HWND hText = m_pEditor != nullptr ? m_pEditor->GetTextWindow() : nullptr;
  if (hText == nullptr || !::IsWindow(hText)) return 0;
  return ::SendMessageA(hText, msg, wParam, lParam);
}

void CSpellCheckDlg::SetSelection(int start, int end) const {
  SelectionPair pair{start, end};
  Send(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&pair));
}

void CSpellCheckDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SPELL_SUGGESTIONS, m_listSuggestions);
  // The unknown word's edit is read-only: what it shows is only ever written
  // to it, so it is not limited (a long word shows in full up to the word
  // length read).
  DDX_Text(pDX, IDC_SPELL_UNKNOWN_WORD, m_strUnknownEdit);
  DDX_Text(pDX, IDC_SPELL_CHANGE_TO, m_strChangeToEdit);
  DDV_MaxChars(pDX, m_strChangeToEdit, kEditChars);
}

BOOL CSpellCheckDlg::OnInitDialog() {
  BeginWaitCursor();
  CDialog::OnInitDialog();
  m_pChecker = std::make_unique<CSpellChecker>();
  if (!g_bSessionOpen) {
    const CString folder = LinguisticDataFolder();
    // OpenSpellingSession reports success as 0.
    g_bSessionOpen = OpenSpellingSession(kLanguage, kLexiconName, kWordListSuffix, HostDataFolder(folder)) == 0;
    if (!g_bSessionOpen) {
      // Without a session every word would pass: say so rather than report
      // a check that never happened.
      EndWaitCursor();
      m_bNoSession = TRUE;
      Message("The spelling dictionary could not be opened, so the spelling was not checked: " + folder +
                  kLexiconName,
              MB_OK | MB_ICONEXCLAMATION);
      EndDialog(IDCANCEL);
      return TRUE;
    }
  }
  // The first search runs before the dialog is shown. If it finds no unknown word, ReadNextWord
  // has already ended the dialog, so there is no error to display.
  FindNextError();
  if (!m_bDone) ShowError();
  ShowTexts();
  EndWaitCursor();
  return TRUE;
}

// Finds the next word start from m_nScanPos, asks the control for the bounds of that word and
// leaves its text in m_strWord; when the range is used up it sets m_bDone instead.
void CSpellCheckDlg::ReadNextWord() {
  char ch = ' ';
  while (!IsWordStart(ch)) {
    if (m_nScanPos > m_range.end) break;
    // Reset before each read, so that a request which fills nothing counts as a non-word
    // character.
    ch = ' ';
    TextRangeRequest one{m_nScanPos, 1, &ch};
    Send(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&one));
    ++m_nScanPos;
  }
  // The scan position is already one past the character read. A letter standing exactly at
  // m_range.end therefore fails this test and is not checked.
  if (IsWordStart(ch) && m_range.end >= m_nScanPos) {
    const int at = m_nScanPos - 1;
    WordBoundsRequest bounds{at, at};
    Send(RTM_GET_WORD_BOUNDS, 0, reinterpret_cast<LPARAM>(&bounds));
    // The bounds are widened if necessary to include the character that was found.
    int start = std::min(bounds.offset, at);
    int end = std::max(bounds.end, at + 1);  // the scan always moves on
    m_wordBounds = {start, end};
    // The character right after the word is skipped too: in "a cat", bounds {0, 1} resume the scan
    // at 2, where "cat" starts.
    m_nScanPos = end + 1;
    char word[kWordChars + 1];
    // The buffer has one byte more than the longest request, and zeroing it keeps the word
    // terminated.
    std::memset(word, 0, sizeof word);
    TextRangeRequest request{start, std::min(end - start, kWordChars), word};
    Send(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&request));
    for (char& c : word) {
      const auto u = static_cast<unsigned char>(c);
      // Curly quotes of the Windows code page become plain ones, so "don\x92t" is checked as
      // "don't". Each is one byte for one, so lengths still match the text.
      if (u == 0x91 || u == 0x92) c = '\'';
      if (u == 0x93 || u == 0x94) c = '"';
    }
    m_strWord = word;
    return;
  }
  m_bDone = TRUE;
  // The walk can also run without a dialog window, and then there is nothing to end.
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) EndDialog(IDOK);
}

// Reads words until one is unknown and not ignored, or the range is finished. Numbers are skipped,
// and a word that could not be judged is passed over but marks the whole check as incomplete.
void CSpellCheckDlg::FindNextError() {
  if (!m_pChecker) m_pChecker = std::make_unique<CSpellChecker>();
  m_strUnknownWord.Empty();
  while (!m_bDone && m_strUnknownWord.IsEmpty()) {
    ReadNextWord();
    if (m_bDone || IsNumber(m_strWord)) continue;
    const int verdict = m_pChecker->Check(m_strWord);
    if (verdict == CSpellChecker::kNotJudged) m_bIncomplete = TRUE;
    if (verdict != CSpellChecker::kUnknown) continue;
    // The comparison is case-sensitive: ignoring "Teh" does not ignore "teh".
    if (std::find(m_ignoreAll.begin(), m_ignoreAll.end(), m_strWord) != m_ignoreAll.end()) continue;
    m_strUnknownWord = m_strWord;
  }
}

// Must follow FindNextError directly, since the suggestions are those of the checker's latest word
// and the selection uses its bounds.
void CSpellCheckDlg::ShowError() {
  SetSelection(m_wordBounds.start, m_wordBounds.end);
  if (m_pEditor != nullptr) m_pEditor->ScrollToCaret();
  // Kept at 0 when the list shows only the "No suggestions" row, which is how a double-click on
  // that row is told apart from a real choice.
  m_nSuggestions = m_pChecker->GetSuggestionCount();
  m_listSuggestions.ResetContent();
  if (m_nSuggestions > 0) {
    m_strChangeTo = m_pChecker->GetSuggestion(0);
    for (int i = 0; i < m_nSuggestions; ++i) {
      const int added = m_listSuggestions.AddString(m_pChecker->GetSuggestion(i));
      if (added == LB_ERRSPACE || added == LB_ERR) break;
    }
  } else {
    m_strChangeTo = m_strUnknownWord;
    m_listSuggestions.AddString(kNoSuggestions);
  }
}

// The dialog exchanges only the two edit strings, so the working strings are copied into them
// first.
void CSpellCheckDlg::ShowTexts() {
  m_strUnknownEdit = m_strUnknownWord;
  m_strChangeToEdit = m_strChangeTo;
  UpdateData(FALSE);
}

void CSpellCheckDlg::ReplaceUnknownWord(const CString& strChangeTo) {
  const CString inserted = strChangeTo.Left(kWordChars);
  // The word as the text holds it may be longer than what was read; replacing
  // it by the unknown word as read would cut it, so that changes nothing.
  if (inserted == m_strUnknownWord || m_pEditor == nullptr) return;
  // Everything after the word shifts by the difference in length. Replacing "alot" at {4, 8} by "a
  // lot" gives d = 1: a range end of 20 becomes 21 and a scan position of 9 becomes 10.
  const int d = inserted.GetLength() - (m_wordBounds.end - m_wordBounds.start);
  m_range.end += d;
  m_nScanPos += d;
  m_nDelta += d;
  // The caret put back at the end moves with the replacements before it;
  // one inside the replaced word stays inside the new one.
  if (m_nSavedCaret != -5) {
    // In the same example a caret at 8 moves to 9, while one at 6 stays; had the new word been
    // "I", it would be pulled back to 5.
    if (m_wordBounds.end <= m_nSavedCaret)
      m_nSavedCaret += d;
    else if (m_wordBounds.start < m_nSavedCaret)
      m_nSavedCaret = std::min(m_nSavedCaret, m_wordBounds.start + inserted.GetLength());
  }
  // The insertion or clearing acts on the selection, which the user may have moved since the word
  // was shown.
  SetSelection(m_wordBounds.start, m_wordBounds.end);
  if (inserted.IsEmpty())
    Send(WM_CLEAR, 0, 0);  // an empty replacement deletes the word
  else
    m_pEditor->InsertText(inserted);
  if (HWND hText = m_pEditor->GetTextWindow()) {
    ::InvalidateRect(hText, nullptr, TRUE);
    ::UpdateWindow(hText);
  }
}

void CSpellCheckDlg::OnReplace() {
  UpdateData(TRUE);
  m_strChangeTo = m_strChangeToEdit;
  // Replacing has to come before the next search, which overwrites the word and bounds it relies
  // on.
  ReplaceUnknownWord(m_strChangeTo);
  FindNextError();
  if (!m_bDone) ShowError();
  ShowTexts();
  if (!m_bDone) GotoDlgCtrl(GetDlgItem(IDC_SPELL_IGNORE));
}

void CSpellCheckDlg::OnIgnore() {
  FindNextError();
  if (!m_bDone) ShowError();
  ShowTexts();
}

void CSpellCheckDlg::OnIgnoreAll() {
  // m_strWord is still the word on display, because the search stopped at it. Once the list is
  // full, the button works like a plain Ignore.
  if (!m_strWord.IsEmpty() && static_cast<int>(m_ignoreAll.size()) < kIgnoreAllWords) m_ignoreAll.push_back(m_strWord);
  OnIgnore();
  if (!m_bDone) GotoDlgCtrl(GetDlgItem(IDC_SPELL_IGNORE));
}

// Only copies the chosen suggestion into the change-to box; the text itself is not altered until
// Replace is pressed.
void CSpellCheckDlg::OnDblclkSuggestions() {
  if (m_nSuggestions <= 0) return;
  const int chosen = m_listSuggestions.GetCurSel();
  if (chosen < 0) return;
  m_listSuggestions.GetText(chosen, m_strChangeTo);
  m_strUnknownEdit = m_strUnknownWord;
  m_strChangeToEdit = m_strChangeTo;
  UpdateData(FALSE);
}

CString SpellingLexiconPath() { return LinguisticDataFolder() + kLexiconName; }

void RunSpellCheck(ISpellEditor* pEditor, CSpellCheckDlg*& rpDialog) {
  const CString path = SpellingLexiconPath();
  if (!FileExists(path)) {
    Message("Can not find dictionary: " + path, MB_OK);
    return;
  }
  rpDialog = new CSpellCheckDlg(pEditor, nullptr);
  HWND hText = pEditor->GetTextWindow();
  if (hText != nullptr && ::SendMessageA(hText, RTM_GET_TEXT_LENGTH, 0, 0) > 0) {
    if (rpDialog->DoModal() == -1) Message("Could not load spelling dialog", MB_OK);
  }
  // The destructor shows the closing message and restores the selection, so this comes before the
  // focus is handed back. It also runs for an empty text, where the dialog was never opened.
  delete rpDialog;
  rpDialog = nullptr;
  // The keyboard goes back to the text that was checked, whatever the
  // window around it gives the focus to when it is active again (a form's
  // first button would take the next keys).
  if (hText != nullptr && ::IsWindow(hText) && ::IsWindowVisible(hText) && ::IsWindowEnabled(hText)) ::SetFocus(hText);
}
