// The Bibliography Maker as a student meets it: log in, start a new
// bibliography, enter a source of every kind through the source-type
// dialog and the entry forms, look at each notecard, walk Next and Prev,
// switch the style, export a Works Cited list (rich text, MLA) and a
// References list (plain text, APA), save, close, reopen. Both exports are
// compared with golden files; the rich text is read back by a tokenizer.
// Every screen is saved as a picture.
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

#include "bibliography/records/Books.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibHead.h"
#include "bibliography/windows/BibKinds.h"
#include "bibliography/windows/BibSplit.h"
#include "bibliography/windows/Notecard.h"
#include "bibliography/windows/SampleBibliography.h"
#include "bibliography/windows/EFormView.h"
#include "objectstore/DbStore.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/user/simulate.h"
#include "resources/resource.h"
#include "app/tests/AppTestSupport.h"

namespace {
using kestrane_testing::Scripting;

const std::string kUser = "N:\\USERS\\STUDE002\\";
const std::string kHostUser = "net/USERS/STUDE002/";

std::string ReadHost(const std::string& path) { return kestrane_testing::ReadFile(path); }

std::string Golden(const char* name) {
  const char* src = getenv("KESTRANE_SOURCE_DIR");
  return ReadHost(std::string(src ? src : ".") + "/bibliography/windows/tests/golden/" + name);
}

// A small reader of the exported rich text: groups must balance, and the
// text splits into the style sheet, the title paragraph and one paragraph
// per entry.
struct RtfDoc {
  bool balanced = true;
  int depth = 0;
  std::vector<std::string> styles;
  std::vector<std::string> paragraphs;
};
RtfDoc ReadRtf(const std::string& rtf) {
  RtfDoc doc;
  std::string text, styleText;
  int styleDepth = -1;
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      ++doc.depth;
      if (rtf.compare(i, 12, "{\\stylesheet") == 0) styleDepth = doc.depth;
      continue;
    }
    if (c == '}') {
      if (styleDepth > 0 && doc.depth == styleDepth + 1) {
        doc.styles.push_back(styleText);
        styleText.clear();
      }
      if (doc.depth == styleDepth) styleDepth = -1;
      if (--doc.depth < 0) doc.balanced = false;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
        (styleDepth > 0 ? styleText : text) += rtf[++i];
        continue;
      }
      size_t j = i + 1;
      while (j < rtf.size() && (isalpha(static_cast<unsigned char>(rtf[j])) != 0)) ++j;
      const std::string word = rtf.substr(i + 1, j - i - 1);
      while (j < rtf.size() && (rtf[j] == '-' || isdigit(static_cast<unsigned char>(rtf[j])) != 0)) ++j;
      if (j < rtf.size() && rtf[j] == ' ') ++j;
      i = j - 1;
      if (word == "par") {
        doc.paragraphs.push_back(text);
        text.clear();
      }
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    (styleDepth > 0 ? styleText : text) += c;
  }
  if (doc.depth != 0) doc.balanced = false;
  return doc;
}

class BibliographyWalk : public ShellAppTest {
 protected:
  CBibDoc* Doc() const {
    auto docs = Documents(app->m_pBibTemplate);
    return docs.empty() ? nullptr : static_cast<CBibDoc*>(docs.back());
  }
  CBibSplit* Frame() const { return dynamic_cast<CBibSplit*>(ActiveChild()); }
  CWnd* Form() const { return Frame() ? Frame()->GetFormView() : nullptr; }
  void Type(int id, const char* text) {
    ASSERT_NE(Form(), nullptr);
    ASSERT_NE(Form()->GetDlgItem(id), nullptr) << "control " << id;
    Form()->SetDlgItemText(id, text);
  }
  void Check(int id) { Form()->CheckDlgButton(id, 1); }
  void Radio(int first, int last, int id) { ::CheckRadioButton(Form()->m_hWnd, first, last, id); }
  void Picture(const char* name) {
    fx.RunApp();
    fx.SavePicture(Main()->m_hWnd, std::string("bibliography-windows/") + name + ".png");
  }
  void Header(UINT id) {
    CBibHead* head = Frame()->GetHead();
    head->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(head->GetDlgItem(id)->m_hWnd));
    fx.RunApp();
  }
  // The classroom written, the student's folder made, the program started
  // and the student logged in.
  void StartAsStudent() {
    g_sourceTypeIndex = 0;  // Book, as the program starts (tests before may have left another kind)
    WriteClassroom();
    demo.MakeHostFolder(kHostUser);
    Start();
    LogInAs(kStudent);
  }
  // The Bibliography Maker started with New in the start dialog and the
  // preset kind (Book) in the source-type dialog.
  void NewBookBibliography() {
    Scripting scripting(fx);
    Scripting::Dialog start;
    start.templateId = IDD_NEW_OR_OPEN;
    start.button = 3;  // New
    scripting.ExpectDialog(start);
    Scripting::Dialog kind;
    kind.templateId = IDD_SOURCE_TYPE;  // Book
    scripting.ExpectDialog(kind);
    EXPECT_TRUE(Main()->RunBibliographyMaker());
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  // New Source with the kind's radio button chosen in the dialog.
  void NewSource(int radioId) {
    Scripting scripting(fx);
    Scripting::Dialog kind;
    kind.templateId = IDD_SOURCE_TYPE;
    kind.steps.push_back([radioId](HWND dlg) { ::CheckRadioButton(dlg, IDC_SOURCE_BOOK, IDC_SOURCE_LETTER, radioId); });
    scripting.ExpectDialog(kind);
    Header(ID_BIB_ADD_SOURCE);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
};

}  // namespace

