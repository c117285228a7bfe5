// CWnd: handle maps, creation through a CBT hook, the window procedure of
// every framework window, message-map dispatch and reflection.
#include "platform/afx/Wnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"

// Ties window handles to C++ objects and turns raw window messages into calls on those objects.
// Creation publishes the object in g_pWndInit, a CBT hook attaches it to the new handle, and from
// then on AfxWndProc finds it in the permanent map. AfxWndProc pushes the message on a stack and
// calls WindowProc, which tries OnWndMsg and falls back to DefWindowProc; commands, notifications
// and owner-draw or colour messages may first be reflected to the control they came from.
// WM_NCDESTROY ends the tie: the object is detached and PostNcDestroy runs. Handles without an
// object get temporary wrappers that live until AfxDeleteTempMaps.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// Holds the objects that own their window. Attach adds an entry and Detach removes it; lookups
// here decide whether a message reaches an object. The map is a function-local static, so it is
// built on first use, whatever the order of static initialisation.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}
std::unordered_map<HWND, std::unique_ptr<CWnd>>& TempWndMap() {
  static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}
std::unordered_map<HDC, std::unique_ptr<CDC>>& TempDCMap() {
  static std::unordered_map<HDC, std::unique_ptr<CDC>> map;
  return map;
}
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TempGdiMap() {
  static std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
  return map;
}

// The messages being handled, innermost last, for Default().
std::vector<MSG>& MessageStack() {
  // Nested sends push further entries, so a handler that sends a message finds its own message on
  // top again when the send returns.
  static std::vector<MSG> stack;
  return stack;
}

// The object whose window CreateEx is creating. One hook serves nested
// creations (a frame's WM_CREATE creating its views): it is installed by
// the outermost creation and removed when that one ends.
CWnd* g_pWndInit = nullptr;
HHOOK g_hHookCreate = nullptr;
int g_nCreateDepth = 0;

LRESULT CALLBACK CreateHook(int code, WPARAM wParam, LPARAM lParam);

LRESULT CALLBACK CreateHook(int code, WPARAM wParam, LPARAM lParam) {
  // The system calls the hook before the new window receives its first message, so attaching here
  // lets the object see its creation messages too.
  if (code == HCBT_CREATEWND && g_pWndInit != nullptr) {
    CWnd* pWnd = g_pWndInit;
    // Cleared before attaching, so the next window created, such as a child made during WM_CREATE,
    // is not attached to the same object. The null value also tells AfxCreationScope_ that the
    // hook has claimed the object.
    g_pWndInit = nullptr;
    pWnd->HookCreatedWindow_(reinterpret_cast<HWND>(wParam));
  }
  return ::CallNextHookEx(g_hHookCreate, code, wParam, lParam);
}

}  // namespace

// Publishes pWnd for the hook and remembers the previous pending object. With a frame that creates
// one view in WM_CREATE the depth goes 1, 2, 1, 0: the hook is installed at the first step and
// removed at the last.
AfxCreationScope_::AfxCreationScope_(CWnd* pWnd) : m_pPrevInit(g_pWndInit) {
  g_pWndInit = pWnd;
  if (g_nCreateDepth++ == 0) g_hHookCreate = ::SetWindowsHookExA(WH_CBT, &CreateHook, nullptr, 0);
}
AfxCreationScope_::~AfxCreationScope_() {
  // Restoring the outer value also drops an object the hook never claimed, so a later creation
  // cannot pick it up. Callers must therefore test g_pWndInit before the scope ends.
  g_pWndInit = m_pPrevInit;
  if (--g_nCreateDepth == 0) {
    ::UnhookWindowsHookEx(g_hHookCreate);
    g_hHookCreate = nullptr;
  }
}
BOOL AfxCreationScope_::Attached() const { return g_pWndInit == nullptr; }


// ---- Handle maps ---------------------------------------------------------
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  auto it = PermanentMap().find(hWnd);
  return it == PermanentMap().end() ? nullptr : it->second;
}

