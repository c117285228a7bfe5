// What the three full-width bitmap screens (opening screen, desk, picker)
// share: their hot-spot tables and the way a click finds a spot, the move
// to another bitmap screen, their sounds and their tooltips.
//
// Hot spots are fixed client rectangles tested in the table's order on
// button release; the first that contains the point wins (left and top
// edges inside, right and bottom edges outside).
#pragma once

#include <cstddef>

#include "platform/afx/afxwin.h"
#include "base/windows/BitForm.h"
#include "base/windows/DibButton.h"

struct ScreenHotSpot {
  RECT rc;
  UINT nTipId;  // tooltip text's string id; 0: no tooltip
  int nAction;  // what the screen does (its own numbering)
};

// The first spot containing the point, or null.
const ScreenHotSpot* FindHotSpot(const ScreenHotSpot* pSpots, size_t nSpots, POINT pt);

// Adds one tool per spot with a tooltip (tool ids from nFirstToolId in table
// order), activates the tooltip and sets its automatic delay to 250 ms.
void AddHotSpotTools(CToolTipCtrl& tip, CWnd* pView, const ScreenHotSpot* pSpots, size_t nSpots, UINT nFirstToolId);

// Relays a mouse message that reaches the view to its tooltip, as if the
// view itself had received it.
void RelayToTooltip(CToolTipCtrl& tip, CWnd* pView, const MSG* pMsg);

// Opens another bitmap screen showing pViewClass (the new screen exists
// before this one's frame closes).
void OpenBitmapScreen(CView* pFrom, CRuntimeClass* pViewClass);

// Stops any sound, then plays the media center's AUDIO\<name> without
// waiting.
void PlayScreenSound(LPCTSTR lpszName);

// Fills the CString* in lParam (when not null) with a string resource.
LRESULT FillStatusHint(LPARAM lParam, UINT nHintId);

// The opening screen and the desk: two pictures side by side (the right one
// at x = 165) whose hot spots have tooltips, picture buttons placed by the
// screen, a click acting on the spot where a press on the screen ends
// (a command for the main window, or the screen's own action for a
// negative one), help, the handbook and the guided tour, and the Next, Go
// to Assignments (the picker) and Help buttons.
class CHotSpotScreen : public CBitForm {
  DECLARE_DYNAMIC(CHotSpotScreen)
 public:
  ~CHotSpotScreen() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnHelpButton();
  void OnGuidedTour();
  void OnDestroy();
  void OnHandbook();
  void OnContextHelp();
  void OnGoToAssignments();

  CDibButton m_btnNext;
  CDibButton m_btnAssignments;
  CDibButton m_btnHelp;
  HGLOBAL m_hRightDib = nullptr;
  CToolTipCtrl m_tooltip;

 protected:
  struct ButtonPlace {
    UINT nID;
    int x, y;
  };
  CHotSpotScreen(UINT nIDTemplate, const ScreenHotSpot* pSpots, size_t nSpots, UINT nFirstToolId);
  // Loads the two pictures (a missing one closes the screen once it has
  // shown); the buttons' bitmaps are loaded after them, on their palette.
  void LoadPictures(UINT nLeftPicture, UINT nRightPicture);
  // Places and enables the buttons, runs the form's initial update and
  // makes the tooltip.
  void ShowScreen(const ButtonPlace* pPlaces, size_t nPlaces);
  // A spot whose action is negative: the screen's own action.
  virtual void OnSpotAction(int nAction) = 0;
  DECLARE_MESSAGE_MAP()

 private:
  const ScreenHotSpot* m_pSpots;
  size_t m_nSpots;
  UINT m_nFirstToolId;
};
