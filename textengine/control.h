// The "richtext" control's own state and the operations its files share.
// The window: control.cpp (registration, the window procedure, creation,
// the shared state), controldispatch.cpp (messages to their handlers),
// controlpaint.cpp, controlkeys.cpp, controlmouse.cpp, controlscroll.cpp
// (the window scroll bars) and controllayout.cpp (pages, margins, columns).
// The message families live one per file: controlnotify.cpp (notifications
// and the engine hooks), controlsettings.cpp (0x1400 and the file records),
// controledit.cpp (standard and edit messages), controltext.cpp (0x2C00),
// controlformat.cpp, controlparagraph.cpp, controlfile.cpp, controlpage.cpp,
// controlprint.cpp, controlembed.cpp. Engine work behind them: clipboard.cpp,
// undo.cpp.
#pragma once

#include <cstdint>

#include "textengine/engine.h"
#include "textengine/textcontrol.h"
#include "platform/win32/controls/controls.h"

struct TextControlState {
  MemRef doc;
  MemRef undo;
  HWND parent;
  HWND window;
  uint16_t controlId;
  int16_t trackMode;
  int16_t trackKeys;
  int16_t trackHit;
  int16_t paintDrawMode;
  int16_t editDrawMode;
  int16_t scrollDrawMode;
  int16_t keyInsertMode;
  int16_t printDrawMode;
  uint8_t stateFlags;
  int16_t leftMargin, rightMargin, topMargin, bottomMargin;
  int16_t columnCount;
  int16_t columnGap;
  int16_t framePenWidth, pageBorderPenWidth, pageBreakPenWidth;
  int16_t pageSeparation;
  EngineRect pageRect;
  EngineRect viewRect;
  uint32_t windowStyle;
  uint32_t notifyFlags;
  uint32_t controlFlags;
  uint32_t modifiedFlag;
  HPEN framePen;
  HPEN pageBorderPen;
  HPEN pageBreakPen;
  int32_t textLimit;
  int16_t scrollSlackV, scrollSlackH;
  MemRef userData;
  void* hoverEmbed;
  // Not part of the documented record: handler nesting and a destruction
  // asked for inside a handler (the state is then freed when the outermost
  // handler returns), and the pending repeat of an automatic-scroll move.
  int32_t handlerDepth;
  bool destroyed;
  bool autoScrollPending;
  WPARAM autoScrollKeys;
  LPARAM autoScrollPoint;
  // An undo record prepared (RTM_PREPARE_UNDO) for the insertion that
  // follows: the change counter and selection it was prepared at.
  bool undoArmed;
  int32_t armedChangeCount;
  int32_t armedStart, armedEnd;
  // The page area ApplyControlLayout gave the document last.
  bool pageAreaGiven;
  EngineRect lastPageArea;
  // The device the text is laid out for (RTM_SET_LAYOUT_DC); deleted with
  // the control when still set.
  HDC layoutDC;
};

enum : uint8_t { CSTATE_CUSTOM_PAGE_SHAPE = 0x4, CSTATE_DOUBLE_CLICK = 0x8 };
enum : uint32_t {
  ES_CENTER_STYLE = 0x1,
  ES_RIGHT_STYLE = 0x2,
  ES_MULTILINE_STYLE = 0x4,
  ES_UPPERCASE_STYLE = 0x8,
  ES_LOWERCASE_STYLE = 0x10,
  ES_AUTOVSCROLL_STYLE = 0x40,
  ES_AUTOHSCROLL_STYLE = 0x80,
  ES_NOHIDESEL_STYLE = 0x100,
  ES_READONLY_STYLE = 0x800,
  WS_HSCROLL_STYLE = 0x100000,
  WS_VSCROLL_STYLE = 0x200000,
};

// A window rectangle as the engine's rectangle.
inline EngineRect FromRECT(const RECT& r) { return EngineRect{r.top, r.left, r.bottom, r.right}; }

// Process-wide engine of all controls.
EngineGlobals* ControlEngineGlobals();
MemoryGlobals* ControlMemoryGlobals();
// The engine clipboard shared by every control (null when empty).
MemRef& EngineClipboard();

