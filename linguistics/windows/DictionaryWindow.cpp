// The dictionary and thesaurus window (see DictionaryWindow.h).
#include "linguistics/windows/DictionaryWindow.h"

#include <cctype>
#include <cstring>

#include "linguistics/windows/DataFolder.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/LessonRouting.h"
#include "base/windows/PanelFrames.h"

namespace {

// Open takes these names with the host folder; the error messages join them to the Windows folder.
constexpr char kDefinitionsFile[] = "USA90.DCT";
constexpr char kThesaurusFile[] = "USA91.THS";
constexpr char kFrameCaption[] = "Dictionary and Thesaurus";

// The texts the result pane shows.
const CString g_strNoDefinition = "Sorry, can't find the word in Dictionary.";
const CString g_strNoSynonyms = "Sorry, can't find Synonyms in Thesaurus.";
const CString g_strNoAntonyms = "Sorry, can't find Antonyms in Thesaurus.";
// Follows the "can't find" text when there are suggestions; with none, g_strNoSuggestion is shown
// alone.
const CString g_strSuggestionsFollow = "The following is a list of suggestions for the word :";
const CString g_strNoSuggestion = "Sorry, No Suggestion.";

// The hourglass for the length of a document operation.
class WaitCursor {
 public:
  // The cursor lasts until the enclosing function returns, so it also covers the redrawing of the
  // views that SetMode starts.
  explicit WaitCursor(CCmdTarget* pTarget) : m_pTarget(pTarget) { m_pTarget->BeginWaitCursor(); }
  ~WaitCursor() { m_pTarget->EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  CCmdTarget* m_pTarget;
};

// Open errors are shown for the first window of the run only.
bool g_bFirstDocumentDone = false;

}  // namespace

// The run-time class data lets OnCreateClient name the views by RUNTIME_CLASS and lets IsKindOf
// check a document or frame before it is cast.
IMPLEMENT_DYNCREATE(CDsth5Doc, CDocument)
IMPLEMENT_DYNCREATE(CDsth5View, CFormView)
IMPLEMENT_DYNCREATE(CContentView, CEditView)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

// ---- CDsth5Doc ----

BEGIN_MESSAGE_MAP(CDsth5Doc, CDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

CDsth5Doc::CDsth5Doc() = default;

// Opens both data files for the new window. A file that does not open is no reason to refuse the
// document: its flag stays FALSE, and the form disables the buttons that need it.
BOOL CDsth5Doc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_nDisplayMode = kModeNothing;
  m_bDictionaryOpen = m_bThesaurusOpen = FALSE;
  CShellApp* pApp = GetShellApp();
  const CString folder = LinguisticDataFolder();
  const CString host = HostDataFolder(folder);
  // The flag is read before it is set, so only the first document reports. Later ones still try a
  // failed file again, but silently.
  const bool bShowErrors = !g_bFirstDocumentDone;
  g_bFirstDocumentDone = true;
  m_bDictionaryOpen = m_dictionary.Open(kDefinitionsFile, host) == 0;
  if (!m_bDictionaryOpen && bShowErrors && pApp != nullptr)
    pApp->ShowMessage("Error opening dictionary: " + folder + kDefinitionsFile);
  m_bThesaurusOpen = m_thesaurus.Open(kThesaurusFile, host) == 0;
  if (!m_bThesaurusOpen && bShowErrors && pApp != nullptr)
    pApp->ShowMessage("Error opening thesaurus: " + folder + kThesaurusFile);
  return TRUE;
}

// The mode must be stored before the views are updated, because the result pane chooses its text
// by it. The null sender means that no view is left out.
void CDsth5Doc::SetMode(int nMode) {
  m_nDisplayMode = nMode;
  UpdateAllViews(nullptr);
}

// The result of LookUp is not needed here: after any failure the sense count is 0, and the pane
// then shows the "can't find" text.
void CDsth5Doc::LookUpDefinition(const char* word) {
  WaitCursor wait(this);
  m_strLookedUp = word;
  m_dictionary.LookUp(word);
  SetMode(kModeSenses);
}

void CDsth5Doc::LookUpSynonyms(const char* word) {
  WaitCursor wait(this);
  m_strLookedUp = word;
  // The outcome is kept so that the Show methods can choose between found and not found without
  // searching again.
  m_bThesaurusFound = m_thesaurus.LookUp(word) == 1;
  SetMode(m_bThesaurusFound ? kModeSynonyms : kModeSynonymsNotFound);
}

// One thesaurus search brings synonyms and antonyms together, so this differs from LookUpSynonyms
// only in the mode it sets.
void CDsth5Doc::LookUpAntonyms(const char* word) {
  WaitCursor wait(this);
  m_strLookedUp = word;
  m_bThesaurusFound = m_thesaurus.LookUp(word) == 1;
  SetMode(m_bThesaurusFound ? kModeAntonyms : kModeAntonymsNotFound);
}

// Redraws from the lines still held by m_dictionary; valid only while they belong to the word in
// the box, which OnDefinition checks.
void CDsth5Doc::ShowDefinition() {
  WaitCursor wait(this);
  SetMode(kModeSenses);
}

// Relies on the result of the last thesaurus search, whichever of the two buttons started it.
void CDsth5Doc::ShowSynonyms() {
  WaitCursor wait(this);
  SetMode(m_bThesaurusFound ? kModeSynonyms : kModeSynonymsNotFound);
}

void CDsth5Doc::ShowAntonyms() {
  WaitCursor wait(this);
  SetMode(m_bThesaurusFound ? kModeAntonyms : kModeAntonymsNotFound);
}

// Serves both Save and Save As, so neither can be chosen for this document.
void CDsth5Doc::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- CDsth5View ----

BEGIN_MESSAGE_MAP(CDsth5View, CFormView)
  ON_BN_CLICKED(IDC_DICT_DEFINITION, OnDefinition)
  ON_BN_CLICKED(IDC_DICT_SYNONYMS, OnSynonyms)
  ON_BN_CLICKED(IDC_DICT_ANTONYMS, OnAntonyms)
  ON_BN_CLICKED(IDCANCEL, OnCancel)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

void CDsth5View::OnFilePrint() {
  CFrameWnd* pParent = GetParentFrame();
  // The cast below is valid only for this frame class, so any other parent ends the command here.
  if (pParent == nullptr || !pParent->IsKindOf(RUNTIME_CLASS(CChildFrame))) return;
  auto* pFrame = static_cast<CChildFrame*>(pParent);
  // Printing is for the result pane in row 1; the form only passes the command on.
  if (CWnd* pPane = pFrame->m_wndSplitter.GetPane(1, 0)) pPane->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

CDsth5View::CDsth5View() : CFormView(static_cast<UINT>(IDD)) {}

// The first exchange attaches m_editWord to the word box; TakeWord and OnActivateView work through
// that member afterwards.
void CDsth5View::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DICT_WORD, m_editWord);
  DDX_Text(pDX, IDC_DICT_WORD, m_strWord);
}

