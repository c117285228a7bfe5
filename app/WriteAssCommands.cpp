// The navigator's tool commands: the tool windows, the journal, reading and
// turning in documents, the class announcements, the conference transcript,
// File Open, help, the class tools, Start Over and the way back to the
// bitmap screens (see WriteAss.h).
//
// The class's shared files are changed only by users with the rights for
// it: posting announcements, the transcript (which deletes the conference)
// and the class tools check the user's rights here as well as in their menu
// enabling, since a command can arrive from a lesson frame without passing
// a menu.
#include <ctime>
#include <string>

#include "bibliography/windows/BibDoc.h"
#include "classnet/MessageStore.h"
#include "classnet/PendingNote.h"
#include "classnet/SharedFiles.h"
#include "linguistics/windows/DictionaryWindow.h"
#include "platform/afx/FileDialog.h"
#include "platform/win32/help/help.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "app/DeskView.h"
#include "base/Folders.h"
#include "app/IntroView.h"
#include "app/MainFrame.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/StartOverDlg.h"
#include "app/WriteAss.h"
#include "classnet/messages/Conference.h"
#include "classnet/messages/MailDoc.h"
#include "classnet/messages/MailList.h"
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
#include "media/MedDoc.h"
#include "media/MedSplit.h"
#include "media/MedTopView.h"
#include "media/MediaLeft.h"
#include "media/MediaRight.h"
#include "wordprocessor/windows/ADJFrame.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/windows/AutoTextFrm.h"
#include "wordprocessor/windows/TextLessonDoc.h"
#include "wordprocessor/windows/VeskTextDoc.h"
#include "wordprocessor/windows/VeskTextFrm.h"
#include "wordprocessor/windows/VskPgView.h"

namespace {

constexpr char kIndexName[] = "MAIN.IDX";
constexpr char kNoConference[] = "No current conference files found.";
constexpr char kCannotCreateTranscript[] = "Could not create transcript file for writing: \r\n";
constexpr char kCannotWriteTranscript[] = "Could not write message to transcript file: \r\n";
constexpr char kCannotTurnIn[] = "Could not turn in the document as: \r\n";
constexpr char kTurnInBibliographyOpen[] =
    "\r\nThe bibliography is open in its own window. Close it, then turn it in.";
constexpr char kTurnInDocumentOpen[] = "\r\nThe document is open in another window. Close it, then turn it in.";
constexpr char kTurnInDiskFull[] = "\r\nThe disk is full.";
constexpr char kTurnInLink[] =
    "\r\nThis place is reached through a link. Links are not followed in the classroom folder.";
constexpr char kNoNewFolderName[] =
    "New directory name not available.  Please archive old lesson directories. :\r\n";
constexpr char kCannotRename[] = "Could not rename:  :\r\n";
constexpr char kRenamedAs[] = "\r\nrenamed as: \r\n";
constexpr char kCannotRecreate[] = "Problem recreating lesson directory: \r\n";
constexpr char kReportToAdministrator[] = "Please report this error to an administrator.";
constexpr int kIndexLineSize = 181;
constexpr int kLastFolderNumber = 999;
// How many times the index lock is tried before the index is left alone.
constexpr int kIndexLockTries = 50;

enum AdjunctMode { kReadDocument = 0, kJournal = 1, kReadAnnouncements = 2, kPostAnnouncements = 3 };

// Opens a document with a tool flag set: the new views record no stage.
CDocument* OpenTool(CMultiDocTemplate* pTemplate, CRuntimeClass* pViewClass, LPCTSTR lpszPath) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pTemplate == nullptr) return nullptr;
  pApp->m_bOpeningTool = TRUE;
  pApp->m_pNextViewClass = pViewClass;
  CDocument* pDoc = pTemplate->OpenDocumentFile(lpszPath);
  pApp->m_bOpeningTool = FALSE;
  return pDoc;
}

// The journal and the announcements: the file when it exists, else a new
// document bound to it, so the first save creates it.
void OpenAdjunctDocument(const CString& path, int nMode) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  pApp->m_bOpeningTool = TRUE;
  pApp->m_nAdjunctDocMode = nMode;
  pApp->m_pNextViewClass = nullptr;
  if (FileExists(path)) {
    pApp->m_pAdjunctDocTemplate->OpenDocumentFile(path);
  } else if (CDocument* pDoc = pApp->m_pAdjunctDocTemplate->OpenDocumentFile(nullptr)) {
    pDoc->SetPathName(path, FALSE);
    pDoc->SetModifiedFlag(TRUE);
  }
  pApp->m_bOpeningTool = FALSE;
}

