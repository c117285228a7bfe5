// Start-up against a demo installation: the roots found (and the messages
// on the way), the document templates in order, the bibliography's
// persistent classes with their indexes, the login screen it ends with, and
// SendCommandToAllDocuments's order.
#include <cstring>
#include <fstream>
#include <iterator>

#include "bibliography/records/SortIndex.h"
#include "classnet/NetMessages.h"
#include "classnet/SharedFiles.h"
#include "objectstore/DbClassInfo.h"
#include "resources/resource.h"
#include "base/ShellMessage.h"
#include "base/windows/SwitchView.h"
#include "bibliography/windows/BibDoc.h"
#include "classnet/windows/LoginView.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "app/tests/AppTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

class StartupTest : public ShellAppTest {};

TEST_F(StartupTest, RootsAndMessagesFromTheConfiguration) {
  struct Case {
    const char* name;
    const char* config;
    const char* cdLabel;  // drive D's label
    const char* cdRoot;
    const char* networkRoot;
    Texts messages;
  };
  const Case cases[] = {
      {"the CD through the setting", "[PATH]\r\nCD=d:\\anything\r\nNET=N:\\\r\n", "VRANK1_WIN", "D:\\", "N:\\", {}},
      {"the CD found by searching the drives", "[PATH]\r\nCD=E:\\\r\nNET=N:\\CLASS\r\n", "VRANK1_WIN", "D:\\",
       "N:\\CLASS\\",
       {"Program CD not found at configuration path: \r\n\"E:\\\""}},
      {"no drive with the label", "[PATH]\r\nCD=E:\\\r\nNET=N:\\\r\n", "SOMETHING", "C:\\", "N:\\",
       {"Program CD not found at configuration path: \r\n\"E:\\\"",
        "Nor can Kestrane CD Volume: \r\nVRANK1_WIN\r\n be found in any available drive."}},
      // A blank network setting falls back to the program folder, not to a
      // drive's root.
      {"an empty NET value", "[PATH]\r\nCD=D:\\\r\nNET=\r\n", "VRANK1_WIN", "D:\\", "C:\\",
       {"Can not read network path in configuration file."}},
      {"no configuration file", nullptr, "VRANK1_WIN", "D:\\", "C:\\",
       {"Program CD not found at configuration path: \r\n\"C:\\\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    demo.WriteConfig(c.config);
    demo.RelabelCourseCd(c.cdLabel);
    const size_t nBefore = fx.ShownBoxes().size();
    Start();
    EXPECT_STREQ(app->m_strCDRoot, c.cdRoot);
    EXPECT_STREQ(app->m_strNetworkRoot, c.networkRoot);
    EXPECT_STREQ(app->m_strProgramDir, "C:\\");
    // The class network reads the same setting on its own (the station tool
    // has no shell) and finds the same root, whatever the current folder.
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\"));
    EXPECT_EQ(NetworkRootWithSlash(), std::string(app->m_strNetworkRoot));
    const Texts texts = BoxTexts();
    EXPECT_EQ(Texts(texts.begin() + long(nBefore), texts.end()), c.messages);
    for (size_t i = nBefore; i < fx.ShownBoxes().size(); ++i) {
      EXPECT_EQ(fx.ShownBoxes()[i].caption, "Kestrane");
      EXPECT_EQ(fx.ShownBoxes()[i].type, static_cast<unsigned>(MB_OK)) << "an OK button and no icon";
    }
    TearDown();
  }
}

TEST_F(StartupTest, StateAfterStartUpAndTheLoginScreen) {
  Start();
  EXPECT_EQ(app->m_wWinVersion, 0x0400);
  // The host's processor as a native 64-bit program is told it (x86-64:
  // 8664), so none of the slow-machine pauses of the 386, 486 and 586 apply.
#if defined(__x86_64__)
  EXPECT_EQ(app->m_wProcessorType, 8664);
#endif
  for (WORD old : {386, 486, 586}) EXPECT_NE(app->m_wProcessorType, old);
  EXPECT_EQ(app->m_nStdFrameX, 171);
  EXPECT_EQ(app->m_nStdFrameY, 4);
  EXPECT_EQ(app->m_nStdFrameWidth, 463);
  EXPECT_EQ(app->m_nStdFrameHeight, 404);
  EXPECT_EQ(app->m_nCitationStyle, 1);
  EXPECT_EQ(app->m_nCurrentAssignment, 0);
  EXPECT_FALSE(app->m_bOpeningTool);
  EXPECT_TRUE(app->m_strLookupWord.IsEmpty());
  // The text control's class is there for every text area.
  WNDCLASSA wc;
  EXPECT_TRUE(::GetClassInfoA(app->m_hInstance, "richtext", &wc));

  // The login screen: a bitmap-screen frame over a bitmap document, with no
  // placeholder left.
  CView* pView = ActiveView();
  ASSERT_NE(pView, nullptr);
  EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CLoginView)));
  EXPECT_TRUE(ActiveChild()->IsKindOf(RUNTIME_CLASS(CPalWnd)));
  CDocument* pDoc = pView->GetDocument();
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->GetRuntimeClass(), RUNTIME_CLASS(CDibDoc));
  EXPECT_EQ(Views(pDoc).size(), 1u);
  // Nobody is logged in and the hint bar is hidden.
  EXPECT_FALSE(Main()->IsUserLoggedIn());
  EXPECT_FALSE(Main()->m_wndStatusBar.IsWindowVisible());
  CString title;
  Main()->GetWindowText(title);
  EXPECT_STREQ(title, "Kestrane");
}

