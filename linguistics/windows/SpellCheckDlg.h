// The spell-check dialog: walks the text of an editor's "richtext" control
// word by word, asks the spelling session about each word and lets the user
// replace or ignore every unknown one. The text is read and selected only
// through the control's messages; the two edits it makes (replacing the
// selected word, bringing the selection into view) go through the editor
// (SpellEditor.h), so the editor's own bookkeeping (undo, modified state,
// scrolling of the pane that really holds the text) follows.
#pragma once

#include <memory>
#include <vector>

#include "linguistics/frontends/SpellChecker.h"
#include "linguistics/frontends/SpellEditor.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "resources/resource.h"

class CSpellCheckDlg : public CDialog {
 public:
  enum { IDD = IDD_SPELL_CHECK };
  // Reads the editor's selection: an empty one checks the whole text.
  explicit CSpellCheckDlg(ISpellEditor* pEditor, CWnd* pParent = nullptr);
  // Says how the check ended and puts the selection back.
  ~CSpellCheckDlg() override;

  BOOL OnInitDialog() override;
  // Closes the spelling session the first dialog opened (the next dialog
  // opens it again).
  static void EndSession();

  struct Range {
    int start = 0;
    int end = 0;
  };

  ISpellEditor* m_pEditor;
  std::unique_ptr<CSpellChecker> m_pChecker;
  CString m_strWord;
  CString m_strUnknownWord;
  CString m_strChangeTo;
  CString m_strUnknownEdit;
  CString m_strChangeToEdit;
  CListBox m_listSuggestions;
  Range m_range;
  Range m_wordBounds;
  int m_nScanPos = 0;
  BOOL m_bDone = FALSE;
  int m_nSuggestions = 0;
  std::vector<CString> m_ignoreAll;
  int m_nSavedCaret = -5;
  int m_nDelta = 0;
  // Some word could not be judged (the session failed on it): the end of the
  // check then says that it is incomplete.
  BOOL m_bIncomplete = FALSE;
  // The session could not be opened: the dialog closed without checking.
  BOOL m_bNoSession = FALSE;

  // The longest word read; a longer word is read up to this length.
  static constexpr int kWordChars = 99;
  // Ignore All remembers this many words.
  static constexpr int kIgnoreAllWords = 19;

  // The walk without the dialog's window (what its buttons do to the text):
  // finds the next unknown word (done when none is left); replaces the
  // current one. The checker is made on first use; the session must be open.
  void FindNextError();
  void ReplaceUnknownWord(const CString& strChangeTo);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnReplace();
  void OnIgnore();
  void OnIgnoreAll();
  void OnDblclkSuggestions();
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) const;
  void ReadNextWord();
  void ShowError();
  void ShowTexts();
  void SetSelection(int start, int end) const;
};

// The lexicon the check opens, in the course CD's linguistic data folder.
CString SpellingLexiconPath();

// The editors' Spell Checker command: a missing lexicon is reported and
// nothing more happens; otherwise the dialog is made and, when the text is
// not empty, run. While it runs `rpDialog` points to it (the editor's
// m_pSpellDlg); it is null again afterwards.
void RunSpellCheck(ISpellEditor* pEditor, CSpellCheckDlg*& rpDialog);
