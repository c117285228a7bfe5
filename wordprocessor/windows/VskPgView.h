// CVskPgView: the view of the writing windows (the word processor, the
// Drafting stage's draft, the journal and the announcements): letter-size
// page geometry, reading the document's file when it first shows, stage
// reporting to the navigator, and locked documents. CPageLessonView is the
// same view under a runtime class of its own for the stage documents.
#pragma once

#include "wordprocessor/windows/TextEditView.h"

class CVskPgView : public CTextEditView {
  DECLARE_DYNCREATE(CVskPgView)
 public:
  CVskPgView();
  ~CVskPgView() override;

  int m_nStageGroup;
  int m_nStage;

  // Moves the parent frame to the application's standard child-frame
  // rectangle, without activating, redrawing or changing the Z order.
  virtual void PositionFrame();

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  void OnWritingAssignments();
  void OnUpdateLockedEdit(CCmdUI* pCmdUI);
  void OnUpdateEditReplace(CCmdUI* pCmdUI);

 protected:
  // Reads the document's file; tells the user and drops the path when the
  // file could not be read as what its name says.
  void ReadDocumentFile();

  DECLARE_MESSAGE_MAP()
};

class CPageLessonView : public CVskPgView {
  DECLARE_DYNCREATE(CPageLessonView)
 protected:
  DECLARE_MESSAGE_MAP()
};

// The title of the Drafting stage's window.
extern const char kDraftingTitle[];
// Told when a file named as a document turned out to be plain text, which
// the window shows (%s: the path).
extern const char kNotReadableFormat[];
// Told when a file could not be read at all, a damaged document among them:
// the window shows none of it (%s: the path).
extern const char kNotReadableEmptyFormat[];
