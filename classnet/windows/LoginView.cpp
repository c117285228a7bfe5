// The login screen and its state machine (see LoginView.h).
#include "classnet/windows/LoginView.h"

#include <cstdlib>
#include <cstring>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/StoreRename.h"
#include "classnet/TableDamage.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassChoiceDialogs.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/LoginDialogs.h"
#include "classnet/windows/UserReach.h"
#include "platform/win32/commdlg/filedialogfolder.h"
#include "platform/win32/kernel/resources.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/PackedDib.h"
#include "base/WaitCursor.h"

IMPLEMENT_DYNCREATE(CLoginView, CBitForm)

BEGIN_MESSAGE_MAP(CLoginView, CBitForm)
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_RUN_LOGIN, OnRunLogin)
END_MESSAGE_MAP()

namespace {
// A bitmap screen realizes its palette (wParam 0: in the foreground).
constexpr UINT WM_REALIZE_PALETTE = 0x400;
constexpr DWORD kSplashPumpMs = 1000;
constexpr DWORD kSplashHoldMs = 3000;
// The hold looks at the clock this often when nothing is waiting.
constexpr DWORD kSplashStepMs = 10;

BOOL g_bRunLoginDialogs = TRUE;

DWORD TicksSince(DWORD start) {
  const DWORD now = ::GetTickCount();
  return now >= start ? now - start : start - now;
}

// TRUE when a quit message waits; it is then posted again with exit code 1.
BOOL QuitWaiting() {
  MSG msg;
  if (!::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return FALSE;
  ::PostQuitMessage(1);
  return TRUE;
}

SIZE PictureSize(HGLOBAL hDib) {
  SIZE size = {0, 0};
  if (const void* pHeader = ::GlobalLock(hDib)) {
    size.cx = GetDibWidth(pHeader);
    size.cy = GetDibHeight(pHeader);
    ::GlobalUnlock(hDib);
  }
  return size;
}
}  // namespace

void CLoginView::EnableLoginDialogs(BOOL bEnable) { g_bRunLoginDialogs = bEnable; }

CLoginView::CLoginView() : CBitForm(IDD_LOGIN_VIEW) {
  // Without its dialogs (a test's or a headless picture's login screen)
  // the view reads the stores only when a login asks for them.
  if (g_bRunLoginDialogs) GetStores();
  m_pLoginDlg = new CLoginDlg(this);
  m_pNameRegisteredDlg = new CNameRegisteredDlg(this);
  m_pPasswordVerifyDlg = new CPasswordVerifyDlg(this);
  m_pNameNotFoundDlg = new CNameNotFoundDlg(this);
  m_pWrongPasswordDlg = new CWrongPasswordDlg(this);
  m_pPasswordMismatchDlg = new CPasswordMismatchDlg(this);
  m_pSelectClassDlg = new CSelectClassDlg(this);
  m_pJoinClassDlg = new CJoinClassDlg(this);
}

CLoginView::~CLoginView() {
  WipePasswords();
  delete m_pLoginDlg;
  delete m_pNameRegisteredDlg;
  delete m_pPasswordVerifyDlg;
  delete m_pNameNotFoundDlg;
  delete m_pWrongPasswordDlg;
  delete m_pPasswordMismatchDlg;
  delete m_pSelectClassDlg;
  delete m_pJoinClassDlg;
}

BOOL CLoginView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CLoginView::OnInitialUpdate() {
  CBitForm::OnInitialUpdate();
  CFrameWnd* pFrame = GetParentFrame();
  if (LoadBitmapResource(&m_hDib, IDB_LOGIN_PICTURE)) {
    const SIZE size = PictureSize(m_hDib);
    if (pFrame != nullptr)
      pFrame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  } else if (CWnd* pParent = GetParent()) {
    pParent->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  SendMessage(WM_REALIZE_PALETTE, 0, 0);
  if (g_bRunLoginDialogs) PostMessage(WM_RUN_LOGIN, 0, 0);
}

BOOL CLoginView::OnEraseBkgnd(CDC* pDC) {
  const BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, 0, 0);
  return bResult;
}

void CLoginView::OnDestroy() {
  WipePasswords();
  if (CShellFrame* pMain = GetShellFrame()) {
    pMain->ToggleStatusBar();
  }
  CBitForm::OnDestroy();
}

BOOL CLoginView::HoldSplash() {
  CWinApp* pApp = AfxGetApp();
  const HWND hSelf = m_hWnd;
  if (pApp != nullptr) {
    pApp->OnIdle(0);
    pApp->OnIdle(1);
  }
  const DWORD start = ::GetTickCount();
  while (TicksSince(start) < kSplashPumpMs) {
    MSG msg;
    if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) {
        QuitWaiting();
        return FALSE;
      }
      if (pApp != nullptr) pApp->PumpMessage();
      if (!::IsWindow(hSelf)) return FALSE;
    } else {
      ::Sleep(kSplashStepMs);
    }
    if (pApp != nullptr) pApp->OnIdle(0);
  }
  if (pApp != nullptr) {
    pApp->OnIdle(0);
    pApp->OnIdle(1);
  }
  const HCURSOR hOld = ShowWaitCursor();
  BOOL bGoOn = TRUE;
  while (TicksSince(start) < kSplashHoldMs) {
    if (QuitWaiting()) {
      bGoOn = FALSE;
      break;
    }
    ::Sleep(kSplashStepMs);
  }
  RestoreCursor(hOld);
  return bGoOn;
}

