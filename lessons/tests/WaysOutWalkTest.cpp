// Every way out of every screen where a student types keeps what was typed,
// walked as a student meets it: the screen opened through the navigator or
// the menus, a few words typed, then one way out (File > Close, the close
// box, File > Exit, the navigator's Kestrane and Desk buttons, Next,
// Previous, a stage menu, another assignment from the picker, Turn In,
// another user logging in after Exit), then the program ended. What was
// typed must be in the screen's file on disk: at once when the way out
// closed the screen, at the latest when the program ends; a turn-in copies
// it into the class's DOCS folder. Questions a screen asks before closing
// ("Save changes to ...?") are answered Yes; every message shown is named
// when a case fails.
//
// Also: a screen opened and closed without typing leaves every file of the
// student as it was (the same bytes and the same write time, and no new
// file), on a first visit and on a visit back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibSplit.h"
#include "bibliography/windows/SampleBibliography.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/tests/LessonTestSupport.h"
#include "media/MedDoc.h"
#include "media/MedSplit.h"
#include "media/MediaLeft.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "base/tests/BmpFiles.h"
#include "app/tests/NavigatorTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/windows/TextLessonDoc.h"
#include "wordprocessor/TextPane.h"
#include "wordprocessor/windows/VeskTextDoc.h"
#include "wordprocessor/windows/VskPgView.h"

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

namespace {

// The Peer Editing start dialog's Continue button.
constexpr int kContinuePeerEditing = IDC_PEER_CONTINUE;

enum class Screen {
  kOrganiser,
  kDevelopingTopic,
  kPeerEditing,
  kDrafting,
  kGuidelines,
  kTopicNotes,
  kReflection,
  kJournal,
  kWordProcessor,
  kNewDocument,
  kBibliography,
  kAnnouncement,
};

enum class Way {
  kFileClose,
  kCloseBox,
  kExit,
  kKestraneButton,
  kDeskButton,
  kNext,
  kPrevious,
  kStageMenu,
  kOtherAssignment,
  kTurnIn,
  kOtherUser,
};

struct ScreenRow {
  Screen screen;
  const char* name;
  int nAssignment;  // the navigator's assignment
  int nStage;       // 0: a tool window, no stage
  bool bTeacher;    // typed by the instructor
  // A new document of the screen, bound to its file, is made on disk by its
  // first close even when nothing was typed (the reply document with its
  // text export, the draft, the announcements).
  bool bMadeByFirstClose;
};

const ScreenRow kScreens[] = {
    {Screen::kOrganiser, "Organiser", 1, 8, false, false},
    {Screen::kDevelopingTopic, "DevelopingATopic", 1, 7, false, true},
    {Screen::kPeerEditing, "PeerEditing", 1, 13, false, true},
    {Screen::kDrafting, "Drafting", 1, 10, false, true},
    {Screen::kGuidelines, "GuidelinesDraft", 1, 12, false, false},
    {Screen::kTopicNotes, "TopicNotes", 1, 6, false, false},
    {Screen::kReflection, "Reflection", 1, 18, false, false},
    {Screen::kJournal, "Journal", 1, 0, false, false},
    {Screen::kWordProcessor, "WordProcessor", 1, 0, false, false},
    {Screen::kNewDocument, "NewDocument", 1, 0, false, false},
    {Screen::kBibliography, "Bibliography", 1, 0, false, false},
    {Screen::kAnnouncement, "Announcement", 1, 0, true, true},
};

struct WayRow {
  Way way;
  const char* name;
};

const WayRow kWays[] = {
    {Way::kFileClose, "FileClose"},         {Way::kCloseBox, "CloseBox"},     {Way::kExit, "Exit"},
    {Way::kKestraneButton, "KestraneButton"}, {Way::kDeskButton, "DeskButton"}, {Way::kNext, "Next"},
    {Way::kPrevious, "Previous"},           {Way::kStageMenu, "StageMenu"},   {Way::kOtherAssignment, "OtherAssignment"},
    {Way::kTurnIn, "TurnIn"},               {Way::kOtherUser, "OtherUser"},
};

// Combinations left out of the table, each for its reason.
bool Applies(const ScreenRow& s, Way way) {
  switch (way) {
    case Way::kNext:
    case Way::kPrevious:
    case Way::kStageMenu:
      // A tool window is no stage: Next, Previous and the stage menus move
      // the lesson and leave the tool window open as it is.
      return s.nStage != 0;
    case Way::kTurnIn:
      // A document never saved has no file to pick in the turn-in's file
      // box; an announcement is the class's notice, not work turned in.
      return s.screen != Screen::kNewDocument && s.screen != Screen::kAnnouncement;
    default:
      return true;
  }
}

struct Case {
  const ScreenRow* screen;
  const WayRow* way;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const ScreenRow& s : kScreens)
    for (const WayRow& w : kWays)
      if (Applies(s, w.way)) cases.push_back({&s, &w});
  return cases;
}

