// The processor time Pindle and Ostra take with their idle motion playing,
// on a real X display with a window manager (Xvfb, jwm), while their window
// is visible (the anchor: the motion drawn at its rate), fully covered by
// another window, on another desktop, unmapped and minimised, and visible
// again; then the same with a compositing manager (xcompmgr) beside the
// window manager, as most desktops run one, under which X tells nothing of a
// cover. Each state is measured over some seconds after a settling pause, as
// a share of one processor, and the runs alternate the states so that each
// sees the same load. Each program runs in a home of its own.
//
//   bench_hidden_window [--runs N] [--seconds S] [--bin FOLDER]
//
// --bin names the folder of the programs (default: the build's bin folder,
// with the sample content in its data folder).
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <xcb/xcb.h>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/process_times.h"
#include "tests/programs/x_desktop.h"

extern char** environ;

namespace {

constexpr const char* kUsage =
    "usage: bench_hidden_window [--runs N] [--seconds S] [--bin FOLDER]\n"
    "  Pindle's and Ostra's processor share, idle motion playing, window visible, covered,\n"
    "  on another desktop, unmapped and minimised, with and without a compositor.\n";

// A window over the whole screen, above every other (the window manager
// leaves it alone), on a connection of its own.
class Cover {
 public:
  Cover() {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  }
  ~Cover() { xcb_disconnect(m_connection); }
  bool Show(bool on) {
    if (xcb_connection_has_error(m_connection)) return false;
    if (on)
      xcb_map_window(m_connection, m_window);
    else
      xcb_unmap_window(m_connection, m_window);
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));  // carried out
    return true;
  }

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_window = 0;
};

struct Options {
  int runs = 3;
  double seconds = 4;
  std::filesystem::path bin = TEVORA_PROGRAM_DIR;
};

// The program on the desktop in its own home, its moments in a trace file.
struct Program {
  pid_t pid = -1;
  std::string window;  // its main window's id, once it is up
};

Program Start(const std::filesystem::path& file, const std::filesystem::path& home) {
  Program program;
  std::error_code ec;
  std::filesystem::create_directories(home / "runtime", ec);
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all, ec);
  const std::filesystem::path trace = home / "startup.trace";
  std::vector<std::string> env;
  const std::map<std::string, std::string> own = {{"TEVORA_HOME", home.string()},
                                                  {"TEVORA_STARTUP_TRACE", trace.string()},
                                                  {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"SDL_AUDIODRIVER", "dummy"}};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!own.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : own) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = file.string();
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&program.pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) program.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (program.pid <= 0) return program;
  // Up once its character is drawn and its window is found.
  const double end = bench::MonotonicSeconds() + 120;
  while (bench::MonotonicSeconds() < end && bench::WaitAlive(program.pid, 0.05)) {
    std::ifstream in(trace);
    const std::string moments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (moments.find("character") == std::string::npos) continue;
    const std::string windows =
        testsupport::ReadTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid)});
    if (!windows.empty()) {
      program.window = windows.substr(0, windows.find('\n'));
      break;
    }
  }
  return program;
}

// The processor share of one processor over the seconds, after a settling pause; -1 when it ended.
double Share(pid_t pid, double seconds) {
  if (!bench::WaitAlive(pid, 1.5)) return -1;
  const double before = bench::ProcessorSeconds(pid);
  if (!bench::WaitAlive(pid, seconds)) return -1;
  return 100.0 * (bench::ProcessorSeconds(pid) - before) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--runs" || a == "--seconds" || a == "--bin") && i + 1 < argc) {
      const char* v = argv[++i];
      if (a == "--runs") options.runs = std::max(1, std::atoi(v));
      if (a == "--seconds") options.seconds = std::max(0.5, std::atof(v));
      if (a == "--bin") options.bin = v;
    } else {
      std::fputs(kUsage, a == "--help" || a == "-h" ? stdout : stderr);
      return a == "--help" || a == "-h" ? 0 : 2;
    }
  }
  if (bench::Smoke()) options.seconds = 1;
  const int runs = bench::Runs(options.runs);
  const bench::OwnHome home;

  testsupport::XDesktop desktop;
  const std::string problem = desktop.Start("1280x1024x24", 120000);
  if (!problem.empty()) {
    std::printf("no desktop to measure on: %s\n", problem.c_str());
    return 1;
  }
  Cover cover;
  std::printf("idle motion playing, processor share of one core over %.1f s (median, low..high of %d runs)\n",
              options.seconds, runs);
  std::printf("load average before: %s\n", bench::LoadAverage().c_str());
  int failed = 0;
  for (const char* name : {"Pindle", "Ostra"}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-hidden-window-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path home = pattern;
    const Program program = Start(options.bin / name, home);
    if (program.window.empty()) {
      std::printf("%s: did not come up\n", name);
      if (program.pid > 0) bench::EndProgram(program.pid);
      ++failed;
    } else {
      const std::string& w = program.window;
      struct State {
        const char* name;
        std::function<bool()> enter, leave;
      };
      const std::vector<State> states = {
          {"visible", [] { return true; }, [] { return true; }},
          {"covered", [&] { return cover.Show(true); }, [&] { return cover.Show(false); }},
          {"other desktop", [] { return testsupport::RunTool({"xdotool", "set_desktop", "1"}); },
           [] { return testsupport::RunTool({"xdotool", "set_desktop", "0"}); }},
          {"unmapped", [&] { return testsupport::RunTool({"xdotool", "windowunmap", w}); },
           [&] { return testsupport::RunTool({"xdotool", "windowmap", w}); }},
          {"minimised", [&] { return testsupport::RunTool({"xdotool", "windowminimize", w}); },
           [&] { return testsupport::RunTool({"xdotool", "windowactivate", w}); }},
          {"visible again", [] { return true; }, [] { return true; }},
      };
      const char* desktops[] = {"jwm", "jwm + xcompmgr"};
      std::map<std::string, std::vector<double>> shares[2];
      bool composited = true;
      for (int d = 0; d < 2; ++d) {
        if (d == 1) {
          const std::string compositor = desktop.StartCompositor(120000);
          composited = compositor.empty();
          if (!composited) {
            std::printf("%s: no compositor to measure under: %s\n", name, compositor.c_str());
            ++failed;
            break;
          }
        }
        for (int run = 0; run < runs; ++run)
          for (const State& s : states) {
            if (!s.enter()) std::printf("%s: could not make it %s\n", name, s.name);
            shares[d][s.name].push_back(Share(program.pid, options.seconds));
            s.leave();
          }
      }
      desktop.StopCompositor();
      std::printf("%-16s %-24s %s\n", name, desktops[0], composited ? desktops[1] : "");
      for (const State& s : states) {
        std::printf("  %-14s", s.name);
        for (int d = 0; d < (composited ? 2 : 1); ++d) {
          const bench::Spread spread = bench::SpreadOf(shares[d][s.name]);
          std::printf(" %6.1f %% (%5.1f .. %5.1f)", spread.median, spread.low, spread.high);
        }
        std::printf("\n");
      }
      bench::EndProgram(program.pid);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  return failed;
}
