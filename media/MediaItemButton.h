// CMediaItemButton: one item of a media center pane: an owner-drawn button
// showing a small picture (a thumbnail file or a bitmap resource) with the
// item's caption under it, 88 by 78 pixels whatever the picture's size. The
// button learns its kind and caption from its control id and the class of
// its pane; a double-click sends WM_OPEN_MEDIA_ITEM to the pane.
//
// The caption tables of the interview, example and sound items live here
// with the button; the panes pass only control ids.
#pragma once

#include "media/MediaCommon.h"
#include "base/windows/DibButton.h"

struct MediaInterviewRow {
  UINT nID;
  const char* pszThumb;
  UINT nCaption;
  POINT pt;
};
struct MediaExampleRow {
  UINT nID;
  UINT nCaption;
  int nType;
  POINT pt;
};
struct MediaSoundRow {
  UINT nID;
  UINT nCaption;
  const char* pszWave;
  POINT pt;
};
struct PictureCaptionOffset {
  int nBelow;  // the first bound the control id is below; INT_MAX for the last row
  int nAdd;
};

constexpr int kMediaInterviews = 9;
constexpr int kMediaExamples = 4;
constexpr int kMediaSounds = 18;
constexpr int kPictureCaptionOffsets = 12;
extern const MediaInterviewRow MEDIA_INTERVIEW_TABLE[kMediaInterviews];
extern const MediaExampleRow MEDIA_EXAMPLE_TABLE[kMediaExamples];
extern const MediaSoundRow MEDIA_SOUND_TABLE[kMediaSounds];
extern const PictureCaptionOffset PICTURE_CAPTION_OFFSETS[kPictureCaptionOffsets];

// The caption string of a picture item's control id.
UINT PictureCaptionId(int nID);

class CMediaItemButton : public CDibButton {
 public:
  CMediaItemButton() = default;
  ~CMediaItemButton() override = default;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  // Takes the control over, loads the faces from .BMP files (empty names
  // are skipped) and takes its caption; FALSE when no up face loaded.
  BOOL LoadBitmapFiles(UINT nIDControl, CWnd* pParent, CPalette* pPalette, CString strUp, CString strDown,
                       CString strAlternate) override;
  BOOL CreateFromFiles(UINT nIDControl, CWnd* pParent, CPalette* pPalette, CString strUp, CString strDown,
                       CString strAlternate) {
    return LoadBitmapFiles(nIDControl, pParent, pPalette, strUp, strDown, strAlternate);
  }
  void SizeToContent() override;
  void SizeToItem() { SizeToContent(); }
  // The same with bitmap resources (a face only for a non-zero id).
  virtual BOOL CreateFromResources(UINT nIDControl, CWnd* pParent, CPalette* pPalette, UINT nIDUp, UINT nIDDown,
                                   UINT nIDAlternate);
  // Kind, caption and sound file from the control id and the pane's class.
  virtual void SetItemFromId(UINT nIDControl, CWnd* pParent);
  // Notes the size and last-write time of the files matching pattern in the
  // folder (one directory read; while no face of the folder is kept, their
  // names alone, each face stamped by its file as it is read). A face
  // loaded later from one of those files is read once and then copied from
  // memory while the file keeps its size and time; any other face is read
  // from its file as before.
  static void NoteFolderFiles(const CString& strFolder, LPCTSTR lpszPattern);
  // Ends that: later faces are read from their files until the next note.
  static void ForgetFolderFiles();

  void OnLButtonDblClk(UINT nFlags, CPoint point);
  // Loads one face through the copies kept by file (see NoteFolderFiles).
  BOOL LoadFaceByFile(HGLOBAL* phSlot, const CString& strPath, CPalette* pPalette);
  // Loads one face from a thumbnail file in one read (else as LoadDibFile);
  // nKnownSize: the file's size as its folder was just listed, or 0.
  BOOL LoadThumbnail(HGLOBAL* phSlot, const CString& strPath, CPalette* pPalette, DWORD nKnownSize);
  // Reads a face put off by LoadFaceByFile now (see m_bMayDeferFace);
  // `bQuiet`: a file that will not read is reported later, by a message
  // the button posts itself, not from inside a paint.
  void LoadDeferredFace(bool bQuiet);

  CString m_strCaption;
  CString m_strSoundFile;
  CString m_strThumbPath;
  BOOL m_bPicture = FALSE;
  BOOL m_bSound = FALSE;
  BOOL m_bInterview = FALSE;
  BOOL m_bExample = FALSE;
  // Set by a pane before it loads the button's faces: an up face whose file
  // the folder's listing holds and that no copy in memory gives is not read
  // yet but when the button is first painted (a pane shows a tenth of its
  // items at once). The listing's stamp of the file is kept with it.
  BOOL m_bMayDeferFace = FALSE;
  BOOL m_bFaceDeferred = FALSE;
  BOOL m_bFaceLoadPosted = FALSE;
  DWORD m_nDeferredSize = 0;
  FILETIME m_ftDeferredWrite{};
  // False when the listing took the file's name alone: the stamp is the
  // file's as the face is read.
  bool m_bDeferredStampKnown = true;

 protected:
  void OnPaint();
  LRESULT OnLoadFaceNow(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