// Prefers the owning object, then a cached wrapper, then a new one. The result may be temporary,
// so it must not be kept beyond AfxDeleteTempMaps or beyond an Attach of the same handle, both of
// which delete the wrapper.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  auto& temp = TempWndMap();
  auto it = temp.find(hWnd);
  if (it != temp.end()) return it->second.get();
  auto p = std::make_unique<CWnd>();
  p->m_hWnd = hWnd;
  CWnd* raw = p.get();
  temp[hWnd] = std::move(p);
  return raw;
}

// Picks the wrapper class from the real type of the handle, so the object's runtime class fits a
// cast to CPen, CFont and so on. Types outside the switch get a plain CGdiObject. The wrapper is
// cached and lives until AfxDeleteTempMaps.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (h == nullptr) return nullptr;
  auto& temp = TempGdiMap();
  auto it = temp.find(h);
  if (it != temp.end()) return it->second.get();
  std::unique_ptr<CGdiObject> p;
  switch (::GetObjectType(h)) {
    case OBJ_PEN: p = std::make_unique<CPen>(); break;
    case OBJ_BRUSH: p = std::make_unique<CBrush>(); break;
    case OBJ_FONT: p = std::make_unique<CFont>(); break;
    case OBJ_BITMAP: p = std::make_unique<CBitmap>(); break;
    case OBJ_PAL: p = std::make_unique<CPalette>(); break;
    case OBJ_REGION: p = std::make_unique<CRgn>(); break;
    default: p = std::make_unique<CGdiObject>(); break;
  }
  p->m_hObject = h;
  CGdiObject* raw = p.get();
  temp[h] = std::move(p);
  return raw;
}

CDC* CDC::FromHandle(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  auto& temp = TempDCMap();
  auto it = temp.find(hDC);
  if (it != temp.end()) return it->second.get();
  auto p = std::make_unique<CDC>();
  // Output and attribute calls both go to the same DC in a temporary wrapper.
  p->m_hDC = p->m_hAttribDC = hDC;
  CDC* raw = p.get();
  temp[hDC] = std::move(p);
  return raw;
}

// Deletes the temporary wrappers, which invalidates pointers that the FromHandle methods took from
// these maps. Handles are cleared first, so the destructors find nothing to release; permanent
// objects are untouched.
void AfxDeleteTempMaps() {
  // Temporary wrappers never own their handles.
  for (auto& [h, p] : TempWndMap()) p->m_hWnd = nullptr;
  TempWndMap().clear();
  for (auto& [h, p] : TempDCMap()) p->m_hDC = p->m_hAttribDC = nullptr;
  TempDCMap().clear();
  for (auto& [h, p] : TempGdiMap()) p->m_hObject = nullptr;
  TempGdiMap().clear();
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // A temporary wrapper fails this test because it is not in the permanent map, so deleting it
  // leaves the window alive.
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
    // A window whose object goes first is destroyed with it, so no message
    // ever reaches a deleted object.
    HWND h = m_hWnd;
    ::DestroyWindow(h);
    // Normally WM_NCDESTROY has already detached the object inside DestroyWindow. If the handle is
    // still set, the map entry must go now, or it would point at freed memory.
    if (m_hWnd != nullptr) Detach();
  }
}

// Makes this object the permanent owner of the handle. Fails for null and for a handle that
// already has an owner, so a window has at most one permanent object.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr || FromHandlePermanent(hWndNew) != nullptr) return FALSE;
  auto& temp = TempWndMap();
  if (auto it = temp.find(hWndNew); it != temp.end()) {
    // A temporary wrapper for the same handle is discarded, so later lookups find only the
    // permanent object. Pointers to that wrapper become invalid.
    it->second->m_hWnd = nullptr;
    temp.erase(it);
  }
  PermanentMap()[hWndNew] = this;
  m_hWnd = hWndNew;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h != nullptr) {
    auto it = PermanentMap().find(h);
    // The entry is erased only if it names this object, so a temporary wrapper being detached
    // cannot remove the real owner.
    if (it != PermanentMap().end() && it->second == this) PermanentMap().erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

// Called from the creation hook. Classes registered here already use AfxWndProc and need no more
// than Attach; for others, such as system controls, the original procedure is saved for
// DefWindowProc and replaced.
void CWnd::HookCreatedWindow_(HWND hWnd) {
  Attach(hWnd);
  auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWL_WNDPROC));
  if (proc != &AfxWndProc) {
    *GetSuperWndProcAddr() = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  }
}