// The program's open document of that file, or null.
CDocument* FindOpenDocument(const CString& path) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return nullptr;
  POSITION pos = pApp->GetFirstDocTemplatePosition();
  while (pos != nullptr) {
    CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
    CDocument* pMatch = nullptr;
    if (pTemplate != nullptr && pTemplate->MatchDocType(path, pMatch) == CDocTemplate::yesAlreadyOpen &&
        pMatch != nullptr)
      return pMatch;
  }
  return nullptr;
}

// Why a turn-in copy failed, as the student can act on it: an open
// bibliography keeps its file to itself until it is closed.
CString TurnInFailureReason(const CString& source, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    CDocument* pDoc = FindOpenDocument(source);
    if (pDoc != nullptr && pDoc->IsKindOf(RUNTIME_CLASS(CBibDoc))) return kTurnInBibliographyOpen;
    return kTurnInDocumentOpen;
  }
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kTurnInDiskFull;
  if (error == ERROR_CANT_ACCESS_FILE) return kTurnInLink;
  return "";
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

// What the transcript writes for one message: the sender, the time, the
// text.
std::string TranscriptEntry(const MessageHeader& header, const std::string& body) {
  std::string text = std::string(header.GetFromFirst()) + " " + header.GetFromLast() + ":\r\n";
  char when[129] = {};
  std::strftime(when, sizeof when - 1, "%A, %b. %d, %Y     %I:%M %p", header.GetTime());
  text = Trimmed(text + when) + "\r\n";
  return text + body + "\r\n\r\n";
}

// The transcript's note in the conference folder. Writing a message into
// the transcript and marking it deleted in the conference are two files,
// so no one step does both: before each message is written the note names
// it (its record, the transcript's length once it is written, the
// transcript's path), sealed as the class's other notes are, and it goes
// once every message taken is marked. A transcript stopped between the two
// is finished by the next one: the message it names is marked when the
// transcript named holds its text whole, just before that length; else it
// stays in the conference and is taken again. A note that does not read
// whole is not acted on (at worst one message is in two transcripts) and
// the next note replaces it. Other stations pass the file over (it is no
// message file).
constexpr char kTranscriptNote[] = "TRANSCR.PND";

