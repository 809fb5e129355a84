#include "platform/ui/window_sight.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include <xcb/xcb.h>

namespace ui {

// [SECTION] X's visibility and mapping, on a connection of our own

class WindowSight::XWatch {
 public:
  XWatch(WindowSight& sight, xcb_window_t window) : m_sight(sight), m_window(window) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) return;
    // Selections are per connection: Qt's own on the window stay as they are.
    const uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, &mask);
    SelectOnFrames();
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Read(); });
    WindowSightState state = m_sight.m_state;
    state.viewable = Viewable();
    m_sight.Update(state);
    // The answer above may have brought events along that the socket will not tell of again.
    Read();
  }
  ~XWatch() {
    m_notifier.reset();
    xcb_disconnect(m_connection);
  }
  XWatch(const XWatch&) = delete;
  XWatch& operator=(const XWatch&) = delete;

 private:
  // Every event waiting; a connection that broke says nothing more (the
  // window counts as seen as far as X goes).
  void Read() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
      Handle(*event);
      std::free(event);
    }
    if (xcb_connection_has_error(m_connection) && m_notifier) {
      m_notifier->setEnabled(false);
      WindowSightState state = m_sight.m_state;
      state.obscured = false;
      state.viewable = true;
      m_sight.Update(state);
    }
  }

  void Handle(const xcb_generic_event_t& event) {
    WindowSightState state = m_sight.m_state;
    switch (event.response_type & 0x7F) {
      case XCB_VISIBILITY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_visibility_notify_event_t&>(event);
        if (e.window != m_window) return;
        state.obscured = e.state == XCB_VISIBILITY_FULLY_OBSCURED;
        break;
      }
      case XCB_REPARENT_NOTIFY:
        // A window manager framed the window anew: its new frames are watched too.
        SelectOnFrames();
        state.viewable = Viewable();
        break;
      case XCB_MAP_NOTIFY:
      case XCB_UNMAP_NOTIFY:
        // The window or one of its frames: the server says what the window is now.
        state.viewable = Viewable();
        break;
      default:
        return;  // errors of selections on frames already gone, and the rest
    }
    m_sight.Update(state);
  }

  // Mapping and unmapping of every window between ours and the root, the
  // window manager's frames: taken off the screen they take ours with them.
  void SelectOnFrames() {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_window_t at = m_window;
    // A tree deeper than this is no window manager's.
    for (int depth = 0; depth < 16; ++depth) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, at), nullptr);
      if (!tree) return;
      const xcb_window_t parent = tree->parent, root = tree->root;
      std::free(tree);
      if (parent == XCB_NONE || parent == root) break;
      xcb_change_window_attributes(m_connection, parent, XCB_CW_EVENT_MASK, &mask);
      at = parent;
    }
    xcb_flush(m_connection);
  }

  bool Viewable() {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr);
    if (!attributes) return true;  // gone or unknown: Qt's exposure decides
    const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
  }

  WindowSight& m_sight;
  xcb_window_t m_window;
  xcb_connection_t* m_connection = nullptr;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

// [SECTION] The window's sight

WindowSight::WindowSight(std::function<void(bool seen)> onChange) : m_onChange(std::move(onChange)) {}

WindowSight::~WindowSight() {
  if (m_handle) m_handle->removeEventFilter(this);
}

void WindowSight::Watch(QWidget* window) {
  if (!window) return;
  QWindow* handle = window->windowHandle();
  if (!handle || handle == m_handle) return;
  if (m_handle) m_handle->removeEventFilter(this);
  m_handle = handle;
  handle->installEventFilter(this);
  WindowSightState state = m_state;
  state.exposed = handle->isExposed();
  Update(state);
  m_x.reset();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    m_x = std::make_unique<XWatch>(*this, static_cast<xcb_window_t>(handle->winId()));
  }
}

bool WindowSight::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_handle && event->type() == QEvent::Expose) {
    WindowSightState state = m_state;
    state.exposed = m_handle->isExposed();
    Update(state);
  }
  return QObject::eventFilter(watched, event);
}

void WindowSight::Update(WindowSightState state) {
  const bool was = m_state.Seen();
  m_state = state;
  if (m_state.Seen() != was && m_onChange) m_onChange(m_state.Seen());
}

}  // namespace ui