// Takes over an existing window. Attach comes before the procedure is swapped, so AfxWndProc can
// find the object from its first message on.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // AfxWndProc is never saved as the original procedure: default processing would then call back
  // into itself without end.
  if (old != &AfxWndProc) *GetSuperWndProcAddr() = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND hCtl = ::GetDlgItem(AfxHwndOf(pParent), static_cast<int>(nID));
  return hCtl != nullptr && SubclassWindow(hCtl);
}

// Puts the saved procedure back while m_hWnd is still set, then detaches. The window lives on and
// its handle is returned to the caller.
HWND CWnd::UnsubclassWindow() {
  WNDPROC* pSuper = GetSuperWndProcAddr();
  if (*pSuper != nullptr) {
    ::SetWindowLongPtrA(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(*pSuper));
    *pSuper = nullptr;
  }
  return Detach();
}

// ---- Creation ------------------------------------------------------------
namespace {
ATOM RegisterOne(LPCTSTR name, UINT style, HBRUSH brush) {
  WNDCLASSA wc{};
  // An existing class counts as success, so registration can be repeated freely. The 1 only means
  // nonzero here; it is not the atom of the class.
  if (::GetClassInfoA(nullptr, name, &wc)) return 1;
  wc.style = style;
  wc.lpfnWndProc = &AfxWndProc;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = brush;
  wc.lpszClassName = name;
  return ::RegisterClassA(&wc);
}
}  // namespace

void AfxRegisterFrameworkClasses() {
  RegisterOne(AFX_WND_CLASS, CS_DBLCLKS, nullptr);
  // A class background may be a system colour index plus one instead of a brush; the added one
  // keeps colour index 0 apart from a null brush.
  RegisterOne(AFX_FRAMEORVIEW_CLASS, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
  RegisterOne(AFX_MDIFRAME_CLASS, CS_DBLCLKS, nullptr);
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // One class per set of traits, named after them so that asking twice
  // answers the same class.
  static std::unordered_map<std::string, std::string> names;
  char buf[96];
  snprintf(buf, sizeof buf, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
           static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  // emplace leaves an existing entry alone, so added is true only for a new combination of traits.
  // The map's strings do not move when it grows, so the returned pointer stays valid for later
  // callers.
  auto [it, added] = names.emplace(buf, buf);
  if (added) {
    WNDCLASSA wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = it->second.c_str();
    ::RegisterClassA(&wc);
  }
  return it->second.c_str();
}

// Supplies the default class when the caller named none, registering the framework classes first
// so that it exists. Overrides can change cs before the window is made; answering FALSE cancels
// creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    AfxRegisterFrameworkClasses();
    cs.lpszClass = AFX_WND_CLASS;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

// Converts the rectangle's edges to a position and size: (10, 20, 110, 70) becomes x 10, y 20,
// width 100, height 50. The id travels in the menu argument, which is where Win32 expects a child
// window's id.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, AfxHwndOf(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // No window will exist to send WM_NCDESTROY, so the clean-up is called directly. It may delete
    // the object, so nothing may touch members afterwards.
    PostNcDestroy();
    return FALSE;
  }
  HWND hWnd = nullptr;
  BOOL bNeverAttached = FALSE;
  {
    AfxCreationScope_ scope(this);
    hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                             cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Read inside the scope, because its destructor overwrites g_pWndInit. Only the pointer value
    // is compared, which works even if the object deleted itself during a failed WM_CREATE.
    bNeverAttached = (g_pWndInit == this);
  }
  if (hWnd == nullptr) {
    // Creation failed. A window that existed was destroyed during WM_CREATE
    // and PostNcDestroy has run; otherwise it runs now, so objects that
    // delete themselves there (frames, views) never leak.
    if (bNeverAttached) PostNcDestroy();
    return FALSE;
  }
  return TRUE;
}

