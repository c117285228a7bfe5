// The two text strips of the media center: CMedTopView, the banner over the
// whole window (a picture and a welcome text on its own; two pictures and
// the assignment's brainstorming text in the Choosing A Topic stage), and
// CTextView, the one-line hint over the content pane, which follows the
// kind shown. Both draw everything while erasing.
#pragma once

#include "media/MediaCommon.h"
#include "base/windows/BitForm.h"

class CMedDoc;

class CMedTopView : public CBitForm {
  DECLARE_DYNCREATE(CMedTopView)
 public:
  CMedTopView();
  ~CMedTopView() override;

  void SetupForAssignment() override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void DoDataExchange(CDataExchange*) override {}

  BOOL OnEraseBkgnd(CDC* pDC);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CMedDoc* GetMediaDoc() const;
  // In the stage: a text that needs more lines than the room above the two
  // labels makes the banner taller by what it lacks, the labels moving down
  // with its bottom, so every word shows as written and none over a label.
  void MakeRoomForStageText();

  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  CBrush m_brWindow;
  CPoint m_ptAlone;
  CPoint m_ptFirst;
  CPoint m_ptSecond;
  HGLOBAL m_hDibSecond = nullptr;
  CString m_strText;
  RECT m_rcText{};

 protected:
  DECLARE_MESSAGE_MAP()
};

class CTextView : public CView {
  DECLARE_DYNCREATE(CTextView)
 public:
  CTextView() = default;
  ~CTextView() override = default;

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnDraw(CDC*) override {}
  // The hint of the document's kind into m_strHint.
  void UpdateHint();

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnUpdateFilePrint(CCmdUI* pCmdUI);

  CString m_strHint;
  RECT m_rcText{};

 protected:
  DECLARE_MESSAGE_MAP()
};

// The hint string of a media kind (IDS_MEDIA_PICTURES_HINT for any other value).
UINT MediaKindHintId(int nKind);