TEST_F(BibliographyWalk, AStudentEntersEveryKindExportsSavesAndReopens) {
  StartAsStudent();
  {
    Scripting scripting(fx);
    Scripting::Dialog start;
    start.templateId = IDD_NEW_OR_OPEN;
    start.button = 3;  // New
    HWND startDialog = nullptr;
    start.steps.push_back([this, &startDialog](HWND dlg) {
      startDialog = dlg;
      fx.SavePicture(dlg, "bibliography-windows/dialog-new-or-open.png");
    });
    scripting.ExpectDialog(start);
    Scripting::Dialog kind;
    kind.templateId = IDD_SOURCE_TYPE;  // Book is preset
    kind.steps.push_back([this, &startDialog](HWND dlg) {
      // New closed the start dialog: it is not left on the screen above
      // the source-type dialog.
      EXPECT_FALSE(::IsWindowVisible(startDialog));
      fx.SavePicture(Main()->m_hWnd, "bibliography-windows/dialog-source-type-after-new.png");
      fx.SavePicture(dlg, "bibliography-windows/dialog-source-type.png");
    });
    scripting.ExpectDialog(kind);
    EXPECT_TRUE(Main()->RunBibliographyMaker());
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  ASSERT_NE(Frame(), nullptr);
  CBibDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_nPosition, 1);
  EXPECT_EQ(doc->m_nSourceCount, 1);
  // An empty book still cites as "N.p.: n.p., n.d."; its first 15 characters.
  EXPECT_EQ(std::string(doc->m_strEntryTitle), "N.p.: n.p., n.d");
  Picture("new-or-open-done-book-form-empty");
  // The bibliography's own menu is the main window's while the window is active.
  EXPECT_EQ(::GetMenu(Main()->m_hWnd), app->m_pBibTemplate->m_hMenuShared);

  // The book: three authors, an editor, a translator, Revised Edition, CD-ROM.
  Type(IDC_BIB_TITLE, "Harbors of the North");
  Type(IDC_BIB_SERIES, "Coastal Studies");
  Type(IDC_BIB_AUTHOR1_LAST, "Marsh"); Type(IDC_BIB_AUTHOR1_FIRST, "Elena");
  Type(IDC_BIB_AUTHOR2_LAST, "Okafor"); Type(IDC_BIB_AUTHOR2_FIRST, "Daniel");
  Type(IDC_BIB_AUTHOR3_LAST, "Lind"); Type(IDC_BIB_AUTHOR3_FIRST, "Maja");
  Type(IDC_BIB_PUBLISHER, "Lantern Press"); Type(IDC_BIB_CITY, "Portland"); Type(IDC_BIB_YEAR, "1996");
  Type(IDC_BIB_VOLUME, "2"); Type(IDC_BIB_VOLUMES, "3");
  Check(IDC_BIB_REVISED);
  Form()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BIB_REVISED, BN_CLICKED), 0);
  Radio(IDC_BIB_MEDIUM, IDC_BIB_MEDIUM3, IDC_BIB_MEDIUM2);
  Type(IDC_BIB_EDITOR1_LAST, "Reyes"); Type(IDC_BIB_EDITOR1_FIRST, "Ana");
  Type(IDC_BIB_TRANSLATOR1_LAST, "Novak"); Type(IDC_BIB_TRANSLATOR1_FIRST, "Petr");
  Picture("form-book");

  struct Kind {
    int radio;
    const char* name;
    std::vector<std::pair<int, const char*>> fields;
    std::vector<int> checks;
    int medium;  // radio id, 0: none
  };
  const std::vector<Kind> kinds = {
      {IDC_SOURCE_PART_OF_BOOK,
       "part-of-book",
       {{IDC_BIB_PART_TITLE, "The Lighthouse Keepers"},
        {IDC_BIB_TITLE, "Stories of the Coast"},
        {IDC_BIB_SERIES, "Shore Tales"},
        {IDC_BIB_AUTHOR1_LAST, "Berg"},
        {IDC_BIB_AUTHOR1_FIRST, "Anna"},
        {IDC_BIB_BOOK_AUTHOR1_LAST, "Hale"},
        {IDC_BIB_BOOK_AUTHOR1_FIRST, "Simon"},
        {IDC_BIB_PUBLISHER, "Driftwood"},
        {IDC_BIB_CITY, "Bangor"},
        {IDC_BIB_YEAR, "1993"},
        {IDC_BIB_VOLUME, "1"},
        {IDC_BIB_VOLUMES, "2"},
        {IDC_BIB_EDITION, "3rd"},
        {IDC_BIB_PAGE_FROM, "12"},
        {IDC_BIB_PAGE_TO, "30"},
        {IDC_BIB_EDITOR1_LAST, "Frost"},
        {IDC_BIB_EDITOR1_FIRST, "Lee"},
        {IDC_BIB_TRANSLATOR1_LAST, "Moreau"},
        {IDC_BIB_TRANSLATOR1_FIRST, "Luc"}},
       {},
       IDC_BIB_MEDIUM},
      {IDC_SOURCE_JOURNAL,
       "journal",
       {{IDC_BIB_ITEM_TITLE, "Salt Marsh Birds"},
        {IDC_BIB_JOURNAL, "Journal of Shore Ecology"},
        {IDC_BIB_JOURNAL_SERIES, "Field Notes"},
        {IDC_BIB_AUTHOR1_LAST, "Ito"},
        {IDC_BIB_AUTHOR1_FIRST, "Ken"},
        {IDC_BIB_YEAR, "1995"},
        {IDC_BIB_ISSUE_VOLUME, "8"},
        {IDC_BIB_ISSUE, "2"},
        {IDC_BIB_PAGE_FROM, "101"},
        {IDC_BIB_PAGE_TO, "118"}},
       {},
       0},
      {IDC_SOURCE_MAGAZINE,
       "magazine",
       {{IDC_BIB_ITEM_TITLE, "Ten Quiet Beaches"},
        {IDC_BIB_MAGAZINE, "Travel Weekly"},
        {IDC_BIB_AUTHOR1_LAST, "Dunn"},
        {IDC_BIB_AUTHOR1_FIRST, "Kay"},
        {IDC_BIB_ISSUE_VOLUME, "41"},
        {IDC_BIB_YEAR, "1997"},
        {IDC_BIB_MONTH, "6"},
        {IDC_BIB_DAY, "14"},
        {IDC_BIB_PAGE_FROM, "22"},
        {IDC_BIB_PAGE_TO, "40"}},
       {IDC_BIB_NONCONSECUTIVE},
       0},
      {IDC_SOURCE_NEWSPAPER,
       "newspaper",
       {{IDC_BIB_NEWS_TITLE, "Storm Closes Harbor"},
        {IDC_BIB_NEWSPAPER, "Harbor Courier"},
        {IDC_BIB_AUTHOR1_LAST, "Quill"},
        {IDC_BIB_AUTHOR1_FIRST, "Rosa"},
        {IDC_BIB_YEAR, "1998"},
        {IDC_BIB_MONTH, "3"},
        {IDC_BIB_DAY, "9"},
        {IDC_BIB_CITY, "Portland"},
        {IDC_BIB_NEWS_EDITION, "late ed."},
        {IDC_BIB_NEWS_SECTION, "b"},
        {IDC_BIB_PAGE_FROM, "1"},
        {IDC_BIB_PAGE_TO, "4"}},
       {},
       0},
      {IDC_SOURCE_ENCYCLOPEDIA,
       "encyclopedia",
       {{IDC_BIB_ITEM_TITLE, "Tides"},
        {IDC_BIB_ENCYCLOPEDIA, "World Book of the Sea"},
        {IDC_BIB_AUTHOR1_LAST, "Moss"},
        {IDC_BIB_AUTHOR1_FIRST, "Ada"},
        {IDC_BIB_YEAR, "1994"},
        {IDC_BIB_EDITION, "5th"}},
       {},
       IDC_BIB_MEDIUM3},
      {IDC_SOURCE_ONLINE,
       "online",
       {{IDC_BIB_ITEM_TITLE, "Reading the Weather"},
        {IDC_BIB_SOURCE_NAME, "Weather Notebook"},
        {IDC_BIB_AUTHOR1_LAST, "Vance"},
        {IDC_BIB_AUTHOR1_FIRST, "Iris"},
        {IDC_BIB_ISSUE_VOLUME, "3"},
        {IDC_BIB_ISSUE, "7"},
        {IDC_BIB_YEAR, "1997"},
        {IDC_BIB_MONTH, "5"},
        {IDC_BIB_DAY, "2"},
        {IDC_BIB_SERVICE, "NetShore"},
        {IDC_BIB_PATH, "http://weather.example/reading"},
        {IDC_BIB_ACCESS_YEAR, "1999"},
        {IDC_BIB_ACCESS_MONTH, "1"},
        {IDC_BIB_ACCESS_DAY, "20"}},
       {},
       0},
      {IDC_SOURCE_TV_RADIO,
       "tv-radio",
       {{IDC_BIB_ITEM_TITLE, "Coast Watch"},
        {IDC_BIB_EPISODE, "The Long Winter"},
        {IDC_BIB_AUTHOR1_LAST, "Park"},
        {IDC_BIB_AUTHOR1_FIRST, "Jae"},
        {IDC_BIB_NETWORK, "PBN"},
        {IDC_BIB_LOCAL_STATION, "WKST"},
        {IDC_BIB_CITY, "Boston"},
        {IDC_BIB_YEAR, "1996"},
        {IDC_BIB_MONTH, "11"},
        {IDC_BIB_DAY, "3"},
        {IDC_BIB_PRODUCER1_LAST, "Ames"},
        {IDC_BIB_PRODUCER1_FIRST, "Joan"},
        {IDC_BIB_DIRECTOR1_LAST, "Bell"},
        {IDC_BIB_DIRECTOR1_FIRST, "Ray"},
        {IDC_BIB_PERFORMER1_LAST, "Cole"},
        {IDC_BIB_PERFORMER1_FIRST, "Nia"}},
       {},
       0},
      {IDC_SOURCE_AUDIO,
       "audio",
       {{IDC_BIB_ITEM_TITLE, "Winter Songs"},
        {IDC_BIB_SELECTION, "Snowfall"},
        {IDC_BIB_AUTHOR1_LAST, "Brook"},
        {IDC_BIB_AUTHOR1_FIRST, "Tomas"},
        {IDC_BIB_PUBLISHER, "Fieldnote Records"},
        {IDC_BIB_CITY, "Duluth"},
        {IDC_BIB_YEAR, "1991"}},
       {},
       IDC_BIB_MEDIUM3},
      {IDC_SOURCE_FILM,
       "film",
       {{IDC_BIB_ITEM_TITLE, "Northern Lights"},
        {IDC_BIB_AUTHOR1_LAST, "Lane"},
        {IDC_BIB_AUTHOR1_FIRST, "Lou"},
        {IDC_BIB_PUBLISHER, "Aurora Films"},
        {IDC_BIB_YEAR, "1970"},
        {IDC_BIB_PRODUCER1_LAST, "Stone"},
        {IDC_BIB_PRODUCER1_FIRST, "Eve"},
        {IDC_BIB_DIRECTOR1_LAST, "Hart"},
        {IDC_BIB_DIRECTOR1_FIRST, "Max"},
        {IDC_BIB_PERFORMER1_LAST, "Wren"},
        {IDC_BIB_PERFORMER1_FIRST, "Ivy"}},
       {},
       IDC_BIB_MEDIUM2},
      {IDC_SOURCE_LETTER,
       "letter",
       {{IDC_BIB_DOCUMENT_KIND, "Letter"},
        {IDC_BIB_SUBJECT, "Your visit"},
        {IDC_BIB_AUTHOR1_LAST, "Grant"},
        {IDC_BIB_AUTHOR1_FIRST, "Olive"},
        {IDC_BIB_YEAR, "1999"},
        {IDC_BIB_MONTH, "4"},
        {IDC_BIB_DAY, "21"}},
       {},
       0},
      {IDC_SOURCE_OTHER, "other", {{IDC_BIB_TEXT, "Personal interview with the harbor master, 12 May 1998."}}, {}, 0},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    NewSource(k.radio);
    for (const auto& [id, text] : k.fields) Type(id, text);
    for (int id : k.checks) Check(id);
    if (k.medium != 0) Radio(IDC_BIB_MEDIUM, IDC_BIB_MEDIUM5, k.medium);
    Picture((std::string("form-") + k.name).c_str());
    Header(ID_BIB_VIEW_NOTECARD);
    ASSERT_TRUE(Frame()->IsNotecardShown());
    Picture((std::string("notecard-") + k.name).c_str());
    Header(ID_BIB_CHANGE_SOURCE);
  }
  EXPECT_EQ(doc->m_nSourceCount, 12);
  // The newspaper's section was upper-cased by the store.
  // Next and Prev walk the MLA order; at the ends they stay.
  Header(ID_BIB_VIEW_NOTECARD);
  for (int i = 0; i < 14; ++i) Header(ID_BIB_PREVIOUS);
  EXPECT_EQ(doc->m_nPosition, 1);
  std::vector<std::string> mlaTitles;
  for (int i = 0; i < 12; ++i) {
    mlaTitles.push_back(std::string(doc->m_strEntryTitle));
    Header(ID_BIB_NEXT);
  }
  EXPECT_EQ(doc->m_nPosition, 12);
  Picture("notecard-last");

  // APA and back: the menu texts change with the style.
  auto menuText = [&](UINT id) {
    HMENU hMenu = app->m_pBibTemplate->m_hMenuShared;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
      char text[64] = {};
      if (::GetMenuStringA(::GetSubMenu(hMenu, i), id, text, sizeof text, MF_BYCOMMAND) > 0) return std::string(text);
    }
    return std::string();
  };
  EXPECT_EQ(menuText(ID_BIB_MAKE_WORKS_CITED), "Make &Works Cited");
  Main()->SendMessage(WM_COMMAND, ID_BIB_TOGGLE_STYLE, 0);
  fx.RunApp();
  EXPECT_EQ(menuText(ID_BIB_MAKE_WORKS_CITED), "Make &References");
  EXPECT_EQ(menuText(ID_BIB_TOGGLE_STYLE), "Change to MLA &Style");
  EXPECT_EQ(doc->m_nPosition, 12) << "the toggle does not recompute the position";
  Picture("notecard-apa");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog(kUser + "refs", 1);
    Main()->SendMessage(WM_COMMAND, ID_BIB_MAKE_WORKS_CITED, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  Main()->SendMessage(WM_COMMAND, ID_BIB_TOGGLE_STYLE, 0);
  fx.RunApp();
  EXPECT_EQ(menuText(ID_BIB_MAKE_WORKS_CITED), "Make &Works Cited");
  EXPECT_EQ(menuText(ID_BIB_TOGGLE_STYLE), "Change to APA &Style");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog(kUser + "cited", 2);
    Main()->SendMessage(WM_COMMAND, ID_BIB_MAKE_WORKS_CITED, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  const std::string rtf = ReadHost(demo.top() + "/" + kHostUser + "CITED.RTF");
  const std::string txt = ReadHost(demo.top() + "/" + kHostUser + "REFS.TXT");
  if (getenv("KESTRANE_WRITE_GOLDEN") != nullptr) {
    std::ofstream("/tmp/works-cited.rtf", std::ios::binary) << rtf;
    std::ofstream("/tmp/references.txt", std::ios::binary) << txt;
  }
  EXPECT_EQ(rtf, Golden("works-cited.rtf"));
  EXPECT_EQ(txt, Golden("references.txt"));
  const RtfDoc read = ReadRtf(rtf);
  EXPECT_TRUE(read.balanced);
  std::vector<std::string> styles;
  for (std::string st : read.styles) styles.push_back(st.substr(st.find_first_not_of(' ')));
  EXPECT_EQ(styles, (std::vector<std::string>{"Normal;", "MLA;", "APA;", "APA-2;"}));
  ASSERT_EQ(read.paragraphs.size(), 13u);
  EXPECT_EQ(read.paragraphs[0], "Works Cited ");

  // Save, close, reopen: the same sources with the same citations.
  const std::string before = doc->WorksCitedText(FALSE);
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog(kUser + "HARBOR.BIB");
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  EXPECT_FALSE(doc->IsModified());
  Frame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_TRUE(Documents(app->m_pBibTemplate).empty());
  app->m_pBibTemplate->OpenDocumentFile((kUser + "HARBOR.BIB").c_str());
  fx.RunApp();
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->m_nSourceCount, 12);
  EXPECT_EQ(Doc()->WorksCitedText(FALSE), before);
  Picture("reopened");
}