// The message boxes of a case: recorded, and the questions a screen asks
// before it closes answered as a student who wants the work kept.
std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

int AnswerBox(HWND, LPCTSTR lpszText, LPCTSTR, UINT nType) {
  Boxes().push_back(lpszText != nullptr ? lpszText : "");
  switch (nType & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_OKCANCEL:
      return IDOK;
    default:
      return IDOK;
  }
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += "\n  [" + t + "]";
  return all.empty() ? " (none)" : all;
}

class WaysOutTest : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    Boxes().clear();
    AfxSetShowMessageBox(&AnswerBox);
  }
  void TearDown() override {
    scripting_.reset();
    NavigatorTest::TearDown();
  }

  // The program started and the user of the screen logged in, the course's
  // lesson pages on the CD, the navigator open on the screen's assignment
  // and the files the screen starts from in place.
  void Prepare(const ScreenRow& s) {
    row_ = &s;
    const fs::path lessons = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE/LESSONS";
    std::error_code error;
    fs::create_directory_symlink(fs::path(KESTRANE_LESSON_CONTENT) / "TEXT", lessons / "TEXT", error);
    fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, fs::path(demo.top()) / "cd/KESTRANE/RESOURCE/MEDIAC", error);
    demo.MakeHostFolder("net/USERS/TEACH001/FIRSTBIO");
    StartAndLogIn(s.bTeacher ? kInstructor : kStudent);
    OpenNavigator(s.nAssignment);
    ASSERT_NE(g_pWriteAss, nullptr);
    CloseStageWindows();
    // The organiser's picture (the course's are drawn at build time for
    // the demo only).
    DemoInstall::WriteMappedFile(
        static_cast<LPCTSTR>(GetLessonGraphicsFolder(app->Roots()) + g_strAssignmentFolder + g_strOrganizerPicture),
        MakeBmpFile(BmpForm{40, 8}, 463, 700));
    const CString user = Main()->GetUserFolder();
    switch (s.screen) {
      case Screen::kGuidelines:
        WriteDocument(g_strStudentAssignmentDir + g_strDraftFile, "My aunt keeps bees.");
        break;
      case Screen::kJournal:
        // A journal kept since the term began (a new one has no file to
        // pick in the turn-in's file box until it is first saved).
        WriteDocument(g_strStudentDir + g_strJournalFile, "Monday.");
        break;
      case Screen::kWordProcessor:
        WriteDocument(user + "LETTER.PGF", "Dear Aunt Lena,");
        break;
      case Screen::kBibliography:
        ASSERT_TRUE(WriteSampleBibliography(user + "SAMPLE.BIB"));
        break;
      default:
        break;
    }
    fx.RunApp();
  }

  // A document with the text, written through a text pane as the program
  // writes one.
  void WriteDocument(const CString& path, const std::string& text) {
    CTextPane pane;
    ASSERT_TRUE(pane.Create(WS_CHILD | 0x1C4, CRect(0, 0, 300, 200), Main(), 4001));
    pane.LoadFile(nullptr, FALSE);
    std::vector<char> record(sizeof(int32_t) + text.size());
    const auto n = static_cast<int32_t>(text.size());
    std::memcpy(record.data(), &n, sizeof n);
    std::memcpy(record.data() + sizeof n, text.data(), text.size());
    pane.SendMessage(RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));
    SaveControlToFile(pane.m_hWnd, path, true);
  }

  // Opens the screen as a student reaches it; its file (host path) and the
  // file's copy in the class's DOCS folder after a turn-in ("" for none).
  // (The stage commands answer their own dialogs: no other script runs
  // meanwhile.)
  void Open() {
    scripting_.reset();
    Scripting scripting(fx);
    const CString user = Main()->GetUserFolder();
    const CString assignment = g_strStudentAssignmentDir;
    switch (row_->screen) {
      case Screen::kOrganiser:
        StageCommand(8);
        file_ = assignment + g_strOrganizerFile;
        break;
      case Screen::kDevelopingTopic:
        StageCommand(7);
        file_ = assignment + g_strDevelopFile;
        break;
      case Screen::kPeerEditing:
        // Continue: the replies begun before, if any.
        StageCommand(13, kContinuePeerEditing);
        file_ = assignment + g_strPeerEditFile;
        break;
      case Screen::kDrafting:
      case Screen::kGuidelines:
        StageCommand(row_->nStage);
        file_ = assignment + g_strDraftFile;
        break;
      case Screen::kTopicNotes:
        StageCommand(6);
        file_ = assignment + g_strChooseFile;
        break;
      case Screen::kReflection:
        StageCommand(18);
        file_ = assignment + g_strReflectFile;
        break;
      case Screen::kJournal:
        Command(ID_JOURNAL);
        file_ = g_strStudentDir + g_strJournalFile;
        break;
      case Screen::kWordProcessor:
        scripting.AnswerFileDialog(std::string(user) + "LETTER.PGF");
        Command(ID_FILE_OPEN);
        file_ = user + "LETTER.PGF";
        break;
      case Screen::kNewDocument:
        Command(ID_WORD_PROCESSOR);
        // Its close asks for a name: this one.
        file_ = user + "NEWDOC.PGF";
        break;
      case Screen::kBibliography:
        scripting.AnswerFileDialog(std::string(user) + "SAMPLE.BIB");
        Command(ID_FILE_OPEN);
        file_ = user + "SAMPLE.BIB";
        break;
      case Screen::kAnnouncement:
        Command(ID_POST_ANNOUNCEMENTS);
        file_ = Main()->GetClassFolder() + g_strAnnounceFile;
        break;
    }
    const std::string name = static_cast<LPCTSTR>(file_.Mid(file_.ReverseFind('\\') + 1));
    turnedIn_.clear();
    if (row_->screen == Screen::kDevelopingTopic || row_->screen == Screen::kPeerEditing) {
      // The assignment turns in the replies' text export.
      turnedIn_ = name.substr(0, name.size() - 3) + "TXT";
    } else if (row_->screen != Screen::kAnnouncement && row_->screen != Screen::kNewDocument) {
      turnedIn_ = name;
    }
    host_ = HostOf(file_);
    if (!turnedIn_.empty()) turnedIn_ = Host("net/CLASSES/ENG101/DOCS/STUDE002/" + turnedIn_);
  }

  // The screen's window, while it is open (hidden behind a bitmap screen
  // or not).
  CMDIChildWnd* ScreenFrame() const {
    if (Main() == nullptr) return nullptr;
    for (CMDIChildWnd* pFrame : AllChildren()) {
      CView* pView = pFrame->GetActiveView();
      CDocument* pDoc = pFrame->GetActiveDocument();
      switch (row_->screen) {
        case Screen::kOrganiser:
          if (pFrame->IsKindOf(RUNTIME_CLASS(COrgSplit))) return pFrame;
          break;
        case Screen::kDevelopingTopic:
        case Screen::kPeerEditing:
          if (auto* p = DYNAMIC_DOWNCAST(CPromptView, pView); p != nullptr && p->m_nStage == row_->nStage) return pFrame;
          break;
        case Screen::kDrafting:
          if (auto* p = DYNAMIC_DOWNCAST(CVskPgView, pView); p != nullptr && p->m_nStage == 10) return pFrame;
          break;
        case Screen::kGuidelines:
          if (DYNAMIC_DOWNCAST(CGuidLine, pView) != nullptr) return pFrame;
          break;
        case Screen::kTopicNotes:
          if (auto* p = DYNAMIC_DOWNCAST(CMedDoc, pDoc); p != nullptr && p->m_nStage == 6) return pFrame;
          break;
        case Screen::kReflection:
          if (DYNAMIC_DOWNCAST(CReflect, pView) != nullptr) return pFrame;
          break;
        case Screen::kJournal:
        case Screen::kAnnouncement: {
          const int nMode = row_->screen == Screen::kJournal ? CADJPageDoc::kJournal : CADJPageDoc::kPostAnnouncement;
          if (auto* p = DYNAMIC_DOWNCAST(CADJPageDoc, pDoc); p != nullptr && p->m_nMode == nMode) return pFrame;
          break;
        }
        case Screen::kWordProcessor:
        case Screen::kNewDocument:
          if (pDoc != nullptr && pDoc->GetRuntimeClass() == RUNTIME_CLASS(CVeskTextDoc)) return pFrame;
          break;
        case Screen::kBibliography:
          if (DYNAMIC_DOWNCAST(CBibDoc, pDoc) != nullptr) return pFrame;
          break;
      }
    }
    return nullptr;
  }

  // Types into the screen where a student types.
  void Type(const std::string& text) {
    CMDIChildWnd* pFrame = ScreenFrame();
    ASSERT_NE(pFrame, nullptr) << row_->name << " did not open;" << Joined(Boxes());
    CView* pView = pFrame->GetActiveView();
    CWnd* pBox = nullptr;
    switch (row_->screen) {
      case Screen::kOrganiser:
        pBox = pFrame->GetDescendantWindow(IDC_ORG_FIRST_FIELD);
        break;
      case Screen::kDevelopingTopic:
      case Screen::kPeerEditing:
        pBox = &static_cast<CPromptView*>(pView)->m_editReply;
        break;
      case Screen::kGuidelines:
        pBox = &static_cast<CGuidLine*>(pView)->m_wndDraft;
        break;
      case Screen::kTopicNotes:
        pBox = pFrame->GetDescendantWindow(IDC_MEDIA_NOTES);
        break;
      case Screen::kReflection:
        pBox = &static_cast<CReflect*>(pView)->m_editReflection;
        break;
      case Screen::kBibliography:
        // The entry form's first box (the form of the source shown first).
        if (auto* p = DYNAMIC_DOWNCAST(CBibSplit, pFrame); p != nullptr && p->GetFormView() != nullptr) {
          for (HWND h = ::GetWindow(p->GetFormView()->m_hWnd, GW_CHILD); h != nullptr && pBox == nullptr;
               h = ::GetWindow(h, GW_HWNDNEXT)) {
            char cls[16] = {};
            ::GetClassNameA(h, cls, sizeof cls);
            if (lstrcmpiA(cls, "edit") == 0 && ::IsWindowVisible(h) && (::GetWindowLongA(h, GWL_STYLE) & ES_READONLY) == 0)
              pBox = CWnd::FromHandle(h);
          }
        }
        break;
      default:
        pBox = pView;
        break;
    }
    ASSERT_NE(pBox, nullptr) << row_->name;
    ASSERT_TRUE(pBox->IsWindowVisible()) << row_->name;
    pBox->SetFocus();
    fx.TypeText(text);
    fx.RunApp();
  }

  // The way out, as a student takes it.
  void TakeWayOut(Way way) {
    CMDIChildWnd* pFrame = ScreenFrame();
    ASSERT_NE(pFrame, nullptr);
    switch (way) {
      case Way::kFileClose:
        pFrame->MDIActivate();
        Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        break;
      case Way::kCloseBox:
        pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case Way::kExit:
        Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
        break;
      case Way::kKestraneButton:
        Command(ID_NAV_INTRO);
        break;
      case Way::kDeskButton:
        Command(ID_NAV_DESK);
        break;
      case Way::kNext:
      case Way::kPrevious:
        // Through the stage's own steps (questions, guidelines) until the
        // stage is left.
        for (int i = 0; i < 30 && ScreenFrame() != nullptr && g_pWriteAss != nullptr && g_nStage == row_->nStage; ++i) {
          if (way == Way::kNext && row_->screen == Screen::kGuidelines) ExpectPeerDialog(*scripting_, IDCANCEL);
          Command(way == Way::kNext ? ID_ASSIGNMENT_NEXT : ID_ASSIGNMENT_PREVIOUS);
        }
        break;
      case Way::kStageMenu: {
        // The draft's stages hand the draft to each other; the others go to
        // the Prewriting guide.
        const UINT nID = row_->screen == Screen::kDrafting     ? ID_STAGE_REVISING_GUIDELINES
                         : row_->screen == Screen::kGuidelines ? ID_STAGE_WORD_PROCESSOR
                                                               : ID_STAGE_PREWRITING_GUIDE;
        pFrame->SendMessage(WM_COMMAND, nID, 0);
        break;
      }
      case Way::kOtherAssignment: {
        Command(ID_WRITING_ASSIGNMENTS);
        CView* pPicker = ActiveView();
        ASSERT_TRUE(pPicker != nullptr && pPicker->IsKindOf(RUNTIME_CLASS(CPickAss)));
        // Observation (2), or the firsthand biography from assignment 8.
        const UINT nButton = row_->nAssignment == 8 ? IDC_PICK_FIRST_BIOGRAPHY : IDC_PICK_OBSERVATION;
        pPicker->SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
        break;
      }
      case Way::kTurnIn:
        if (row_->nStage != 0) {
          pFrame->SendMessage(WM_COMMAND, ID_STAGE_PUBLISHING, 0);
          fx.RunApp();
          auto* pPublishing = DYNAMIC_DOWNCAST(CPubbmp, ActiveView());
          ASSERT_NE(pPublishing, nullptr);
          pPublishing->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TURN_IN_ALL, BN_CLICKED), 0);
        } else {
          scripting_->AnswerFileDialog(std::string(file_));
          Command(ID_TURN_IN_DOCUMENT);
        }
        break;
      case Way::kOtherUser:
        Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
        fx.RunApp();
        ASSERT_EQ(Main(), nullptr) << "the program did not end;" << Joined(Boxes());
        scripting_.reset();
        fx.CloseAll();
        app.reset();
        StartAndLogIn(row_->bTeacher ? kStudent : kInstructor);
        scripting_ = std::make_unique<Scripting>(fx);
        break;
    }
    fx.RunApp();
  }

  // The organiser's first box, while the organiser is open.
  CWnd* OrganiserBox() const {
    for (CMDIChildWnd* pFrame : AllChildren())
      if (pFrame->IsKindOf(RUNTIME_CLASS(COrgSplit))) return pFrame->GetDescendantWindow(IDC_ORG_FIRST_FIELD);
    return nullptr;
  }

  // Ends the program (File > Exit) when it still runs.
  void EndProgram() {
    if (Main() == nullptr) return;
    Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    fx.RunApp();
    EXPECT_EQ(Main(), nullptr) << "the program did not end;" << Joined(Boxes());
  }

  // The host files of the student (or the teacher) and of the class, with
  // their bytes and write times.
  struct Seen {
    std::string bytes;
    fs::file_time_type time;
  };
  std::map<std::string, Seen> Snapshot() const {
    std::map<std::string, Seen> files;
    for (const char* folder : {"net/USERS", "net/CLASSES/ENG101"}) {
      std::error_code error;
      for (auto it = fs::recursive_directory_iterator(Host(folder), error); it != fs::recursive_directory_iterator();
           it.increment(error)) {
        if (!it->is_regular_file()) continue;
        files[it->path().string()] = {kestrane_testing::ReadFile(it->path()), fs::last_write_time(it->path())};
      }
    }
    return files;
  }
  // Sets every file's write time back a day, so a rewrite shows.
  void AgeFiles() const {
    for (const auto& [path, seen] : Snapshot()) fs::last_write_time(path, seen.time - std::chrono::hours(24));
  }
  // What changed among the files, one line each; new files whose path
  // starts with `mayAppear` (when given) are left out.
  static std::string Differences(const std::map<std::string, Seen>& before, const std::map<std::string, Seen>& after,
                                 const std::string& mayAppear = std::string()) {
    std::string out;
    for (const auto& [path, seen] : after) {
      const auto it = before.find(path);
      if (it == before.end()) {
        if (mayAppear.empty() || path.rfind(mayAppear, 0) != 0) out += "\n  new: " + path;
      } else if (it->second.bytes != seen.bytes) {
        out += "\n  rewritten with other bytes: " + path;
      } else if (it->second.time != seen.time) {
        out += "\n  rewritten: " + path;
      }
    }
    for (const auto& [path, seen] : before)
      if (after.find(path) == after.end()) out += "\n  removed: " + path;
    return out;
  }

  const ScreenRow* row_ = nullptr;
  CString file_;
  std::string host_;
  std::string turnedIn_;
  std::unique_ptr<Scripting> scripting_;
};

