/*
 * Keeps a window's style bits as properties on the widget, turns them into Qt window flags, and
 * works out where windows go on the screen. A style change reads the present bits, from the
 * properties or, while none are stored, from the Qt flags, edits them and passes both sets to
 * Apply. A change of flags hides the window, so the docking and full-screen paths show it again
 * afterwards.
 */
#include "platform/ui/window_functions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

constexpr char kStyleProperty[] = "tevoraWindowStyle";
constexpr char kExStyleProperty[] = "tevoraWindowExStyle";

bool g_fullScreen = false;

uint32_t StyleFromFlags(const QWidget* w) {
  const Qt::WindowFlags f = w->windowFlags();
  if (!w->isWindow()) return kStyleChild;
  uint32_t style = kStylePopup;
  if (!(f & Qt::FramelessWindowHint)) style |= kStyleCaption | kStyleSysMenu | kStyleThickFrame;
  return style;
}

uint32_t ExStyleFromFlags(const QWidget* w) {
  const Qt::WindowFlags f = w->windowFlags();
  uint32_t ex = 0;
  if (f & Qt::WindowStaysOnTopHint) ex |= kExStyleTopmost;
  // Qt::Tool shares bits with other window types, so the whole type field is compared; a plain bit
  // test would take an ordinary window for a tool window.
  if ((f & Qt::WindowType_Mask) == Qt::Tool) ex |= kExStyleToolWindow;
  return ex;
}

// Turns both style sets into Qt's window flags. A frame the user cannot
// resize by is a fixed size.
void Apply(QWidget* w, uint32_t style, uint32_t ex) {
  // Stored so that bits with no Qt flag, such as kStylePopup, are still there for the next change
  // to read.
  w->setProperty(kStyleProperty, QVariant::fromValue(style));
  w->setProperty(kExStyleProperty, QVariant::fromValue(ex));
  const QPoint at = w->pos();
  const QSize size = w->size();
  Qt::WindowFlags flags;
  if (style & kStyleChild) {
    flags = Qt::Widget;
  } else {
    flags = (ex & kExStyleToolWindow) ? Qt::Tool : Qt::Window;
    if (!(style & kStyleCaption)) flags |= Qt::FramelessWindowHint;
    else flags |= Qt::WindowTitleHint;
    if (style & kStyleSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & kStyleMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (style & kStyleMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    if (ex & kExStyleTopmost) flags |= Qt::WindowStaysOnTopHint;
    // Makes Qt show just the title-bar parts chosen above instead of its default set.
    flags |= Qt::CustomizeWindowHint;
  }
  if (flags != w->windowFlags()) w->setWindowFlags(flags);
  // setWindowFlags may forget the placement; the styles never change it.
  w->move(at);
  w->resize(size);
}

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

// The frame's extra size around the client area, once the window has a frame.
QSize FrameExtra(const QWidget* w) { return w->frameGeometry().size() - w->geometry().size(); }

}  // namespace

uint32_t WindowStyleOf(const QWidget* window) {
  const QVariant v = window->property(kStyleProperty);
  // A stored 0 is valid and returned as it is; only a missing property falls back to the flags.
  return v.isValid() ? v.value<uint32_t>() : StyleFromFlags(window);
}

uint32_t WindowExStyleOf(const QWidget* window) {
  const QVariant v = window->property(kExStyleProperty);
  return v.isValid() ? v.value<uint32_t>() : ExStyleFromFlags(window);
}

// Removal comes first, so a bit in both masks ends up set.
void ModifyWindowStyle(QWidget* window, uint32_t remove, uint32_t add) {
  Apply(window, (WindowStyleOf(window) & ~remove) | add, WindowExStyleOf(window));
}

void ModifyWindowExStyle(QWidget* window, uint32_t remove, uint32_t add) {
  Apply(window, WindowStyleOf(window), (WindowExStyleOf(window) & ~remove) | add);
}

void SetWindowDocking(QWidget* window, uint32_t removeStyle, uint32_t addStyle, uint32_t removeExStyle,
                      uint32_t addExStyle, int x, int y, bool move) {
  if (!window) return;
  // Apply puts the window back where it finds it, so the move has to come before it.
  if (move) window->move(x, y);
  Apply(window, (WindowStyleOf(window) & ~removeStyle) | addStyle,
        (WindowExStyleOf(window) & ~removeExStyle) | addExStyle);
  window->show();
  window->update();
}

// Shrinks first, then shifts, so the shifts always have room. In an area of 1000 x 800 at (0, 0),
// a 300 x 900 frame at (900, -20) is cut to 300 x 800, moved left until its right edge is 999
// (left 700), then down to top 0. An empty area leaves the frame as it is.
QRect FitFrameInArea(const QRect& frame, const QRect& area) {
  if (area.isEmpty()) return frame;
  QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
  if (fitted.right() > area.right()) fitted.moveRight(area.right());
  if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
  if (fitted.left() < area.left()) fitted.moveLeft(area.left());
  if (fitted.top() < area.top()) fitted.moveTop(area.top());
  return fitted;
}

QRect AvailableAreaFor(const QRect& frame) {
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = PrimaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void KeepWindowOnScreen(QWidget* window) {
  if (!window) return;
  const QRect frame = window->frameGeometry();
  const QRect fitted = FitFrameInArea(frame, AvailableAreaFor(frame));
  if (fitted == frame) return;
  // The client area keeps the frame's margins inside the fitted frame.
  const QSize extra = FrameExtra(window);
  // resize takes the client size, move the frame's corner: with 10 x 40 of frame, a fitted 810 x
  // 500 leaves a client area of 800 x 460.
  window->resize(fitted.size() - extra);
  window->move(fitted.topLeft());
}

void SetClientSizeAndCenter(QWidget* window, int width, int height) {
  if (!window) return;
  window->resize(width, height);
  // Shown first: a window has its frame, and so its outer size, only once shown.
  window->show();
  // An 800 x 600 client with 10 x 40 of frame is 810 x 640 outside; on a 1920 x 1040 desk at (0,
  // 0) it goes to (555, 200).
  const QSize outer = QSize(width, height) + FrameExtra(window);
  const QRect desk = window->screen() ? window->screen()->availableGeometry() : QRect(QPoint(0, 0), outer);
  window->move(desk.x() + (desk.width() - outer.width()) / 2, desk.y() + (desk.height() - outer.height()) / 2);
}

void MoveWindowForClient(QWidget* window, int x, int y, int width, int height) {
  if (!window) return;
  window->move(x, y);
  window->resize(width, height);
}

int ToggleFullScreen(QWidget* mainWindow, int width, int height) {
  if (!mainWindow) return 1;
  if (!g_fullScreen) {
    g_fullScreen = true;
    // Comes before showFullScreen, which shows the window again after the flag change has hidden
    // it.
    ModifyWindowStyle(mainWindow, kStyleCaption | kStyleThickFrame, 0);
    mainWindow->showFullScreen();
    return 1;
  }
  g_fullScreen = false;
  mainWindow->showNormal();
  ModifyWindowStyle(mainWindow, 0, kStyleCaption | kStyleSysMenu);
  // Also shows the window, which the flag change above has hidden.
  SetClientSizeAndCenter(mainWindow, width, height);
  return 1;
}

bool IsFullScreen() { return g_fullScreen; }

int GetScreenWidth() {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().width() : 0;
}

int GetScreenHeight() {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().height() : 0;
}

int GetDisplayBitsPerPixel() {
  QScreen* s = PrimaryScreen();
  return s ? s->depth() : 0;
}

}  // namespace ui