void CDsth5View::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The frame opens on the standard lesson rectangle and is then sized to
  // the form: first exactly, then only ever smaller.
  ResizeParentToFit(FALSE);
  ResizeParentToFit(TRUE);
  CDsth5Doc* pDoc = GetDocument();
  // The document has already tried both files by now, since the framework runs OnNewDocument
  // before the initial update. Synonyms and Antonyms share the thesaurus flag.
  if (CWnd* p = GetDlgItem(IDC_DICT_DEFINITION)) p->EnableWindow(pDoc->m_bDictionaryOpen);
  if (CWnd* p = GetDlgItem(IDC_DICT_SYNONYMS)) p->EnableWindow(pDoc->m_bThesaurusOpen);
  if (CWnd* p = GetDlgItem(IDC_DICT_ANTONYMS)) p->EnableWindow(pDoc->m_bThesaurusOpen);
}

void CDsth5View::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // A move to the result pane names that pane as the activated view and stops here, so the shared
  // word survives it. When the whole child window is deactivated, the framework passes this view
  // in both places, and the word is cleared below.
  if (pActivateView != this) return;
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  if (!bActivate) {
    pApp->m_strLookupWord.Clear();
  } else if (!pApp->m_strLookupWord.IsEmpty()) {
    CString word;
    pApp->m_strLookupWord.Get(word);
    m_editWord.SetWindowText(word);
    // The whole word is selected, so typing replaces it.
    m_editWord.SetSel(0, -1);
    m_editWord.SendMessage(EM_SCROLLCARET, 0, 0);
  }
}

// Reads the box, cut to kWordLength characters, and tells whether it matches the word of the last
// button press. All three buttons share m_szLastWord, so a word taken by one counts as the same
// for the others.
bool CDsth5View::TakeWord(CString& word, bool bIgnoreCase) {
  m_editWord.GetWindowText(word);
  if (word.GetLength() > kWordLength) word = word.Left(kWordLength);
  const bool bSame = bIgnoreCase ? word.CompareNoCase(m_szLastWord) == 0 : word.Compare(m_szLastWord) == 0;
  if (!bSame) {
    // strncpy writes no terminator when the word is exactly kWordLength long, so the next line
    // sets it.
    std::strncpy(m_szLastWord, word, kWordLength);
    m_szLastWord[kWordLength] = '\0';
  }
  return bSame;
}