// The movie preparation holds the loop for a while: at the first idle
// moment (which the login's splash hold makes right after painting its
// picture) it is only scheduled, so the desktop shows the picture first.
TEST_F(StartupTest, TheMoviesArePreparedOnlyAfterTheFirstIdleMoment) {
  Start();
  app->m_bPrepareMovies = TRUE;
  app->OnIdle(0);
  EXPECT_FALSE(app->m_bMoviesPrepared) << "prepared before the login picture could be shown";
  for (int i = 0; i < 50 && !app->m_bMoviesPrepared; ++i) fx.AdvanceApp(10);
  EXPECT_TRUE(app->m_bMoviesPrepared);
  EXPECT_FALSE(app->m_bPrepareMovies);
}

TEST_F(StartupTest, FifteenTemplatesInTheTablesOrder) {
  Start();
  struct Row {
    UINT id;
    const char* doc;
    const char* frame;
    const char* view;
    CMultiDocTemplate* CClassroomApp::*field;
  };
  const Row rows[] = {
      {IDR_WORDPROCESSOR, "CVeskTextDoc", "CVeskTextFrm", "CVskPgView", &CClassroomApp::m_pWordProcessorTemplate},
      {IDR_WORDPROCESSOR, "CTextLessonDoc", "CAutoTextFrm", "CPageLessonView", &CClassroomApp::m_pLessonPageTemplate},
      {IDR_WORDPROCESSOR, "CADJPageDoc", "CADJFrame", "CVskPgView", &CClassroomApp::m_pAdjunctDocTemplate},
      {IDR_PROMPT, "CPromptfvDoc", "CPromFrm", "CPromptView", &CClassroomApp::m_pPromptTemplate},
      {IDR_MAINFRAME, "CDibDoc", "CPalWnd", "CSwitchView", &CClassroomApp::m_pDeskTemplate},
      {IDR_LESSON, "CAssDoc", "CLeftPal", "CWriteAss", &CClassroomApp::m_pAssignmentTemplate},
      {IDR_LESSON, "CTryDoc", "CGuidWnd", "CSwitchView", &CClassroomApp::m_pTryItOutTemplate},
      {IDR_LESSON, "CDibDoc", "CGuidWnd", "CSwitchView", &CClassroomApp::m_pStageTemplate},
      {IDR_BIBLIOGRAPHY, "CBibDoc", "CBibSplit", "CBibHead", &CClassroomApp::m_pBibTemplate},
      {IDR_LESSON, "COrgDoc", "COrgSplit", "COrgView", &CClassroomApp::m_pOrganizerTemplate},
      {IDR_GUIDELINES, "CGuidDoc", "CGuidLFrm", "CGuidLine", &CClassroomApp::m_pGuidelinesTemplate},
      {IDR_LESSON, "CMedDoc", "CMedSplit", "CMedTopView", &CClassroomApp::m_pMediaTemplate},
      {IDR_MAIL, "CMailDoc", "CMailWnd", "CSwitchView", &CClassroomApp::m_pMailTemplate},
      {IDR_CONFERENCE, "CConfDoc", "CConfFrm", "CConference", &CClassroomApp::m_pConferenceTemplate},
      {IDR_LESSON, "CDsth5Doc", "CChildFrame", "CDsth5View", &CClassroomApp::m_pDictionaryTemplate},
  };
  std::vector<CDocTemplate*> list;
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos != nullptr) list.push_back(app->GetNextDocTemplate(pos));
  ASSERT_EQ(list.size(), std::size(rows));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const Row& row = rows[i];
    EXPECT_EQ(list[i]->m_nIDResource, row.id);
    EXPECT_STREQ(list[i]->m_pDocClass->m_lpszClassName, row.doc);
    EXPECT_STREQ(list[i]->m_pFrameClass->m_lpszClassName, row.frame);
    EXPECT_STREQ(list[i]->m_pViewClass->m_lpszClassName, row.view);
    EXPECT_EQ(list[i], (*app).*row.field);
  }
  // The document strings of the prompt and bibliography templates.
  CString text;
  app->m_pBibTemplate->GetDocString(text, CDocTemplate::filterExt);
  EXPECT_STREQ(text, ".bib");
  app->m_pPromptTemplate->GetDocString(text, CDocTemplate::filterName);
  EXPECT_STREQ(text, "Prompt Files (*.dxt)");
}

