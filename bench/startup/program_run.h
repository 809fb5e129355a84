#pragma once
// One start of a program for the start-up figures: a private home, the
// offscreen platform on a 1920 x 1080 screen, and the start-up trace file the
// program writes its moments to; the run ends once the awaited moment is in the
// file (or the time is up), and the program is asked to end with SIGTERM.
#include <filesystem>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

namespace startup_bench {

struct RunResult {
  bool finished = false;               // the awaited moment came in time
  double idleCpuPercent = -1;           // of one processor, when idleSeconds was asked
  std::map<std::string, double> marks;  // moment name -> ms after exec
  std::string problem;                  // why not, when it did not
};

struct RunRequest {
  std::filesystem::path program;
  std::string awaited;  // the moment after which the run ends ("window", "frame", "character")
  // A moment that ends the run too when the awaited one has not come this
  // many seconds after it: an older build reports fewer moments.
  std::string enough;
  double enoughGraceSeconds = 5;
  double timeoutSeconds = 60;
  bool markKorvelStartedBefore = true;  // no first-run box
  // The home: this folder itself when set (what the run writes stays there);
  // else a fresh one, a copy of homeTemplate when that is set.
  std::filesystem::path home;
  std::filesystem::path homeTemplate;
  // The folder of Mesa's shader cache; empty gives the run a fresh one of its
  // own, as on the first start after an install.
  std::filesystem::path shaderCache;
  // After the awaited moment the run goes on, within the time-out, until the
  // program's warm-up of its start-draws list has noted that it went through
  // (platform/gfx/warm_up_stamp.h): a start into a fresh shader cache that is
  // ended before leaves the next starts to replay the list again.
  bool awaitWarmUpNote = false;
  // When above 0: after the awaited moment and a settling pause, the
  // processor time the untouched program takes over this many seconds.
  double idleSeconds = 0;
  double idleSettleSeconds = 5;
  // Settings put in the home's store before the start: registry key path,
  // value name, value (for example an editor's idle animation off).
  struct Dword {
    std::string key, name;
    uint32_t value = 0;
  };
  std::vector<Dword> settings;
};

RunResult RunOnce(const RunRequest& request);

}  // namespace startup_bench
