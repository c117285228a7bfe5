// The two screens that show a model paper beside the statements that
// describe a good paper of its kind: CExampleView, the Introduction's
// Example stage of each assignment, and CMCExamForm, the "Writing Example"
// window the media center's examples pane opens for one of four kinds.
//
// Both keep the same parts (ExampleStatements): up to six statement buttons
// with a checked face, a pane with the whole paper (later the passage of
// the chosen statement) and a pane below it with a note in blue on how that
// passage fulfils the statement. Choosing a statement loads its passage and
// note; choosing the checked one again does nothing. Nothing is saved.
#pragma once

#include "lessons/Guidbmp.h"
#include "lessons/PaneStyles.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"

constexpr int kMaxStatements = 6;
// The statement buttons, for statements 1 to 6.
extern const UINT EXAMPLE_STATEMENT_BUTTONS[kMaxStatements];

// A statement button's face: normal, tall, short, or not used; and one in
// no table, taller still, for a caption the tall face cannot hold
// (ExampleStatements::LayOutButtons).
enum ExampleFace : char {
  kFaceNone = '-',
  kFaceNormal = 'N',
  kFaceTall = 'T',
  kFaceShort = 'S',
  kFaceTaller = 'X'
};

// How one screen lays its statements out: the faces of the six buttons
// (kFaceNone past the last statement) and the gap between buttons.
struct ExampleLayout {
  ExampleFace aFaces[kMaxStatements];
  int nGap;
};
// By assignment (index 0: assignment 1).
extern const ExampleLayout EXAMPLE_ASSIGNMENT_LAYOUTS[8];

// The four kinds of model paper the media center offers.
struct ExampleTypeRow {
  int nType;               // 1 to 4
  UINT nCaption;           // the examples pane's caption string
  const char* pszFolder;   // the lesson folder of the kind: "FIRSTBIO\"
  const char* pszPrefix;   // its lesson page prefix: "1FB-"
  const char* pszCode;     // the model paper's code in the examples folder: "FB"
  UINT nFirstStatement;    // string id of statement 1
  ExampleLayout layout;
};
extern const ExampleTypeRow EXAMPLE_TYPES[4];

// The parts both screens share and what they do with them.
class ExampleStatements {
 public:
  virtual ~ExampleStatements() = default;

  // Loads the faces of the used buttons, moves them into their column
  // (x 271 from y 95, each below the one before by its height and the
  // gap), enables them and shows the last two when they are used.
  void LayOutButtons(CWnd* pForm, CPalette* pPalette, const ExampleLayout& layout);
  // Creates the four panes and loads the three pages into them.
  void CreateExamplePanes(CWnd* pForm, CTextPane& paneTop, CTextPane& paneBottom, const CString& strTop,
                          const CString& strBottom, const CString& strExample);
  // Statement k (1-based) chosen on the form.
  void OnStatement(CWnd* pForm, int nStatement);
  // The statement checked (1-based), 0 when none.
  int CheckedStatement() const;

  CTextPane m_paneNote;
  CTextPane m_paneExcerpt;
  CString m_strExampleFile;
  CString m_astrExcerptFiles[kMaxStatements];
  CString m_astrStatements[kMaxStatements];
  CString m_astrNoteFiles[kMaxStatements];
  COLORREF m_clrNote = RGB(0, 0, 255);
  CCheckBitmapButton m_abtnStatement[kMaxStatements];
  // How many statements the screen shows.
  int m_nStatements = 0;
};

class CExampleView : public CGuidbmp, public ExampleStatements {
  DECLARE_DYNCREATE(CExampleView)
 public:
  CExampleView();

  void DoDataExchange(CDataExchange* pDX) override {}
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  virtual void CreateExamplePanes(const CString& strTop, const CString& strBottom, const CString& strExample);

  void OnStatementButton(UINT nID);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMCExamForm : public CBitForm, public ExampleStatements {
  DECLARE_DYNCREATE(CMCExamForm)
 public:
  CMCExamForm();
  ~CMCExamForm() override;

  void DoDataExchange(CDataExchange* pDX) override {}
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  virtual void CreateExamplePanes(const CString& strTop, const CString& strBottom, const CString& strExample);

  void OnStatementButton(UINT nID);
  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  void OnContextHelp();

  COLORREF m_clrWindow = 0;
  COLORREF m_clrText = 0;
  CBrush m_brushBackground;
  CPoint m_ptBackground{0, 0};
  CPoint m_ptPicture{0, 0};
  HGLOBAL m_hPicture = nullptr;
  CString m_strTopTextFile;
  CString m_strBottomTextFile;
  CTextPane m_paneTop;
  CTextPane m_paneBottom;
  // The kind of model paper and the examples folder the media center set
  // (read at set-up).
  int m_nExampleType = 1;
  CString m_strExamplePath;

 protected:
  DECLARE_MESSAGE_MAP()
};
