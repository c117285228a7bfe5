// What the media center's windows share: the media kinds, the private
// messages between its frame, panes and item buttons, the request block of
// an opened item, the ids of its pictures and hint, and the one door through
// which every part of the media center reports its stage to the navigator.
#pragma once

#include "platform/afx/afxwin.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"

// The kind shown in the content pane (the index of the pane class).
enum MediaKind { MEDIA_PICTURES = 0, MEDIA_INTERVIEWS = 1, MEDIA_EXAMPLES = 2, MEDIA_SOUNDS = 3 };
constexpr int kMediaKinds = 4;

// A media pane to itself, posted at the end of its initial update: build the
// items now that the frame has shown.
constexpr UINT WM_BUILD_MEDIA_PANE = 0x040F;
// An item button to its pane (sent): open the item in lParam.
constexpr UINT WM_OPEN_MEDIA_ITEM = 0x0412;

// The lParam block of WM_OPEN_MEDIA_ITEM for picture, interview and example
// items. The sender owns it and both strings; it lives for one SendMessage.
struct MediaItemRequest {
  CString* pPath;     // the full picture (.BMP), the movie (.MOV) or the examples folder
  CString* pCaption;  // the item's caption
};

// The status hint every view of the media center shows (whatever the
// kind); the navigator keeps the id in g_idsStatusHints.
// Pictures of the banner and the left pane (the navigator keeps the same
// ids in g_idsStageBitmaps for every assignment).
// The face of every sound item.
// The banner's texts: alone, and in the stage of assignment n (base + n - 1).

// The media center's idle status text id, as the navigator keeps it.
UINT MediaStatusHintId();
// The media folder of the course CD ("...\MEDIAC\"), ending in a backslash.
CString MediaFolder();
// Names the media folder to the user, once in the program's run, when it is
// missing or lacks one of the folders the media center reads (pictures,
// sounds, movies, writing examples). Answers whether it is whole.
bool CheckMediaFolder();
// The 11.9-point font of the banner and the hint line, made from the main
// frame's text font.
void MakeMediaTextFont(CFont& font, CDC* pDC);

// Reports a stage window of the media center to the navigator, when the
// navigator is open (the navigator link's StageActivated with the frame and the pair).
void ReportMediaStage(CFrameWnd* pFrame, int nStageGroup, int nStage);

// Test seam: sees every report that reached the navigator.
typedef void (*MediaStageObserver)(CFrameWnd* pFrame, int nStageGroup, int nStage);
void SetMediaStageObserver(MediaStageObserver observer);