TEST_F(BibliographyWalk, ASoftwareSourceFirstIsSteppedOver) {
  StartAsStudent();
  ASSERT_TRUE(WriteSampleBibliography((kUser + "SOFT.BIB").c_str(), true));
  app->m_pBibTemplate->OpenDocumentFile((kUser + "SOFT.BIB").c_str());
  fx.RunApp();
  CBibDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->m_pCurrentSource, nullptr);
  EXPECT_NE(doc->m_pCurrentSource->GetClassID(), DWORD(BIB_CLASS_SOFTWARE));
  EXPECT_EQ(doc->m_nPosition, 2);
  std::set<DWORD> seen;
  for (int i = 0; i < 10; ++i) {
    seen.insert(doc->m_pCurrentSource->GetID());
    Header(ID_BIB_NEXT);
  }
  for (int i = 0; i < 10; ++i) {
    Header(ID_BIB_PREVIOUS);
    EXPECT_NE(doc->m_pCurrentSource->GetClassID(), DWORD(BIB_CLASS_SOFTWARE));
  }
  EXPECT_EQ(seen.size(), 6u) << "every other source is reached";
  EXPECT_EQ(doc->m_nPosition, 2);
}

// The bibliography window has no printout of its own: File > Print is
// greyed over the entry form and over the notecard, and the command sent
// anyway opens no print box (it printed an empty page).
TEST_F(BibliographyWalk, FilePrintIsGreyedOverTheFormAndTheNotecard) {
  StartAsStudent();
  ASSERT_TRUE(WriteSampleBibliography((kUser + "PRINT.BIB").c_str(), false));
  app->m_pBibTemplate->OpenDocumentFile((kUser + "PRINT.BIB").c_str());
  fx.RunApp();
  ASSERT_NE(Frame(), nullptr);
  for (const bool bNotecard : {false, true}) {
    SCOPED_TRACE(bNotecard ? "notecard" : "entry form");
    if (bNotecard) Header(ID_BIB_VIEW_NOTECARD);
    ASSERT_EQ(Frame()->IsNotecardShown(), bNotecard);
    CCmdUI ui;
    ui.m_nID = ID_FILE_PRINT;
    ui.DoUpdate(Main(), TRUE);
    EXPECT_FALSE(ui.m_bEnabled);
    Scripting scripting(fx);
    Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty()) << scripting.unexpected().front();
  }
}

