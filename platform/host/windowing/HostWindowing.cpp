// Desktop windows for the window layer's top-level windows (a QRasterWindow
// showing part of the window's surface), desktop input turned into the
// layer's plain events, the event-loop wait in Qt's event dispatcher, the
// clipboard text and the pointer. In headless mode (Qt's offscreen or minimal
// platform) no desktop window is made and the clipboard stays in the process.
#include "platform/host/windowing/HostWindowing.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <vector>

#ifdef KESTRANE_HAVE_XCB
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "platform/host/HostApp.h"
#include "platform/host/SurfacePrivate.h"
#include "platform/host/windowing/KeyMap.h"
#include "platform/test_doors.h"

namespace {

HostInputSink g_sink{};
bool g_hasSink = false;
// Headless, the desktop's clipboard is this text (as the desktop holds it).
QString g_headlessClipboard;
bool g_headlessClipboardFull = false;
Qt::CursorShape g_shape = Qt::ArrowCursor;
bool g_pointerHidden = false;
#ifdef KESTRANE_TEST_SEAMS
int g_testManager = -1;          // HostWindowingSetTestMode
bool g_offscreenWindows = false;
#endif

class TopWindow;

// ---- Keyboard ------------------------------------------------------------------------
// The layer's own virtual key for a character that has no key of its own
// (a letter of another keyboard layout, a composed or dead-key letter, an
// input method's text): the packet key, which TranslateMessage turns into
// WM_CHAR with the character.
constexpr int kVkPacket = 0xE7;

unsigned HeldOf(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? kHostHeldShift : 0u) | ((m & Qt::ControlModifier) ? kHostHeldControl : 0u) |
         ((m & Qt::AltModifier) ? kHostHeldAlt : 0u);
}

// The character typed last (as the desktop gave it) while an accent typed
// next may still belong to it: 0 after a click, a key that types nothing or
// a control character.
char32_t g_lastTyped = 0;

// A typed character as the program's code page takes it, composed first:
// a combining mark typed right after its letter makes the one letter they
// compose to (e then a combining acute: é), which replaces the letter
// already delivered (*replacesPrevious). A character the code page has no
// letter for arrives as its default character, '?', as an ANSI program
// receives it, so the student sees what was not taken.
std::string TypedTo1252(char32_t u, bool* replacesPrevious) {
  *replacesPrevious = false;
  std::string ch;
  if (g_lastTyped != 0 && HostIsCombiningMark(u)) {
    const char32_t composed = HostComposeWithMark(g_lastTyped, u);
    if (composed != 0 && HostCharTo1252(composed, &ch)) {
      *replacesPrevious = true;
      g_lastTyped = composed;
      return ch;
    }
  }
  if (!HostCharTo1252(u, &ch)) ch = kHost1252DefaultChar;
  g_lastTyped = static_cast<unsigned char>(ch[0]) < 0x20 ? 0 : u;
  return ch;
}

// One character without a key of its own, as a press and a release at once
// (the desktop's release of such a key carries nothing the layer needs).
void DeliverPacket(const std::string& ch, int scanCode, unsigned held) {
  g_sink.key(kVkPacket, scanCode, true, false, false, ch.c_str(), held);
  g_sink.key(kVkPacket, scanCode, false, false, false, "", held);
}

// Takes back the letter an accent typed after it composes with, as the
// Backspace key would.
void DeliverBackspace() {
  constexpr int kVkBack = 0x08, kBackScanCode = 0x0E;
  g_sink.key(kVkBack, kBackScanCode, true, false, false, "\b", 0);
  g_sink.key(kVkBack, kBackScanCode, false, false, false, "", 0);
}

// Characters an input method (compose, dead keys, a language's input
// method) committed, composed: each as the code page takes it.
void DeliverCommit(const QString& text) {
  if (!g_hasSink) return;
  for (char32_t u : text.normalized(QString::NormalizationForm_C).toUcs4()) {
    bool replaces = false;
    const std::string ch = TypedTo1252(u, &replaces);
    if (static_cast<unsigned char>(ch[0]) < 0x20) continue;  // control characters are keys' business
    if (replaces) DeliverBackspace();
    DeliverPacket(ch, 0, 0);
  }
}

bool IsModifierKey(int vk) { return (vk >= 0x10 && vk <= 0x12) || vk == 0x14; }

