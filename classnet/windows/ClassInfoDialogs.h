// The dialogs of the main frame's "Modify Class Info" and "Change Users
// Info" tools. Modify Class Info: the introduction "Change Class
// Information" (IDD_CHANGE_CLASS_INFO) and "Modify Class Information" (IDD_MODIFY_CLASS), which changes
// titles and meeting times in the class roster the main frame holds and
// saves it at All Done, confirmed in "Exiting Change Class Information"
// (IDD_EXIT_CHANGE_CLASS) or dropped after "Warning!" (IDD_UNSAVED_CLASS_CHANGES). Change Users Info: "Select A
// Name" (IDD_SELECT_USER) and "Modify Users Information" (IDD_MODIFY_USER); the main frame saves
// each change (MainFrameClassAdmin.cpp).
//
// The dialogs answer by writing the main frame's next dialog state (21 and
// 25 for the class tool) and, for the user tool, the picked and the typed
// names and password.
#pragma once

#include <vector>

#include "classnet/windows/AnswerDialogs.h"
#include "classnet/windows/UserNameEdit.h"
#include "platform/afx/afxwin.h"
#include "base/windows/PasswordEdit.h"

class CShellFrame;
class ClassRecord;

constexpr WORD CLASS_INFO_INTRO = 0;
constexpr WORD CLASS_INFO_ENTRY = 21;
constexpr WORD CLASS_INFO_END = 25;
constexpr WORD USER_INFO_LIST = 0;
constexpr WORD USER_INFO_LIST_AGAIN = 30;
constexpr WORD USER_INFO_FORM = 31;
constexpr WORD USER_INFO_END = 32;

// IDD_CHANGE_CLASS_INFO, "Change Class Information".
class CChangeClassInfoDlg : public CDialog {
 public:
  explicit CChangeClassInfoDlg(CShellFrame* pMainFrame);
  void OnOK() override;
  void OnCancel() override;
  CShellFrame* m_pMainFrame;
};

// IDD_EXIT_CHANGE_CLASS, "Exiting Change Class Information": All Done sets the answer.
class CExitChangeClassDlg : public CExitAnswerDlg {
 public:
  explicit CExitChangeClassDlg(CWnd* pParent);
};

// IDD_UNSAVED_CLASS_CHANGES, "Warning!": Continue sets the answer, Quit clears it.
class CUnsavedClassChangesDlg : public CUnsavedAnswerDlg {
 public:
  explicit CUnsavedClassChangesDlg(CWnd* pParent);
};

// A line of dialog IDD_MODIFY_CLASS's list and where it stands there.
struct ClassListLine {
  short nPosition = 0;
  char text[256] = {};
};
typedef std::vector<ClassListLine> ClassListLineDeque;
void ClearListLineDeque(ClassListLineDeque& lines);

// IDD_MODIFY_CLASS, "Modify Class Information".
class CModifyClassDlg : public CDialog {
 public:
  explicit CModifyClassDlg(CShellFrame* pMainFrame);
  ~CModifyClassDlg() override;

  // The class's line: instructor last name, ", ", first name, TAB, title,
  // TAB, meeting time, TAB.
  static CString FormatClassLine(const ClassRecord& record);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override { OnChangeClass(); }
  void OnCancel() override;
  void OnSelchangeClassList();
  void OnChangeClass();
  void OnAllDone();

  CEdit m_wndMeetingTime;
  CUserNameEdit m_wndLastName;
  CUserNameEdit m_wndFirstName;
  CEdit m_wndTitle;
  CListBox m_wndClasses;
  CString m_strTitle, m_strFirstName, m_strLastName, m_strMeetingTime;
  short m_nSelectedClass = -1;
  CShellFrame* m_pMainFrame;
  ClassListLineDeque m_lines;

 protected:
  // The shared steps of All Done and Cancel.
  void Finish(BOOL bAllDone);
  void EndTool(int nResult);
  // The list position of the line made from that roster position.
  int ListIndexOf(int nRosterPosition) const;
  DECLARE_MESSAGE_MAP()
};

// IDD_SELECT_USER, "Select A Name".
class CSelectUserDlg : public CDialog {
 public:
  explicit CSelectUserDlg(CShellFrame* pMainFrame);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void OnSelchangeUsers();

  CListBox m_wndUsers;
  CString m_strChosen;
  BOOL m_bChosen = FALSE;
  CShellFrame* m_pMainFrame;

 protected:
  DECLARE_MESSAGE_MAP()
};

// IDD_MODIFY_USER, "Modify Users Information".
class CModifyUserDlg : public CDialog {
 public:
  explicit CModifyUserDlg(CShellFrame* pMainFrame);
  ~CModifyUserDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  CPasswordEdit m_wndPassword;
  CUserNameEdit m_wndLastName;
  CUserNameEdit m_wndFirstName;
  CString m_strFirstName, m_strLastName, m_strPassword;
  CShellFrame* m_pMainFrame;
};