LRESULT CLoginView::OnRunLogin(WPARAM, LPARAM) {
  const HWND hSelf = m_hWnd;
  // A view made with its dialogs off has not read the stores yet.
  if (m_pUserRoster == nullptr) GetStores();
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->CenterWindow();
  UpdateWindow();
  // A quit message during the hold ends the login without logging in.
  if (!HoldSplash()) return 0;
  if (!::IsWindow(hSelf)) return 0;

  while (m_nState != LOGIN_END) {
    switch (m_nState) {
      case LOGIN_FIRST:
      case LOGIN_AGAIN:
        RunDialog(*m_pLoginDlg);
        break;
      case LOGIN_NAME_TAKEN:
        RunDialog(*m_pNameRegisteredDlg);
        if (m_nNextState != LOGIN_END) m_nNextState = LOGIN_AGAIN;
        break;
      case LOGIN_VERIFY_PASSWORD:
        RunDialog(*m_pPasswordVerifyDlg);
        break;
      case LOGIN_PASSWORD_MISMATCH:
        RunDialog(*m_pPasswordMismatchDlg);
        break;
      case LOGIN_NAME_NOT_FOUND:
        RunDialog(*m_pNameNotFoundDlg);
        if (m_nNextState != LOGIN_END) m_nNextState = LOGIN_AGAIN;
        break;
      case LOGIN_WRONG_PASSWORD:
        RunDialog(*m_pWrongPasswordDlg);
        if (m_nNextState != LOGIN_END) m_nNextState = LOGIN_AGAIN;
        break;
      case LOGIN_JOIN_CLASS:
        JoinUsersClass();
        break;
      case LOGIN_SELECT_CLASS:
        SelectAndRegister();
        break;
      default:
        m_nNextState = LOGIN_AGAIN;
        break;
    }
    // The main frame may have closed meanwhile (the program ends); the view
    // went with it.
    if (!::IsWindow(hSelf)) return 0;
    m_nState = m_nNextState;
  }
  m_nState = LOGIN_FIRST;
  m_nNextState = LOGIN_FIRST;
  if (m_bLoggedIn) {
    CompleteLogin();
    return 0;
  }
  WipePasswords();
  // Posted: the main frame's closing destroys this view, which must not
  // happen while its own handler runs.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

void CLoginView::RunDialog(CDialog& dialog) {
  if (dialog.DoModal() == -1) {
    // A dialog that cannot be made ends the login; nothing has been written.
    m_nNextState = LOGIN_END;
    m_bLoggedIn = FALSE;
  }
}

void CLoginView::JoinUsersClass() {
  const int nEntry = m_pRegistrationTable->FindUser(m_nUserId);
  const RegistrationEntry* pEntry = nEntry >= 0 ? &m_pRegistrationTable->GetAt(nEntry) : nullptr;
  if (pEntry == nullptr || pEntry->GetCount() <= 1) {
    m_strClassCode = pEntry != nullptr && pEntry->GetCount() == 1 ? pEntry->m_codes[0].c_str() : "";
    m_bLoggedIn = TRUE;
    m_nNextState = LOGIN_END;
    return;
  }
  m_nNextState = LOGIN_AGAIN;
  if (m_pClassRoster != nullptr) m_pClassRoster->Load();
  RunDialog(*m_pJoinClassDlg);
  if (m_nNextState == LOGIN_END) return;
  if (m_pJoinClassDlg->m_bChosen && m_nChosenClass >= 0 && m_nChosenClass < m_pClassRoster->GetCount()) {
    m_strClassCode = m_pClassRoster->GetAt(m_nChosenClass).GetCode();
    m_bLoggedIn = TRUE;
    m_nNextState = LOGIN_END;
  } else {
    m_nNextState = LOGIN_AGAIN;
  }
}

void CLoginView::SelectAndRegister() {
  m_nNextState = LOGIN_AGAIN;
  // A class added on another station since the login screen opened is
  // listed too: the class roster is read again (a read takes no lock).
  if (m_pClassRoster != nullptr) m_pClassRoster->Load();
  RunDialog(*m_pSelectClassDlg);
  if (m_nNextState == LOGIN_END) return;
  m_nNextState = LOGIN_AGAIN;
  if (!m_pSelectClassDlg->m_bChosen || m_nChosenClass < 0 || m_nChosenClass >= m_pClassRoster->GetCount()) return;
  const CString code = ChosenClassCode();
  if (m_bNewUser) {
    if (!RegisterNewUser()) return;
  } else {
    RegisterKnownUser(code);
    if (m_nNextState != LOGIN_END) return;
  }
  m_strClassCode = code;
  m_bLoggedIn = TRUE;
  m_nNextState = LOGIN_END;
}

CString CLoginView::ChosenClassCode() const { return m_pClassRoster->GetAt(m_nChosenClass).GetCode(); }

BOOL CLoginView::RegisterNewUser() {
  const CString code = ChosenClassCode();
  CUserRosterLock userLock;
  if (!userLock.IsLocked()) return FALSE;
  CRegistrationLock registrationLock;
  if (!registrationLock.IsLocked()) return FALSE;
  // Another station may have registered the name since this view was made.
  m_pUserRoster->Load();
  if (m_pUserRoster->Contains(m_strLastName, m_strFirstName)) {
    m_nNextState = LOGIN_NAME_TAKEN;
    return FALSE;
  }
  m_pRegistrationTable->Load();
  // The registration line and the folders, then the roster line: all of
  // them or none (each failure has been reported).
  UserRecord added;
  if (!::RegisterNewStudent(m_pUserRoster, m_pRegistrationTable, m_strFirstName, m_strLastName, m_strPassword, code,
                            &added))
    return FALSE;
  m_nUserId = static_cast<short>(added.GetId());
  return TRUE;
}

void CLoginView::RegisterKnownUser(const CString& code) {
  m_nNextState = LOGIN_AGAIN;
  CRegistrationLock lock;
  if (!lock.IsLocked()) return;
  // As every writer: a damaged classroom is not written, and a rename left
  // pending is settled first (at the next login or rename).
  if (!ClassroomIsWhole()) return;
  if (HasPendingRename()) {
    NetMessageBox(NET_STR_PENDING_RENAME, NETBOX_OK | NETBOX_ICONEXCLAMATION);
    return;
  }
  // The membership is looked up in the table as it is now, under the lock.
  m_pRegistrationTable->Load();
  const int nEntry = m_pRegistrationTable->FindUser(m_nUserId);
  BOOL bSaved;
  if (nEntry < 0) {
    // A known user without a membership entry gets one.
    bSaved = m_pRegistrationTable->Add(RegistrationEntry(m_nUserId, code));
  } else {
    RegistrationEntry& entry = m_pRegistrationTable->GetAt(nEntry);
    if (!entry.HasClass(code)) entry.AddClass(code);
    bSaved = m_pRegistrationTable->Save();
  }
  if (!bSaved) return;
  const UserRecord* pUser = m_pUserRoster->FindByKey(MakeNameKey(m_strLastName, m_strFirstName));
  if (pUser != nullptr) CreateClassUserFolderNamed(pUser->GetFolder(), code);
  m_nNextState = LOGIN_END;
}

void CLoginView::CompleteLogin() {
  // A rename a stopped station left is finished or taken back at the next
  // start of any station, under the locks a rename takes.
  if (HasPendingRename() && m_pUserRoster != nullptr && m_pClassRoster != nullptr &&
      m_pRegistrationTable != nullptr) {
    CUserRosterLock userLock;
    if (userLock.IsLocked()) {
      CClassRosterLock classLock;
      // A damaged classroom is left for the next writer to name.
      if (classLock.IsLocked() && DescribeClassroomDamage().empty()) {
        m_pUserRoster->Load();
        m_pClassRoster->Load();
        m_pRegistrationTable->Load();
        SettlePendingRename(m_pUserRoster, m_pClassRoster, *m_pRegistrationTable);
      }
    }
  }
  const UserRecord* pUser = m_pUserRoster->FindByKey(MakeNameKey(m_strLastName, m_strFirstName));
  const CString type = pUser != nullptr ? pUser->GetType() : "";
  const LONG id = pUser != nullptr ? pUser->GetId() : m_nUserId;
  // The folder is the record's own: a user renamed since registering keeps
  // the documents of the folder made then.
  CString folder = pUser != nullptr ? pUser->GetFolder() : "";
  if (folder.IsEmpty())
    folder = BuildUserFolderName(static_cast<LPCSTR>(m_strFirstName), static_cast<LPCSTR>(m_strLastName),
                                 FormatHexId(id))
                 .c_str();
  // The classes whose documents the user may read: the class joined; an
  // instructor's own classes; every class for the administrator.
  const bool bAdministrator = FormatHexId(id) == "000";
  std::vector<std::string> docsClasses;
  if (!m_strClassCode.IsEmpty()) docsClasses.emplace_back(static_cast<LPCSTR>(m_strClassCode));
  if (m_pClassRoster != nullptr && (bAdministrator || type == "I")) {
    for (int i = 0; i < m_pClassRoster->GetCount(); ++i) {
      const ClassRecord& r = m_pClassRoster->GetAt(i);
      if (bAdministrator || (lstrcmpiA(r.GetInstructorLastName(), m_strLastName) == 0 &&
                             lstrcmpiA(r.GetInstructorFirstName(), m_strFirstName) == 0))
        docsClasses.emplace_back(r.GetCode());
    }
  }
  const bool bAnothersClass = m_pClassRoster != nullptr && !m_strClassCode.IsEmpty() &&
                              IsAnotherInstructorsClass(*m_pClassRoster, m_strLastName, m_strFirstName, m_strClassCode);
  ReleaseUserRoster();
  ReleaseClassRoster();
  ReleaseRegistrationTable();
  m_pUserRoster = nullptr;
  m_pClassRoster = nullptr;
  m_pRegistrationTable = nullptr;
  WipePasswords();

  CShellFrame* pMain = GetShellFrame();
  if (pMain != nullptr) {
    pMain->m_strUserFirstName = m_strFirstName;
    pMain->m_strUserLastName = m_strLastName;
    pMain->m_strUserFolder = folder;
    pMain->m_strClassFolder = m_strClassCode;
    // The teacher tools (announcements, the transcript, deleting others'
    // messages, Change Users Info) are not for an instructor who logged
    // into another teacher's class as a member: she has a member's rights
    // there.
    pMain->m_bInstructor = type == "I" && !bAnothersClass;
    pMain->m_bAdministrator = bAdministrator;
    // A file box the program does not place (the PDF printer's) opens in the
    // user's folder too, where the program's own file dialogs open.
    UserSetFileDialogFolder(static_cast<LPCSTR>(pMain->GetUserFolder()));
    // What saves cut short by a killed program left behind goes now, in the
    // class tables' folder and the user's own.
    RemoveLeftoversAtStart(static_cast<LPCSTR>(pMain->GetUserFolder()));
  }
  CShellApp* pRootsApp = GetShellApp();
  ConfineUserToRole(pRootsApp != nullptr ? pRootsApp->Roots() : FolderRoots(), static_cast<LPCSTR>(folder),
                    docsClasses, bAdministrator || type == "I");
  CShellApp* pApp = GetShellApp();
  if (pApp != nullptr && pApp->m_pDeskTemplate != nullptr) {
    pApp->m_pNextViewClass = pApp->ScreenViewClass(AppScreen::Opening);
    pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  }
  // The login screen closes and the view goes with it; posted, so that the
  // view is not destroyed inside its own handler.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

const UserRecord* CLoginView::ReloadAndFind(const CString& key) {
  // The tables were read when the login screen opened; a user registered on
  // another station since then is only in the files. Both are read again
  // (a read takes no lock) before the name counts as unknown.
  if (m_pUserRoster == nullptr || m_pRegistrationTable == nullptr) return nullptr;
  m_pUserRoster->Load();
  m_pRegistrationTable->Load();
  return m_pUserRoster->FindByKey(key);
}

void CLoginView::GetStores() {
  m_pUserRoster = GetUserRoster();
  m_pClassRoster = GetClassRoster();
  m_pRegistrationTable = GetRegistrationTable();
}

void CLoginView::WipePasswords() {
  WipeString(m_strPassword);
  if (m_pLoginDlg != nullptr) WipeString(m_pLoginDlg->m_strPassword);
  if (m_pPasswordVerifyDlg != nullptr) WipeString(m_pPasswordVerifyDlg->m_strPassword);
  if (m_pPasswordMismatchDlg != nullptr) {
    WipeString(m_pPasswordMismatchDlg->m_strNewPassword);
    WipeString(m_pPasswordMismatchDlg->m_strConfirmation);
  }
}
