// Milliseconds from exec to the main window shown and to the first drawn
// frame, for the launcher (window only), Korvel, Pindle and Ostra on the sample
// content, beside a bare Qt window's exec to shown as the anchor. Pindle and
// Ostra draw their editing screen first and the character in the frame after
// it; their "character" moment is that second frame, and their "engine",
// "sheets" and "screen" moments tell where the time before the first frame
// goes. On a later start they show the picture of the editing screen that the
// last start drew first until their first frame comes: their "picture" moment
// (none on a first start, nor from builds without it). Korvel's "catalogue",
// "editors" and "device" moments tell where its time goes (none from builds
// without them). Each start has a
// private home and runs under Qt's offscreen platform; the programs
// write their moments to the file named by TEVORA_STARTUP_TRACE.
//
//   bench_startup [--runs N] [--bin FOLDER] [--compare OLD_FOLDER] [--only NAME,...]
//                 [--cache warm|cold|both] [--idle SECONDS]
//
// --bin names the folder of the programs (default: the build's bin folder,
// with the sample content in its data folder). --compare adds a second folder,
// say a copy of an older build's bin: its programs run alternately with the
// others, each round in the other order, so both see the same load.
// --cache: Mesa compiles the GL shaders of a frame when they are first drawn
// and keeps the result in its shader cache, and a program's first start writes
// its settings. "warm" starts are later starts: they share a private shader
// cache and each gets a copy of a home, both filled by one unmeasured start of
// each program first. "cold" starts are first starts after an install: an
// empty shader cache and a fresh home each (with Korvel's first-run notice
// marked as seen, so that no box waits). What the build put beside the
// programs is installed: the start-draws lists of Korvel, Pindle and Ostra,
// from which a cold start compiles its shaders ahead on worker threads, count
// as such.
// --idle SECONDS (default 20; 0 leaves it out): after the start-up figures,
// each program is started warm once more and left untouched; the processor
// time it takes over that many seconds, after a settling pause, is printed as
// a share of one processor, beside the bare window's. Pindle and Ostra are
// measured with their idle animation off and on.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/startup/program_run.h"
#include "editors/startup/editor_settings.h"
#include "ostra/screen/costume_screen.h"
#include "platform/gfx/start_draws.h"

namespace {

struct Program {
  std::string title;
  std::string file;     // in the programs' folder; empty for the bare window
  std::string awaited;  // the last moment it reports
  // The moments it reports, in the order it reaches them.
  std::vector<std::string> moments;
};

// Pindle's and Ostra's phases before their first frame: "picture" (the
// stored picture of the screen shown), "engine" (the parts database, the
// device with its effect and buffers made), "sheets" (the editing screen's
// sheets loaded) and "screen" (the new character assembled, on the GUI
// thread: from "sheets" to "screen" is its cost); their drawing follows.
const std::vector<std::string> kEditorMoments = {"window", "picture", "engine", "sheets",
                                                 "screen", "frame", "character"};

// Korvel's phases before its first preview frame: "catalogue" (the packages
// mounted and the content catalogue read), "editors" (the main window's
// editor windows made), "device" (the preview's device started with the
// catalogue in the engine); the first frame's drawing follows.
const std::vector<std::string> kKorvelMoments = {"window", "catalogue", "editors", "device", "frame"};

const std::vector<Program> kPrograms = {
    {"bare Qt window", "", "window", {"window"}},
    {"Tevora (launcher)", "Tevora", "window", {"window"}},
    {"Korvel", "Korvel", "frame", kKorvelMoments},
    {"Pindle", "Pindle", "character", kEditorMoments},
    {"Ostra", "Ostra", "character", kEditorMoments},
};

std::filesystem::path OwnFolder() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

struct Options {
  int runs = bench::Runs(7);
  std::filesystem::path bin = TEVORA_PROGRAM_DIR;
  std::filesystem::path compare;
  std::vector<std::string> only;
  std::vector<std::string> caches = {"warm", "cold"};
  double idleSeconds = bench::Smoke() ? 1 : 20;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) {
      options->runs = std::atoi(argv[++i]);
    } else if (arg == "--bin" && hasValue) {
      options->bin = argv[++i];
    } else if (arg == "--compare" && hasValue) {
      options->compare = argv[++i];
    } else if (arg == "--only" && hasValue) {
      std::stringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');) options->only.push_back(name);
    } else if (arg == "--idle" && hasValue) {
      options->idleSeconds = std::atof(argv[++i]);
    } else if (arg == "--cache" && hasValue) {
      const std::string value = argv[++i];
      if (value == "both")
        options->caches = {"warm", "cold"};
      else if (value == "warm" || value == "cold")
        options->caches = {value};
      else
        return false;
    } else {
      return false;
    }
  }
  return options->runs > 0 && options->idleSeconds >= 0;
}