bool WriteTranscriptNote(const std::string& chatFolder, int nRecord, ULONGLONG nEnd, const std::string& path) {
  const std::string note = chatFolder + kTranscriptNote;
  const std::string temporary = note + ".~" + std::to_string(::GetCurrentProcessId());
  const std::string line = std::to_string(nRecord) + "\t" + std::to_string(nEnd) + "\t" + path;
  CNetFile file;
  bool written = false;
  if (file.Open(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS)) {
    RestrictToClassroom(temporary);
    written = file.Write(SealPendingNote(line)) && file.Flush() && file.Close() &&
              ::MoveFileExA(temporary.c_str(), note.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  if (!written) {
    file.Close();
    ::DeleteFileA(temporary.c_str());
  }
  return written;
}

void RemoveTranscriptNote(const std::string& chatFolder) { ::DeleteFileA((chatFolder + kTranscriptNote).c_str()); }

// Finishes what a stopped transcript left (see kTranscriptNote).
void FinishStoppedTranscript(const std::string& chatFolder) {
  CNetFile noteFile;
  if (!noteFile.Open(chatFolder + kTranscriptNote, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_EXISTING))
    return;
  std::string text;
  const bool read = noteFile.ReadRest(0, text) != FALSE;
  noteFile.Close();
  const size_t lineEnd = text.find("\r\n");
  if (!read || lineEnd == std::string::npos || text != SealPendingNote(std::string_view(text).substr(0, lineEnd)))
    return;
  const std::string line = text.substr(0, lineEnd);
  const size_t tab1 = line.find('\t');
  const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) return;
  const std::string number = line.substr(0, tab1), end = line.substr(tab1 + 1, tab2 - tab1 - 1);
  const std::string path = line.substr(tab2 + 1);
  auto digits = [](const std::string& field, size_t most) {
    return !field.empty() && field.size() <= most &&
           field.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(number, 4) || !digits(end, 12) || path.empty()) return;
  const int nRecord = std::stoi(number);
  const ULONGLONG nEnd = std::stoull(end);
  try {
    CMsgIndexFile store;
    store.SetFolder(chatFolder.c_str());
    store.OpenIndex(kIndexName);
    store.SetFilePrefix("CHAT");
    if (nRecord < 1 || nRecord > store.GetCount()) {
      RemoveTranscriptNote(chatFolder);
      return;
    }
    MessageHeaderList headers;
    int nDamaged = 0;
    if (store.ReadHeaders(nRecord, nRecord, headers, &nDamaged) != 1) {
      // Marked already: the stopped transcript got that far, and the
      // message file goes as the deletion would have removed it (else the
      // next message sent after the index is emptied would give it its
      // line back). A damaged line is no message the transcript took.
      if (nDamaged == 0) store.DeleteMessage(nRecord);
      RemoveTranscriptNote(chatFolder);
      return;
    }
    std::string body;
    store.ReadBody(nRecord, body);
    const std::string entry = TranscriptEntry(headers.front(), body);
    CNetFile transcript;
    ULONGLONG nLength = 0;
    std::string written;
    if (nEnd >= entry.size() &&
        transcript.Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING) &&
        transcript.GetLength(nLength) && nLength >= nEnd && transcript.ReadRest(nEnd - entry.size(), written) &&
        written.compare(0, entry.size(), entry) == 0)
      store.DeleteMessage(nRecord);
    RemoveTranscriptNote(chatFolder);
  } catch (CException* e) {
    // The store has said what failed; the note stays for the next time.
    e->Delete();
  } catch (int) {
  }
}

}  // namespace

// ---- Searching the MDI children ----

std::vector<CMDIChildWnd*> CWriteAss::ChildrenFromActive() {
  std::vector<CMDIChildWnd*> children;
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr) return children;
  CMDIChildWnd* pActive = pMain->MDIGetActive();
  if (pActive == nullptr) return children;
  auto add = [&](HWND h) {
    if (auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h))) children.push_back(pChild);
  };
  for (HWND h = pActive->m_hWnd; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) add(h);
  for (HWND h = ::GetWindow(pActive->m_hWnd, GW_HWNDPREV); h != nullptr; h = ::GetWindow(h, GW_HWNDPREV)) add(h);
  return children;
}

