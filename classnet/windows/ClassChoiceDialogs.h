// The two class lists of the login: "Select a Class" (IDD_SELECT_CLASS), where a
// new user picks the class to register for and a known user a further
// class, and "Choose a Class to Join" (IDD_JOIN_CLASS), where a user of several
// classes picks the one to work in now. Each line shows the instructor, the
// title and the meeting time, and carries its class's position in the class
// roster as item data: the choice is found by that position, never by
// reading the line's words again (a first name with a blank, or two classes
// of one instructor with one title, would find the wrong class or none).
#pragma once

#include "platform/afx/afxwin.h"

class CLoginView;
class ClassRecord;

// A class line: instructor last name, ", ", first name, TAB, title, the
// separator, meeting time, TAB. IDD_SELECT_CLASS separates title and time by two
// TABs when the title is shorter than 15 characters; IDD_JOIN_CLASS always by one.
CString FormatClassChoiceLine(const ClassRecord& record, BOOL bSelectDialog);

// The column heading over a class list: one static text with the headings
// apart by blanks. How wide a blank is depends on the font, so the blanks
// alone do not bring the headings over the list's columns; the static keeps
// its text and is painted with each heading where its column starts.
class CClassListHeading : public CWnd {
 public:
  // Each heading's left edge in the static's client coordinates.
  int m_anColumn[3] = {};
  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CClassChoiceDlg : public CDialog {
 public:
  CClassChoiceDlg(UINT nIDTemplate, int nListId, CLoginView* pView);

  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void OnSelchangeClassList();

  CButton m_wndOK;
  CListBox m_wndClasses;
  CClassListHeading m_wndHeading;
  CString m_strChosenLine;
  BOOL m_bChosen = FALSE;
  int m_nChosenPosition = -1;
  CString m_strInstructorKey;
  CString m_strTitle;
  CLoginView* m_pLoginView;

 protected:
  // Adds the line of the class at that roster position.
  void AddClassLine(int nRosterPosition, BOOL bSelectDialog);
  // Empties the list and sets its tab stops, and puts the headings over
  // the columns those stops make.
  void PrepareList(int nFirstStop, int nSecondStop);
  void LineUpHeadings(int nFirstStop, int nSecondStop);
  // Common start of both dialogs' initialisation.
  void BeginInit();
  void EndInit();
  int m_nListId;
  DECLARE_MESSAGE_MAP()
};

// IDD_SELECT_CLASS, "Select a Class".
class CSelectClassDlg : public CClassChoiceDlg {
 public:
  explicit CSelectClassDlg(CLoginView* pView);
  BOOL OnInitDialog() override;
  void FillAllClasses();
  void FillUnjoinedClasses();
};

// IDD_JOIN_CLASS, "Choose a Class to Join".
class CJoinClassDlg : public CClassChoiceDlg {
 public:
  explicit CJoinClassDlg(CLoginView* pView);
  BOOL OnInitDialog() override;
  void OnSelchangeJoinList();

 protected:
  DECLARE_MESSAGE_MAP()
};
