#pragma once
// A benchmark that writes large temporary files (a movie's uncompressed
// segments run to gigabytes) removes them when it is interrupted with Ctrl+C
// or asked to end with SIGTERM, and ends with the signal's usual status.
// The handler only writes the signal's number to a pipe; a thread of its own
// removes the folder and ends the process, since neither is safe inside a
// signal handler. Programs the bench starts keep the default dispositions.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace bench {

namespace remove_on_interrupt_detail {
inline int g_pipe[2] = {-1, -1};
inline void Forward(int signal) {
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
}
}  // namespace remove_on_interrupt_detail

// Call once, before the folder fills; the folder and everything in it go.
inline void RemoveOnInterrupt(const std::filesystem::path& folder) {
  namespace d = remove_on_interrupt_detail;
  if (::pipe(d::g_pipe) != 0) return;
  std::thread([folder] {
    unsigned char number = 0;
    while (::read(d::g_pipe[0], &number, 1) != 1) {
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::fprintf(stderr, "interrupted: %s removed\n", folder.c_str());
    ::_exit(128 + number);
  }).detach();
  struct sigaction action {};
  action.sa_handler = d::Forward;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace bench