void DeliverKey(int key, Qt::KeyboardModifiers m, int scanCode, bool autoRepeat, const QString& qtext, bool down) {
  if (!g_hasSink) return;
  bool keypad = (m & Qt::KeypadModifier) != 0;
  int vk = HostVirtualKeyOf(key, keypad);
  unsigned held = HeldOf(m);
  if (!vk) {
    // A key the virtual-key table does not name: a character of the layout
    // (é on a French keyboard, ß, €, curly quotes, an accent to put on the
    // letter before) comes as the packet key.
    if (down) DeliverCommit(qtext);
    return;
  }
  std::string text;
  bool replaces = false;
  if (down) {
    for (char32_t u : qtext.normalized(QString::NormalizationForm_C).toUcs4()) {
      bool replacesThis = false;
      text += TypedTo1252(u, &replacesThis);
      replaces = replaces || (replacesThis && text.size() == 1);
    }
    // A key that types nothing (an arrow, a function key) ends the letter
    // an accent could still go to; Shift and the like do not.
    if (qtext.isEmpty() && !IsModifierKey(vk)) g_lastTyped = 0;
  }
  // Control characters come from TranslateMessage's own table.
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x20 && vk != 0x08 && vk != 0x09 && vk != 0x0D &&
      vk != 0x1B)
    text.clear();
  if (replaces) DeliverBackspace();
  bool extended = vk >= 0x21 && vk <= 0x2E;
  g_sink.key(vk, scanCode, down, autoRepeat, extended, text.c_str(), held);
}
std::vector<TopWindow*>& Windows() {
  static std::vector<TopWindow*> w;
  return w;
}

#ifdef KESTRANE_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  if (!r) return XCB_ATOM_NONE;
  xcb_atom_t a = r->atom;
  free(r);
  return a;
}

// The window a WINDOW-typed property of `w` names, or XCB_NONE.
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (!r) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  if (r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) >= 4)
    memcpy(&found, xcb_get_property_value(r), sizeof found);
  free(r);
  return found;
}
#endif

// Whether a window manager runs on the X server: -1 when the desktop is not
// X11. A manager announces itself in one of two standard ways, and either
// counts: it owns the WM_S<screen> selection (the inter-client conventions),
// or the root window's _NET_SUPPORTING_WM_CHECK names a window whose own
// property names itself (the extended hints; a stale property left by a
// manager that died names a window that is gone). A manager announcing
// itself neither way is taken for absent: the layer's frame then shows
// inside the manager's, which still shows every caption.
int AskX11ForManager() {
#ifdef KESTRANE_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return -1;
  xcb_connection_t* c = x11->connection();
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK", true);
  int n = 0;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++n) {
    const std::string selection = "WM_S" + std::to_string(n);
    if (xcb_atom_t a = Atom(c, selection.c_str(), true); a != XCB_ATOM_NONE) {
      xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
      const bool owned = r && r->owner != XCB_NONE;
      free(r);
      if (owned) return 1;
    }
    if (check != XCB_ATOM_NONE) {
      xcb_window_t child = WindowProperty(c, it.data->root, check);
      if (child != XCB_NONE && WindowProperty(c, child, check) == child) return 1;
    }
  }
  return 0;
#else
  return -1;
#endif
}

// A fixed-size dialog without minimise and maximise boxes: on X11 its kind is
// told to the window manager as a toolbar-like helper window ahead of the
// dialog kind. Some window managers take the buttons they offer from the
// kind alone and ignore the Motif hints' minimise and maximise bits; a
// helper window keeps its title, close button and owner there and loses
// only those two buttons. Must run before the window is first shown.
void DeclareFixedDialog(QWindow* w) {
#ifdef KESTRANE_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  w->create();
  const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"), Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
  const xcb_atom_t property = Atom(c, "_NET_WM_WINDOW_TYPE");
  if (property == XCB_ATOM_NONE || types[0] == XCB_ATOM_NONE || types[1] == XCB_ATOM_NONE) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), property, XCB_ATOM_ATOM, 32, 2,
                      types);
  xcb_flush(c);
#else
  (void)w;
#endif
}

