// The dialogs of the main frame's "Add New Classes" tool: the introduction
// "New Class Setup" (IDD_NEW_CLASS_SETUP), the entry dialog "Set Up New Classes" (IDD_SET_UP_CLASSES) and
// its three small dialogs "Incomplete!" (IDD_INCOMPLETE), "Exiting Class Setup" (IDD_EXIT_CLASS_SETUP)
// and "Warning!" (IDD_UNSAVED_CLASSES). Classes typed into the entry dialog live in its
// list until All Done: then their folders are made, each instructor becomes
// a user of type "I" who belongs to the class, and the classes are appended
// to the class roster. Cancel never writes anything.
//
// The dialogs answer by writing the main frame's next dialog state (12
// entry, 13 end) and work on the tables the main frame holds while the
// tool runs (m_pUserRoster, m_pClassRoster, m_pRegistrationTable).
#pragma once

#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/windows/AnswerDialogs.h"
#include "classnet/windows/UserNameEdit.h"
#include "platform/afx/afxwin.h"

class CShellFrame;

constexpr WORD CLASS_SETUP_INTRO = 0;
constexpr WORD CLASS_SETUP_ENTRY = 12;
constexpr WORD CLASS_SETUP_END = 13;

typedef std::vector<ClassRecord> ClassRecordList;

// The code of a new class: the first character of the first name, the
// first 5 characters of the last name and the number in lower-case
// hexadecimal, at least two digits. A number of three or more digits takes
// characters off the last-name part, so the code keeps to 8 characters.
std::string MakeClassCode(const CString& firstName, const CString& lastName, int nNumber);

// IDD_NEW_CLASS_SETUP, "New Class Setup".
class CNewClassSetupDlg : public CDialog {
 public:
  explicit CNewClassSetupDlg(CShellFrame* pMainFrame);
  void OnOK() override;
  void OnCancel() override;

  CShellFrame* m_pMainFrame;
};

// IDD_INCOMPLETE, "Incomplete!".
class CIncompleteDlg : public CDialog {
 public:
  CIncompleteDlg();
};

// IDD_EXIT_CLASS_SETUP, "Exiting Class Setup": All Done sets the answer.
class CExitClassSetupDlg : public CExitAnswerDlg {
 public:
  explicit CExitClassSetupDlg(CWnd* pParent);
};

// IDD_UNSAVED_CLASSES, "Warning!": Continue sets the answer, Quit clears it.
class CUnsavedClassesDlg : public CUnsavedAnswerDlg {
 public:
  explicit CUnsavedClassesDlg(CWnd* pParent);
};

// IDD_SET_UP_CLASSES, "Set Up New Classes".
class CSetUpClassesDlg : public CDialog {
 public:
  explicit CSetUpClassesDlg(CShellFrame* pMainFrame);
  ~CSetUpClassesDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override { OnAddClass(); }
  void OnCancel() override;
  void OnAddClass();
  void OnAllDone();
  // Adds each new class through SetUpInstructor and names the classes that
  // were not added.
  void CommitNewClasses();
  // The instructor of a new class: a user of that name becomes one of type
  // "I" and the class takes his password (written into `record`), or a new
  // user of type "I" is made with the class's password; his folders and
  // registration are made. It runs the whole-or-nothing class addition, so
  // the class's folders and its roster line come with it: TRUE when all of
  // them were written, FALSE (the failing step having said why) when none.
  BOOL SetUpInstructor(ClassRecord& record);

  CEdit m_wndPassword;
  CEdit m_wndMeetingTime;
  CUserNameEdit m_wndLastName;
  CUserNameEdit m_wndFirstName;
  CEdit m_wndTitle;
  CListBox m_wndClasses;
  CString m_strChosenLine;
  CString m_strFirstName, m_strLastName, m_strMeetingTime, m_strTitle, m_strPassword;
  int m_nNextClassNumber = 0;
  CShellFrame* m_pMainFrame;
  ClassRecordList m_newClasses;

 protected:
  // The five boxes' texts, read in the order title, first name, last name,
  // meeting time, password; stops at the first empty one (bStopAtEmpty) or
  // the first that holds text; answers that box's id, or 0.
  int ReadBoxes(BOOL bStopAtEmpty);
  void EndTool(int nResult);
  DECLARE_MESSAGE_MAP()
};

// A title or meeting time that a roster line can hold: no TAB or other
// control character (they would break the line into other fields).
BOOL IsAcceptableClassText(const CString& text);