bool Chosen(const Options& options, const Program& program) {
  if (options.only.empty()) return true;
  const std::string name = program.file.empty() ? "bare" : program.file;
  for (const std::string& o : options.only)
    if (o == name) return true;
  return false;
}

// The figures of one program from one folder: each moment's runs, and the
// runs that did not come to their last moment.
struct Figures {
  std::map<std::string, std::vector<double>> moments;
  int failed = 0;
  std::string lastProblem;
};

// Where a start's shader cache and home come from: empty for a cold start.
// Each programs' folder has its home below homeTemplate, as what a program
// keeps in its home for its next start (its screen's picture) is its build's.
struct StartState {
  std::filesystem::path shaderCache;
  std::filesystem::path homeTemplate;
};

std::filesystem::path HomeTemplateFor(const StartState& state, const std::filesystem::path& folder) {
  if (state.homeTemplate.empty()) return {};
  return state.homeTemplate / std::to_string(std::hash<std::string>{}(folder.string()));
}

startup_bench::RunRequest RequestFor(const Program& program, const std::filesystem::path& folder,
                                     const StartState& state) {
  startup_bench::RunRequest request;
  request.program = program.file.empty() ? OwnFolder() / "bench_startup_bare_window" : folder / program.file;
  request.awaited = program.awaited;
  // Builds from before the "character" moment end their runs at "frame".
  if (program.awaited == "character") request.enough = "frame";
  request.shaderCache = state.shaderCache;
  request.homeTemplate = HomeTemplateFor(state, folder);
  // The template already holds the mark.
  request.markKorvelStartedBefore = state.homeTemplate.empty();
  return request;
}

// One unmeasured start of each program into the warm state's own cache and home.
void FillWarmState(const std::vector<const Program*>& programs, const std::vector<std::filesystem::path>& folders,
                   const StartState& state) {
  for (const std::filesystem::path& folder : folders) {
    bool first = true;
    for (const Program* p : programs) {
      startup_bench::RunRequest request = RequestFor(*p, folder, state);
      request.homeTemplate.clear();
      request.home = HomeTemplateFor(state, folder);
      request.markKorvelStartedBefore = first;
      first = false;
      std::error_code ec;
      request.awaitWarmUpNote =
          std::filesystem::file_size(request.program.string() + gfx::kStartDrawsSuffix, ec) > 0 && !ec;
      startup_bench::RunOnce(request);
    }
  }
}

void RunInto(const Program& program, const std::filesystem::path& folder, const StartState& state,
             Figures* figures) {
  const startup_bench::RunResult result = startup_bench::RunOnce(RequestFor(program, folder, state));
  if (!result.finished) {
    ++figures->failed;
    figures->lastProblem = result.problem;
    return;
  }
  for (const auto& [name, ms] : result.marks) figures->moments[name].push_back(ms);
}

std::string Cell(const Figures& figures, const std::string& moment) {
  auto it = figures.moments.find(moment);
  if (it == figures.moments.end() || it->second.empty()) return "-";
  const bench::Spread s = bench::SpreadOf(it->second);
  char text[64];
  std::snprintf(text, sizeof text, "%.0f (%.0f..%.0f)", s.median, s.low, s.high);
  return text;
}