TEST_F(BibliographyWalk, ASecondWindowOnTheSameFileIsRefusedByName) {
  StartAsStudent();
  ASSERT_TRUE(WriteSampleBibliography((kUser + "SAMPLE.BIB").c_str()));
  app->m_pBibTemplate->OpenDocumentFile((kUser + "SAMPLE.BIB").c_str());
  fx.RunApp();
  ASSERT_EQ(Documents(app->m_pBibTemplate).size(), 1u);
  const size_t boxes = fx.ShownBoxes().size();
  // The framework finds an open document by its path first; the kit's lock
  // is what refuses another window that asks for the file by another name.
  CBibDoc second;
  second.m_bAutoDelete = FALSE;
  EXPECT_FALSE(second.OnOpenDocument((kUser + "sample.bib").c_str()));
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_GT(texts.size(), boxes);
  EXPECT_NE(texts.back().find("sample.bib"), std::string::npos) << texts.back();
  EXPECT_NE(texts.back().find("open in another window"), std::string::npos) << texts.back();
}

TEST_F(BibliographyWalk, AfterNewTheTitleIsTypedWithoutAClick) {
  StartAsStudent();
  NewBookBibliography();
  ASSERT_NE(Form(), nullptr);
  char cls[64] = {};
  ::GetClassNameA(::GetFocus(), cls, sizeof cls);
  EXPECT_TRUE(::GetFocus() != nullptr && ::IsChild(Form()->m_hWnd, ::GetFocus()))
      << "the focus is in a window of class " << cls;
  fx.TypeText("Harbors of the North");
  CString title;
  Form()->GetDlgItemText(IDC_BIB_TITLE, title);
  EXPECT_STREQ(title, "Harbors of the North");
  Picture("typed-after-new");
}