// Same protocol as CreateEx, but the MDI client creates the window while it handles WM_MDICREATE,
// so the scope must surround the send. PostNcDestroy runs here only if the hook never attached the
// object.
BOOL AfxCreateMDIChild_(CWnd* pWnd, HWND hWndClient, MDICREATESTRUCTA* pmcs) {
  HWND hWnd = nullptr;
  BOOL bNeverAttached = FALSE;
  {
    AfxCreationScope_ scope(pWnd);
    hWnd = reinterpret_cast<HWND>(::SendMessageA(hWndClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(pmcs)));
    bNeverAttached = (g_pWndInit == pWnd);
  }
  if (hWnd == nullptr) {
    if (bNeverAttached) pWnd->PostNcDestroy();
    return FALSE;
  }
  return TRUE;
}

// The object may have deleted itself in PostNcDestroy by the time this returns, so callers must
// not use it unless they know its class does not.
BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
  // Default processing first, then the object lets go of its handle and
  // PostNcDestroy may delete it (frames and views do).
  Default();
}

// ---- The window procedure --------------------------------------------------
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows without a permanent object get plain default processing. This covers messages that
  // arrive after Detach.
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  MSG msg{hWnd, message, wParam, lParam, 0, {0, 0}};
  MessageStack().push_back(msg);
  LRESULT result = pWnd->WindowProc(message, wParam, lParam);
  MessageStack().pop_back();
  // Runs after the handlers, since they still need the handle. The map is checked again because a
  // handler may already have detached or deleted the object; pWnd is touched only if it is still
  // the registered owner.
  if (message == WM_NCDESTROY) {
    // The window is gone: unhook the object (its subclassed procedure too)
    // and let it clean up.
    if (CWnd::FromHandlePermanent(hWnd) == pWnd) {
      pWnd->Detach();
      // The saved procedure belongs to the dead window, so it is dropped before PostNcDestroy,
      // which may delete the object.
      pWnd->m_pfnSuper = nullptr;
      pWnd->PostNcDestroy();
    }
  }
  return result;
}

// Answers the innermost message in progress, or a zeroed one outside message handling. The pointer
// goes into a vector that nested messages may reallocate, so copy what is needed before sending
// anything.
const MSG* CWnd::GetCurrentMessage() {
  static MSG none{};
  return MessageStack().empty() ? &none : &MessageStack().back();
}

// Repeats default processing with the message's original parameters, not with values a handler may
// have changed in its own arguments.
LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

// A subclassed window goes on to its original procedure, which keeps the behaviour of, say, a
// system edit control; other windows use the system default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super != nullptr) return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Answers TRUE when the message was handled, and only then writes *pResult; FALSE makes WindowProc
// run default processing. WM_COMMAND and WM_NOTIFY are routed by id and never reach the plain
// message lookup below.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR != nullptr && pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
      if (pResult) *pResult = lResult;
      return TRUE;
    }
    return FALSE;
  }
  // Messages a parent reflects back to its control.
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    HWND hCtl = nullptr;
    if (message == WM_DRAWITEM && lParam != 0) hCtl = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
    // The control is asked first. If it has no permanent object or declines, the parent's own map
    // is tried. The comparison with m_hWnd stops a window from reflecting a message to itself.
    if (hCtl != nullptr && hCtl != m_hWnd && ReflectLastMsg(hCtl, &lResult)) {
      if (pResult) *pResult = lResult;
      return TRUE;
    }
  }
  // The WM_CTLCOLOR messages have consecutive numbers and carry the control's handle in lParam, so
  // one range test covers them.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    if (hCtl != nullptr && hCtl != m_hWnd && ReflectLastMsg(hCtl, &lResult)) {
      if (pResult) *pResult = lResult;
      return TRUE;
    }
  }
  const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), message, 0, 0);
  if (e == nullptr) return FALSE;
  BOOL handled = e->pfn(this, wParam, lParam, &lResult);
  if (handled && pResult) *pResult = lResult;
  return handled;
}