void CDsth5View::OnDefinition() {
  CString word;
  CDsth5Doc* pDoc = GetDocument();
  // TakeWord stands first so that it runs, and records the word, whatever the mode is. Pressing
  // Definition twice on "happy" searches once; with Synonyms in between, the mode has changed and
  // the word is looked up again.
  if (TakeWord(word, true) && pDoc->m_nDisplayMode == CDsth5Doc::kModeSenses)
    pDoc->ShowDefinition();
  else
    pDoc->LookUpDefinition(word);
}

void CDsth5View::OnSynonyms() {
  CString word;
  CDsth5Doc* pDoc = GetDocument();
  // Any mode but the senses will do, because the last thesaurus search holds both lists: Antonyms
  // and then Synonyms on one word needs only a redraw.
  if (TakeWord(word, true) && pDoc->m_nDisplayMode != CDsth5Doc::kModeSenses)
    pDoc->ShowSynonyms();
  else
    pDoc->LookUpSynonyms(word);
}

void CDsth5View::OnAntonyms() {
  CString word;
  CDsth5Doc* pDoc = GetDocument();
  // Case counts here, unlike in the other two handlers: "Happy" after "happy" is searched again.
  if (TakeWord(word, false) && pDoc->m_nDisplayMode != CDsth5Doc::kModeSenses)
    pDoc->ShowAntonyms();
  else
    pDoc->LookUpAntonyms(word);
}

// Posted rather than sent, so this handler has returned before the close command is carried out.
void CDsth5View::OnCancel() { PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0); }

// ---- CContentView ----

BEGIN_MESSAGE_MAP(CContentView, CEditView)
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CContentView::PreCreateWindow(CREATESTRUCT& cs) {
  // The base call comes first because it can replace the default view style with the edit view's
  // own, which would undo the changes below.
  const BOOL bResult = CEditView::PreCreateWindow(cs);
  // Read-only, lines wrapped, scrolled vertically.
  cs.style &= ~static_cast<DWORD>(ES_AUTOHSCROLL | WS_HSCROLL);
  // ES_READONLY is also what IsReadOnly tests, and so what keeps Cut, Paste and Undo away from
  // this pane.
  cs.style |= ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
  return bResult;
}

void CContentView::OnInitialUpdate() {
  CEditView::OnInitialUpdate();
  // Zeroed, so that without a shell frame GDI still gets a valid description and picks a default
  // face.
  LOGFONTA lf{};
  if (CShellFrame* pMain = GetShellFrame()) lf = pMain->m_lfText;
  CClientDC dc(this);
  // Twelve points in pixels: at 96 dots per inch 96 * 12 / 72 = 16, at 120 it is 20.
  lf.lfHeight = dc.GetDeviceCaps(LOGPIXELSY) * 12 / 72;
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  // The font object must be empty before it can be created again, should the initial update run
  // more than once.
  m_font.DeleteObject();
  // The control uses the font without owning it, so it has to be a member that lives on after this
  // call.
  if (m_font.CreateFontIndirect(&lf)) GetEditCtrl().SetFont(&m_font);
}

// Builds the whole pane text from the document's mode and the held results; it changes nothing and
// can be called for every update.
CString CContentView::ResultText(const CDsth5Doc& doc) {
  CString text;
  const CThesaurusLookup& thesaurus = doc.m_thesaurus;
  switch (doc.m_nDisplayMode) {
    case CDsth5Doc::kModeSenses:
      if (doc.m_dictionary.GetSenseCount() <= 0) return g_strNoDefinition;
      for (int i = 0; i < doc.m_dictionary.GetCount(); ++i) text += CString(doc.m_dictionary.GetSense(i)) + "\r\n";
      return text;
    case CDsth5Doc::kModeSynonyms:
    case CDsth5Doc::kModeAntonyms: {
      const bool bSynonyms = doc.m_nDisplayMode == CDsth5Doc::kModeSynonyms;
      // Covers a found word for which the engine then delivered no meaning.
      if (thesaurus.GetMeaningCount() <= 0) return bSynonyms ? g_strNoSynonyms : g_strNoAntonyms;
      for (int i = 0; i < thesaurus.GetMeaningCount(); ++i) {
        const CThesaurusMeaning* pMeaning = thesaurus.GetMeaning(i);
        if (pMeaning == nullptr) continue;
        // Each meaning is its head on one line, then its words on lines indented by a tab: a head
        // with "glad" and "cheerful" gives three lines. A meaning without antonyms still shows its
        // head in that mode.
        text += CString(pMeaning->GetHead()) + "\r\n";
        const CWordList& words = bSynonyms ? pMeaning->m_synonyms : pMeaning->m_antonyms;
        for (int k = 0; k < words.GetCount(); ++k) text += "\t" + CString(words.GetAt(k)) + "\r\n";
      }
      return text;
    }
    case CDsth5Doc::kModeSynonymsNotFound:
    case CDsth5Doc::kModeAntonymsNotFound: {
      // The suggestions were stored by the search that set this mode.
      if (thesaurus.GetSuggestionCount() <= 0) return g_strNoSuggestion;
      text = doc.m_nDisplayMode == CDsth5Doc::kModeSynonymsNotFound ? g_strNoSynonyms : g_strNoAntonyms;
      text += "\r\n\r\n" + g_strSuggestionsFollow + "\r\n\r\n";
      for (int i = 0; i < thesaurus.GetSuggestionCount(); ++i) {
        const char* word = thesaurus.GetSuggestion(i);
        if (word != nullptr && word[0] != '\0') text += CString(word) + "\r\n";
      }
      return text;
    }
    default:
      // Before the first search the mode is kModeNothing, and the pane stays empty.
      return text;
  }
}

