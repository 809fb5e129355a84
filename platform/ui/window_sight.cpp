#include "platform/ui/window_sight.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace ui {

// [SECTION] X's visibility, mapping and hidden mark, on a connection of our own

class WindowSight::XWatch {
 public:
  XWatch(WindowSight& sight, xcb_window_t window) : m_sight(sight), m_window(window) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) return;
    m_netWmState = Atom("_NET_WM_STATE");
    m_netWmStateHidden = Atom("_NET_WM_STATE_HIDDEN");
    m_wmState = Atom("WM_STATE");
    // Selections are per connection: Qt's own on the window stay as they are.
    const uint32_t mask =
        XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_EVENT_MASK, &mask);
    SelectOnFrames();
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Read(); });
    WindowSightState state = m_sight.m_state;
    state.viewable = Viewable();
    state.hidden = Hidden();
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
      state.hidden = false;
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
      case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window != m_window || e.atom == XCB_NONE || (e.atom != m_netWmState && e.atom != m_wmState)) return;
        state.hidden = Hidden();
        break;
      }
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

  // Whether the window manager's state of the window holds the hidden mark,
  // unless the manager's other state calls the window shown (ICCCM's normal
  // state): jwm leaves the mark on a minimised window that a map brings back.
  // No state (or no manager that keeps one) leaves the others to decide.
  bool Hidden() {
    if (m_netWmState == XCB_NONE || m_netWmStateHidden == XCB_NONE) return false;
    // More states than this no manager sets at once.
    constexpr uint32_t kMaxStates = 64;
    const std::vector<uint32_t> states = Property(m_netWmState, XCB_ATOM_ATOM, kMaxStates);
    if (std::find(states.begin(), states.end(), m_netWmStateHidden) == states.end()) return false;
    constexpr uint32_t kNormalState = 1;
    const std::vector<uint32_t> wmState = Property(m_wmState, XCB_GET_PROPERTY_TYPE_ANY, 1);
    return wmState.empty() || wmState[0] != kNormalState;
  }

  // The first values of a property of the window in 32-bit items; none when
  // it is missing, of another type or of another format.
  std::vector<uint32_t> Property(xcb_atom_t name, xcb_atom_t type, uint32_t maxItems) {
    if (name == XCB_NONE) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_window, name, type, 0, maxItems), nullptr);
    if (!reply) return {};
    std::vector<uint32_t> items;
    if (reply->format == 32 && (type == XCB_GET_PROPERTY_TYPE_ANY || reply->type == type)) {
      const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(uint32_t));
      items.assign(values, values + std::max(0, count));
    }
    std::free(reply);
    return items;
  }

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }

  WindowSight& m_sight;
  xcb_window_t m_window;
  xcb_connection_t* m_connection = nullptr;
  xcb_atom_t m_netWmState = XCB_NONE, m_netWmStateHidden = XCB_NONE, m_wmState = XCB_NONE;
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