// A bibliography cut short, by how much is lost: nothing (it opens whole);
// only the padding after the last text (every source can still be read, but
// the file's length is off the 8-byte grid the store hands space out on,
// and every save would fail: it opens read-only and says so); the last
// texts (it opens read-only, says so once, counts only the sources it
// can read, and a save says why it cannot write); every source's text (no
// source can be shown); into the records themselves (refused). The file is
// never written.
// A bibliography that lost its header (a file of no bytes, the header's
// first 16 bytes zeroed) once opened as a healthy empty one: the "kind of
// first source" question, and a save would have written an empty
// bibliography over its sources. It is told and refused, and stays as it
// was.
TEST_F(BibliographyWalk, ABibliographyThatLostItsHeaderIsRefusedAndKept) {
  StartAsStudent();
  ASSERT_TRUE(WriteSampleBibliography((kUser + "WHOLE.BIB").c_str()));
  const std::string host = demo.top() + "/" + kHostUser;
  const std::string good = ReadHost(host + "WHOLE.BIB");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"EMPTY.BIB", ""}, {"ZEROED.BIB", std::string(16, '\0') + good.substr(16)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(host + c.name, std::ios::binary) << c.bytes;
    const size_t boxes = fx.ShownBoxes().size();
    app->m_pBibTemplate->OpenDocumentFile((kUser + c.name).c_str());
    fx.RunApp();
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + long(boxes), texts.end()),
              std::vector<std::string>{"Can not find citations in this bibliography."});
    EXPECT_EQ(Doc(), nullptr);
    fx.TypeText("x");
    fx.RunApp();
    EXPECT_EQ(ReadHost(host + c.name), c.bytes);
  }
}