// The state of a control window, locked (null when it has none).
TextControlState* GetControlState(HWND hwnd);
MemRef ControlStateRef(HWND hwnd);

// The window's own messages, one concern per file. Every handler is called
// with the state locked, inside the engine error frame of the window
// procedure.
LRESULT DispatchControlMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam);
void PaintControl(HWND hwnd, TextControlState* st);                        // WM_PAINT
void ControlKeyDown(HWND hwnd, WPARAM vk);                                 // WM_KEYDOWN
void ControlTypedChar(HWND hwnd, TextControlState* st, WPARAM wParam);     // WM_CHAR
void ScrollControl(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam);  // WM_HSCROLL, WM_VSCROLL
LRESULT ControlButtonDown(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam);
void ControlButtonUp(HWND hwnd, TextControlState* st, LPARAM lParam);
void ControlMouseMove(HWND hwnd, TextControlState* st, WPARAM wParam, LPARAM lParam);
void ControlTimer(HWND hwnd, TextControlState* st, WPARAM id);
void ControlSized(TextControlState* st, LPARAM lParam);                    // WM_SIZE
// The I-beam and arrow cursors, loaded with the class.
void LoadControlCursors();
// The timer that repeats a drag's move while the mouse stands outside the view.
constexpr UINT_PTR AUTO_SCROLL_TIMER = 0x5254;

void UpdateScrollBars(HWND hwnd, TextControlState* st, bool scrollCaret);
void RefreshControl(HWND hwnd, TextControlState* st, bool invalidate);
bool ApplyControlLayout(TextControlState* st);
void BuildColumns(TextControlState* st);
bool ApplyControlFlags(TextControlState* st, uint32_t flags);
void PrepareFormatUndo(TextControlState* st);
// Replaces the stored undo record by a new one of the kind (unless undo
// recording is off); data as PrepareUndo takes it.
void ReplaceUndo(TextControlState* st, int32_t kind, const void* data);
// Drops the stored undo record and stores none.
void DropUndo(TextControlState* st);
bool UndoRecordingOff(const TextControlState* st);

// Notifications (controlnotify.cpp).
LRESULT NotifyParent(TextControlState* st, UINT msg, LPARAM value, const void* record);
void NotifyChange(TextControlState* st);
void NotifyPageCount(TextControlState* st);
void InstallControlHooks(EngineGlobals* g);

// Settings records (controlsettings.cpp).
void RegisterControlSettingsHandler(EngineGlobals* g);
void RegisterControlStateHandler(EngineGlobals* g);
int32_t ReadControlSettingsRecord(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);
int32_t WriteControlSettingsRecord(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);
int32_t ReadControlStateRecord(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);
int32_t WriteControlStateRecord(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length);

// Family handlers: answer true when they handled the message.
bool HandleSettingsMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleEditMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleFormatMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleParagraphMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleFileMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandlePrintMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleEmbedMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandlePageMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleTextMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The index (from 1) of the shape's rectangle under a client point, 0 for none
// (controlpage.cpp).
int32_t ShapeRectAtPoint(TextDocRecord* d, EngineShape shape, const EnginePoint* window);

// Lines and paragraphs (numbered from 1) of a document that counts lines.
int32_t ControlLineCount(TextControlState* st, bool paragraphs);
int32_t ControlLineStart(TextControlState* st, int32_t number, bool paragraphs);
int32_t ControlLineFromOffset(TextControlState* st, int32_t offset, bool paragraphs, bool breakSide);
// RTM_UNDO's work (also WM_UNDO and EM_UNDO).
void UndoControl(HWND hwnd, TextControlState* st);

// Embedded objects (controlembed.cpp): the file handler with the control's
// callback, and the hit bit of a point on an object.
void RegisterControlEmbedHandler();
int32_t EmbedHitBits(TextControlState* st, const EnginePoint& point);

// Pull the scroll position back inside a document that became shorter.
void ClampAfterEdit(TextControlState* st);
