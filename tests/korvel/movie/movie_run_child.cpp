// A real movie output run in a program of its own, for the tests that kill
// one part way, as a crash, kill -9 or a power cut ends Korvel: the run of
// the dialog's model over a recording host, writing black frames to the
// output named, with the sound clips named, answering Yes to the overwrite
// question. At the stage named it says so on its standard output (a line
// with the stage's name) and stops there, waiting to be killed:
//   frames    after ten frames are written;
//   mixing    as the sound track's stage begins (a clip that never gives its
//             sound, a pipe no one writes, then holds it inside the mixing);
//   assembly  once the final assembly has begun, its work held;
//   folder:<step>[:<n>]
//             at the n-th time (the first when not given) the run's folders
//             reach that step of their making, removal or sweep (the steps
//             of os::SetOwnedFolderStepHookForTesting): the start checks'
//             trial folder is the first made and removed, the run's own the
//             second, and a sweep at the output's start comes between them.
// Usage: movie_run_child <output.avi> <settings file> <stage> [sound clip...]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_output_run.h"
#include "platform/os/owned_folder.h"
#include "tests/korvel/movie/black_frame_capture.h"
#include "tests/korvel/movie/recording_dialog_host.h"
#include "tests/support/message_box_script.h"

namespace {

using namespace korvel::movie;

[[noreturn]] void StopAt(const char* stage) {
  std::printf("%s\n", stage);
  std::fflush(stdout);
  for (;;) ::pause();
}

// The folder step to stop at, the times it is still to be passed, and the
// stage's name to say there.
std::string g_folderStep;
int g_folderStepsLeft = 0;
std::string g_folderStage;

void ReachFolderStep(std::string_view step) {
  if (step == g_folderStep && --g_folderStepsLeft == 0) StopAt(g_folderStage.c_str());
}

// Sets the stop at a "folder:<step>[:<n>]" stage.
void StopAtFolderStep(const std::string& stage) {
  std::string step = stage.substr(7);
  int n = 1;
  if (const size_t colon = step.rfind(':'); colon != std::string::npos) {
    n = std::atoi(step.c_str() + colon + 1);
    step.resize(colon);
  }
  g_folderStep = step;
  g_folderStepsLeft = n;
  g_folderStage = stage;
  os::SetOwnedFolderStepHookForTesting(ReachFolderStep);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: movie_run_child <output.avi> <settings file> <stage> [sound clip...]\n");
    return 2;
  }
  const std::filesystem::path output = argv[1];
  const std::string stage = argv[3];
  testsupport::MessageBoxScript boxes;
  movietest::CaptureBlackFrames();
  movietest::RecordingDialogHost host;
  host.fps = 30;
  host.lengthTicks = 1200;
  for (int i = 4; i < argc; ++i) host.effects.push_back(SoundClip{argv[i], 0.0, 1.0, 0.0, false, nullptr});
  MovieDialogModel model(host);
  MovieOutputRun run(model, host);
  model.OnInitDialog(argv[2]);
  model.Controls().outputPath = output.string();
  model.CommitOutputPath();
  model.Controls().frameRate = 1;  // 30 fps
  model.OnFrameRateChange();
  model.Controls().rangeStart = "0";
  model.Controls().rangeEnd = "60";
  model.UpdateMovieEstimate();
  boxes.Answer(os::IDYES);
  if (stage.rfind("folder:", 0) == 0) StopAtFolderStep(stage);
  run.StartMovieOutput();
  for (bool mixing = false;;) {
    const int32_t state = model.RunState();
    if (state == kRunStateIdle) break;
    if (stage == "frames" && state == kRunStateFrames && run.FramesDone() >= 10) StopAt("frames");
    if (stage == "mixing" && state == kRunStateFinishing && !mixing) {
      std::printf("mixing\n");
      std::fflush(stdout);
      mixing = true;
    }
    if (stage == "assembly" && state == kRunStateAssembling) {
      PauseMediaGraph();
      StopAt("assembly");
    }
    run.StepMovieOutput();
  }
  // The run ended before the stage: what it said is the test's to read.
  for (const testsupport::MessageBoxRequest& r : boxes.Requests()) std::fprintf(stderr, "%s\n", r.TextUtf8().c_str());
  return 1;
}