// The shared shader cache of the warm starts, removed at the end.
class CacheFolder {
 public:
  CacheFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tevora-startup-cache-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~CacheFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The editors' idle animation setting, by program file; empty for the others.
const char* AnimationKey(const Program& program) {
  if (program.file == "Pindle") return kPindleRegistryKey;
  if (program.file == "Ostra") return kOstraRegistryKey;
  return nullptr;
}

// The idle figure of one program from one folder, warm, with its animation
// setting where it has one (-1: none).
std::string IdleCell(const Program& program, const std::filesystem::path& folder, const StartState& state,
                     double seconds, int animation) {
  startup_bench::RunRequest request = RequestFor(program, folder, state);
  request.idleSeconds = seconds;
  if (animation >= 0) request.settings.push_back({AnimationKey(program), "Animation", static_cast<uint32_t>(animation)});
  const startup_bench::RunResult result = startup_bench::RunOnce(request);
  if (!result.finished) return "failed: " + result.problem;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", result.idleCpuPercent);
  return text;
}

void PrintIdleFigures(const std::vector<const Program*>& programs, const Options& options, const StartState& warm) {
  std::printf("\nidle, untouched: processor time over %.0f s as a share of one processor (warm start)\n",
              options.idleSeconds);
  std::printf("load average before: %s\n", bench::LoadAverage().c_str());
  std::printf("%-18s %-14s", "program", "animation");
  if (!options.compare.empty()) std::printf(" %-22s", "older");
  std::printf(" %s\n", options.compare.empty() ? "" : "now");
  for (const Program* p : programs) {
    const bool hasAnimation = AnimationKey(*p) != nullptr;
    for (int animation : hasAnimation ? std::vector<int>{0, 1} : std::vector<int>{-1}) {
      std::printf("%-18s %-14s", p->title.c_str(), animation < 0 ? "-" : animation ? "on" : "off");
      if (!options.compare.empty())
        std::printf(" %-22s", p->file.empty() ? "" : IdleCell(*p, options.compare, warm, options.idleSeconds, animation).c_str());
      std::printf(" %s\n", IdleCell(*p, options.bin, warm, options.idleSeconds, animation).c_str());
    }
  }
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kSynopsis =
      "[--runs N] [--bin FOLDER] [--compare OLD_FOLDER] [--only NAME,...] [--cache warm|cold|both] [--idle SECONDS]";
  if (bench::AnswersHelp(argc, argv, kSynopsis)) return 0;
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], kSynopsis);
    return 2;
  }
  const bench::OwnHome home;
  const bool comparing = !options.compare.empty();
  const std::string loadBefore = bench::LoadAverage();

  std::vector<const Program*> programs;
  for (const Program& p : kPrograms)
    if (Chosen(options, p)) programs.push_back(&p);
  // [cache][program]
  std::map<std::string, std::vector<Figures>> current, older;
  CacheFolder warmFolder;
  bool warmFilled = false;
  for (const std::string& cache : options.caches) {
    const bool warm = cache == "warm";
    StartState state;
    if (warm) {
      state.shaderCache = warmFolder.Path() / "shader-cache";
      state.homeTemplate = warmFolder.Path() / "home";
      std::vector<std::filesystem::path> folders = {options.bin};
      if (comparing) folders.push_back(options.compare);
      FillWarmState(programs, folders, state);
      warmFilled = true;
    }
    current[cache].resize(programs.size());
    older[cache].resize(programs.size());
    for (int round = 0; round < options.runs; ++round) {
      for (size_t p = 0; p < programs.size(); ++p) {
        // The bare window is the same program in both columns.
        if (!comparing || programs[p]->file.empty()) {
          RunInto(*programs[p], options.bin, state, &current[cache][p]);
          continue;
        }
        const bool olderFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
          if ((turn == 0) == olderFirst)
            RunInto(*programs[p], options.compare, state, &older[cache][p]);
          else
            RunInto(*programs[p], options.bin, state, &current[cache][p]);
        }
      }
    }
  }

  std::printf("start-up, ms after exec: median (fastest..slowest) of %d runs, offscreen platform\n",
              options.runs);
  std::printf("programs: %s\n", options.bin.c_str());
  if (comparing) std::printf("older:    %s (run alternately with the above)\n", options.compare.c_str());
  std::printf("load average before: %s  after: %s  (%ld processors)\n", loadBefore.c_str(),
              bench::LoadAverage().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%-18s %-6s %-9s", "program", "cache", "moment");
  if (comparing) std::printf(" %-22s", "older");
  std::printf(" %s\n", comparing ? "now" : "");
  for (size_t p = 0; p < programs.size(); ++p) {
    for (const std::string& cache : options.caches) {
      const Figures& now = current[cache][p];
      const Figures& before = older[cache][p];
      for (const std::string& moment : programs[p]->moments) {
        std::printf("%-18s %-6s %-9s", programs[p]->title.c_str(), cache.c_str(), moment.c_str());
        if (comparing) std::printf(" %-22s", programs[p]->file.empty() ? "" : Cell(before, moment).c_str());
        std::printf(" %s\n", Cell(now, moment).c_str());
      }
      for (const Figures* f : {&before, &now})
        if (f->failed)
          std::printf("%-18s %-6s %d run(s) failed: %s\n", programs[p]->title.c_str(), cache.c_str(), f->failed,
                      f->lastProblem.c_str());
    }
  }
  if (options.idleSeconds > 0) {
    StartState warm{warmFolder.Path() / "shader-cache", warmFolder.Path() / "home"};
    if (!warmFilled) {
      std::vector<std::filesystem::path> folders = {options.bin};
      if (comparing) folders.push_back(options.compare);
      FillWarmState(programs, folders, warm);
    }
    PrintIdleFigures(programs, options, warm);
  }
  return 0;
}
