// CPubbmp: the Publishing stage, the last working step of an assignment:
// three lesson pages, four pictures and two buttons that turn the student's
// work in to the class. "Turn in All Documents" copies the student's six
// stage files of the assignment into the student's folder under the class's
// DOCS folder; "Turn in One Document" copies one file the student picks.
//
// A turned-in file is first copied under a temporary name in the turn-in
// folder and then renamed, so whoever reads the folder never opens a half
// copy. Copies that could not be made (or a turn-in folder that is missing)
// are told in one message naming the files; success says nothing.
//
// CCaptionBitmapButton is the picture button with a bold caption the two
// buttons use; CollapseFocusEditSelection is a small focus helper of the
// same family.
#pragma once

#include <vector>

#include "lessons/Guidbmp.h"
#include "lessons/PaneStyles.h"
#include "resources/resource.h"
#include "base/windows/DibButton.h"

// The stage files turned in, in order, each after the assignment number.
extern const char* const TURN_IN_FILE_NAMES[6];

class CCaptionBitmapButton : public CDibButton {
 public:
  CCaptionBitmapButton();
  ~CCaptionBitmapButton() override;
  void SetCaption(const CString& strCaption) { m_strCaption = strCaption; }
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  CString m_strCaption;

 protected:
  DECLARE_MESSAGE_MAP()
};

// When the focus is in an edit control, its selection collapses to the
// start and the caret is scrolled into view.
void CollapseFocusEditSelection();

// One file to turn in: where it is and the name it keeps.
struct TurnInFile {
  CString strSource;
  CString strName;
};
// Copies the files into the folder (which ends in a backslash), each through
// a temporary name there; the names of the files that could not be copied.
// A missing folder copies nothing and answers every name.
std::vector<CString> TurnInFiles(const CString& strFolder, const std::vector<TurnInFile>& files);

class CPubbmp : public CGuidbmp {
  DECLARE_DYNCREATE(CPubbmp)
 public:
  CPubbmp();
  ~CPubbmp() override;

  void DoDataExchange(CDataExchange* pDX) override {}
  void OnInitialUpdate() override;
  void SetupForAssignment() override;
  virtual void CreatePublishingPanes(const CString& strTop, const CString& strBottom, const CString& strThird);

  void OnTurnInAll();
  void OnTurnInOne();
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  void OnContextHelp();

  // The turn-in folder of the logged-in student, ending in a backslash
  // (empty when the class is not known).
  static CString TurnInFolder();

  CCaptionBitmapButton m_btnTurnInAll;
  CCaptionBitmapButton m_btnTurnInOne;
  CPoint m_ptBannerAt{12, 95};
  CPoint m_ptTurnInPicture{219, 95};
  HGLOBAL m_hTurnInPicture = nullptr;
  CString m_strInstructionsFile;
  CTextPane m_paneInstructions;

 protected:
  // Tells the student which files could not be turned in (nothing when all were).
  void ReportTurnIn(const CString& strFolder, const std::vector<CString>& failed);
  DECLARE_MESSAGE_MAP()
};
