#pragma once
// One start of a program for the start-up figures: a private home, the
// offscreen platform on a 1920 x 1080 screen, and the start-up trace file the
// program writes its moments to; the run ends once the awaited moment is in the
// file (or the time is up), and the program is asked to end with SIGTERM.
#include <filesystem>
#include <map>
#include <string>

namespace startup_bench {

struct RunResult {
  bool finished = false;               // the awaited moment came in time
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
};

RunResult RunOnce(const RunRequest& request);

}  // namespace startup_bench