TEST_F(StartupTest, NineteenPersistentClassesWithTheirIndexes) {
  Start();
  struct Row {
    DWORD id, parent;
    const char* name;
  };
  const Row rows[] = {
      {26, 0, "DBibMLAIndex"},        {27, 0, "DBibAPAIndex"},        {28, 1, "DBibWorkCited"},
      {29, 28, "DBibPublishedWork"},  {44, 28, "DBibLetter"},         {30, 29, "DBibNonPeriodical"},
      {33, 30, "DBibPartOfBook"},     {32, 30, "DBibBook"},           {36, 30, "DBibAudioRecording"},
      {37, 30, "DBibFilm"},           {35, 30, "DBibSoftware"},       {41, 30, "DBibTVRadio"},
      {34, 33, "DBibReferenceArticle"}, {31, 29, "DBibPeriodical"},   {38, 31, "DBibJournal"},
      {40, 31, "DBibNewspaper"},      {39, 31, "DBibMagazine"},       {46, 31, "DBibOnlineSource"},
      {45, 28, "DBibOther"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(row.id);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsRegistered());
    EXPECT_STREQ(info->GetName(), row.name);
    EXPECT_EQ(info->GetParentId(0), row.parent);
    EXPECT_NE(info->m_pFactory, nullptr);
    if (row.id == 26 || row.id == 27) {
      // The index classes carry their key procedures and no indexes.
      EXPECT_EQ(info->m_pKeyProc, row.id == 26 ? &MakeMLAIndexKey : &MakeAPAIndexKey);
      EXPECT_EQ(info->m_nIndexCount, 0);
      continue;
    }
    // DBibWorkCited owns the two sort indexes; every class below shares them.
    const DWORD owner = 28;
    for (DWORD index : {26u, 27u}) {
      const int slot = info->FindIndex(index);
      ASSERT_GE(slot, 0) << "index class " << index;
      EXPECT_EQ(info->m_slots[slot].ownerClassId, owner) << "index class " << index;
    }
  }
}