// The toolkit gives each window a colormap of its own, even for the
// screen's own visual. Nothing is drawn differently with it on a true-colour
// screen, yet whatever reads the screen the way the X protocol defines it,
// colour by each window's colormap (`xwd -root`, screen readers, a server
// on a display with a hardware colormap), took a window over another with a
// colormap nobody had installed for black: the dialogs, menus and message
// boxes over the main window showed as black rectangles. A window on the
// screen's visual uses the screen's default colormap, which is always
// installed. Must run before the window is first shown.
void UseScreenColormap(QWindow* w) {
#ifdef KESTRANE_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  w->create();
  const auto id = static_cast<xcb_window_t>(w->winId());
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (a && g) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
      if (it.data->root != g->root) continue;
      if (a->visual == it.data->root_visual && a->colormap != it.data->default_colormap) {
        const uint32_t colormap = it.data->default_colormap;
        xcb_change_window_attributes(c, id, XCB_CW_COLORMAP, &colormap);
        xcb_flush(c);
      }
      break;
    }
  }
  free(a);
  free(g);
#else
  (void)w;
#endif
}

class TopWindow : public QRasterWindow {
 public:
  TopWindow(void* cookie, const HostWindowStyle& style, TopWindow* owner) : cookie_(cookie) {
    // The buttons the desktop offers follow the window's own styles; a
    // dialog without an owner is a plain window, so that the desktop never
    // ties it to a hidden window of its own.
    Qt::WindowFlags f;
    switch (style.kind) {
      case kHostMainWindow:
      case kHostDialog:
        f = (style.kind == kHostDialog && owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
            Qt::WindowTitleHint;
        if (style.systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style.minimizeBox) f |= Qt::WindowMinimizeButtonHint;
        if (style.maximizeBox) f |= Qt::WindowMaximizeButtonHint;
        break;
      case kHostBarePopup:
        f = (owner ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
        break;
      case kHostFloating:
        // Unmanaged (override-redirect on X11): placed exactly, above the rest.
        f = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        break;
    }
    fixedSize_ = !style.sizable && style.kind != kHostFloating;
    decorated_ = (style.kind == kHostMainWindow || style.kind == kHostDialog) && HostWindowManagerRunning();
    setFlags(f);
    if (owner) setTransientParent(owner);
    if (style.kind == kHostDialog && owner && fixedSize_ && !style.minimizeBox && !style.maximizeBox)
      DeclareFixedDialog(this);
    UseScreenColormap(this);
    Windows().push_back(this);
    ApplyPointer();
  }
  ~TopWindow() override {
    auto& w = Windows();
    for (size_t i = 0; i < w.size(); ++i)
      if (w[i] == this) {
        w.erase(w.begin() + static_cast<long>(i));
        break;
      }
  }

  void SetPart(HostSurface* surface, int x, int y, int width, int height, int insetLeft, int insetTop) {
    surface_ = surface;
    insetLeft_ = insetLeft;
    insetTop_ = insetTop;
    settingGeometry_ = true;
    if (fixedSize_) {
      // A window without a sizing frame: the desktop offers no resizing.
      setMinimumSize(QSize(width, height));
      setMaximumSize(QSize(width, height));
    }
    setGeometry(x, y, width, height);
    settingGeometry_ = false;
    update();
  }

#ifdef KESTRANE_TEST_SEAMS
  void GetState(HostTopWindowState* s) const {
    QRect g = geometry();
    s->x = g.x();
    s->y = g.y();
    s->width = g.width();
    s->height = g.height();
    s->insetLeft = insetLeft_;
    s->insetTop = insetTop_;
    s->visible = isVisible();
    s->decorated = decorated_;
  }
#endif

  void ApplyPointer() {
    if (g_pointerHidden)
      setCursor(Qt::BlankCursor);
    else
      setCursor(g_shape);
  }

  // Part of the surface changed: only that part of the window is drawn
  // again and put on the screen.
  void PresentPart(int x, int y, int width, int height) {
    const QRect part = QRect(x - insetLeft_, y - insetTop_, width, height) & QRect(QPoint(0, 0), size());
    if (!part.isEmpty()) update(part);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!surface_) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Copies only the rectangles to be shown again: Qt sends no more than
    // them to the screen.
    const QImage& image = HostSurfaceImage(surface_);
    for (const QRect& r : e->region()) p.drawImage(r.topLeft(), image, r.translated(insetLeft_, insetTop_));
  }

  void mousePressEvent(QMouseEvent* e) override { Mouse(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e, false); }
  // The layer finds double clicks itself from the presses. Qt delivers the
  // second press of a double click to mousePressEvent and then this event
  // besides: passing it on too made a third press, which undid what the
  // double click did (an edit's word selection collapsed to the caret).
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!g_hasSink) return;
    QPoint g = e->globalPosition().toPoint();
    g_sink.mouse(g.x(), g.y(), 0, false);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!g_hasSink) return;
    QPoint g = e->globalPosition().toPoint();
    g_sink.wheel(g.x(), g.y(), e->angleDelta().y());
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

  void moveEvent(QMoveEvent* e) override {
    QRasterWindow::moveEvent(e);
    Report();
  }
  void resizeEvent(QResizeEvent* e) override {
    QRasterWindow::resizeEvent(e);
    Report();
  }
  bool event(QEvent* e) override {
    // Newly visible parts are shown again from the surface (a window mapped
    // over another, or uncovered, would otherwise keep what the screen had).
    if (e->type() == QEvent::Expose) update();
    // The window takes text from the desktop's input method: with it, the
    // compose and dead-key sequences of the X keyboard arrive as their
    // finished letters.
    if (e->type() == QEvent::InputMethodQuery) {
      auto* q = static_cast<QInputMethodQueryEvent*>(e);
      if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, true);
      if (q->queries() & Qt::ImHints) q->setValue(Qt::ImHints, static_cast<int>(Qt::ImhNone));
      q->accept();
      return true;
    }
    if (e->type() == QEvent::InputMethod) {
      DeliverCommit(static_cast<QInputMethodEvent*>(e)->commitString());
      e->accept();
      return true;
    }
    if (g_hasSink) {
      if (e->type() == QEvent::Close) {
        e->ignore();
        g_sink.closeRequested(cookie_);
        return true;
      }
      if (e->type() == QEvent::WindowActivate) g_sink.activated(cookie_, true);
      if (e->type() == QEvent::WindowDeactivate) g_sink.activated(cookie_, false);
    }
    return QRasterWindow::event(e);
  }

 private:
  void Report() {
    if (settingGeometry_ || !g_hasSink) return;
    // Without a window manager nobody but the program moves or sizes a
    // window: what comes back is the echo of its own moves, which arrive
    // late and, passed on during a drag of the caption, would pull the
    // window back to where it was a moment ago.
    if (!HostWindowManagerRunning()) return;
    QRect g = geometry();
    g_sink.geometry(cookie_, g.x(), g.y(), g.width(), g.height());
  }

  void Mouse(QMouseEvent* e, bool down) {
    if (!g_hasSink) return;
    int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 3 : 0;
    if (!button) return;
    if (down) g_lastTyped = 0;  // an accent typed after a click stays on its own
    QPoint g = e->globalPosition().toPoint();
    g_sink.mouse(g.x(), g.y(), button, down);
  }

  void Key(QKeyEvent* e, bool down) {
    DeliverKey(e->key(), e->modifiers(), static_cast<int>(e->nativeScanCode() & 0xFF), e->isAutoRepeat(), e->text(),
               down);
  }

  void* cookie_;
  HostSurface* surface_ = nullptr;
  int insetLeft_ = 0, insetTop_ = 0;
  bool settingGeometry_ = false;
  bool fixedSize_ = false;
  bool decorated_ = false;
};

}  // namespace

