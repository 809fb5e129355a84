#include "tests/programs/x_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

extern char** environ;

namespace testsupport {
namespace {

double NowSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Starts the program with its standard output on outFd (-1: thrown away)
// and its errors thrown away; -1 when it could not be started.
pid_t Spawn(std::vector<std::string> arguments, int outFd) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for the process within the seconds; false (and the process killed) when it did not end.
bool Reap(pid_t pid, double seconds, int* status) {
  const double end = NowSeconds() + seconds;
  while (NowSeconds() < end) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    usleep(5000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return false;
}

// Ends a process this file started and forgets its id.
void End(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGCONT);  // a test may have held it
  kill(*pid, SIGTERM);
  int status = 0;
  Reap(*pid, 20, &status);
  *pid = -1;
}

// Whether a compositing manager owns the first screen's compositing selection.
bool CompositorOwnsScreen() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool owned = false;
  if (!xcb_connection_has_error(connection)) {
    const char name[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom) {
      xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
          connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
      owned = owner && owner->owner != XCB_NONE;
      std::free(owner);
      std::free(atom);
    }
  }
  xcb_disconnect(connection);
  return owned;
}

}  // namespace

std::string XDesktop::Start(const char* screenSize, int waitMs) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  // The server writes its display number to the pipe once it listens.
  m_server = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-noreset", "-screen", "0", screenSize,
                    "-nolisten", "tcp"},
                   -1);
  close(ends[1]);
  std::string number;
  char c = 0;
  while (m_server > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (m_server <= 0) return "Xvfb did not start";
  if (number.empty()) return "Xvfb named no display";
  setenv("DISPLAY", (":" + number).c_str(), 1);
  m_manager = Spawn({"jwm"}, -1);
  if (m_manager <= 0) return "jwm did not start";
  // A user's desktop has its window manager before any program starts: it
  // is up once it has told the free area. On a loaded machine that takes a while.
  const double end = NowSeconds() + waitMs / 1000.0;
  while (NowSeconds() < end) {
    if (ReadTool({"xprop", "-root", "_NET_WORKAREA"}).find('=') != std::string::npos) return "";
    if (waitpid(m_manager, nullptr, WNOHANG) == m_manager) {
      m_manager = -1;
      return "the window manager ended";
    }
    usleep(50000);
  }
  return "the window manager did not come up";
}

std::string XDesktop::StartCompositor(int waitMs) {
  if (m_compositor > 0) return "";
  m_compositor = Spawn({"xcompmgr"}, -1);
  if (m_compositor <= 0) return "xcompmgr did not start";
  const double end = NowSeconds() + waitMs / 1000.0;
  while (NowSeconds() < end) {
    if (CompositorOwnsScreen()) return "";
    if (waitpid(m_compositor, nullptr, WNOHANG) == m_compositor) {
      m_compositor = -1;
      return "the compositing manager ended";
    }
    usleep(20000);
  }
  return "the compositing manager did not come up";
}

void XDesktop::StopCompositor() { End(&m_compositor); }

XDesktop::~XDesktop() {
  End(&m_compositor);
  End(&m_manager);
  End(&m_server);
}

bool RunTool(std::vector<std::string> arguments) {
  const pid_t pid = Spawn(std::move(arguments), -1);
  int status = 0;
  return pid > 0 && Reap(pid, 20, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadTool(std::vector<std::string> arguments) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t pid = Spawn(std::move(arguments), ends[1]);
  close(ends[1]);
  std::string out;
  char buffer[512];
  ssize_t n = 0;
  while (pid > 0 && (n = read(ends[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  if (pid > 0) Reap(pid, 20, &status);
  return out;
}

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

bool SendWindowManagerClose(unsigned long window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
  bool sent = false;
  if (protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = protocols;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the message goes to the client that made the window.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(connection, 0, static_cast<xcb_window_t>(window),
                                                            XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    sent = error == nullptr;
    std::free(error);
  }
  xcb_disconnect(connection);
  return sent;
}

}  // namespace testsupport
