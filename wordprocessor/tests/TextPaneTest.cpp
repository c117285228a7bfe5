// The lesson screens' text pane: loading lesson pages read-only and drafts
// for editing (native documents, missing files, files of other kinds), the
// font operations, the Edit commands of a read-only pane, and mouse releases
// passed on to the form. The paragraph operations of the window class are
// checked against the control on every value it can report.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/afx/testing/AfxFixture.h"
#include "resources/resource.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/RichText.h"
#include "wordprocessor/TextPane.h"

namespace {

namespace fs = std::filesystem;

// The form a pane lives on: records the mouse releases it is sent.
class CPaneForm : public CFrameWnd {
 public:
  // Releases in the order they arrive, with the point as the form receives it, so a test can check
  // both how many came and in whose coordinates.
  std::vector<std::pair<UINT, CPoint>> m_releases;
  // This is not a virtual override: it is reached only through the ON_WM_LBUTTONUP entry in the
  // message map below. Without that entry the list would stay empty however many releases the form
  // was sent.
  void OnLButtonUp(UINT nFlags, CPoint point) { m_releases.emplace_back(nFlags, point); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaneForm, CFrameWnd)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class CPaneApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The control's window class has to be registered before any pane is created on it, so this
    // comes first, and a failure ends the start-up with FALSE.
    if (!RegisterTextControlClass(AfxGetInstanceHandle(), "Times New Roman", nullptr)) return FALSE;
    auto* pForm = new CPaneForm;
    if (!pForm->Create(nullptr, "Lesson", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480))) return FALSE;
    // Form() casts this pointer back to CPaneForm without a check, so the main window must stay of
    // that class.
    m_pMainWnd = pForm;
    return TRUE;
  }
  int ExitInstance() override {
    // Undoes the registration made in InitInstance, so it belongs after the last pane has gone;
    // TearDown drops the panes first for that reason.
    ShutdownTextControl();
    return CWinApp::ExitInstance();
  }
};

// Unlike kEditStyle, this value has neither the WS_BORDER nor the WS_VSCROLL bit. The mouse test
// counts on the missing border: with one, the pane's client origin would no longer be its corner.
constexpr DWORD kReadOnlyStyle = 0x50000904;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | 0x1C4;
// Every pane gets this same id, and several may stand on the form at once, so tests reach a pane
// by the reference NewPane returns and not by its id.
constexpr UINT kPaneId = 1098;

class TextPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the application does not start, the assertion leaves SetUp and the test body is not run;
    // TearDown still is, and copes with an empty list of panes.
    ASSERT_TRUE(fx.Start(&app));
    // The process number keeps test programs running side by side out of each other's files.
    dir = fs::temp_directory_path() / ("pane-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The panes are children of the form and use the text control, so they are destroyed while
    // both still exist. Only then are the windows closed, and the folder goes last, with an error
    // code so that a failed removal does not throw.
    for (auto& p : panes) p.reset();
    fx.CloseAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  CPaneForm* Form() { return static_cast<CPaneForm*>(app.m_pMainWnd); }
  // The reference stays good while further panes are added, because the vector holds pointers and
  // growing it moves only those. Each pane lives until TearDown, even when its window was
  // destroyed earlier.
  CTextPane& NewPane(DWORD style, CRect rect = CRect(20, 30, 320, 330)) {
    panes.push_back(std::make_unique<CTextPane>());
    EXPECT_TRUE(panes.back()->Create(style, rect, Form(), kPaneId));
    fx.RunApp();
    return *panes.back();
  }
  static std::string Text(CWnd& w) {
    const int n = static_cast<int>(w.SendMessage(RTM_GET_TEXT_LENGTH));
    // WM_GETTEXT takes a buffer size that counts the closing zero but answers a length that does
    // not. "My draft." needs 10 bytes and is cut back to the 9 reported.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(w.SendMessage(WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
    return s;
  }
  // The end is exclusive: 0 to 4 in "Read only words" selects "Read". Equal values set a caret.
  static void Select(CWnd& w, int a, int b) {
    SelectionPair p{a, b};
    w.SendMessage(RTM_SET_SELECTION, TRUE, reinterpret_cast<LPARAM>(&p));
  }
  static SelectionPair Sel(CWnd& w) {
    // Starting from -1 keeps an unanswered message from passing for a caret at 0, which several
    // tests expect. The page rectangle and margins below start the same way.
    SelectionPair p{-1, -1};
    w.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&p));
    return p;
  }
  static void Insert(CWnd& w, const std::string& text) {
    // The message takes one record: a 4-byte length, then the characters with no closing zero. A
    // text of 28 characters makes a record of 32 bytes.
    std::string rec(4 + text.size(), '\0');
    const int32_t n = static_cast<int32_t>(text.size());
    std::memcpy(rec.data(), &n, 4);
    std::memcpy(rec.data() + 4, text.data(), text.size());
    w.SendMessage(RTM_INSERT_TEXT, TRUE, reinterpret_cast<LPARAM>(rec.data()));
  }
  // A native document with the given text, written by a scratch control.
  std::string WriteDocument(const std::string& name, const std::string& text, bool doubleSpaced = false) {
    // The scratch pane never goes through LoadFile, so the document carries the control's own font
    // and spacing rather than the editing defaults. The draft test relies on that difference.
    CTextPane& scratch = NewPane(kEditStyle);
    Insert(scratch, text);
    if (doubleSpaced) {
      scratch.SendMessage(RTM_SELECT_ALL, TRUE);
      scratch.SetSpacingDouble();
    }
    const std::string path = (dir / name).string();
    HFILE h = _lcreat(path.c_str(), 0);
    EXPECT_NE(h, HFILE_ERROR);
    EXPECT_GE(scratch.SendMessage(RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
    // The handle is closed before the path is returned, since the callers open the file again at
    // once.
    _lclose(h);
    scratch.DestroyWindow();
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    // Binary mode keeps line ends and odd bytes exactly as given, which the comparison after
    // loading depends on.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  int Dpi(CWnd& w, int cap) {
    CClientDC dc(&w);
    return dc.GetDeviceCaps(cap);
  }
  static RECT PageRect(CWnd& w) {
    RECT r{-1, -1, -1, -1};
    w.SendMessage(RTM_GET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static std::array<int32_t, 4> Margins(CWnd& w) {
    std::array<int32_t, 4> m{-1, -1, -1, -1};
    w.SendMessage(RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(m.data()));
    return m;
  }
  static std::string Face(CWnd& w) {
    LOGFONTA lf{};
    w.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
    return lf.lfFaceName;
  }
  static LONG Weight(CWnd& w, int a, int b) {
    // This moves the selection and leaves it on the range asked about, so a test that checks the
    // selection must do so before calling it.
    Select(w, a, b);
    LOGFONTA lf{};
    w.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
    return lf.lfWeight;
  }
  // Routes a command to the pane as the frame would, after its update handler.
  BOOL Enabled(CTextPane& pane, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // TRUE disables a command that nobody handles, so an enabled answer means that a handler was
    // really found.
    ui.DoUpdate(&pane, TRUE);
    return ui.m_bEnabled;
  }
  void Command(CTextPane& pane, UINT id) {
    pane.SendMessage(WM_COMMAND, id, 0);
    fx.RunApp();
  }

  // Members are destroyed in reverse order, so the application outlives the fixture object that
  // was started with its address.
  CPaneApp app;
  kestrane_testing::AfxFixture fx;
  fs::path dir;
  std::vector<std::unique_ptr<CTextPane>> panes;
};

TEST_F(TextPaneTest, ReadOnlyPageIsShownInTenPointAndWrapsAtThePaneWidth) {
  const std::string page = WriteDocument("1FB-HG.PGF", "A lesson page long enough to wrap across the pane more than once, "
                                                        "so that the page width decides where its lines end.");
  CTextPane& pane = NewPane(kReadOnlyStyle, CRect(10, 10, 210, 300));
  EXPECT_EQ(pane.LoadFile(page.c_str(), TRUE), CTextPane::kLoaded);
  EXPECT_EQ(pane.m_bReadOnly, 1);
  EXPECT_NE(Text(pane).find("lesson page"), std::string::npos);
  // Sizes are reported in pixels, so points are converted at the screen's resolution: at 96 dots
  // per inch, 10 points become 10 * 96 / 72, rounded to 13.
  EXPECT_EQ(pane.SendMessage(RTM_GET_TEXT_SIZE), ::MulDiv(10, Dpi(pane, LOGPIXELSY), 72));
  EXPECT_EQ(Sel(pane).start, 0);
  EXPECT_EQ(Sel(pane).end, 0);
  CRect client;
  pane.GetClientRect(&client);
  const RECT wrap = PageRect(pane);
  EXPECT_EQ(wrap.left, 0);
  EXPECT_EQ(wrap.right, client.right);
  EXPECT_GT(pane.SendMessage(RTM_GET_LINE_COUNT), 2) << "the text does not wrap at the pane's width";
  // A read-only pane keeps its own scale and the control's notices.
  EXPECT_EQ(pane.SendMessage(RTM_GET_NOTIFY_FLAGS) & NOTIFY_CHANGE, 0u);
}

TEST_F(TextPaneTest, EditablePaneWithNoFileGetsTheEditingDefaults) {
  // An empty path and a path with no file behind it must end alike. DRAFT1.PGF is never written,
  // so the second case really is missing.
  for (const std::string& path : {std::string(), (dir / "DRAFT1.PGF").string()}) {
    SCOPED_TRACE(path.empty() ? "empty path" : "missing file");
    CTextPane& pane = NewPane(kEditStyle);
    EXPECT_EQ(pane.LoadFile(path.c_str(), FALSE), CTextPane::kNoFile);
    EXPECT_EQ(pane.m_bReadOnly, 0);
    EXPECT_EQ(pane.SendMessage(RTM_GET_TEXT_SIZE), ::MulDiv(12, Dpi(pane, LOGPIXELSY), 72));
    EXPECT_EQ(Face(pane), "Arial");
    EXPECT_STREQ(pane.m_logFont.lfFaceName, "Arial");
    EXPECT_EQ(pane.GetSpacing(), 1);
    EXPECT_EQ(Margins(pane), (std::array<int32_t, 4>{9, 48, 192, 96}));
    const RECT page = PageRect(pane);
    // The page is 6.4 by 9.5 inches with fractions of a pixel dropped: at 96 dots per inch, 614
    // (from 614.4) by 912.
    EXPECT_EQ(page.right, static_cast<LONG>(Dpi(pane, LOGPIXELSX) * 6.4));
    EXPECT_EQ(page.bottom, static_cast<LONG>(Dpi(pane, LOGPIXELSY) * 9.5));
    EXPECT_EQ(static_cast<uint32_t>(pane.SendMessage(RTM_GET_SCALE)), 0x9000Au);
    EXPECT_NE(pane.SendMessage(RTM_GET_NOTIFY_FLAGS) & NOTIFY_CHANGE, 0u);
    EXPECT_EQ(pane.SendMessage(RTM_GET_CONTROL_FLAGS) & 0x8010, 0);
    // Typing is announced as a change notice, not as EN_CHANGE.
    pane.SetFocus();
    fx.TypeText("x");
    EXPECT_EQ(Text(pane), "x");
    EXPECT_EQ(pane.GetSpacing(), 1) << "typed text is not double spaced";
  }
}

TEST_F(TextPaneTest, EditablePaneKeepsADraftsOwnSpacingAndFace) {
  const std::string draft = WriteDocument("DRAFT3.PGF", "My draft.", /*doubleSpaced=*/false);
  CTextPane& pane = NewPane(kEditStyle);
  EXPECT_EQ(pane.LoadFile(draft.c_str(), FALSE), CTextPane::kLoaded);
  EXPECT_EQ(Text(pane), "My draft.");
  // Spacing and face belong to the document and survive loading, while the margins checked below
  // are set by the pane even for an existing draft.
  EXPECT_EQ(pane.GetSpacing(), 0) << "the draft's single spacing was replaced";
  EXPECT_NE(Face(pane), "Arial");
  EXPECT_EQ(Margins(pane), (std::array<int32_t, 4>{9, 48, 192, 96}));
  EXPECT_NE(pane.SendMessage(RTM_GET_NOTIFY_FLAGS) & NOTIFY_CHANGE, 0u);
}

// Files the control does not accept leave the pane empty and untouched, and
// the caller is told so (it must not save over them).
TEST_F(TextPaneTest, FilesThatAreNotDocumentsLeaveThePaneEmptyWithoutDefaults) {
  const struct {
    const char* name;
    // A std::string and not a plain pointer, because one case begins with a zero byte and would
    // otherwise count as empty; its length is therefore given by hand.
    std::string bytes;
  } cases[] = {
      {"plain.PGF", "Just some plain text\r\nin two lines.\r\n"},
      {"empty.PGF", ""},
      {"binary.PGF", std::string("\x00\x01\x02\xFF\xFE garbage \x7F", 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteBytes(c.name, c.bytes);
    for (BOOL readOnly : {FALSE, TRUE}) {
      CTextPane& pane = NewPane(readOnly ? kReadOnlyStyle : kEditStyle);
      EXPECT_EQ(pane.LoadFile(path.c_str(), readOnly), CTextPane::kUnreadable);
      EXPECT_EQ(Text(pane), "");
      // Margins other than the editing ones, and no change notices, show that the defaults were
      // skipped: this outcome must not look like kNoFile, where a new draft may begin.
      EXPECT_NE(Margins(pane), (std::array<int32_t, 4>{9, 48, 192, 96}));
      EXPECT_EQ(pane.SendMessage(RTM_GET_NOTIFY_FLAGS) & NOTIFY_CHANGE, 0u);
      // Reading the file back shows that the attempt to load it changed nothing on disk.
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
    }
  }
}

// A document cut short passes the control's first check but its reading
// fails part-way: the pane says it could not read it (a draft's screen then
// never saves over it) and shows nothing, never a shorter text as if it
// were the whole; an editable pane takes that as its unchanged start.
TEST_F(TextPaneTest, ADocumentWhoseReadingFailsPartWayIsUnreadableNotShort) {
  const std::string text =
      "Last summer I worked at the lake, renting canoes to families and teaching small children to paddle.";
  const std::string whole = WriteDocument("WHOLE.PGF", text);
  std::ifstream in(whole, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(bytes.size(), 200u);
  // Cuts at half, at three quarters and one byte short: 1000 bytes would give 500, 750 and 999.
  // The last shows that even the smallest loss is noticed.
  for (size_t keep : {bytes.size() / 2, bytes.size() * 3 / 4, bytes.size() - 1}) {
    SCOPED_TRACE(std::to_string(keep) + " of " + std::to_string(bytes.size()) + " bytes");
    const std::string path = WriteBytes("CUT" + std::to_string(keep) + ".PGF", bytes.substr(0, keep));
    {
      // As the control itself takes it: a document by its first records, and
      // a reading that fails.
      CTextPane& control = NewPane(kEditStyle);
      HFILE h = _lopen(path.c_str(), OF_READ);
      ASSERT_NE(h, HFILE_ERROR);
      // Zero means the control accepts the file as a document, and a negative answer to the next
      // message means the reading failed. Both use the same handle, with no seek between them
      // here.
      EXPECT_EQ(control.SendMessage(RTM_CHECK_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
      EXPECT_LT(control.SendMessage(RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
      _lclose(h);
    }
    for (BOOL readOnly : {FALSE, TRUE}) {
      CTextPane& pane = NewPane(readOnly ? kReadOnlyStyle : kEditStyle);
      EXPECT_EQ(pane.LoadFile(path.c_str(), readOnly), CTextPane::kUnreadable) << (readOnly ? "read-only" : "editable");
      EXPECT_EQ(Text(pane), "");
      EXPECT_FALSE(pane.IsModified());
    }
  }
  // The whole document reads whole, and only typing counts as a change.
  CTextPane& pane = NewPane(kEditStyle);
  EXPECT_EQ(pane.LoadFile(whole.c_str(), FALSE), CTextPane::kLoaded);
  EXPECT_EQ(Text(pane), text);
  EXPECT_FALSE(pane.IsModified());
  // Typed keys go to the window with the focus, so the pane must have it first.
  pane.SetFocus();
  fx.TypeText("x");
  EXPECT_TRUE(pane.IsModified());
}

TEST_F(TextPaneTest, ReadOnlyPaneIgnoresCutPasteAndUndoButCopies) {
  const std::string page = WriteDocument("page.PGF", "Read only words");
  CTextPane& pane = NewPane(kReadOnlyStyle);
  ASSERT_EQ(pane.LoadFile(page.c_str(), TRUE), CTextPane::kLoaded);
  Select(pane, 0, 4);
  EXPECT_TRUE(Enabled(pane, ID_EDIT_COPY));
  EXPECT_TRUE(Enabled(pane, ID_EDIT_CUT)) << "Cut shares Copy's rule";
  Command(pane, ID_EDIT_COPY);
  // The copy has filled the clipboard, so Paste being disabled on the next line comes from the
  // pane being read-only and not from having nothing to paste.
  EXPECT_TRUE(pane.SendMessage(RTM_CAN_PASTE));
  EXPECT_FALSE(Enabled(pane, ID_EDIT_PASTE));
  EXPECT_FALSE(Enabled(pane, ID_EDIT_UNDO));
  // Cut is enabled here, so its menu state does not protect the text; the pane itself must ignore
  // the command. Had it acted, " only words" would remain.
  Command(pane, ID_EDIT_CUT);
  // With "only" selected, a paste that went through would show as "Read Read words".
  Select(pane, 5, 9);
  Command(pane, ID_EDIT_PASTE);
  Command(pane, ID_EDIT_UNDO);
  EXPECT_EQ(Text(pane), "Read only words");

  // The same commands act on an editable pane.
  CTextPane& edit = NewPane(kEditStyle);
  edit.LoadFile("", FALSE);
  EXPECT_TRUE(Enabled(edit, ID_EDIT_PASTE));
  Command(edit, ID_EDIT_PASTE);
  // The clipboard still holds the word copied from the read-only pane, which makes this paste's
  // result known.
  EXPECT_EQ(Text(edit), "Read");
  EXPECT_TRUE(Enabled(edit, ID_SELECT_ALL));
  Command(edit, ID_SELECT_ALL);
  EXPECT_EQ(Sel(edit).end, 4);
  Command(edit, ID_EDIT_CUT);
  EXPECT_EQ(Text(edit), "");
  EXPECT_FALSE(Enabled(edit, ID_SELECT_ALL));
  EXPECT_FALSE(Enabled(edit, ID_EDIT_COPY));
  EXPECT_TRUE(Enabled(edit, ID_EDIT_UNDO));
  Command(edit, ID_EDIT_UNDO);
  EXPECT_EQ(Text(edit), "Read");
}

TEST_F(TextPaneTest, MouseReleaseReachesTheFormAtTheFormsCoordinates) {
  CTextPane& pane = NewPane(kReadOnlyStyle, CRect(40, 60, 240, 260));
  fx.Click(pane.m_hWnd, POINT{15, 25});
  ASSERT_EQ(Form()->m_releases.size(), 1u);
  // The pane's corner lies at (40, 60) on the form, so (15, 25) in the pane is (55, 85) there. A
  // point passed on unconverted would arrive as (15, 25).
  CPoint expected(15, 25);
  pane.MapWindowPoints(Form(), &expected, 1);
  EXPECT_EQ(Form()->m_releases[0].second, expected);
  EXPECT_EQ(expected, CPoint(55, 85)) << "the pane has no border, so its client origin is its corner";
}

TEST_F(TextPaneTest, BoldColourAndSizeAffectTheWholeTextOrTheGivenRange) {
  CTextPane& pane = NewPane(kReadOnlyStyle);
  Insert(pane, "first answer. second answer.");
  // Characters 14 up to but not including 27 are "second answer" without its full stop.
  pane.SetBold(14, 27);
  // The range is restyled without leaving it selected. This is checked before Weight, which moves
  // the selection itself.
  EXPECT_EQ(Sel(pane).start, 0);
  EXPECT_EQ(Sel(pane).end, 0);
  EXPECT_EQ(Weight(pane, 14, 27), 700);
  EXPECT_EQ(Weight(pane, 0, 13), 400);
  pane.ClearBold();
  EXPECT_EQ(Weight(pane, 14, 27), 400);
  pane.SetTextColor(RGB(0, 0, 255));
  // The range crosses both sentences, so a colour given to only one of them would not pass as
  // uniform.
  Select(pane, 3, 20);
  EXPECT_EQ(static_cast<COLORREF>(pane.SendMessage(RTM_GET_TEXT_COLOR)), RGB(0, 0, 255));
  pane.SetTextSize(8);
  Select(pane, 0, 28);
  EXPECT_EQ(pane.SendMessage(RTM_GET_TEXT_SIZE), ::MulDiv(8, Dpi(pane, LOGPIXELSY), 72));
  EXPECT_EQ(Sel(pane).end, 28);
}

TEST_F(TextPaneTest, ParagraphOperationsMapTheControlsAnswers) {
  CTextPane& pane = NewPane(kEditStyle);
  Insert(pane, "A paragraph.");
  using Setter = LRESULT (CRichText::*)();
  // Pointers to members let one loop try all four setters, each against the number
  // GetJustification maps it to.
  const struct {
    Setter set;
    int expected;
  } justify[] = {{&CRichText::SetJustifyLeft, 0}, {&CRichText::SetJustifyCenter, 1}, {&CRichText::SetJustifyRight, 2},
                 {&CRichText::SetJustifyFull, 3}};
  for (const auto& c : justify) {
    (pane.*c.set)();
    EXPECT_EQ(pane.GetJustification(), c.expected);
    // The static form takes only a window handle, so it also serves windows that are not panes;
    // both forms must agree.
    EXPECT_EQ(CRichText::GetJustification(pane.m_hWnd), c.expected);
  }
  pane.SetSpacingDouble();
  EXPECT_EQ(pane.GetSpacing(), 1);
  pane.SetSpacingSingle();
  EXPECT_EQ(pane.GetSpacing(), 0);
  // One and a half lines is neither.
  pane.SendMessage(RTM_SET_LINE_SPACING, TRUE, 0x18000);
  // The setter above takes 0x10000 per line, so 0x18000 is 1.5. Callers have to expect -1 besides
  // 0 for single and 1 for double.
  EXPECT_EQ(pane.GetSpacing(), -1);
  // A pane reports the window class as its runtime class.
  EXPECT_EQ(pane.GetRuntimeClass(), RUNTIME_CLASS(CRichText));
  EXPECT_TRUE(pane.IsKindOf(RUNTIME_CLASS(CWnd)));
  // The extension is held without its dot, so whoever builds a file name from it must add one.
  EXPECT_STREQ(g_strLessonFileExt, "PGF");
}

}  // namespace