// A bibliography the student may not change where it lies (here a file
// made read-only) opens read-only and says so once; a save says it again
// and writes nothing, and nothing is made beside the file.
TEST_F(BibliographyWalk, ABibliographyTheUserMayNotChangeOpensReadOnlyAndSaysSo) {
  StartAsStudent();
  ASSERT_TRUE(WriteSampleBibliography((kUser + "FIXED.BIB").c_str()));
  const std::string host = demo.top() + "/" + kHostUser;
  ASSERT_EQ(::chmod((host + "FIXED.BIB").c_str(), 0444), 0);
  const std::string bytes = ReadHost(host + "FIXED.BIB");
  const size_t boxes = fx.ShownBoxes().size();
  app->m_pBibTemplate->OpenDocumentFile((kUser + "FIXED.BIB").c_str());
  fx.RunApp();
  const std::vector<std::string> texts = BoxTexts();
  EXPECT_EQ(std::vector<std::string>(texts.begin() + long(boxes), texts.end()),
            std::vector<std::string>{kBibReadOnlyMessage});
  CBibDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_GT(doc->m_nSourceCount, 1);
  EXPECT_FALSE(doc->OnSaveDocument((kUser + "FIXED.BIB").c_str()));
  EXPECT_EQ(BoxTexts().back(), kBibReadOnlyMessage);
  EXPECT_NE(::access((host + "FIXED.BIB.jnl").c_str(), F_OK), 0);
  EXPECT_EQ(ReadHost(host + "FIXED.BIB"), bytes);
  ::chmod((host + "FIXED.BIB").c_str(), 0644);
}

TEST_F(BibliographyWalk, ACutBibliographyOpensReadOnlyAndSaysSoOnce) {
  StartAsStudent();
  ASSERT_TRUE(WriteSampleBibliography((kUser + "WHOLE.BIB").c_str()));
  const std::string host = demo.top() + "/" + kHostUser;
  const std::string good = ReadHost(host + "WHOLE.BIB");
  enum Expect { Whole, ReadOnlyAll, ReadOnly, NoSource, Refused };
  struct Case {
    size_t cut;
    Expect expect;
  };
  // The sample's last text leaves one byte of its last 8 unused.
  const Case cases[] = {{0, Whole},     {1, ReadOnlyAll}, {2, ReadOnly},  {4, ReadOnly},
                        {60, ReadOnly}, {200, ReadOnly},  {350, ReadOnly}, {450, NoSource}, {1000, Refused}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cut << " bytes cut");
    const std::string name = "CUT" + std::to_string(c.cut) + ".BIB";
    const std::string bytes = good.substr(0, good.size() - c.cut);
    std::ofstream(host + name, std::ios::binary) << bytes;
    const size_t boxes = fx.ShownBoxes().size();
    app->m_pBibTemplate->OpenDocumentFile((kUser + name).c_str());
    fx.RunApp();
    const std::vector<std::string> texts = BoxTexts();
    const std::vector<std::string> shown(texts.begin() + long(boxes), texts.end());
    CBibDoc* doc = Doc();
    switch (c.expect) {
      case Whole:
        EXPECT_TRUE(shown.empty());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->m_nSourceCount, 6);
        break;
      case ReadOnlyAll:
      case ReadOnly:
        EXPECT_EQ(shown, std::vector<std::string>{kBibDamagedMessage});
        ASSERT_NE(doc, nullptr);
        EXPECT_GT(doc->m_nSourceCount, 0);
        if (c.expect == ReadOnlyAll)
          EXPECT_EQ(doc->m_nSourceCount, 6);
        else
          EXPECT_LT(doc->m_nSourceCount, 6);
        EXPECT_FALSE(doc->OnSaveDocument((kUser + name).c_str()));
        EXPECT_EQ(BoxTexts().back(), kBibDamagedMessage);
        break;
      case NoSource:
        EXPECT_EQ(shown, std::vector<std::string>{"Can not find citations in this bibliography."});
        EXPECT_EQ(doc, nullptr);
        break;
      case Refused:
        EXPECT_EQ(shown, std::vector<std::string>{"Unexpected file format."});
        EXPECT_EQ(doc, nullptr);
        break;
    }
    if (doc != nullptr) doc->OnCloseDocument();
    fx.RunApp();
    EXPECT_EQ(ReadHost(host + name), bytes);
  }
}


// The mouse wheel scrolls the entry form whichever of its boxes has the
// focus: three of the arrow's steps a notch, down and back.
TEST_F(BibliographyWalk, TheWheelScrollsTheEntryForm) {
  StartAsStudent();
  NewBookBibliography();
  auto* pForm = dynamic_cast<CEFormView*>(Form());
  ASSERT_NE(pForm, nullptr);
  ASSERT_TRUE(::IsChild(pForm->m_hWnd, ::GetFocus()));
  EXPECT_EQ(pForm->GetFormScrollPos(), 0);
  CRect rc;
  pForm->GetWindowRect(&rc);
  UserInputWheel(rc.left + 40, rc.top + 40, -120);
  fx.RunApp();
  EXPECT_EQ(pForm->GetFormScrollPos(), 48);
  UserInputWheel(rc.left + 40, rc.top + 40, 120);
  fx.RunApp();
  EXPECT_EQ(pForm->GetFormScrollPos(), 0);
}