// The hints are ignored: each update replaces the whole text. The class check has to come before
// the cast to CDsth5Doc.
void CContentView::OnUpdate(CView*, LPARAM, CObject*) {
  CDocument* pDoc = GetDocument();
  if (pDoc == nullptr || !pDoc->IsKindOf(RUNTIME_CLASS(CDsth5Doc))) return;
  GetEditCtrl().SetWindowText(ResultText(*static_cast<CDsth5Doc*>(pDoc)));
}

// Takes the word double-clicked in the results into the word box, ready for the next button press;
// no search is started here.
void CContentView::OnLButtonDblClk(UINT, CPoint) {
  Default();   // the control selects the word clicked
  int nStart = 0, nEnd = 0;
  // Read only after Default, which has made the new selection; earlier it would be the old one.
  GetEditCtrl().GetSel(nStart, nEnd);
  if (nEnd <= nStart) return;
  CString all;
  GetEditCtrl().GetWindowText(all);
  if (nStart >= all.GetLength()) return;
  const CString selected = all.Mid(nStart, nEnd - nStart);
  CString word;
  for (int i = 0; i < selected.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(selected[i]);
    // Everything but letters and digits is dropped, so "happy," gives "happy" and "well-known"
    // gives "wellknown".
    if (IsCharAlphaNumeric(static_cast<CHAR>(c))) word += static_cast<char>(c);  // letters of the text's own code page
  }
  if (word.IsEmpty()) return;
  // The pane was created directly in the splitter, so its parent is the splitter, and row 0 holds
  // the form.
  CSplitterWnd* pSplitter = static_cast<CSplitterWnd*>(GetParent());
  CWnd* pForm = pSplitter != nullptr ? pSplitter->GetPane(0, 0) : nullptr;
  if (pForm == nullptr) return;
  if (CWnd* pEdit = pForm->GetDlgItem(IDC_DICT_WORD)) pEdit->SetWindowText(word);
  // Also kept in the application, from where OnActivateView puts it into the box when the form is
  // next activated.
  if (CShellApp* pApp = GetShellApp()) pApp->m_strLookupWord.Set(word);
}

// ---- CChildFrame ----

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateSelectAll)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // Without this style the framework leaves the document title out of the caption, so the text set
  // in OnCreateClient stays.
  cs.style &= ~static_cast<DWORD>(FWS_ADDTOTITLE);
  return CMDIChildWnd::PreCreateWindow(cs);
}

// Puts the form above the result pane. Both views get the same context and so the same document,
// which is how a search in the form reaches the pane.
BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_wndSplitter.CreateStatic(this, 2, 1)) return FALSE;
  // The form's row starts 100 high; the last row takes what is left, so its size of 0 does not
  // matter.
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CDsth5View), CSize(200, 100), pContext)) return FALSE;
  if (!m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CContentView), CSize(0, 0), pContext)) return FALSE;
  // The word form is the frame's active view, so the window opens with the
  // caret in the word box, ready for the word to be typed.
  SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)), FALSE);
  // Starts a little inside the standard rectangle: one of 600 by 400 at height 0 gives 580 by 370
  // at height 15. The form's initial update then fits the frame to itself.
  if (CShellApp* pApp = GetShellApp())
    ::SetWindowPos(m_hWnd, nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY + 15, pApp->m_nStdFrameWidth - 20,
                   pApp->m_nStdFrameHeight - 30, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  SetWindowText(kFrameCaption);
  return TRUE;
}

