// The course content check: every file name and help context the program
// can ask for, taken from the program's own tables (the assignment table and
// the context block the navigator fills, the Try It Out script, the
// organiser's layout, the media center's item tables, the screens' own page
// names and help topics), looked up in the built demo course CD and help
// file: pages read by the text control and not empty, question files parsed
// with an explanation for each question, sounds that are PCM waves, movies
// the movie device opens with a length, pictures that load as packed
// bitmaps, strings present, and every help context on a topic of its own.
//
// Each check notes what is missing or wrong in one list, printed whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lessons/Audview.h"
#include "lessons/Guidbmp.h"
#include "lessons/PaneStyles.h"
#include "textengine/textcontrol.h"
#include "lessons/Organiser.h"
#include "lessons/PromptFile.h"
#include "lessons/PromptView.h"
#include "lessons/TryScript.h"
#include "lessons/VidView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "media/MedRPict.h"
#include "media/MedSplit.h"
#include "media/MediaItemButton.h"
#include "platform/win32/help/help_file.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "base/PackedDib.h"
#include "base/TextUtils.h"
#include "wordprocessor/windows/AutoTextFrm.h"

namespace {

// The order here is also the index into kKindNames, so a new kind goes before kKinds with its name
// at the same position. kKinds is the count and sizes that array.
enum Kind { kPage, kQuestions, kSound, kMovie, kPicture, kString, kKinds };
const char* const kKindNames[kKinds] = {"page", "question file", "sound", "movie", "picture", "string"};

// One thing the course must hold. AssignmentNeeds and ScreenPages fill it from the tables and the
// open screens, Check judges it, and the reason and assignment number only serve to word a fault.
struct Need {
  Kind kind;
  CString path;  // Windows path, or the string id as text
  std::string why;
  int nAssignment = 0;
  // Pictures: the rectangles the picture must cover (the organiser's boxes
  // and labels).
  std::vector<CRect> covers;
};

// CheckCourse drives the rest: it installs the course, opens each assignment, gathers its needs,
// runs Check on them and closes the screens. The needs depend on the strings and folders set for
// the open assignment, so they can't be gathered for one that isn't open.
class ContentCheck : public LessonTest {
 protected:
  // Lays the built course over the demo's CD folder. Files of the same name are replaced and
  // others there stay. A copy that fails throws, which fails the test before anything is checked.
  void InstallCourse() {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(KESTRANE_CONTENT_CD) / "KESTRANE/RESOURCE";
    const fs::path to = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE";
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // The files and strings assignment n needs, from the tables and the
  // context block the navigator filled for it.
  std::vector<Need> AssignmentNeeds(int n) {
    std::vector<Need> needs;
    const FolderRoots roots = app->Roots();
    // Assignments count from 1 and the table from 0, so assignment 1 reads row 0.
    const AssignmentRow& a = ASSIGNMENT_TABLE[n - 1];
    auto add = [&](Kind kind, const CString& path, const std::string& why) {
      needs.push_back(Need{kind, path, why, n, {}});
    };
    // A string id travels as decimal text in the path, so it passes through the same list and
    // duplicate test as a file name. Check turns it back into a number.
    auto addString = [&](UINT id, const std::string& why) {
      CString text;
      text.Format("%u", id);
      add(kString, text, why);
    };
    // Try It Out, step by step.
    for (int step = 1; step <= TryStepCount(n); ++step) {
      const TryStepScript* s = TryStep(n, step);
      const std::string where = "Try It Out step " + std::to_string(step);
      for (const char* page : {s->pszPage1, s->pszPage2}) {
        if (page == nullptr) continue;
        // The page named "WYL" takes the assignment's prefix, while other pages take the Try It
        // Out stem. Wrapping the name in a CString makes this compare the characters, not two
        // pointers.
        CString name = CString(page) == "WYL" ? g_strAssignmentPrefix + "WYL" : g_strTryItOutStem + page;
        add(kPage, g_strLessonTextDir + name + ".PGF", where);
      }
      // Answer k counts from 0 and uses consecutive string ids: with three answers the
      // explanations are idExplanationBase, +1 and +2. The fault text counts from 1.
      for (int k = 0; k < s->nAnswers; ++k) {
        add(kSound, g_strLessonAudioDir + g_strTryItOutStem + s->pszSounds[k] + ".WAV",
            where + " answer " + std::to_string(k + 1));
        addString(static_cast<UINT>(s->idExplanationBase + k), where + " explanation");
        // A caption base of 0 means the step has no captions. Without the test, ids 0, 1 and so on
        // would be looked up and reported missing.
        if (s->idCaptionBase != 0) addString(static_cast<UINT>(s->idCaptionBase + k), where + " caption");
      }
      if (s->bReplaySound) add(kSound, g_strLessonAudioDir + g_strTryItOutStem + ".WAV", where + " replay");
      addString(static_cast<UINT>(s->idHint), where + " hint");
    }
    // Only assignment 6 has a picture for each step. The file names are themselves strings, with
    // ids 8204 for step 1 to 8209 for step 6.
    if (n == 6)
      for (int step = 1; step <= 6; ++step) {
        CString name;
        AfxLoadString(static_cast<UINT>(8203 + step), name);
        add(kPicture, GetLessonGraphicsFolder(roots) + g_strAssignmentFolder + name,
            "Try It Out step " + std::to_string(step) + " picture");
      }
    // Movies and sounds of the guide screens.
    add(kMovie, g_strLessonVideoDir + g_strHelloMovie, "Hello");
    add(kMovie, g_strLessonVideoDir + g_strIntroGuideMovie, "Introduction: Guide");
    add(kMovie, g_strLessonVideoDir + g_strReviseGuideMovie, "Revising: Guide");
    if (a.bTryItOutVideo) add(kMovie, g_strLessonVideoDir + g_strTryItOutMovie, "Try It Out movie");
    add(kSound, g_strLessonAudioDir + g_strDraftGuideSound, "Drafting: Guide");
    add(kSound, g_strLessonAudioDir + g_strTryItOutSound, "Try It Out closing screen");
    // Question files.
    add(kQuestions, g_strLessonPromptDir + g_strDevelopPromptFile, "Developing a Topic");
    add(kQuestions, g_strLessonPromptDir + g_strPeerPromptFile, "Peer Editing");
    add(kQuestions, g_strLessonPromptDir + g_strReviseGuidelinesFile, "Revising: Guidelines");
    add(kQuestions, g_strLessonPromptDir + g_strProofGuidelinesFile, "Proofreading: Guidelines");
    // The organiser: its picture must hold every box and label; its labels.
    const OrgLayout layout = GetOrgLayout(n);
    // Built by hand instead of through add, because its rectangles must be filled in before it is
    // copied into the list.
    Need picture{kPicture, GetLessonGraphicsFolder(roots) + g_strAssignmentFolder + g_strOrganizerPicture,
                 "Organizing Ideas", n, {}};
    for (int i = 0; i < layout.nFields; ++i) {
      const OrgField& f = layout.fields[i];
      // A field stores its size and a label its edges, so the size is added here: x 10 with cx 50
      // gives a right edge of 60.
      picture.covers.emplace_back(f.x, f.y, f.x + f.cx, f.y + f.cy);
    }
    for (int i = 0; i < layout.nLabels; ++i) {
      const OrgLabel& l = layout.labels[i];
      // An unused label, or one without width, needs neither room in the picture nor a string. The
      // string id still follows the index: if label 1 is skipped, label 2 keeps idFirstLabel + 2.
      if (!layout.labelUsed[i] || l.right <= l.left) continue;
      picture.covers.emplace_back(l.left, l.top, l.right, l.bottom);
      addString(static_cast<UINT>(layout.idFirstLabel + i), "organiser label " + std::to_string(i));
    }
    needs.push_back(picture);
    return needs;
  }

  // The pages the guide screens and the organiser show, read from the
  // screens themselves as they open for assignment n.
  std::vector<Need> ScreenPages(int n) {
    std::vector<Need> needs;
    auto add = [&](const CString& path, const std::string& why) {
      // A screen that leaves one of its page names empty adds no need for it.
      if (!path.IsEmpty()) needs.push_back(Need{kPage, path, why, n, {}});
    };
    // Every class in this table must be CGuidbmp or derive from it, since the loop reads the page
    // names through a CGuidbmp pointer after testing only for the row's own class.
    const struct {
      CRuntimeClass* pClass;
      int group, stage;
      const char* why;
    } guides[] = {{RUNTIME_CLASS(CGuidbmp), 2, 5, "Prewriting: Guide"},
                  {RUNTIME_CLASS(CGuidbmp), 5, 15, "Proofreading: Guide"},
                  {RUNTIME_CLASS(CAudview), 3, 9, "Drafting: Guide"}};
    for (const auto& g : guides) {
      CView* pView = OpenStage(app->m_pStageTemplate, g.pClass, g.group, g.stage);
      if (pView != nullptr && pView->IsKindOf(g.pClass)) {
        auto* pGuide = static_cast<CGuidbmp*>(pView);
        add(pGuide->m_strTopTextFile, g.why);
        add(pGuide->m_strBottomTextFile, g.why);
      } else {
        // This failure doesn't stop the test, so the remaining screens are still opened and their
        // pages checked.
        ADD_FAILURE() << g.why << " did not open for assignment " << n;
      }
      CloseStages();
    }
    for (int stage : {2, 11}) {
      CView* pView = OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidVid), stage == 2 ? 1 : 4, stage);
      if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CGuidVid))) {
        auto* pGuide = static_cast<CGuidVid*>(pView);
        add(pGuide->m_strTopTextFile, stage == 2 ? "Introduction: Guide" : "Revising: Guide");
        add(pGuide->m_strBottomTextFile, stage == 2 ? "Introduction: Guide" : "Revising: Guide");
      } else {
        ADD_FAILURE() << "the video guide of stage " << stage << " did not open for assignment " << n;
      }
      CloseStages();
    }
    OpenStage(app->m_pOrganizerTemplate, nullptr, 2, 8);
    // The organiser is opened without naming a view class, so its view is picked out of all the
    // views in the active window.
    for (CView* pView : OpenViews())
      if (pView->IsKindOf(RUNTIME_CLASS(COrgView))) add(static_cast<COrgView*>(pView)->m_strPagePath, "Organizing Ideas");
    CloseStages();
    return needs;
  }

  // Collects the views inside the active MDI child only; the outer loop runs at most once. Pushing
  // each window's first child and next sibling reaches every descendant once, however deeply
  // splitters nest the views.
  std::vector<CView*> OpenViews() const {
    std::vector<CView*> views;
    for (CWnd* pChild = Main()->MDIGetActive(); pChild != nullptr; pChild = nullptr) {
      CWnd* pWnd = pChild->GetWindow(GW_CHILD);
      std::vector<CWnd*> stack;
      if (pWnd != nullptr) stack.push_back(pWnd);
      while (!stack.empty()) {
        CWnd* w = stack.back();
        stack.pop_back();
        // GetWindow gives a plain temporary CWnd for a window without an MFC object of its own.
        // The class test lets only real views through, so the cast holds.
        if (w->IsKindOf(RUNTIME_CLASS(CView))) views.push_back(static_cast<CView*>(w));
        if (CWnd* c = w->GetWindow(GW_CHILD)) stack.push_back(c);
        if (CWnd* s = w->GetWindow(GW_HWNDNEXT)) stack.push_back(s);
      }
    }
    return views;
  }

  // Closes the active child windows one after another until none is left or the assignment palette
  // is active.
  void CloseStages() {
    while (CMDIChildWnd* pChild = Main()->MDIGetActive()) {
      if (pChild == Main()->FindAssignmentPalette()) break;
      pChild->SendMessage(WM_CLOSE);
      fx.RunApp();
      // A window that is still active has refused to close, and without this the loop would never
      // end. The closed window's object may be gone by now, so the pointer is compared but not
      // used.
      if (Main()->MDIGetActive() == pChild) break;
    }
  }

  // What is wrong with one need ("" when nothing).
  std::string Check(const Need& need) {
    // Strings come before the file test because their path holds an id, which would be reported as
    // a missing file.
    if (need.kind == kString) {
      CString text;
      if (!AfxLoadString(static_cast<UINT>(atoi(need.path)), text) || text.IsEmpty()) return "no string";
      return "";
    }
    if (!FileExists(need.path)) return "missing";
    switch (need.kind) {
      case kPage: {
        // A new read-only pane for each page, as the screens make them.
        CTextPane pane;
        if (!pane.Create(WS_CHILD | 0x904, CRect(0, 0, 300, 200), Main(), 1098)) return "no pane";
        pane.LoadFile(need.path, TRUE);
        // A file that loads no text leaves the length at 0, so an empty page and an unreadable one
        // give the same fault.
        return pane.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0) > 0 ? "" : "empty or not a document";
      }
      case kQuestions: {
        const std::string bytes = ReadFile(need.path);
        PromptQuestions q = ParsePromptQuestions(bytes.data(), bytes.size());
        if (q.questions.empty()) return "no questions";
        // Extra explanations are accepted: three questions with four explanations pass, and only
        // the first three explanations must have text.
        if (q.explanations.size() < q.questions.size()) return "a question without an explanation";
        for (size_t i = 0; i < q.questions.size(); ++i)
          if (q.explanations[i].IsEmpty()) return "question " + std::to_string(i + 1) + " has an empty explanation";
        return "";
      }
      case kSound: {
        const std::string b = ReadFile(need.path);
        // 44 bytes is the smallest usual PCM header: 12 for RIFF and WAVE, 24 for the format chunk
        // and 8 for the data chunk's header. The size is tested first so that the later reads stay
        // inside the file.
        if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return "not a wave";
        uint16_t format = 0;
        // The format tag follows the 12-byte RIFF header and the format chunk's 8-byte header,
        // hence offset 20. The value 1 is PCM.
        std::memcpy(&format, b.data() + 20, 2);
        if (format != 1) return "not PCM";
        // The search starts after the RIFF header and runs on, since other chunks may stand before
        // the sound data.
        return b.find("data", 12) == std::string::npos ? "no sound data" : "";
      }
      case kMovie: {
        const CString open = "open " + need.path + " alias check type QTWVideo";
        // The device must be closed again below, because the next movie is opened under the same
        // alias.
        if (::mciSendStringA(open, nullptr, 0, nullptr) != 0) return "the movie device does not open it";
        // Starts zeroed, so a status command that fails leaves an empty text, which atoi reads as
        // 0 and the check reports as no length.
        char length[64] = {};
        ::mciSendStringA("status check length", length, sizeof length, nullptr);
        ::mciSendStringA("close check", nullptr, 0, nullptr);
        return atoi(length) > 0 ? "" : "no length";
      }
      case kPicture: {
        HGLOBAL hDib = nullptr;
        if (LoadDibFromPath(need.path, &hDib) != kDibLoaded || hDib == nullptr) return "not a bitmap";
        const void* p = ::GlobalLock(hDib);
        // The size is copied out while the memory is locked, because the bitmap is freed before
        // the rectangles are compared.
        const CSize size(GetDibWidth(p), GetDibHeight(p));
        ::GlobalUnlock(hDib);
        ::GlobalFree(hDib);
        // Right and bottom edges are exclusive: a box ending at 640 fits a picture 640 wide, one
        // ending at 641 doesn't. Needs without rectangles pass.
        for (const CRect& rc : need.covers)
          if (rc.right > size.cx || rc.bottom > size.cy)
            return "too small (" + std::to_string(size.cx) + " x " + std::to_string(size.cy) + ") for a box or label";
        return "";
      }
      default:
        return "";
    }
  }

  // Checks the needs of the given kinds; one line per fault.
  std::vector<std::string> CheckCourse(const std::set<Kind>& kinds, const std::vector<int>& assignments) {
    InstallCourse();
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (int n : assignments) {
      OpenAssignment(n);
      std::vector<Need> needs = AssignmentNeeds(n);
      // Page names come partly from the screens themselves, so the screens are opened only when
      // pages are wanted.
      if (kinds.count(kPage) != 0) {
        std::vector<Need> pages = ScreenPages(n);
        needs.insert(needs.end(), pages.begin(), pages.end());
      }
      for (const Need& need : needs) {
        // The kind is tested first, so a skipped kind isn't recorded as seen. A file shared by
        // assignments 1 and 4 is checked once, and a fault in it is listed under 1.
        if (kinds.count(need.kind) == 0 || !seen.insert(std::string(need.path)).second) continue;
        const std::string fault = Check(need);
        if (!fault.empty())
          faults.push_back("assignment " + std::to_string(n) + ", " + need.why + ": " + kKindNames[need.kind] + " " +
                           std::string(need.path) + ": " + fault);
      }
      CloseStages();
    }
    return faults;
  }

  static std::string Listed(const std::vector<std::string>& faults) {
    std::ostringstream out;
    out << faults.size() << " faults:\n";
    for (const std::string& f : faults) out << "  " << f << "\n";
    return out.str();
  }
};