// Cancel in the source-type dialog of Add New Source adds nothing: the
// count and the current source stay, and the entry form stays shown.
TEST_F(BibliographyWalk, CancellingTheSourceTypeAddsNothing) {
  StartAsStudent();
  NewBookBibliography();
  ASSERT_NE(Doc(), nullptr);
  Type(IDC_BIB_TITLE, "Harbors of the North");
  ASSERT_EQ(Doc()->m_nSourceCount, 1);
  const size_t boxes = BoxTexts().size();
  {
    Scripting scripting(fx);
    Scripting::Dialog kind;
    kind.templateId = IDD_SOURCE_TYPE;
    kind.button = IDCANCEL;
    scripting.ExpectDialog(kind);
    Header(ID_BIB_ADD_SOURCE);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  EXPECT_EQ(Doc()->m_nSourceCount, 1);
  EXPECT_EQ(Doc()->m_nPosition, 1);
  EXPECT_EQ(BoxTexts().size(), boxes);
  ASSERT_NE(Form(), nullptr);
  EXPECT_TRUE(Form()->IsKindOf(RUNTIME_CLASS(CEFormView)));
  CString title;
  Form()->GetDlgItemText(IDC_BIB_TITLE, title);
  EXPECT_STREQ(title, "Harbors of the North");
}

// A bibliography file that holds no source: the source-type dialog is
// offered. Cancel opens nothing and leaves the file as it was; OK opens a
// new, untitled bibliography with a first source of the chosen kind, and
// the empty one opens beside it with no current source: its windows draw,
// Next and Prev do nothing, closing it writes nothing.
TEST_F(BibliographyWalk, OpeningAnEmptyBibliography) {
  StartAsStudent();
  const std::string path = kUser + "EMPTY.BIB";
  {
    CDbStore store;
    ASSERT_TRUE(store.SetPathName(path.c_str()));
    store.Create();
    store.Open(0xC0000000u);
    ASSERT_TRUE(store.IsOpen());
    store.Commit(1);
    store.Close(0);
  }
  const std::string host = demo.top() + "/" + kHostUser + "EMPTY.BIB";
  const std::string bytes = ReadHost(host);
  ASSERT_FALSE(bytes.empty());

  for (const int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    const size_t boxes = BoxTexts().size();
    {
      Scripting scripting(fx);
      Scripting::Dialog kind;
      kind.templateId = IDD_SOURCE_TYPE;  // Book
      kind.button = button;
      scripting.ExpectDialog(kind);
      CDocument* opened = app->m_pBibTemplate->OpenDocumentFile(path.c_str());
      fx.RunApp();
      EXPECT_TRUE(scripting.unexpected().empty());
      EXPECT_EQ(opened != nullptr, button == IDOK);
    }
    EXPECT_EQ(BoxTexts().size(), boxes);
    if (button == IDCANCEL) {
      EXPECT_TRUE(Documents(app->m_pBibTemplate).empty());
      EXPECT_EQ(ReadHost(host), bytes);
      continue;
    }
    const auto docs = Documents(app->m_pBibTemplate);
    ASSERT_EQ(docs.size(), 2u);
    CBibDoc* empty = nullptr;
    CBibDoc* fresh = nullptr;
    for (CDocument* d : docs) (d->GetPathName().IsEmpty() ? fresh : empty) = static_cast<CBibDoc*>(d);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_nSourceCount, 1);
    EXPECT_EQ(fresh->m_nPosition, 1);
    ASSERT_NE(fresh->m_pCurrentSource, nullptr);
    EXPECT_EQ(fresh->m_pCurrentSource->GetClassID(), DWORD(KindFromSourceTypeIndex(g_sourceTypeIndex)));
    EXPECT_EQ(empty->m_nSourceCount, 0);
    EXPECT_EQ(empty->m_nPosition, 0);
    EXPECT_EQ(empty->m_pCurrentSource, nullptr);
    EXPECT_STREQ(empty->m_strEntryTitle, "Untitled");

    // The empty one's window, in front, drawn and stepped through.
    POSITION pos = empty->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    CFrameWnd* frame = empty->GetNextView(pos)->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    frame->ActivateFrame();
    fx.RunApp();
    ASSERT_EQ(Frame(), frame);
    Picture("empty-bibliography");
    // Every button of the heading, with nothing to act on.
    for (UINT id : {ID_BIB_NEXT, ID_BIB_PREVIOUS, ID_BIB_VIEW_NOTECARD, ID_BIB_CHANGE_SOURCE, ID_BIB_DELETE_SOURCE})
      Header(id);
    EXPECT_EQ(empty->m_nSourceCount, 0);
    EXPECT_EQ(empty->m_nPosition, 0);
    EXPECT_EQ(empty->m_pCurrentSource, nullptr);
    EXPECT_EQ(BoxTexts().size(), boxes);
    frame->SendMessage(WM_CLOSE);
    fx.RunApp();
    EXPECT_EQ(Documents(app->m_pBibTemplate).size(), 1u);
    EXPECT_EQ(ReadHost(host), bytes);
  }
}