// Splits a command into id and code, then routes it through OnCmdMsg. An accelerator for
// ID_FILE_OPEN arrives as wParam 0x0001E101: the id is 0xE101, and the high word 1 is replaced by
// CN_COMMAND, so menus and accelerators reach the same handler.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl == nullptr) {
    // A menu item, an accelerator or a posted command: a command its update
    // handler disables is never dispatched.
    nCode = CN_COMMAND;
    // TRUE reports the disabled command as handled, so it goes no further, not even to default
    // processing.
    if (!AfxIsCommandEnabled(this, nID)) return TRUE;
  } else {
    // A control notification: the control may handle it itself.
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  if (ReflectLastMsg(pNMHDR->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, pNMHDR};
  // The notification code goes in the low word and WM_NOTIFY in the high word, so it cannot be
  // mistaken for a WM_COMMAND code. NM_CLICK, which is -2, becomes 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), static_cast<int>(MAKELONG(pNMHDR->code, WM_NOTIFY)), &notify,
                  nullptr);
}

// Hands the message now on top of the stack to the child, so it works only while the parent is
// still handling that message. Children without a permanent object have no map to ask, and the
// parent carries on.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  if (pWnd == nullptr) return FALSE;
  const MSG* m = GetCurrentMessage();
  return pWnd->OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A reflected message reaches the control's own map as WM_REFLECT_BASE +
  // the message (ON_WM_*_REFLECT, ON_CONTROL_REFLECT entries).
  UINT reflected = message;
  if (message == WM_COMMAND) {
    AFX_CMDHANDLERINFO info{nullptr};
    // Control notifications share one message number, so the code in the high word of wParam
    // selects the entry. The handler's own answer decides whether the parent still sees the
    // notification.
    const AFX_MSGMAP_ENTRY* e =
        AfxFindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    if (e == nullptr) return FALSE;
    (void)info;
    LRESULT r = 0;
    return e->pfn(this, wParam, lParam, &r);
  }
  // The separate colour messages are folded into WM_CTLCOLOR, so one reflect entry in the control
  // serves them all.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) reflected = WM_CTLCOLOR;
  const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + reflected, 0, 0);
  if (e == nullptr) return FALSE;
  LRESULT r = 0;
  BOOL handled = e->pfn(this, wParam, lParam, &r);
  if (handled && pResult) *pResult = r;
  return handled;
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the window it is addressed to, then to each parent up to and including
// hWndStop. The first object to answer TRUE ends the walk; windows without a permanent object are
// skipped.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  // The children are listed first because a handler may destroy or reorder them, which would break
  // a walk along the live sibling chain. Each handle is checked again before use for the same
  // reason.
  std::vector<HWND> children;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  for (HWND h : children) {
    if (!::IsWindow(h)) continue;
    if (bOnlyPerm) {
      if (CWnd* p = FromHandlePermanent(h)) p->SendMessage(message, wParam, lParam);
    } else {
      ::SendMessageA(h, message, wParam, lParam);
    }
    // The window may have died handling the message, hence the second test. FromHandle also wraps
    // windows without an object, so with bOnlyPerm set the search still passes through them to
    // permanent objects below.
    if (bDeep && ::IsWindow(h)) FromHandle(h)->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

// ---- Tree and state ----------------------------------------------------------
CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (h != nullptr && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) != 0) h = ::GetParent(h);
  return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const {
  if (m_hWnd == nullptr) return nullptr;
  // The search starts at the parent, so a frame never answers itself; GetTopLevelFrame relies on
  // this to move outward at each step.
  for (HWND h = ::GetParent(m_hWnd); h != nullptr; h = ::GetParent(h)) {
    CWnd* p = FromHandlePermanent(h);
    if (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CWnd* p = const_cast<CWnd*>(this);
  CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(p) : GetParentFrame();
  while (pFrame != nullptr) {
    CFrameWnd* pNext = pFrame->GetParentFrame();
    if (pNext == nullptr) break;
    pFrame = pNext;
  }
  return pFrame;
}

// Searches depth first: a child, then its whole subtree, then the next sibling. With bOnlyPerm, a
// matching id without a permanent object does not end the search.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(h) == nID) {
      CWnd* p = bOnlyPerm ? FromHandlePermanent(h) : FromHandle(h);
      if (p != nullptr) return p;
    }
    if (CWnd* p = FromHandle(h)->GetDescendantWindow(nID, bOnlyPerm)) return p;
  }
  return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = GetStyle();
  // Removal comes before addition, so a bit in both masks ends up set: style 5, remove 4, add 2
  // gives 3. FALSE means that nothing had to change.
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(newStyle));
  // Position and size are masked out, so the zeros are ignored. Callers pass flags such as
  // SWP_FRAMECHANGED to make a new border style take effect.
  if (nFlags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = GetExStyle();
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(newStyle));
  if (nFlags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

void CWnd::GetWindowText(CString& s) const {
  int n = GetWindowTextLength();
  // One extra byte holds the terminating null; an empty title still gives a valid empty string.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  ::GetWindowTextA(m_hWnd, buf.data(), n + 1);
  s = buf.data();
}

int CWnd::GetDlgItemText(int nID, CString& s) const {
  // Emptied first, so a missing control leaves an empty string and the answer 0 rather than old
  // text.
  s.Empty();
  HWND h = ::GetDlgItem(m_hWnd, nID);
  if (h == nullptr) return 0;
  FromHandle(h)->GetWindowText(s);
  return s.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT v, BOOL bSigned) {
  char buf[32];
  // The same bits print differently: 0xFFFFFFFF gives "-1" when signed and "4294967295" when
  // unsigned.
  if (bSigned) snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
  else snprintf(buf, sizeof buf, "%u", v);
  SetDlgItemText(nID, buf);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* pTrans, BOOL bSigned) const {
  CString s;
  GetDlgItemText(nID, s);
  s.Trim();
  char* end = nullptr;
  long v = bSigned ? strtol(s, &end, 10) : static_cast<long>(strtoul(s, &end, 10));
  // The whole trimmed text must be a number: " 42 " gives 42, while "42x" stops at the x and
  // fails. Failure answers 0, so only pTrans tells it from a real zero.
  BOOL ok = !s.IsEmpty() && end != nullptr && *end == '\0';
  if (pTrans) *pTrans = ok;
  return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int nID, UINT n) { ::SendMessageA(::GetDlgItem(m_hWnd, nID), BM_SETCHECK, n, 0); }
UINT CWnd::IsDlgButtonChecked(int nID) const {
  return static_cast<UINT>(::SendMessageA(::GetDlgItem(m_hWnd, nID), BM_GETCHECK, 0, 0));
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

// A RECT is laid out as two points, left-top and right-bottom, so each corner is converted in
// turn.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
}
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(r) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  // Centre over the owner (or parent, or the screen), kept on the screen.
  HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
  if (hCenter == nullptr) {
    hCenter = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  }
  CRect rcDlg;
  GetWindowRect(&rcDlg);
  // rcArea is the space the window must stay in. It is the screen for a top-level window, but the
  // parent's client area for a child, whose position is given in client coordinates.
  CRect rcArea(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  CRect rcCenter = rcArea;
  if (hCenter != nullptr) {
    if (GetStyle() & WS_CHILD) {
      ::GetClientRect(hCenter, &rcArea);
      rcCenter = rcArea;
    } else {
      ::GetWindowRect(hCenter, &rcCenter);
    }
  }
  // With an owner from 100 to 500 and a width of 200, x is 300 - 100 = 200.
  int x = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
  if (x + rcDlg.Width() > rcArea.right) x = rcArea.right - rcDlg.Width();
  // The left limit is applied last, so a window wider than the area keeps its left edge visible:
  // width 1000 in an area of 800 gives -200, then 0. The top edge is treated alike.
  if (x < rcArea.left) x = rcArea.left;
  if (y + rcDlg.Height() > rcArea.bottom) y = rcArea.bottom - rcDlg.Height();
  if (y < rcArea.top) y = rcArea.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HMENU CWnd::GetMenuHandle() const { return nullptr; }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return AfxShowMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) { return AfxUpdateData(this, bSaveAndValidate); }
void CWnd::DoDataExchange(CDataExchange*) {}

// The base map: no entries of its own (handlers run Default() through the
// map entries derived classes add).
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
