// CAudview: the Drafting guide (stage 9), a guide screen that speaks: its
// sound plays once, after a pause that depends on the processor, and stops
// when the student clicks the screen or leaves it. CTryAud is the closing
// screen of Try It Out with a spoken wrap-up; its pages, hint and help
// topic come from the Try It Out document. CAudview is also the base of the
// Try It Out question screen, which plays its answer sounds through it.
//
// The pause dispatches nothing: it only looks for a WM_QUIT waiting (which
// ends it and leaves a quit request), sleeping in short slices on the
// kernel's tick count.
#pragma once

#include "lessons/Guidbmp.h"
#include "base/windows/ShellWindowMessages.h"

constexpr UINT WM_PLAY_GUIDE_SOUND = 0x04C9;
constexpr UINT WM_PLAY_STEP_SOUND = 0x0464;

class CTryDoc;

// The pause before a guide's sound, by processor type (386, 486, 586).
DWORD AudioPauseMs(WORD wProcessorType);

class CAudview : public CGuidbmp {
  DECLARE_DYNCREATE(CAudview)
 public:
  CAudview();
  ~CAudview() override;

  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void SetupForAssignment() override;
  void CreateTextPanes(const CString& strTop, const CString& strBottom) override;
  virtual void StopSound();

  void PlaySound();
  void WaitBeforeSound();

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  LRESULT OnPlayGuideSound(WPARAM wParam, LPARAM lParam);

  CString m_strSoundFile;
  BOOL m_bSoundStopped = TRUE;
  BOOL m_bPlayOnActivate = TRUE;

 protected:
  explicit CAudview(UINT nIDTemplate);
  DECLARE_MESSAGE_MAP()
};

class CTryAud : public CAudview {
  DECLARE_DYNCREATE(CTryAud)
 public:
  CTryAud();
  ~CTryAud() override;
  CTryDoc* GetDocument() const;

  void OnInitialUpdate() override;
  void SetupForAssignment() override;
  void CreateTextPanes(const CString& strTop, const CString& strBottom) override;

  void OnContextHelp();
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  LRESULT OnNextStep(WPARAM wParam, LPARAM lParam);
  LRESULT OnPreviousStep(WPARAM wParam, LPARAM lParam);
  LRESULT OnPlayStepSound(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};