BOOL CWriteAss::FindToolFrame(CRuntimeClass* pFrameClass) {
  for (CMDIChildWnd* pChild : ChildrenFromActive()) {
    if (pChild->IsKindOf(pFrameClass) && GetStageOfFrame(pChild) == 0) {
      pChild->BringWindowToTop();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWriteAss::FindMessagesFrame() {
  for (CMDIChildWnd* pChild : ChildrenFromActive()) {
    CView* pView = pChild->GetActiveView();
    if (pChild->IsKindOf(RUNTIME_CLASS(CMailWnd)) && pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CMailList))) {
      pChild->BringWindowToTop();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWriteAss::FindWordProcessorFrame() {
  for (CMDIChildWnd* pChild : ChildrenFromActive()) {
    if (pChild->IsKindOf(RUNTIME_CLASS(CVeskTextFrm)) && !pChild->IsKindOf(RUNTIME_CLASS(CADJFrame)) &&
        GetStageOfFrame(pChild) == 0) {
      pChild->BringWindowToTop();
      return TRUE;
    }
  }
  return FALSE;
}

namespace {
CMDIChildWnd* FindAdjunct(const std::vector<CMDIChildWnd*>& children, CRuntimeClass* pFrameClass, int nMode) {
  for (CMDIChildWnd* pChild : children) {
    if (!pChild->IsKindOf(pFrameClass)) continue;
    auto* pDoc = DYNAMIC_DOWNCAST(CADJPageDoc, pChild->GetActiveDocument());
    if (pDoc != nullptr && pDoc->m_nMode == nMode) return pChild;
  }
  return nullptr;
}
}  // namespace

BOOL CWriteAss::FindAdjunctFrame(CRuntimeClass* pFrameClass, int nMode) {
  CMDIChildWnd* pFrame = FindAdjunct(ChildrenFromActive(), pFrameClass, nMode);
  if (pFrame == nullptr) return FALSE;
  pFrame->BringWindowToTop();
  return TRUE;
}

BOOL CWriteAss::CloseAdjunctFrame(CRuntimeClass* pFrameClass, int nMode) {
  CMDIChildWnd* pFrame = FindAdjunct(ChildrenFromActive(), pFrameClass, nMode);
  if (pFrame == nullptr) return FALSE;
  pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;
}

// ---- Tool windows ----

void CWriteAss::OnMediaCenter() {
  if (FindToolFrame(RUNTIME_CLASS(CMedSplit))) return;
  if (CClassroomApp* pApp = GetClassroomApp()) OpenTool(pApp->m_pMediaTemplate, nullptr, nullptr);
}

void CWriteAss::OnWordProcessor() {
  if (FindWordProcessorFrame()) return;
  if (CClassroomApp* pApp = GetClassroomApp()) OpenTool(pApp->m_pWordProcessorTemplate, nullptr, nullptr);
}

void CWriteAss::OnMessages() {
  if (FindMessagesFrame()) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pApp->m_pMailTemplate == nullptr) return;
  pApp->m_pNextViewClass = RUNTIME_CLASS(CMailList);
  pApp->m_pMailTemplate->OpenDocumentFile(nullptr);
}

void CWriteAss::OnConferencing() {
  if (FindToolFrame(RUNTIME_CLASS(CConfFrm))) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pApp->m_pConferenceTemplate == nullptr) return;
  pApp->m_pNextViewClass = nullptr;
  pApp->m_pConferenceTemplate->OpenDocumentFile(nullptr);
}

void CWriteAss::OnDictionary() {
  if (FindToolFrame(RUNTIME_CLASS(CChildFrame))) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr || pApp->m_pDictionaryTemplate == nullptr) return;
  pApp->m_pNextViewClass = nullptr;
  pApp->m_pDictionaryTemplate->OpenDocumentFile(nullptr);
}

// ---- Journal, documents and announcements ----

void CWriteAss::OnJournal() { SendMessage(WM_OPEN_JOURNAL, 0, 0); }

LRESULT CWriteAss::OnOpenJournal(WPARAM, LPARAM) {
  if (FindAdjunctFrame(RUNTIME_CLASS(CADJFrame), kJournal)) return 0;
  OpenAdjunctDocument(g_strStudentDir + g_strJournalFile, kJournal);
  return 0;
}

void CWriteAss::OnReadDocumentCommand() { SendMessage(WM_READ_DOCUMENT, 0, 0); }

LRESULT CWriteAss::OnReadDocument(WPARAM, LPARAM) {
  if (FindAdjunctFrame(RUNTIME_CLASS(CADJFrame), kReadDocument)) return 0;
  CMainFrame* pMain = GetMainFrame();
  CClassroomApp* pApp = GetClassroomApp();
  if (pMain == nullptr || pApp == nullptr) return 0;
  const CString classFolder = pMain->GetClassFolder();
  if (classFolder.IsEmpty()) return 0;
  const CString folder = classFolder + "DOCS\\";
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                  "Word Processing (*.pgf)|*.pgf|Text files (*.txt)|*.txt||", AfxGetMainWnd());
  dlg.m_ofn.lpstrTitle = "Read Document";
  dlg.m_ofn.lpstrInitialDir = folder;
  ::SetCurrentDirectoryA(folder);
  if (dlg.DoModal() != IDOK) return 0;
  pApp->m_nAdjunctDocMode = kReadDocument;
  OpenTool(pApp->m_pAdjunctDocTemplate, nullptr, dlg.GetPathName());
  return 0;
}

void CWriteAss::OnAnnouncements() { SendMessage(WM_OPEN_ANNOUNCEMENTS, 0, 0); }
void CWriteAss::OnPostAnnouncements() { SendMessage(WM_OPEN_ANNOUNCEMENTS, 1, 0); }