// A bibliography saved where the folder takes no new file (the kernel
// refuses, as for a student whose folder is read-only) says so in the words
// every document's save uses, and the file stays as it was. Saved over an
// existing file, in place or by Save As, a bibliography keeps that file's
// rights.
TEST_F(BibliographyWalk, ASaveSaysWhenTheFolderIsReadOnlyAndKeepsTheFilesRights) {
  StartAsStudent();
  const std::string host = demo.top() + "/" + kHostUser;
  ASSERT_TRUE(WriteSampleBibliography((kUser + "MINE.BIB").c_str()));
  ASSERT_TRUE(WriteSampleBibliography((kUser + "OTHER.BIB").c_str()));
  ASSERT_EQ(::chmod((host + "MINE.BIB").c_str(), 0640), 0);
  ASSERT_EQ(::chmod((host + "OTHER.BIB").c_str(), 0604), 0);
  auto rights = [&](const char* name) {
    struct stat st {};
    return ::stat((host + name).c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  const std::string before = ReadHost(host + "MINE.BIB");
  app->m_pBibTemplate->OpenDocumentFile((kUser + "MINE.BIB").c_str());
  fx.RunApp();
  CBibDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  const int sources = doc->m_nSourceCount;
  auto addSource = [&](const char* title) {
    const CBibText text(title);
    auto* r = new DBibBook(&text);
    doc->GetStore()->AddObject(r);
    r->Release();
    doc->SetModifiedFlag(TRUE);
  };
  addSource("Added in place");

  const std::string mine = kUser + "MINE.BIB";
  const size_t boxes = BoxTexts().size();
  KernelFailFileCreationForTests(kUser.substr(0, kUser.size() - 1).c_str(), ERROR_ACCESS_DENIED);
  const BOOL refused = doc->OnSaveDocument(mine.c_str());
  KernelFailFileCreationForTests(nullptr, 0);
  EXPECT_FALSE(refused);
  ASSERT_EQ(BoxTexts().size(), boxes + 1);
  EXPECT_EQ(BoxTexts().back(), "Unable to write to " + mine + ". The classroom folder is read-only for you.");
  EXPECT_EQ(ReadHost(host + "MINE.BIB"), before);
  EXPECT_EQ(rights("MINE.BIB"), 0640);

  // The folder takes files again: saved in place, then by Save As over the
  // other file; each keeps its rights.
  EXPECT_TRUE(doc->OnSaveDocument(mine.c_str()));
  EXPECT_NE(ReadHost(host + "MINE.BIB"), before);
  EXPECT_EQ(rights("MINE.BIB"), 0640);
  addSource("Added by Save As");
  EXPECT_TRUE(doc->OnSaveDocument((kUser + "OTHER.BIB").c_str()));
  EXPECT_EQ(rights("OTHER.BIB"), 0604);
  EXPECT_EQ(rights("MINE.BIB"), 0640);
  EXPECT_EQ(BoxTexts().size(), boxes + 1);
  doc->OnCloseDocument();
  fx.RunApp();
  for (const auto& [name, count] : {std::pair<std::string, int>{"MINE.BIB", sources + 1}, {"OTHER.BIB", sources + 2}}) {
    SCOPED_TRACE(name);
    app->m_pBibTemplate->OpenDocumentFile((kUser + name).c_str());
    fx.RunApp();
    CBibDoc* reopened = Doc();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_nSourceCount, count);
    reopened->OnCloseDocument();
    fx.RunApp();
  }
}

// A new book typed and saved with the caret still in its last field (the
// source never left, so the form was never loaded again from the record):
// closing right after the save asks nothing, whichever way the window is
// closed, and the file holds what was typed. What is typed after the save
// is asked about, and No leaves the file as it was saved. The second save
// of a named file (in place, no dialog) is the same.
TEST_F(BibliographyWalk, ClosingRightAfterASaveAsksNothing) {
  StartAsStudent();
  enum Close { HeaderButton, FileClose, CloseBox };
  struct Case {
    const char* name;
    Close close;
    bool typedAfterSave;
    bool savedInPlace;  // the title saved by Save As first, the name by Save
  };
  const Case cases[] = {
      {"header Close", HeaderButton, false, false},
      {"File Close", FileClose, false, false},
      {"close box", CloseBox, false, false},
      {"header Close, saved in place", HeaderButton, false, true},
      {"header Close, typed after", HeaderButton, true, false},
      {"File Close, typed after", FileClose, true, false},
      {"close box, typed after", CloseBox, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = kUser + "ROADS" + std::to_string(++n) + ".BIB";
    NewBookBibliography();
    ASSERT_NE(Frame(), nullptr);
    auto save = [&](bool named) {
      Scripting scripting(fx);
      if (!named) scripting.AnswerFileDialog(path);
      Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
      fx.RunApp();
      EXPECT_TRUE(scripting.unexpected().empty());
      EXPECT_FALSE(Doc()->IsModified());
    };
    Type(IDC_BIB_TITLE, "Roads of the Old Coast");
    if (c.savedInPlace) save(false);
    Form()->GetDlgItem(IDC_BIB_AUTHOR1_LAST)->SetFocus();
    fx.TypeText("Marsh");
    save(c.savedInPlace);
    if (c.typedAfterSave) {
      Form()->GetDlgItem(IDC_BIB_AUTHOR1_LAST)->SetFocus();
      fx.TypeText("es");
    }
    const size_t boxes = BoxTexts().size();
    if (c.typedAfterSave) fx.AnswerMessageBoxes({IDNO});
    switch (c.close) {
      case HeaderButton:
        Header(IDC_BIB_CLOSE);
        break;
      case FileClose:
        Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        fx.RunApp();
        break;
      case CloseBox:
        Frame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        fx.RunApp();
        break;
    }
    const std::vector<std::string> texts = BoxTexts();
    const std::vector<std::string> asked(texts.begin() + long(boxes), texts.end());
    if (c.typedAfterSave) {
      EXPECT_EQ(asked, std::vector<std::string>{"Save changes to ROADS" + std::to_string(n) + ".BIB?"});
    } else {
      EXPECT_TRUE(asked.empty()) << asked.front();
    }
    if (!Documents(app->m_pBibTemplate).empty()) {
      ADD_FAILURE() << "the bibliography stayed open";
      Doc()->OnCloseDocument();
      fx.RunApp();
    }
    app->m_pBibTemplate->OpenDocumentFile(path.c_str());
    fx.RunApp();
    ASSERT_NE(Doc(), nullptr);
    ASSERT_NE(Form(), nullptr);
    CString title, last;
    Form()->GetDlgItemText(IDC_BIB_TITLE, title);
    Form()->GetDlgItemText(IDC_BIB_AUTHOR1_LAST, last);
    EXPECT_STREQ(title, "Roads of the Old Coast");
    EXPECT_STREQ(last, "Marsh");
    Doc()->OnCloseDocument();
    fx.RunApp();
  }
}