// The help contexts every screen of assignment n computes.
std::vector<std::pair<UINT, std::string>> HelpContexts(int n) {
  std::vector<std::pair<UINT, std::string>> contexts = {
      {ASSIGNMENT_HELP_TOPICS[n - 1], "the assignment's screens"},
      {PromptHelpTopic(2, n), "Developing a Topic"},
      {PromptHelpTopic(4, n), "Peer Editing"},
      {OrganizerHelpTopic(n), "Organizing Ideas"},
      {RevisingGuideHelpTopic(n), "Revising: Guide"},
      {static_cast<UINT>(CAutoTextFrm::AssignmentHelpTopic(n)), "the word processor"},
      {static_cast<UINT>(CMedSplit::StageHelpTopic(n)), "Choosing a Topic"},
  };
  for (int step = 1; step <= TryStepCount(n); ++step)
    contexts.emplace_back(static_cast<UINT>(TryStep(n, step)->idHelp), "Try It Out step " + std::to_string(step));
  return contexts;
}

TEST(ContentHelp, EveryContextTheScreensAskOpensATopicOfItsAssignment) {
  const char* source = std::getenv("KESTRANE_SOURCE_DIR");
  // Must stop the test here, since building a std::string from a null pointer is undefined.
  ASSERT_NE(source, nullptr);
  // Binary mode keeps Windows from translating line ends or stopping at a Ctrl-Z byte.
  std::ifstream in(std::string(source) + "/content/program/HELP/HELP.HLP", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  help::HelpFile file;
  std::string error;
  ASSERT_TRUE(help::ParseHelpFile(text, &file, &error)) << error;
  std::map<std::string, UINT> owner;  // topic -> the first context that opened it
  for (int n = 1; n <= 8; ++n) {
    std::string name = ASSIGNMENT_TABLE[n - 1].pszName;
    for (const auto& [context, screen] : HelpContexts(n)) {
      SCOPED_TRACE("assignment " + std::to_string(n) + ", " + screen + ", context " + std::to_string(context));
      const help::Topic* topic = file.byContext(context);
      ASSERT_NE(topic, nullptr) << "no topic";
      // Landing on the contents page would otherwise count as a topic found.
      EXPECT_NE(topic->id, file.contents) << "the contents answer it";
      std::string title = topic->title;
      // Only the title is lowered, so the match relies on the table's names being in lower case.
      // The unsigned char cast keeps letters above 127 from reaching tolower as negative values.
      for (char& c : title) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      EXPECT_NE(title.find(name), std::string::npos) << "the topic \"" << topic->title << "\" is not about the " << name;
      // Each screen's context has a topic of its own.
      auto [it, fresh] = owner.emplace(topic->id, context);
      // emplace keeps the first context that reached a topic. The same context asked for by two
      // screens passes; a different one opening that topic fails, even from another assignment,
      // because the map outlives both loops.
      EXPECT_TRUE(fresh || it->second == context) << "the topic " << topic->id << " also answers " << it->second;
    }
  }
}

const std::vector<int> kAllAssignments = {1, 2, 3, 4, 5, 6, 7, 8};

// Everything, for every assignment.
TEST_F(ContentCheck, EveryCourseFileTheProgramAsksFor) {
  const std::vector<std::string> faults =
      CheckCourse({kPage, kQuestions, kSound, kMovie, kPicture, kString}, kAllAssignments);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

// The media center belongs to no assignment, so its needs carry number 0 and go straight to Check,
// without CheckCourse. Logging in comes before the folders are asked for.
TEST_F(ContentCheck, MediaCenterItemsAreOnTheCd) {
  InstallCourse();
  StartAndLogIn(kStudent);
  const CString media = GetMediaCenterFolder(app->Roots());
  std::vector<std::string> faults;
  auto need = [&](Kind kind, const CString& path, const std::string& why) {
    const std::string fault = Check(Need{kind, path, why, 0, {}});
    if (!fault.empty()) faults.push_back(why + ": " + std::string(path) + ": " + fault);
  };
  for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) {
    // Thumbnails go through the same bitmap loader as the full pictures, in spite of their .THP
    // ending.
    need(kPicture, media + "GRAPHICS\\WIN\\" + row.pszStem + ".THP", "picture thumbnail");
    need(kPicture, media + "GRAPHICS\\WIN\\" + row.pszStem + ".BMP", "picture");
  }
  for (const MediaInterviewRow& row : MEDIA_INTERVIEW_TABLE) {
    need(kPicture, media + "VIDEO\\" + row.pszThumb, "interview thumbnail");
    // The table names only the thumbnail; the movie has the same name with .MOV in place of the
    // extension.
    need(kMovie, media + "VIDEO\\" + GetNameWithoutExtension(row.pszThumb) + ".MOV", "interview");
  }
  for (const MediaSoundRow& row : MEDIA_SOUND_TABLE) need(kSound, media + "AUDIO\\" + row.pszWave, "sound");
  need(kPicture, media + "TEXT\\TEXT.BMP", "model paper button");
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

}  // namespace