LRESULT CWriteAss::OnOpenAnnouncements(WPARAM wParam, LPARAM) {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr) return 0;
  const bool bPost = wParam == 1;
  // Only an instructor or the administrator writes the announcements.
  if (bPost && !pMain->CanUseInstructorTools()) return 0;
  CloseAdjunctFrame(RUNTIME_CLASS(CADJFrame), kPostAnnouncements);
  CloseAdjunctFrame(RUNTIME_CLASS(CADJFrame), kReadAnnouncements);
  if (FindAdjunctFrame(RUNTIME_CLASS(CADJFrame), kReadAnnouncements)) return 0;
  if (FindAdjunctFrame(RUNTIME_CLASS(CADJFrame), kPostAnnouncements)) return 0;
  const CString classFolder = pMain->GetClassFolder();
  if (classFolder.IsEmpty()) return 0;
  OpenAdjunctDocument(classFolder + g_strAnnounceFile, bPost ? kPostAnnouncements : kReadAnnouncements);
  return 0;
}

void CWriteAss::OnTurnInDocument() {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr) return;
  const CString target = pMain->GetTurnInFolder();
  if (target.IsEmpty()) return;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                  "All files (*.*)|*.*||", AfxGetMainWnd());
  dlg.m_ofn.lpstrTitle = "Turn in document";
  dlg.m_ofn.lpstrInitialDir = g_strStudentDir;
  ::SetCurrentDirectoryA(g_strStudentDir);
  // Cancel changes nothing: the open work is saved only for a turn-in that
  // goes ahead, and then before the copy, so what the student sees on the
  // screen is what is turned in.
  if (dlg.DoModal() != IDOK) return;
  if (!CommitAndSaveWorkIn(g_strStudentDir)) {
    ShowAppMessage(kWorkNotSavedNothingTurnedIn);
    return;
  }
  const CString source = dlg.GetPathName();
  if (!FileExists(source)) return;
  // The copy lands under a temporary name first: an earlier copy is only
  // replaced by a whole new one.
  const CString dest = target + dlg.GetFileName();
  const CString temp = dest + ".$$$";
  if (!::CopyFileA(source, temp, FALSE) || !::MoveFileExA(temp, dest, MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileA(temp);
    ShowAppMessage(kCannotTurnIn + dest + TurnInFailureReason(source, error));
  }
}

// ---- The conference transcript ----

void CWriteAss::OnConferenceTranscript() {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr || !pMain->CanUseInstructorTools()) return;
  int nTranscribed = 0;
  if (WriteConferenceTranscript(nTranscribed)) DeleteConferenceIndex(nTranscribed);
}