void CChildFrame::OnWindowPosChanging(WINDOWPOS* pPos) {
  // Runs first, so that the base class handles the position as adjusted here.
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

LRESULT CChildFrame::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  // Only the idle text is replaced by the window's own hint; menu and button prompts pass through
  // unchanged.
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  CString hint;
  AfxLoadString(IDS_HINT_DICTIONARY, hint);
  // The text goes in lParam with a message number of 0; hint lives until the call returns, so the
  // pointer stays valid.
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void CChildFrame::OnFilePrint() {
  if (CWnd* pPane = m_wndSplitter.GetPane(1, 0)) pPane->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

// ---- Edit menu on the focused box or pane ----
//
// The word box takes every edit command; the result pane is read-only and
// takes Copy and Select All only.

namespace {

bool IsReadOnly(HWND hEdit) { return (::GetWindowLongA(hEdit, GWL_STYLE) & ES_READONLY) != 0; }

bool HasSelection(HWND hEdit) {
  // The positions come back through the pointers, because the packed return value has only 16 bits
  // for each.
  DWORD nStart = 0, nEnd = 0;
  ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  return nStart != nEnd;
}

}  // namespace

// Finds the edit control the menu commands act on: the focused window, if it lies inside this
// frame and is of class "edit". Null otherwise, and the commands then do nothing.
HWND CChildFrame::FocusEdit() const {
  HWND hFocus = ::GetFocus();
  if (hFocus == nullptr || !::IsChild(m_hWnd, hFocus)) return nullptr;
  // Room for five characters and the terminator, one more than "edit" needs: a longer class name
  // is cut to five and cannot pass for it.
  char name[6] = {};
  ::GetClassNameA(hFocus, name, sizeof name);
  return lstrcmpiA(name, "edit") == 0 ? hFocus : nullptr;
}

// Needs no read-only check, since copying leaves the text unchanged; this is how results are taken
// from the pane.
void CChildFrame::OnEditCopy() {
  if (HWND hEdit = FocusEdit()) ::SendMessageA(hEdit, WM_COPY, 0, 0);
}

void CChildFrame::OnEditCut() {
  HWND hEdit = FocusEdit();
  // The check is repeated here and not left to the menu state alone, so the command has no effect
  // on the result pane however it arrives.
  if (hEdit != nullptr && !IsReadOnly(hEdit)) ::SendMessageA(hEdit, WM_CUT, 0, 0);
}

void CChildFrame::OnEditPaste() {
  HWND hEdit = FocusEdit();
  if (hEdit != nullptr && !IsReadOnly(hEdit)) ::SendMessageA(hEdit, WM_PASTE, 0, 0);
}

void CChildFrame::OnEditUndo() {
  HWND hEdit = FocusEdit();
  if (hEdit != nullptr && !IsReadOnly(hEdit)) ::SendMessageA(hEdit, EM_UNDO, 0, 0);
}

void CChildFrame::OnSelectAll() {
  // The range 0 to -1 stands for the whole text.
  if (HWND hEdit = FocusEdit()) ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
}

void CChildFrame::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  HWND hEdit = FocusEdit();
  // The update handlers repeat the conditions of their commands and add what makes them useful,
  // here a selection to copy.
  pCmdUI->Enable(hEdit != nullptr && HasSelection(hEdit));
}

void CChildFrame::OnUpdateEditCut(CCmdUI* pCmdUI) {
  HWND hEdit = FocusEdit();
  pCmdUI->Enable(hEdit != nullptr && !IsReadOnly(hEdit) && HasSelection(hEdit));
}

void CChildFrame::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  HWND hEdit = FocusEdit();
  // Only plain text on the clipboard enables Paste.
  pCmdUI->Enable(hEdit != nullptr && !IsReadOnly(hEdit) && ::IsClipboardFormatAvailable(CF_TEXT));
}

void CChildFrame::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  HWND hEdit = FocusEdit();
  // The control itself knows whether it has a change to take back.
  pCmdUI->Enable(hEdit != nullptr && !IsReadOnly(hEdit) && ::SendMessageA(hEdit, EM_CANUNDO, 0, 0) != 0);
}

void CChildFrame::OnUpdateSelectAll(CCmdUI* pCmdUI) {
  HWND hEdit = FocusEdit();
  // An empty box has nothing to select; the read-only pane qualifies as soon as it shows text.
  pCmdUI->Enable(hEdit != nullptr && ::GetWindowTextLengthA(hEdit) > 0);
}
