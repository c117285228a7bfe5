// CMedRPict: the pictures pane of the media center, the one it opens with.
// 104 thumbnails with captions in two columns, section by section (the
// eight assignments, three further sections and the general pictures),
// each section starting a new row; the spare buttons of the form are
// hidden. In the Choosing A Topic stage the pane opens scrolled to the
// assignment's section. A double-click shows the picture at full size in
// the pane's one picture window (CMCBigPict), which the pane closes when it
// goes.
#pragma once

#include "media/MediaItemButton.h"
#include "media/MediaRight.h"

class CMCBigPict;

struct MediaPictureRow {
  UINT nID;
  const char* pszStem;
  POINT pt;  // the cell, at scroll position 0
};
constexpr int kMediaPictures = 104;
constexpr int kMediaPictureSpares = 43;
extern const MediaPictureRow MEDIA_PICTURE_TABLE[kMediaPictures];
extern const UINT PICTURE_SPARE_IDS[kMediaPictureSpares];
extern const int MEDIA_PICTURE_SCROLL[8];

class CMedRPict : public CMediaRight {
  DECLARE_DYNCREATE(CMedRPict)
 public:
  CMedRPict();
  ~CMedRPict() override = default;

  LRESULT OnBuildPane(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenItem(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

  // The picture window, when it is still open.
  CMCBigPict* GetOpenPicture() const;

  CMCBigPict* m_pBigPict = nullptr;
  HWND m_hBigPict = nullptr;
  CMediaItemButton m_aItems[kMediaPictures];

 protected:
  DECLARE_MESSAGE_MAP()
};
