// The main frame's class tools: Add New Classes, Modify Class Info and
// Change Users Info. Each runs inside its message handler as a small state
// machine over the class network's dialogs: a dialog, when it closes,
// writes the state it wants next into the frame, and the loop shows that
// state's dialog until the tool's end state comes.
//
// Locks are taken in the order allusers.lok, allclass.loc, loktable.dat
// and released in reverse. Add New Classes holds all three and Modify
// Class Info the first two for the whole run; Change Users Info takes the
// first two only while it saves one change. Every run reads the roster
// files afresh and drops its tables at the end, and the handlers check the
// user's rights themselves, as a message may come from any window.
#include "classnet/ClassRoster.h"
#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/StoreRename.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassInfoDialogs.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/ClassSetupDialogs.h"
#include "classnet/windows/LoginDialogs.h"
#include "resources/resource.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"

namespace {

void HookCommitDocuments() { SendCommandToAllDocuments(ID_COMMIT_EDITS); }

const bool g_bClassNetHooks = [] {
  // Before the class network ends the program on an unreadable roster, the
  // open documents are committed.
  SetNetFatalEndHook(HookCommitDocuments);
  return true;
}();

// Every tool starts from the files: a table some other code kept is
// dropped first.
void ReleaseTables() {
  ReleaseUserRoster();
  ReleaseClassRoster();
  ReleaseRegistrationTable();
}

}  // namespace


LRESULT CMainFrame::OnAddNewClasses(WPARAM, LPARAM) {
  if (!CanUseAdministratorTools()) return 0;
  CUserRosterLock userLock;
  if (!userLock.IsLocked()) return 0;
  CClassRosterLock classLock;
  if (!classLock.IsLocked()) return 0;
  CRegistrationLock registrationLock;
  if (!registrationLock.IsLocked()) return 0;

  ReleaseTables();
  m_pUserRoster = GetUserRoster();
  m_pClassRoster = GetClassRoster();
  m_pRegistrationTable = GetRegistrationTable();
  {
    CNewClassSetupDlg intro(this);
    CSetUpClassesDlg entry(this);
    m_nDialogState = CLASS_SETUP_INTRO;
    while (m_nDialogState != CLASS_SETUP_END) {
      // A dialog that cannot be made, or a state no dialog has, ends the tool.
      m_nNextDialogState = CLASS_SETUP_END;
      if (m_nDialogState == CLASS_SETUP_INTRO) intro.DoModal();
      else if (m_nDialogState == CLASS_SETUP_ENTRY) entry.DoModal();
      m_nDialogState = m_nNextDialogState;
    }
    EndClassTool();
  }
  return 0;
}

LRESULT CMainFrame::OnModifyClassInfo(WPARAM, LPARAM) {
  if (!CanUseAdministratorTools()) return 0;
  CUserRosterLock userLock;
  if (!userLock.IsLocked()) return 0;
  CClassRosterLock classLock;
  if (!classLock.IsLocked()) return 0;

  ReleaseTables();
  m_pUserRoster = GetUserRoster();
  m_pClassRoster = GetClassRoster();
  {
    CChangeClassInfoDlg intro(this);
    CModifyClassDlg entry(this);
    m_nDialogState = CLASS_INFO_INTRO;
    while (m_nDialogState != CLASS_INFO_END) {
      m_nNextDialogState = CLASS_INFO_END;
      if (m_nDialogState == CLASS_INFO_INTRO) intro.DoModal();
      else if (m_nDialogState == CLASS_INFO_ENTRY) entry.DoModal();
      m_nDialogState = m_nNextDialogState;
    }
    EndClassTool();
  }
  return 0;
}

LRESULT CMainFrame::OnChangeUsersInfo(WPARAM, LPARAM) {
  if (!CanUseInstructorTools()) return 0;
  ReleaseTables();
  m_pUserRoster = GetUserRoster();
  m_pClassRoster = GetClassRoster();
  // Read for the rights: which students are in an instructor's classes.
  m_pRegistrationTable = GetRegistrationTable();
  {
    CSelectUserDlg select(this);
    CModifyUserDlg modify(this);
    m_nDialogState = USER_INFO_LIST;
    while (m_nDialogState != USER_INFO_END) {
      m_nNextDialogState = USER_INFO_END;
      if (m_nDialogState == USER_INFO_LIST || m_nDialogState == USER_INFO_LIST_AGAIN) {
        select.m_bChosen = FALSE;
        if (select.DoModal() != -1) m_nNextDialogState = select.m_bChosen ? USER_INFO_FORM : USER_INFO_END;
      } else if (m_nDialogState == USER_INFO_FORM) {
        m_bUserChanged = FALSE;
        if (modify.DoModal() != -1) {
          m_nNextDialogState = USER_INFO_LIST_AGAIN;
          if (m_bUserChanged) SaveChangedUser();
        }
        WipeString(m_strSelPassword);
        WipeString(m_strNewPassword);
      }
      m_nDialogState = m_nNextDialogState;
    }
    WipeString(m_strSelPassword);
    WipeString(m_strNewPassword);
    m_bUserChanged = FALSE;
    EndClassTool();
  }
  return 0;
}

// What every class tool leaves behind: no dialog state and no tables.
void CMainFrame::EndClassTool() {
  m_nDialogState = 0;
  m_nNextDialogState = 0;
  ReleaseTables();
  m_pUserRoster = nullptr;
  m_pClassRoster = nullptr;
  m_pRegistrationTable = nullptr;
}

void CMainFrame::SaveChangedUser() {
  CUserRosterLock userLock;
  if (!userLock.IsLocked()) return;
  CClassRosterLock classLock;
  if (!classLock.IsLocked()) return;
  // The change is made on the files as they are now.
  m_pUserRoster->Load();
  m_pClassRoster->Load();
  m_pRegistrationTable->Load();

  const BOOL bNameChanged = m_strNewLastName.CompareNoCase(m_strSelLastName) != 0 ||
                            m_strNewFirstName.CompareNoCase(m_strSelFirstName) != 0;
  if (bNameChanged && m_pUserRoster->Contains(m_strNewLastName, m_strNewFirstName)) {
    CNameRegisteredDlg taken(this);
    taken.DoModal();
    return;
  }
  UserRecord* pUser = m_pUserRoster->FindByName(m_strSelLastName, m_strSelFirstName);
  if (pUser == nullptr) {
    ClassNetMessage("This user is no longer in the class records; nothing was changed.");
    return;
  }
  ActingUser who;
  who.firstName = m_strUserFirstName;
  who.lastName = m_strUserLastName;
  who.bInstructor = m_bInstructor;
  who.bAdministrator = m_bAdministrator;
  if (!MayChangeUser(who, *pUser, *m_pClassRoster, *m_pRegistrationTable)) {
    ClassNetMessage("You may not change this user's information; nothing was changed.");
    return;
  }
  const BOOL bSelf = m_strSelLastName == m_strUserLastName && m_strSelFirstName == m_strUserFirstName;
  // The roster, an instructor's classes and the user's messages (so that
  // the user's own mail stays the user's) change together, or none of them.
  if (!ChangeUserEverywhere(m_pUserRoster, m_pClassRoster, *m_pRegistrationTable, pUser,
                            static_cast<LPCSTR>(m_strNewLastName), static_cast<LPCSTR>(m_strNewFirstName),
                            static_cast<LPCSTR>(m_strNewPassword)))
    return;
  // A user who renamed himself keeps his rights under the new name.
  if (bSelf) {
    m_strUserLastName = m_strNewLastName;
    m_strUserFirstName = m_strNewFirstName;
  }
}