TEST_F(StartupTest, CommandToAllDocumentsVisitsThemInTemplateOrder) {
  Start();
  // Opened against the template order: a bibliography (template 9), then
  // two prompt documents (template 4).
  auto* pBib = static_cast<CBibDoc*>(app->m_pBibTemplate->OpenDocumentFile(nullptr));
  auto* pFirst = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(nullptr));
  auto* pSecond = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(nullptr));
  fx.RunApp();
  ASSERT_TRUE(pBib && pFirst && pSecond);
  // The bibliography commits its current source: a title typed into the
  // entry fields reaches the record.
  for (CView* pView : Views(pBib))
    if (pView->GetDlgItem(IDC_BIB_TITLE) != nullptr) pView->SetDlgItemText(IDC_BIB_TITLE, "Committed");  // the book form's title
  pBib->SetModifiedFlag(FALSE);
  // Each prompt document has one question with a reply typed but not yet
  // stored.
  int nReply = 0;
  for (CPromptfvDoc* pDoc : {pFirst, pSecond}) {
    pDoc->m_nQuestionCount = 1;
    pDoc->m_arrReplies.SetSize(1);
    auto* pView = static_cast<CPromptView*>(Views(pDoc)[0]);
    pView->m_editReply.SetWindowText(nReply++ == 0 ? "first reply" : "second reply");
    pView->m_editReply.SetModify(TRUE);
    pDoc->SetModifiedFlag(FALSE);
  }
  EXPECT_TRUE(SendCommandToAllDocuments(ID_COMMIT_EDITS));
  EXPECT_EQ(std::string(pFirst->m_arrReplies[0]), "first reply");
  EXPECT_EQ(std::string(pSecond->m_arrReplies[0]), "second reply");
  EXPECT_TRUE(pFirst->IsModified() && pSecond->IsModified());
  EXPECT_TRUE(pBib->IsModified());
  EXPECT_EQ(std::string(pBib->m_book.m_strTitle), "Committed");
  // A command no document handles: every document was offered it, none took it.
  EXPECT_FALSE(SendCommandToAllDocuments(ID_BIB_NEW));
}

TEST_F(StartupTest, ClosingTheMainWindowCommitsEveryDocumentFirst) {
  Start();
  auto* pPrompt = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(nullptr));
  fx.RunApp();
  ASSERT_NE(pPrompt, nullptr);
  // A reply typed but not yet stored: committing before the close stores
  // it, so the save at the close writes it.
  pPrompt->m_nQuestionCount = 1;
  pPrompt->m_arrReplies.SetSize(1);
  pPrompt->SetPathName("N:\\USERS\\JSMITH\\1DEVELOP.DXT", FALSE);
  auto* pView = static_cast<CPromptView*>(Views(pPrompt)[0]);
  pView->m_editReply.SetWindowText("typed at the end");
  pView->m_editReply.SetModify(TRUE);
  Main()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  std::ifstream in(demo.top() + "/net/USERS/JSMITH/1DEVELOP.DXT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("typed at the end"), std::string::npos);
}

TEST_F(StartupTest, ShellAndClassNetworkBoxesAreTheProgramsOwn) {
  Start();
  fx.AnswerMessageBoxes({IDOK, IDRETRY});
  EXPECT_EQ(ShellMessageBox("From the shell."), IDOK);
  EXPECT_EQ(NetMessageBox("A file that you need is busy.", NETBOX_RETRYCANCEL | NETBOX_ICONEXCLAMATION), NETBOX_IDRETRY);
  ASSERT_EQ(fx.ShownBoxes().size(), 2u);
  EXPECT_EQ(fx.ShownBoxes()[0].text, "From the shell.");
  EXPECT_EQ(fx.ShownBoxes()[1].text, "A file that you need is busy.");
  EXPECT_EQ(fx.ShownBoxes()[1].type, NETBOX_RETRYCANCEL | NETBOX_ICONEXCLAMATION);
  for (const auto& box : fx.ShownBoxes()) EXPECT_EQ(box.caption, "Kestrane");
}

}  // namespace
