// Command targets and message maps. A message map is a table of entries
// searched in order, the derived class's table before its base's; the first
// entry that matches wins. Each entry carries a small type-safe thunk (built
// by the ON_ macros below) that unpacks the message's parameters and calls
// the handler on the object, so no member-function pointers are cast.
//
// Commands reach targets through OnCmdMsg with a notification code:
// CN_COMMAND (0) runs the handler, CN_UPDATE_COMMAND_UI asks the update
// handler to fill in a CCmdUI; control notifications carry their own codes.
#pragma once

#include "platform/afx/core/afx.h"
#include "platform/afx/Geometry.h"
#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/help/help.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

// Reflected control messages reach the control's own map with this offset.
#define WM_REFLECT_BASE 0xBC00
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))

// A thunk: calls one handler. For window messages nParam1/nParam2 are wParam
// and lParam; for commands nParam1 is the id and nParam2 the extra pointer
// (a CCmdUI* for updates, an NMHDR* for notifications). Answers whether the
// message counts as handled; *pResult gets the window procedure's result.
typedef BOOL (*AFX_PMSG_THUNK)(CCmdTarget* pTarget, WPARAM nParam1, LPARAM nParam2, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, or WM_COMMAND / WM_NOTIFY for commands; 0 ends the table
  UINT nCode;     // notification code for commands
  UINT nID;       // first command or control id
  UINT nLastID;   // last id of a range
  AFX_PMSG_THUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// WM_NOTIFY through OnCmdMsg: nCode is MAKELONG(code, WM_NOTIFY) and pExtra
// points to this.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP()                               \
 protected:                                                 \
  static const AFX_MSGMAP* GetThisMessageMap();             \
  AFX_OVERRIDE_WARNING_OFF_                                 \
  virtual const AFX_MSGMAP* GetMessageMap() const;          \
  AFX_OVERRIDE_WARNING_ON_                                  \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheBaseClass;                                                    \
    (void)sizeof(ThisClass*);                                                          \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                             \
  {0, 0, 0, 0, nullptr}                                                              \
  };                                                                                  \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                 \
  }

// The object as the map's class, inside a thunk.
#define AFX_THIS_ static_cast<ThisClass*>(pTarget)
#define AFX_THUNK_(body) \
  [](CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL { \
    (void)pTarget; (void)wParam; (void)lParam; (void)pResult; body }

// ---- Commands ------------------------------------------------------------
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AFX_THUNK_(AFX_THIS_->memberFxn(); return TRUE;)},
#define ON_COMMAND_EX(id, memberFxn)                                    \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_THUNK_(return AFX_THIS_->memberFxn(static_cast<UINT>(wParam)) ? TRUE : FALSE;)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                             \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), \
   AFX_THUNK_(AFX_THIS_->memberFxn(static_cast<UINT>(wParam)); return TRUE;)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                          \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_THUNK_(AFX_THIS_->memberFxn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), \
   AFX_THUNK_(AFX_THIS_->memberFxn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)},
// Control notifications through WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                        \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_THUNK_(AFX_THIS_->memberFxn(); return TRUE;)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
// WM_NOTIFY: handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                         \
  {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
   AFX_THUNK_(AFX_THIS_->memberFxn(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)},

// ---- Window messages -----------------------------------------------------
// ON_MESSAGE: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, AFX_THUNK_(*pResult = AFX_THIS_->memberFxn(wParam, lParam); return TRUE;)},

// ---- Command user interface ---------------------------------------------
// What an update handler is asked about: one menu item, toolbar or status
// pane, or a command about to be dispatched. The base records the state the
// handler chose; menu and status-bar forms apply it.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  HMENU m_hMenu = nullptr;        // the menu whose item this is, or null
  CWnd* m_pOther = nullptr;       // the control bar or button, or null
  BOOL m_bEnableChanged = FALSE;  // the handler called Enable
  BOOL m_bContinueRouting = FALSE;
  // What the handler chose (for the dispatch check and for tests).
  BOOL m_bEnabled = TRUE;
  int m_nCheck = -1;  // -1: never set
  CString m_strText;
  BOOL m_bTextSet = FALSE;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Routes the update through pTarget; answers TRUE when some handler ran.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command: the base searches this object's message map only.
  // Derived classes pass commands on to other targets (views to documents,
  // frames to views, and so on).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // Wait cursor (an hourglass while long operations run).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();
};

// Finds the first entry of the map chain matching message, code and id.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);

// Answers whether the command is allowed to run: asks the update handlers
// through pTarget; a command whose handler disabled it is not dispatched.
BOOL AfxIsCommandEnabled(CCmdTarget* pTarget, UINT nID);