class WaysOutWalkTest : public WaysOutTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WaysOutWalkTest, KeepsWhatWasTyped) {
  const ScreenRow& s = *GetParam().screen;
  const Way way = GetParam().way->way;
  Prepare(s);
  Open();
  ASSERT_NE(ScreenFrame(), nullptr) << s.name << " did not open;" << Joined(Boxes());
  const std::string typed = std::string("Marco and Grandpa Leo ") + GetParam().way->name;
  Type(typed);
  if (way == Way::kCloseBox) {
    fx.RunApp();
    fx.SavePicture(Main()->m_hWnd, std::string("lessons-pictures/ways-out-") + s.name + ".png");
  }
  // The dialogs of the way out and of the program's end.
  scripting_ = std::make_unique<Scripting>(fx);
  if (s.screen == Screen::kNewDocument) scripting_->AnswerFileDialog(std::string(file_));
  const size_t before = Boxes().size();

  TakeWayOut(way);
  const std::vector<std::string> shown(Boxes().begin() + static_cast<long>(before), Boxes().end());
  SCOPED_TRACE("messages shown:" + Joined(shown));
  // A screen the way out closed has written what was typed.
  if (ScreenFrame() == nullptr) {
    EXPECT_NE(kestrane_testing::ReadFile(host_).find(typed), std::string::npos)
        << s.name << " closed without writing " << host_;
  }
  const bool bRefused = std::any_of(shown.begin(), shown.end(), [](const std::string& text) {
    return text.rfind("Could not turn in the document as:", 0) == 0;
  });
  if (way == Way::kTurnIn && s.screen == Screen::kBibliography) {
    // An open bibliography is held by its store against every other reader:
    // the turn-in says that it could not copy it (the file itself has been
    // saved; it is turned in once its window is closed).
    EXPECT_TRUE(bRefused);
  } else if (way == Way::kTurnIn && !turnedIn_.empty()) {
    EXPECT_NE(kestrane_testing::ReadFile(turnedIn_).find(typed), std::string::npos)
        << "the turned-in copy lacks what was typed: " << turnedIn_ << " (" << kestrane_testing::ReadFile(turnedIn_).size()
        << " bytes; the file itself " << kestrane_testing::ReadFile(host_).size() << " bytes, "
        << (kestrane_testing::ReadFile(host_).find(typed) != std::string::npos ? "with" : "without") << " the typing)";
  }