BOOL CWriteAss::WriteConferenceTranscript(int& nTranscribed) {
  nTranscribed = 0;
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr) return FALSE;
  const CString classFolder = pMain->GetClassFolder();
  if (classFolder.IsEmpty()) return FALSE;
  const CString chatFolder = pMain->GetClassChatFolder();
  if (chatFolder.IsEmpty()) return FALSE;

  CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                  "All files (*.*)|*.*||", AfxGetMainWnd());
  dlg.m_ofn.lpstrInitialDir = classFolder;
  ::SetCurrentDirectoryA(classFolder);
  // A transcript stopped half-way is finished first: the message it wrote
  // last is not taken a second time.
  FinishStoppedTranscript(static_cast<LPCTSTR>(chatFolder));
  // An empty index is what an earlier transcript leaves (it empties the
  // index rather than deleting it, so that stations with the conference
  // open go on in the same file): no conference either.
  CFileStatus index;
  if (!CFile::GetStatus(chatFolder + kIndexName, index) || index.m_size == 0) {
    ShowAppMessage(kNoConference);
    return FALSE;
  }
  dlg.m_ofn.lpstrTitle = "Save Transcript As";
  if (dlg.DoModal() != IDOK) return FALSE;
  const CString path = dlg.GetPathName();

  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
    ShowAppMessage(kCannotCreateTranscript + path);
    return FALSE;
  }
  CMsgIndexFile store;
  MessageHeaderList headers;
  try {
    store.SetFolder(chatFolder);
    store.OpenIndex(kIndexName);
    store.SetFilePrefix("CHAT");
    nTranscribed = store.GetCount();
    if (nTranscribed != 0) store.ReadHeaders(1, nTranscribed, headers);
  } catch (CException* e) {
    // The store has said what failed; no empty transcript stays behind.
    e->Delete();
    file.Abort();
    ::DeleteFileA(path);
    return FALSE;
  } catch (int) {
    file.Abort();
    ::DeleteFileA(path);
    return FALSE;
  }

  int nWritten = 0;  // messages written (and deleted from the conference)
  ULONGLONG nLength = 0;  // what the transcript holds so far
  auto write = [&](const std::string& text) {
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.Flush();
    nLength += text.size();
  };
  const std::string chat = static_cast<LPCTSTR>(chatFolder);
  const std::string transcriptPath = static_cast<LPCTSTR>(path);
  try {
    write(std::string("Conference Transcript:\r\n") + static_cast<LPCTSTR>(pMain->GetClassFolderName()) + "\r\n\r\n");
    for (const MessageHeader& header : headers) {
      std::string body;
      store.ReadBody(header.GetRecordNumber(), body);
      const std::string text = TranscriptEntry(header, body);
      // The note names the message before it is written (see
      // kTranscriptNote); a note that cannot be written stops the
      // transcript before the message, as a failed write would.
      if (!WriteTranscriptNote(chat, header.GetRecordNumber(), nLength + text.size(), transcriptPath)) {
        const LONG error = static_cast<LONG>(::GetLastError());
        AfxThrowFileException(CFileException::OsErrorToException(error), error, path);
      }
      write(text);
      store.DeleteMessage(header.GetRecordNumber());
      ++nWritten;
    }
    RemoveTranscriptNote(chat);
    // Closing is part of the writing: a close that fails says so like a
    // failed write and keeps the conference index.
    file.Close();
  } catch (CException* e) {
    // Messages already written (and flushed) stay deleted; the conference
    // index stays.
    e->Delete();
    file.Abort();
    // A transcript that took no message goes again (an empty file is no
    // transcript); one that took some stays, as they are only there now.
    if (nWritten == 0) ::DeleteFileA(path);
    ShowAppMessage(kCannotWriteTranscript + path);
    return FALSE;
  }
  return TRUE;
}

void CWriteAss::DeleteConferenceIndex(int nTranscribed) {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr) return;
  const CString chatFolder = pMain->GetClassChatFolder();
  if (chatFolder.IsEmpty()) return;
  const CString path = chatFolder + kIndexName;
  HANDLE hIndex = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hIndex == INVALID_HANDLE_VALUE) return;
  // Under the lock an appending station takes, a message sent during the
  // transcript shows in the index: then the index, with that message,
  // stays.
  DWORD nLocked = 0;
  bool bLocked = false;
  for (int nTry = 0; nTry < kIndexLockTries && !bLocked; ++nTry) {
    nLocked = ::GetFileSize(hIndex, nullptr) + kIndexLineSize;
    bLocked = ::LockFile(hIndex, 0, 0, nLocked, 0) != FALSE;
  }
  if (bLocked) {
    const DWORD nLength = ::GetFileSize(hIndex, nullptr);
    // Emptied, not deleted: every station with the conference open keeps
    // its handle on this same index and goes on in it, where a station
    // opened later reads.
    if (static_cast<int>(nLength / kIndexLineSize) <= nTranscribed &&
        ::SetFilePointer(hIndex, 0, nullptr, FILE_BEGIN) == 0)
      ::SetEndOfFile(hIndex);
    ::UnlockFile(hIndex, 0, 0, nLocked, 0);
  }
  ::CloseHandle(hIndex);
}

// ---- File Open ----

void CWriteAss::OnFileOpen() {
  CClassroomApp* pApp = GetClassroomApp();
  CMainFrame* pMain = GetMainFrame();
  if (pApp == nullptr || pMain == nullptr) return;
  ::SetCurrentDirectoryA(pMain->GetUserFolder());
  CString name = "*.pgf";
  int nFilters = 3;
  if (!pApp->PromptFileName(name, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE,
                            "Word Processing (*.pgf)|*.pgf|Text files (*.txt)|*.txt|Bibliography (*.bib)|*.bib|",
                            &nFilters, nullptr, nullptr, nullptr))
    return;
  CString upper = name;
  upper.MakeUpper();
  pApp->m_pNextViewClass = nullptr;
  const bool bBibliography = upper.GetLength() >= 4 && upper.Right(4) == ".BIB";
  CMultiDocTemplate* pTemplate = bBibliography ? pApp->m_pBibTemplate : pApp->m_pWordProcessorTemplate;
  if (pTemplate != nullptr) pTemplate->OpenDocumentFile(name);
  pMain->BringWindowToTop();
}