struct HostTopWindow {
  TopWindow* window;
};

void HostWindowingSetSink(const HostInputSink* sink) {
  g_hasSink = sink != nullptr;
  if (sink) g_sink = *sink;
}

bool HostWindowingHeadless() {
  HostEnsureApplication();
  QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

bool HostWindowManagerRunning() {
#ifdef KESTRANE_TEST_SEAMS
  if (g_testManager >= 0) return g_testManager == 1;
#endif
  if (HostWindowingHeadless()) return false;
  // Asked once: a manager started or stopped later is not noticed (the
  // windows already made keep the frame they were given).
  static const bool running = AskX11ForManager() != 0;  // not X11: the desktop decorates
  return running;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void HostWindowingSetTestMode(int manager, bool offscreenWindows) {
  g_testManager = manager < 0 ? -1 : manager ? 1 : 0;
  g_offscreenWindows = offscreenWindows;
}

KESTRANE_TEST_DOOR bool HostTopWindowGetState(HostTopWindow* w, HostTopWindowState* state) {
  if (!w || !state) return false;
  w->window->GetState(state);
  return true;
}

KESTRANE_TEST_DOOR unsigned long long HostTopWindowNativeId(HostTopWindow* w) {
  return w ? static_cast<unsigned long long>(w->window->winId()) : 0;
}

KESTRANE_TEST_DOOR HostSurface* HostTopWindowGrab(HostTopWindow* w) {
  if (!w || !w->window->isVisible()) return nullptr;
  // A repaint the window still owes is made first (the desktop would make
  // it at its next frame).
  QEvent owed(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(w->window, &owed);
  QScreen* screen = w->window->screen();
  if (!screen) return nullptr;
  QImage shown = screen->grabWindow(w->window->winId()).toImage();
  if (shown.isNull() || shown.width() <= 0 || shown.height() <= 0) return nullptr;
  HostSurface* picture = HostSurfaceCreate(shown.width(), shown.height());
  QPainter p(&HostSurfaceImage(picture));
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, shown);
  return picture;
}
#endif

HostTopWindow* HostTopWindowCreate(void* cookie, const HostWindowStyle& style, HostTopWindow* owner) {
#ifdef KESTRANE_TEST_SEAMS
  if (HostWindowingHeadless() && !g_offscreenWindows) return nullptr;
#else
  if (HostWindowingHeadless()) return nullptr;
#endif
  auto* h = new HostTopWindow{new TopWindow(cookie, style, owner ? owner->window : nullptr)};
  return h;
}

void HostTopWindowDestroy(HostTopWindow* w) {
  if (!w) return;
  delete w->window;
  delete w;
}

void HostTopWindowSetGeometry(HostTopWindow* w, HostSurface* surface, int x, int y, int width, int height,
                              int insetLeft, int insetTop) {
  if (w) w->window->SetPart(surface, x, y, width, height, insetLeft, insetTop);
}

void HostTopWindowShow(HostTopWindow* w, bool show, bool activate) {
  if (!w) return;
  if (show) {
    w->window->show();
    if (activate) w->window->requestActivate();
  } else {
    w->window->hide();
  }
}

void HostTopWindowSetTitle(HostTopWindow* w, const char* text) {
  if (w) w->window->setTitle(HostFrom1252(text ? text : ""));
}

void HostTopWindowSetIcon(HostTopWindow* w, const HostIconImage* images, int count) {
  if (!w || !images) return;
  QIcon icon;
  for (int i = 0; i < count; ++i) {
    const HostIconImage& im = images[i];
    if (im.width <= 0 || im.height <= 0 || im.width > 256 || im.height > 256 || !im.argb) continue;
    QImage picture(im.width, im.height, QImage::Format_ARGB32);
    for (int y = 0; y < im.height; ++y)
      memcpy(picture.scanLine(y), im.argb + static_cast<size_t>(y) * im.width, static_cast<size_t>(im.width) * 4);
    icon.addPixmap(QPixmap::fromImage(picture));
  }
  w->window->setIcon(icon);
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR bool HostTopWindowIconPixel(HostTopWindow* w, int size, int x, int y, unsigned* argb) {
  if (!w || !argb) return false;
  const QIcon icon = w->window->icon();
  if (!icon.availableSizes().contains(QSize(size, size))) return false;
  const QImage picture = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
  if (picture.width() != size || !picture.valid(x, y)) return false;
  *argb = picture.pixel(x, y);
  return true;
}
#endif

void HostTopWindowRaise(HostTopWindow* w) {
  if (w) w->window->raise();
}

void HostTopWindowActivate(HostTopWindow* w) {
  if (!w || !w->window->isVisible()) return;
  w->window->raise();
  // Without a window manager this sets the X input focus itself; a window
  // not mapped yet takes it as soon as it is.
  w->window->requestActivate();
}

void HostTopWindowPresent(HostTopWindow* w) {
  if (w) w->window->update();
}

void HostTopWindowPresentPart(HostTopWindow* w, int x, int y, int width, int height) {
  if (w) w->window->PresentPart(x, y, width, height);
}

void HostWaitForEvents(int timeoutMs) {
  HostEnsureApplication();
  if (timeoutMs == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  QTimer timer;
  timer.setSingleShot(true);
  if (timeoutMs > 0) timer.start(timeoutMs);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void HostWindowingSync() {
  if (HostWindowingHeadless()) return;
  // A round trip to the display server brings in the exposures it owes us;
  // handling them repaints the uncovered parts from the windows' surfaces.
  QGuiApplication::sync();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HostWake() {
  if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

bool HostClipboardGetText(std::string* text) {
  if (HostWindowingHeadless()) {
    if (text) *text = HostTo1252(g_headlessClipboard);
    return g_headlessClipboardFull;
  }
  QString t = QGuiApplication::clipboard()->text();
  if (t.isNull()) return false;
  if (text) *text = HostTo1252(t);
  return true;
}

void HostClipboardSetText(const std::string& text) {
  if (HostWindowingHeadless()) {
    g_headlessClipboard = HostFrom1252(text);
    g_headlessClipboardFull = true;
    return;
  }
  QGuiApplication::clipboard()->setText(HostFrom1252(text));
}

void HostClipboardClear() {
  if (HostWindowingHeadless()) {
    g_headlessClipboard.clear();
    g_headlessClipboardFull = false;
    return;
  }
  QGuiApplication::clipboard()->clear();
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void HostWindowingSimulateDesktopCopy(const char* utf8) {
  HostEnsureApplication();
  g_headlessClipboard = QString::fromUtf8(utf8);
  g_headlessClipboardFull = true;
}

KESTRANE_TEST_DOOR void HostWindowingSimulateTyping(const char* utf8, bool inputMethod) {
  HostEnsureApplication();
  const QString text = QString::fromUtf8(utf8);
  if (inputMethod) {
    // A dead key first, as a layout without composing would report it: it
    // types nothing by itself.
    DeliverKey(Qt::Key_Dead_Acute, Qt::NoModifier, 0, false, QString(), true);
    DeliverKey(Qt::Key_Dead_Acute, Qt::NoModifier, 0, false, QString(), false);
    DeliverCommit(text);
    return;
  }
  for (char32_t u : text.toUcs4()) {
    // The key as the X keyboard names it: letters and digits by their key,
    // any other character by its (upper-case) code.
    int key;
    if (u >= 'a' && u <= 'z') key = Qt::Key_A + static_cast<int>(u - 'a');
    else if (u <= 0xFFFF) key = QChar(static_cast<char16_t>(u)).toUpper().unicode();
    else key = static_cast<int>(u);
    const QString one = QString::fromUcs4(&u, 1);
    DeliverKey(key, Qt::NoModifier, 0, false, one, true);
    DeliverKey(key, Qt::NoModifier, 0, false, one, false);
  }
}
#endif

void HostBeep() {}  // a real beep needs a sound device; the layer stays quiet

void HostSetPointerShape(int idc) {
  g_pointerHidden = idc == 0;
  switch (idc) {
    case 32513: g_shape = Qt::IBeamCursor; break;
    case 32514: g_shape = Qt::WaitCursor; break;
    case 32515: g_shape = Qt::CrossCursor; break;
    case 32516: g_shape = Qt::UpArrowCursor; break;
    case 32642: g_shape = Qt::SizeFDiagCursor; break;
    case 32643: g_shape = Qt::SizeBDiagCursor; break;
    case 32644: g_shape = Qt::SizeHorCursor; break;
    case 32645: g_shape = Qt::SizeVerCursor; break;
    case 32640:
    case 32646: g_shape = Qt::SizeAllCursor; break;
    case 32648: g_shape = Qt::ForbiddenCursor; break;
    case 32649: g_shape = Qt::PointingHandCursor; break;
    case 32650: g_shape = Qt::BusyCursor; break;
    case 32651: g_shape = Qt::WhatsThisCursor; break;
    default: g_shape = Qt::ArrowCursor;
  }
  for (TopWindow* w : Windows()) w->ApplyPointer();
}

bool HostGetPointerPos(int* x, int* y) {
  if (HostWindowingHeadless()) return false;
  QPoint p = QCursor::pos();
  *x = p.x();
  *y = p.y();
  return true;
}

void HostSetPointerPos(int x, int y) {
  if (!HostWindowingHeadless()) QCursor::setPos(x, y);
}