  EndProgram();
  EXPECT_NE(kestrane_testing::ReadFile(host_).find(typed), std::string::npos)
      << "what was typed is not in " << host_ << " after the program ended";
  EXPECT_TRUE(scripting_ == nullptr || scripting_->unexpected().empty());
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.screen->name) + "_" + info.param.way->name;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenEveryWay, WaysOutWalkTest, ::testing::ValuesIn(AllCases()), CaseName);

// A screen opened and closed without typing writes nothing: on a first
// visit no file changes (only a new document bound to its file is made, as
// its first close makes it), on a visit back to what was typed before the
// file keeps its bytes and its write time, and the program's end writes
// nothing either.
class ChangedNothingWalkTest : public WaysOutTest, public ::testing::WithParamInterface<const ScreenRow*> {};

TEST_P(ChangedNothingWalkTest, WritesNothing) {
  const ScreenRow& s = *GetParam();
  Prepare(s);
  auto visit = [&](const char* what, const std::string& typed) {
    SCOPED_TRACE(what);
    AgeFiles();
    const auto before = Snapshot();
    const size_t boxes = Boxes().size();
    Open();
    ASSERT_NE(ScreenFrame(), nullptr) << s.name << " did not open;" << Joined(Boxes());
    if (!typed.empty()) Type(typed);
    scripting_ = std::make_unique<Scripting>(fx);
    if (s.screen == Screen::kNewDocument) scripting_->AnswerFileDialog(std::string(file_));
    ScreenFrame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    EXPECT_EQ(ScreenFrame(), nullptr);
    const std::vector<std::string> shown(Boxes().begin() + static_cast<long>(boxes), Boxes().end());
    if (typed.empty()) {
      // A new document bound to its file is made by its first close: its
      // own file may appear then, nothing else.
      const std::string own = s.bMadeByFirstClose ? host_.substr(0, host_.rfind('.') + 1) : std::string();
      EXPECT_EQ(Differences(before, Snapshot(), own), "") << "messages shown:" << Joined(shown);
    } else {
      EXPECT_NE(kestrane_testing::ReadFile(host_).find(typed), std::string::npos) << host_;
    }
  };
  visit("a first visit", "");
  visit("typing", "Grandpa Leo");
  visit("a visit back", "");
  AgeFiles();
  const auto before = Snapshot();
  EndProgram();
  EXPECT_EQ(Differences(before, Snapshot()), "") << "the program's end wrote";
}