// ---- Help ----

void CWriteAss::OnNavHelp() {
  PruneStageFrames();
  if (!m_listStageFrames.empty() && IsWindowVisible()) {
    m_listStageFrames.back()->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    return;
  }
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  const int n = pApp->m_nCurrentAssignment;
  if (n < 1 || n > 8) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    return;
  }
  pApp->WinHelp(ASSIGNMENT_HELP_TOPICS[n - 1], HELP_CONTEXT);
}

void CWriteAss::OnAssignmentHelp() {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  const int n = pApp->m_nCurrentAssignment;
  if (n < 1 || n > 8) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_HELP_INDEX, 0);
    return;
  }
  pApp->WinHelp(ASSIGNMENT_HELP_TOPICS[n - 1], HELP_CONTEXT);
}

void CWriteAss::OnGuidedTour() { LaunchGuidedTour(); }

// ---- Class tools ----

void CWriteAss::OnClassToolCommand(UINT nID) {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr) return;
  const bool bAllowed =
      nID == ID_CHANGE_USERS_INFO ? pMain->CanUseInstructorTools() : pMain->CanUseAdministratorTools();
  if (bAllowed) pMain->PostMessage(nID, 0, 0);
}

void CWriteAss::OnUpdateAdministratorTool(CCmdUI* pCmdUI) {
  CMainFrame* pMain = GetMainFrame();
  pCmdUI->Enable(pMain != nullptr && pMain->m_bAdministrator);
}

void CWriteAss::OnUpdateInstructorTool(CCmdUI* pCmdUI) {
  CMainFrame* pMain = GetMainFrame();
  pCmdUI->Enable(pMain != nullptr && (pMain->m_bInstructor || pMain->m_bAdministrator));
}

// ---- The bitmap screens ----

void CWriteAss::BackToScreen(CRuntimeClass* pViewClass) {
  // Hiding the windows may close this navigator (no stage window open):
  // nothing of it is used after.
  CClassroomApp* pApp = GetClassroomApp();
  CMainFrame* pMain = GetMainFrame();
  if (pApp == nullptr || pMain == nullptr) return;
  pMain->LockWindowUpdate();
  pMain->HideAllChildren();
  pApp->m_pNextViewClass = pViewClass;
  if (pApp->m_pDeskTemplate != nullptr) pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  pMain->UnlockWindowUpdate();
}

void CWriteAss::OnNavDesk() { BackToScreen(RUNTIME_CLASS(CDeskView)); }
void CWriteAss::OnNavIntro() { BackToScreen(RUNTIME_CLASS(CIntroView)); }
void CWriteAss::OnWritingAssignments() { BackToScreen(RUNTIME_CLASS(CPickAss)); }

// ---- Start Over ----

void CWriteAss::OnStartOver() {
  CStartOverDlg dlg(AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return;
  // The stage windows go first, with their save questions: their documents
  // hold paths in the folder about to be renamed.
  if (!CloseAllStageFrames()) return;
  if (g_strStudentAssignmentDir.GetLength() < 2) return;
  const CString folder = g_strStudentAssignmentDir.Left(g_strStudentAssignmentDir.GetLength() - 1);
  CString candidate;
  int k = 1;
  for (; k <= kLastFolderNumber; ++k) {
    candidate.Format("%s.%d", static_cast<LPCTSTR>(folder), k);
    if (::GetFileAttributesA(candidate) == INVALID_FILE_ATTRIBUTES) break;
  }
  if (k > kLastFolderNumber) {
    candidate.Format("%s.%d", static_cast<LPCTSTR>(folder), 1);
    ShowAppMessage(kNoNewFolderName + candidate);
    return;
  }
  // The candidate is free, and a rename never replaces what appeared since.
  if (!::MoveFileA(folder, candidate)) {
    ShowAppMessage(kCannotRename + folder);
    return;
  }
  ShowAppMessage(folder + kRenamedAs + candidate);
  if (!::CreateDirectoryA(folder, nullptr))
    ShowAppMessage(kCannotRecreate + folder + "\r\n" + kReportToAdministrator);
}
