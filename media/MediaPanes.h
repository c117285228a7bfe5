// Three content panes of the media center: the interview movies (played in
// a movie window through MCI command strings), the writing examples (each
// opens the "Writing Example" form in a window of its own) and the sound
// effects (played one at a time with sndPlaySound). Each fills itself with
// item buttons when WM_BUILD_MEDIA_PANE arrives and opens an item on
// WM_OPEN_MEDIA_ITEM.
#pragma once

#include "media/MediaItemButton.h"
#include "media/MediaRight.h"
#include "platform/win32/media/media.h"

class CMedRInterview : public CMediaRight {
  DECLARE_DYNCREATE(CMedRInterview)
 public:
  CMedRInterview();
  ~CMedRInterview() override;

  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  LRESULT OnBuildPane(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenItem(WPARAM wParam, LPARAM lParam);

  // Sends one of the pane's command strings (its alias put in for %s).
  MCIERROR SendMovieCommand(const char* pszFormat, LPSTR pszReturn = nullptr, UINT nReturn = 0);
  BOOL OpenMovie();
  void KeepMovieAtRightEdge();

  HWND m_hMovieWnd = nullptr;
  CString m_strMoviePath;
  CString m_strCaption;
  // The MCI alias: "Interview" and a number no other pane of the process
  // uses, so two media centers never stop or close each other's movie.
  CString m_strAlias;
  CMediaItemButton m_aItems[kMediaInterviews];

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMedRExam : public CMediaRight {
  DECLARE_DYNCREATE(CMedRExam)
 public:
  CMedRExam();
  ~CMedRExam() override = default;

  LRESULT OnBuildPane(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenItem(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

  CString m_strCaption;
  CFrameWnd* m_pExampleFrame = nullptr;
  HWND m_hExampleFrame = nullptr;
  CDocument* m_pExampleDoc = nullptr;
  CMediaItemButton m_aItems[kMediaExamples];

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMedRAud : public CMediaRight {
  DECLARE_DYNCREATE(CMedRAud)
 public:
  CMedRAud();
  ~CMedRAud() override = default;

  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  LRESULT OnBuildPane(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenItem(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

  CMediaItemButton m_aItems[kMediaSounds];

 protected:
  DECLARE_MESSAGE_MAP()
};
