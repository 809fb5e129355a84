#include "korvel/movie/movie_recompression.h"

#include <memory>
#include <string>
#include <system_error>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_graph_setup.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/media/movie_assembly.h"

namespace korvel::movie {
namespace {

struct Recompression {
  bool running = false;
  std::filesystem::path segment;
  std::filesystem::path temporary;
};

Recompression g_recompression;

std::filesystem::path TemporaryName(const std::filesystem::path& segment) {
  std::filesystem::path name = segment;
  name += "comp.avi";
  return name;
}

// Ends the compression whose job has ended: the compressed file replaces the
// segment when the job completed; otherwise it is thrown away and the
// uncompressed segment stays.
void EndRecompression(bool hold) {
  MediaGraphSlots& s = SharedMediaGraphSlots();
  const bool complete = s.job && s.job->State() == media::JobState::kComplete;
  s.job.reset();
  std::error_code ec;
  if (complete) std::filesystem::rename(g_recompression.temporary, g_recompression.segment, ec);
  if (!complete || ec) std::filesystem::remove(g_recompression.temporary, ec);
  g_recompression.running = false;
  if (hold) LockSegmentFile(g_recompression.segment);
}

HRESULT SetUpFailed(const char* messageUtf8, HRESULT code, const std::filesystem::path& segment) {
  ShowMovieError(messageUtf8);
  std::error_code ec;
  std::filesystem::remove(TemporaryName(segment), ec);
  LockSegmentFile(segment);
  return code;
}

}  // namespace

HRESULT RecompressSegment(const std::filesystem::path& segment, int32_t wait) {
  // A compression still running (a run cut short while one went on) is ended
  // first, as a failed one: its segment stays uncompressed and no temporary
  // file is left behind.
  if (g_recompression.running) {
    if (media::MediaJob* job = SharedMediaGraphSlots().job.get()) {
      job->Cancel();
      job->Wait();
    }
    EndRecompression(true);
  }
  TakeMediaGraphForMovie();
  ReselectCompressors(false);
  const MovieWriterState& w = SharedMovieWriterState();
  media::MovieAssemblyPlan plan;
  plan.segments = {segment};
  FrameRateFraction(w.frameRate, &plan.fpsNum, &plan.fpsDen);
  plan.videoEncoder = ChosenEncoder(0);
  plan.uncompressedWhenRefused = false;
  plan.output = TemporaryName(segment);

  media::MovieAssemblyStart start;
  std::shared_ptr<media::MovieAssembly> assembly = media::MovieAssembly::Prepare(plan, &start);
  switch (start.error) {
    case media::MovieAssemblyError::kNone: break;
    case media::MovieAssemblyError::kOutOfMemory: return SetUpFailed("sys:グラフビルダの作成に失敗", E_OUTOFMEMORY, segment);
    case media::MovieAssemblyError::kNoVideo: return SetUpFailed("sys:ソースフィルタの追加に失敗", E_FAIL, segment);
    case media::MovieAssemblyError::kCannotCreate: return SetUpFailed("sys:AviMuxの追加に失敗", E_ACCESSDENIED, segment);
    default: return SetUpFailed("sys:レンダーストリーム失敗", E_FAIL, segment);
  }
  g_recompression.segment = segment;
  g_recompression.temporary = plan.output;
  g_recompression.running = true;
  SharedMediaGraphSlots().job = media::MediaJob::Start([assembly](media::MediaJob& job) { return assembly->Run(job); });
  if (wait) {
    SharedMediaGraphSlots().job->Wait();
    EndRecompression(false);
  }
  return S_OK;
}

HRESULT PollSegmentRecompression() {
  if (!g_recompression.running) return S_OK;
  MediaGraphSlots& s = SharedMediaGraphSlots();
  // The slots were taken (the job is gone): the compression counts as failed.
  if (s.job && s.job->WaitFor(100) == media::JobState::kRunning) return E_FAIL;
  EndRecompression(true);
  return S_OK;
}

}  // namespace korvel::movie
