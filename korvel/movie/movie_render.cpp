#include "korvel/movie/movie_render.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "korvel/media/media_graph_slots.h"
#include "korvel/media/sound_file_trouble.h"
#include "korvel/movie/movie_failure.h"
#include "korvel/movie/movie_graph_setup.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/movie_timing.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/media/media_duration.h"
#include "platform/media/movie_assembly.h"
#include "platform/os/file_io.h"

namespace korvel::movie {
namespace {

// The joined video and the sound placed on it.
struct MovieTimeline {
  bool built = false;
  std::vector<std::filesystem::path> segments;
  int64_t joinedLength = 0;
  std::vector<media::MovieAudioPlacement> audio;
  int64_t renderPosition = 0;
  // The render's work, for what it failed on once it has ended.
  std::shared_ptr<const media::MovieAssembly> assembly;
};

MovieTimeline g_timeline;

bool EndsAssembly(int32_t stage) { return stage == kStageIdle || stage == kStageCompleted; }

// Notes what a render that failed failed on, for the run's message.
void NoteRenderFailure(const media::MovieAssemblyFailure& f, const std::filesystem::path& output) {
  using What = media::MovieAssemblyFailure::What;
  switch (f.what) {
    case What::kNone: break;
    case What::kSound: NoteMovieFailure(MovieFailure::kSound); break;
    case What::kSoundFile: NoteClipFailure(f.file, SoundFileTroubleText(f.file)); break;
    case What::kPicture: NoteMovieFailure(MovieFailure::kPictures); break;
    case What::kSegment: NoteMovieFailure(MovieFailure::kSegmentRead, f.file); break;
    case What::kOutput: NoteMovieFailure(MovieFailure::kMovieFile, output, f.osError); break;
  }
}

// The render and its segments released; the run's folder stays.
void ReleaseAssembly() {
  g_timeline = MovieTimeline{};
  ReleaseMediaGraphObjects();
  UnlockSegmentFiles();
  DeleteSegmentFiles();
}

// Puts the finished movie at part in place of the output: flushed to the disk
// first, renamed over the output, and the folder flushed after, so that a
// power cut at any moment leaves the previous movie or the new one. 0, or
// the errno of the step that failed.
int PutMovieInPlace(const std::filesystem::path& part, const std::filesystem::path& output) {
  if (const int synced = os::SyncFile(part); synced != 0) return synced;
  if (::rename(part.c_str(), output.c_str()) != 0) return errno;
  os::SyncFolder(output.parent_path());
  return 0;
}

int64_t TimelineDuration() {
  int64_t d = g_timeline.joinedLength;
  for (const auto& a : g_timeline.audio) d = std::max(d, a.timelineStop);
  return d;
}

}  // namespace

std::filesystem::path MovieRenderTemporaryPath() {
  std::filesystem::path p = RunFolderPath() / SharedMovieWriterState().finalPath.filename();
  p += ".part";
  return p;
}

HRESULT BuildMovieTimeline() {
  MovieWriterState& w = SharedMovieWriterState();
  if (EndsAssembly(w.stage)) {
    w.stage = kStageIdle;
    return S_OK;
  }
  if (w.stage != kStageFramesDone) return S_OK;
  TakeMediaGraphForMovie();
  ReselectCompressors(true);
  UnlockSegmentFiles();
  g_timeline = MovieTimeline{};
  std::vector<int64_t> durations;
  for (int32_t i = 0; i <= w.segmentIndex; ++i) {
    const std::filesystem::path segment = SegmentFileName(w.segmentBase, i);
    const int64_t d = media::MediaFileDuration100ns(segment);
    // A segment whose frames cannot be counted cannot be joined.
    if (d <= 0) {
      NoteMovieFailure(MovieFailure::kSegmentRead, segment);
      // The run's folder stays for the sound stage; the run's end removes it.
      ReleaseAssembly();
      w.stage = kStageFailed;
      return E_FAIL;
    }
    g_timeline.segments.push_back(segment);
    durations.push_back(d);
  }
  const std::vector<TimeSpan> spans = SegmentSpans(durations);
  g_timeline.joinedLength = spans.empty() ? 0 : spans.back().stop;
  g_timeline.built = true;
  w.stage = kStageAssembling;
  return S_OK;
}

HRESULT AddMovieAudio(const std::filesystem::path& file, double timelineStart, double mediaStart, double mediaStop) {
  MovieWriterState& w = SharedMovieWriterState();
  if (EndsAssembly(w.stage)) {
    w.stage = kStageIdle;
    return E_FAIL;
  }
  if (w.stage != kStageAssembling || !g_timeline.built) return E_FAIL;
  const int64_t fileLength = mediaStop != 0.0 ? 0 : media::MediaFileDuration100ns(file);
  const auto placed = PlaceMovieAudio(timelineStart, mediaStart, mediaStop, fileLength, g_timeline.joinedLength);
  if (!placed) return E_FAIL;
  g_timeline.audio.push_back({file, placed->timeline.start, placed->timeline.stop, placed->mediaStart});
  return S_OK;
}

HRESULT StartMovieRender() {
  MovieWriterState& w = SharedMovieWriterState();
  if (EndsAssembly(w.stage)) {
    w.stage = kStageIdle;
    return E_FAIL;
  }
  if (w.stage == kStageFailed) return S_OK;
  if (w.stage != kStageAssembling || !g_timeline.built) return E_FAIL;
  MediaGraphSlots& s = SharedMediaGraphSlots();
  // A render started before is ended before its file is opened again.
  s.job.reset();
  ReselectCompressors(true);
  media::MovieAssemblyPlan plan;
  plan.segments = g_timeline.segments;
  FrameRateFraction(w.frameRate, &plan.fpsNum, &plan.fpsDen);
  plan.audio = g_timeline.audio;
  plan.videoEncoder = ChosenEncoder(0);
  plan.audioEncoder = ChosenEncoder(1);
  // Segments written compressed are only joined.
  plan.copyVideo = w.encodedSegments;
  plan.output = MovieRenderTemporaryPath();

  media::MovieAssemblyStart start;
  std::shared_ptr<media::MovieAssembly> assembly = media::MovieAssembly::Prepare(plan, &start);
  switch (start.error) {
    case media::MovieAssemblyError::kNone: break;
    case media::MovieAssemblyError::kOutOfMemory: return E_OUTOFMEMORY;
    case media::MovieAssemblyError::kCannotCreate:
      NoteMovieFailure(MovieFailure::kMovieFile, start.file, start.osError);
      return E_ACCESSDENIED;
    case media::MovieAssemblyError::kNoVideo:
      NoteMovieFailure(MovieFailure::kSegmentRead, start.file);
      return E_FAIL;
    case media::MovieAssemblyError::kNoAudio:
      NoteClipFailure(start.file, SoundFileTroubleText(start.file));
      return E_FAIL;
    case media::MovieAssemblyError::kSoundEncoder:
      NoteMovieFailure(MovieFailure::kSound);
      return E_FAIL;
    case media::MovieAssemblyError::kEncoder:
      NoteMovieFailure(MovieFailure::kPictures);
      return E_FAIL;
  }
  if (start.videoEncoderRefused)
    ShowMovieError("動画圧縮コーデックの接続に失敗しました。\n圧縮が正しく行われない、または動画が正しく出力されない場合があります。", true);
  if (start.audioEncoderRefused)
    ShowMovieError("音声圧縮コーデックの接続に失敗しました。\n圧縮が正しく行われない、または音声が正しく出力されない場合があります。", true);
  g_timeline.renderPosition = 0;
  g_timeline.assembly = assembly;
  s.job = media::MediaJob::Start([assembly](media::MediaJob& job) { return assembly->Run(job); });
  w.stage = kStageAssembling;
  return S_OK;
}

int32_t PollMovieRender() {
  MovieWriterState& w = SharedMovieWriterState();
  if (EndsAssembly(w.stage)) {
    w.stage = kStageIdle;
    return w.stage;
  }
  if (w.stage != kStageAssembling) return w.stage;
  MediaGraphSlots& s = SharedMediaGraphSlots();
  // Built but not started: nothing runs yet.
  if (!s.job) return w.stage;
  const media::JobState state = s.job->WaitFor(100);
  g_timeline.renderPosition = s.job->Position();
  if (state == media::JobState::kRunning) return w.stage;
  bool complete = state == media::JobState::kComplete;
  const std::filesystem::path part = MovieRenderTemporaryPath();
  if (complete) {
    if (g_timeline.assembly)
      for (const media::MovieSoundCut& cut : g_timeline.assembly->CutShortSounds()) {
        // Only the project's music goes in on its own beside the mixed track,
        // whose file is as long as its stretch.
        if (cut.beforeStop)
          NoteMusicEndsBeforeItem(cut.file, cut.endSeconds);
        else
          NoteCutShortSound(cut.file, cut.endSeconds);
      }
    const int error = PutMovieInPlace(part, w.finalPath);
    complete = error == 0;
    if (!complete) NoteMovieFailure(MovieFailure::kMovieFile, w.finalPath, error);
  } else if (state == media::JobState::kErrorAbort && g_timeline.assembly) {
    NoteRenderFailure(g_timeline.assembly->Failure(), w.finalPath);
  }
  // A render that failed or was aborted leaves nothing half written: its
  // partial movie goes (with the run's folder).
  if (!complete) ::unlink(part.c_str());
  ReleaseMovieGraph();
  w.stage = complete ? kStageCompleted : kStageFailed;
  return w.stage;
}

HRESULT ReleaseMovieGraph() {
  ReleaseAssembly();
  RemoveRunFolder();
  return S_OK;
}

int32_t GetMovieRenderSeconds() {
  if (SharedMovieWriterState().stage != kStageAssembling) return 0;
  return WholeSeconds(g_timeline.renderPosition);
}

int32_t GetMovieDurationSeconds() {
  if (SharedMovieWriterState().stage != kStageAssembling) return 0;
  return WholeSeconds(TimelineDuration());
}

}  // namespace korvel::movie