// Turning in one document (the Class menu's Turn in a document..., the
// Publishing screen's Turn in One Document) asks for the file first:
// Cancel leaves every file as it was, typing open on the screens included;
// OK saves the open work first, so the copy holds what the screens show.
TEST_F(WaysOutTest, ATurnInCancelledSavesNothingAndOneThatGoesAheadSavesFirst) {
  Prepare(kScreens[static_cast<int>(Screen::kJournal)]);
  // Typing open on the organiser and in the journal, the Publishing screen
  // in front.
  StageCommand(8);
  ASSERT_NE(OrganiserBox(), nullptr);
  OrganiserBox()->SetFocus();
  fx.TypeText("Grandpa Leo");
  const std::string organiser = HostOf(g_strStudentAssignmentDir + g_strOrganizerFile);
  Open();
  const std::string journal = host_;
  Type(" Tuesday.");
  StageCommand(17);
  auto* pPublishing = DYNAMIC_DOWNCAST(CPubbmp, ActiveView());
  ASSERT_NE(pPublishing, nullptr);
  scripting_ = std::make_unique<Scripting>(fx);

  for (const char* how : {"Turn in a document...", "Turn in One Document"}) {
    SCOPED_TRACE(how);
    AgeFiles();
    const auto before = Snapshot();
    scripting_->CancelCommonDialog();
    if (std::string(how) == "Turn in a document...")
      Command(ID_TURN_IN_DOCUMENT);
    else
      pPublishing->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TURN_IN_ONE, BN_CLICKED), 0);
    fx.RunApp();
    EXPECT_EQ(Differences(before, Snapshot()), "") << "Cancel wrote";
  }

  scripting_->AnswerFileDialog(std::string(file_));
  Command(ID_TURN_IN_DOCUMENT);
  EXPECT_NE(kestrane_testing::ReadFile(journal).find(" Tuesday."), std::string::npos);
  EXPECT_NE(kestrane_testing::ReadFile(Host("net/CLASSES/ENG101/DOCS/STUDE002/JOURNAL.PGF")).find(" Tuesday."),
            std::string::npos);
  EXPECT_NE(kestrane_testing::ReadFile(organiser).find("Grandpa Leo"), std::string::npos) << "the open work was saved";
  EXPECT_TRUE(scripting_->unexpected().empty());
}

std::vector<const ScreenRow*> AllScreens() {
  std::vector<const ScreenRow*> rows;
  for (const ScreenRow& s : kScreens) rows.push_back(&s);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ChangedNothingWalkTest, ::testing::ValuesIn(AllScreens()),
                         [](const ::testing::TestParamInfo<const ScreenRow*>& info) { return std::string(info.param->name); });

}  // namespace
