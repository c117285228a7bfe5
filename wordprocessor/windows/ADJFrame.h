// CADJFrame: the frame of the journal, read-document and announcement
// windows: no sizing border and no minimize or maximize box, titled by the
// document's mode, with that mode's idle hint.
#pragma once

#include "wordprocessor/windows/VeskTextFrm.h"

class CADJPageDoc;

class CADJFrame : public CVeskTextFrm {
  DECLARE_DYNCREATE(CADJFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ApplyDocumentMode(int* pbLocked) override;

 protected:
  UINT IdleHintId() const override;
  // The frame's document (the active one, or the first view's while the
  // frame is still being set up).
  CADJPageDoc* GetModeDocument() const;
  DECLARE_MESSAGE_MAP()
};
