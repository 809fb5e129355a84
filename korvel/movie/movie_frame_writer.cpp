#include "korvel/movie/movie_frame_writer.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/graphics/device.h"
#include "engine/graphics/view_slots.h"
#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_failure.h"
#include "korvel/movie/movie_frame_queue.h"
#include "korvel/movie/movie_graph_setup.h"
#include "korvel/movie/movie_recompression.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"
#include "platform/media/segment_avi_writer.h"
#include "platform/media/segment_video_encoder.h"

namespace korvel::movie {
namespace {

// Pictures waiting for the writer's thread at most: a frame or two ahead of
// it keeps both busy without holding much memory.
constexpr size_t kQueuedPictures = 3;

// Where the pictures of the open segment go: an uncompressed segment or one
// already compressed with the chosen encoder. Used by the writer's thread
// while frames are queued, by the user-interface thread once it is drained.
struct SegmentSink {
  std::unique_ptr<media::SegmentAviWriter> raw;
  std::unique_ptr<media::SegmentVideoEncoder> encoded;

  bool IsOpen() const { return raw || encoded; }
  // The width x height part of picture from pixel left on, into the segment.
  bool Write(const media::Bgra32Picture& picture, int32_t left, int32_t width, int32_t height) {
    if (encoded) return encoded->Encode(picture.View(), left);
    media::DibFrame frame;
    return raw && media::ConvertToDibFrame(picture.View(), left, width, height, &frame) && raw->WriteFrame(frame);
  }
  // The errno of the segment's failed write; 0 when none failed.
  int OsError() const { return raw ? raw->Error() : encoded ? encoded->OsError() : 0; }
  // Closes the segment; false when its index or sizes could not be written
  // (osError, when given, then receives the system's reason, or 0).
  bool Close(int* osError = nullptr) {
    bool ok = true;
    if (raw) ok = raw->Close();
    if (encoded) ok = encoded->Close() && ok;
    if (osError) *osError = OsError();
    raw.reset();
    encoded.reset();
    return ok;
  }
};

struct FrameWriter {
  SegmentSink sink;
  std::unique_ptr<MovieFrameQueue> queue;
  // Segment files of this output may lie on disk (until they are handed to
  // the assembly or deleted).
  bool segmentsOnDisk = false;
  int64_t byteLimit = kSegmentByteLimit;
  std::function<HRESULT(media::Bgra32Picture*)> capture;
};

FrameWriter g_writer;

HRESULT Capture(media::Bgra32Picture* picture) {
  return g_writer.capture ? g_writer.capture(picture) : CaptureMoviePicture(picture);
}

// The pixel the movie's picture starts from in a captured one; -1 when the
// captured picture cannot hold the movie's.
int32_t PictureLeft(const media::Bgra32Picture& picture) {
  const MovieWriterState& w = SharedMovieWriterState();
  if (w.cropMode == 0) {
    const int32_t left = media::Crop43Left(picture.width, picture.height);
    return left >= 0 && int64_t(left) + w.width <= picture.width && w.height <= picture.height ? left : -1;
  }
  return picture.width == w.width && picture.height == w.height ? 0 : -1;
}

// Waits for the pictures handed over to be written; false when one failed.
bool DrainQueue() { return !g_writer.queue || g_writer.queue->Drain(); }

// Notes, for the run's message, that the open segment failed: its file when
// the system refused a write (a full disk, ...), else its pictures.
void NoteSegmentFailure() {
  const MovieWriterState& w = SharedMovieWriterState();
  if (const int error = g_writer.sink.OsError())
    NoteMovieFailure(MovieFailure::kSegmentWrite, SegmentFileName(w.segmentBase, w.segmentIndex), error);
  else
    NoteMovieFailure(MovieFailure::kPictures);
}

// Closes the open segment once every picture handed over is in it; false when
// a picture or the segment's index could not be written.
bool CloseSegment() {
  const bool written = DrainQueue();
  if (!written) NoteSegmentFailure();
  const MovieWriterState& w = SharedMovieWriterState();
  int error = 0;
  const bool closed = g_writer.sink.Close(&error);
  if (written && !closed)
    NoteMovieFailure(MovieFailure::kSegmentWrite, SegmentFileName(w.segmentBase, w.segmentIndex), error);
  return closed && written;
}

// Lets a background recompression that is still running end (each poll
// waits at most 100 ms), so that a new one does not cut it short.
void AwaitRecompression() {
  while (PollSegmentRecompression() != S_OK) {
  }
}

void RemoveFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Releases a surface on every way out.
struct SurfaceRef {
  gfx::Surface* p = nullptr;
  ~SurfaceRef() {
    if (p) p->Release();
  }
};

}  // namespace

HRESULT BeginMovieOutput(const std::filesystem::path& finalPath, int32_t width, int32_t height,
                         double framesPerSecond, int32_t cropMode, int32_t recompress,
                         CompressorDialogState& videoState, CompressorDialogState& audioState) {
  // An output that was never finished gives up its open segment first.
  if (g_writer.queue) g_writer.queue->Cancel();
  g_writer.sink.Close();
  MovieWriterState& w = SharedMovieWriterState();
  RemoveRunFolder();
  w.finalPath = finalPath;
  w.width = width;
  w.height = height;
  w.frameRate = framesPerSecond;
  w.cropMode = cropMode;
  w.recompress = recompress;
  w.videoDialogState = &videoState;
  w.audioDialogState = &audioState;
  w.stage = kStageStarting;
  w.segmentFrames = 0;
  w.segmentIndex = 0;
  // A chosen encoder writes the segments compressed from the first frame on;
  // one that refuses the movie leaves them uncompressed for the assembly.
  w.encodedSegments = ChosenEncoder(0).entry != nullptr;
  if (!g_writer.queue) g_writer.queue = std::make_unique<MovieFrameQueue>(kQueuedPictures);
  // What killed runs left here goes; the run's own files go in a folder that
  // the next run can tell is abandoned should this one be killed too.
  const std::filesystem::path folder = finalPath.parent_path();
  os::RemoveAbandonedFolders(folder, kRunFolderPrefix, IsRunFileName);
  int error = 0;
  const bool made = w.runFolder.Create(folder, kRunFolderPrefix, &error);
  if (!made) NoteMovieFailure(MovieFailure::kRunFolder, folder, error);
  w.segmentBase = w.runFolder.Path() / finalPath.filename();
  w.segmentBase += "_buf";
  if (!made || OpenSegmentFile(SegmentFileName(w.segmentBase, 0)) != S_OK) {
    ShowMovieError(MovieFailureMessage("ファイル作成に失敗しました。").c_str());
    RemoveRunFolder();
    w.stage = kStageIdle;
    return E_FAIL;
  }
  w.stage = kStageWritingFrames;
  return S_OK;
}

HRESULT OpenSegmentFile(const std::filesystem::path& segment) {
  MovieWriterState& w = SharedMovieWriterState();
  CloseSegment();
  RemoveFile(segment);
  // A frame is taken first: a picture that cannot be had fails the segment
  // before any file is made.
  media::Bgra32Picture probe;
  if (Capture(&probe) != S_OK || PictureLeft(probe) < 0) {
    NoteMovieFailure(MovieFailure::kPictures);
    w.stage = kStageIdle;
    return E_FAIL;
  }
  const double fps = std::isfinite(w.frameRate) ? std::trunc(w.frameRate) : 0.0;
  const auto rate = int32_t(fps >= 1 && fps <= 1000 ? fps : 1);
  if (w.encodedSegments) {
    int fpsNum = 30, fpsDen = 1;
    FrameRateFraction(w.frameRate, &fpsNum, &fpsDen);
    std::string error;
    g_writer.sink.encoded =
        media::SegmentVideoEncoder::Create(segment, ChosenEncoder(0), w.width, w.height, fpsNum, fpsDen, &error);
    if (!g_writer.sink.encoded) {
      RemoveFile(segment);
      // Only the first segment decides: a later one that cannot be made is a
      // failure like any other.
      if (w.segmentIndex != 0) {
        NoteMovieFailure(MovieFailure::kSegmentWrite, segment);
        w.stage = kStageIdle;
        return E_FAIL;
      }
      w.encodedSegments = false;
    }
  }
  errno = 0;
  if (!w.encodedSegments) g_writer.sink.raw = media::SegmentAviWriter::Create(segment, w.width, w.height, rate);
  if (!g_writer.sink.IsOpen()) {
    NoteMovieFailure(MovieFailure::kSegmentWrite, segment, errno);
    RemoveFile(segment);
    w.stage = kStageIdle;
    return E_FAIL;
  }
  g_writer.segmentsOnDisk = true;
  return S_OK;
}

HRESULT WriteMovieFrame() {
  MovieWriterState& w = SharedMovieWriterState();
  if (w.stage != kStageWritingFrames || !g_writer.sink.IsOpen()) {
    w.stage = kStageFailed;
    return E_FAIL;
  }
  // The picture is taken here, while it is the frame just rendered; turning
  // it into the segment's frame is the writer's thread's, as the next frame
  // renders.
  auto picture = std::make_shared<media::Bgra32Picture>();
  const int32_t left = Capture(picture.get()) == S_OK ? PictureLeft(*picture) : -1;
  const int32_t width = w.width, height = w.height;
  SegmentSink* sink = &g_writer.sink;
  if (left < 0) NoteMovieFailure(MovieFailure::kPictures);
  if (left < 0 || !g_writer.queue->Push([sink, picture, left, width, height] {
        return sink->Write(*picture, left, width, height);
      })) {
    CloseSegment();
    w.stage = kStageIdle;
    return E_FAIL;
  }
  ++w.segmentFrames;
  if (!SegmentIsFull(w.width, w.height, w.segmentFrames, g_writer.byteLimit)) return S_OK;

  const std::filesystem::path finished = SegmentFileName(w.segmentBase, w.segmentIndex);
  if (!CloseSegment()) {
    w.stage = kStageIdle;
    return E_FAIL;
  }
  w.segmentFrames = 0;
  // A segment written compressed needs no compression of its own.
  if (w.recompress == 1 && !w.encodedSegments) {
    AwaitRecompression();
    RecompressSegment(finished, 0);
  } else {
    LockSegmentFile(finished);
  }
  ++w.segmentIndex;
  // When the next segment cannot be opened the stage is 0 and the next frame
  // is refused; this one is in its segment.
  if (OpenSegmentFile(SegmentFileName(w.segmentBase, w.segmentIndex)) == S_OK) w.stage = kStageWritingFrames;
  return S_OK;
}

HRESULT DrainMovieFrames() {
  MovieWriterState& w = SharedMovieWriterState();
  if (DrainQueue()) return S_OK;
  CloseSegment();
  w.stage = kStageIdle;
  return E_FAIL;
}

HRESULT FinishMovieFrames(int32_t final) {
  MovieWriterState& w = SharedMovieWriterState();
  // After a failed frame the stage is 0 but segments may be left: a final
  // finish still removes them.
  if (w.stage == kStageIdle && !(final && (g_writer.segmentsOnDisk || w.runFolder.IsOpen()))) return S_OK;
  if (final) {
    // What waits is not written: the segments go.
    if (g_writer.queue) g_writer.queue->Cancel();
    g_writer.sink.Close();
    if (MediaGraphSlots& s = SharedMediaGraphSlots(); s.job) s.job->Cancel();
    AwaitRecompression();
    DeleteSegmentFiles();
    RemoveRunFolder();
    g_writer.segmentsOnDisk = false;
    w.stage = kStageIdle;
    return S_OK;
  }
  const bool closed = CloseSegment();
  if (w.recompress == 1 && closed && !w.encodedSegments) {
    AwaitRecompression();
    RecompressSegment(SegmentFileName(w.segmentBase, w.segmentIndex), 1);
  }
  // The assembly owns the segments from here on.
  g_writer.segmentsOnDisk = false;
  w.stage = kStageFramesDone;
  return S_OK;
}

HRESULT CaptureMoviePicture(media::Bgra32Picture* picture) {
  gfx::Device* device = GetD3DDevice();
  if (!device || !picture) return E_FAIL;
  SurfaceRef back;
  if (gfx::Failed(device->GetBackBuffer(0, 0, &back.p)) || !back.p) return E_FAIL;
  const gfx::SurfaceDesc desc = back.p->Desc();
  if (desc.format != gfx::fmt::kX8R8G8B8 && desc.format != gfx::fmt::kA8R8G8B8) return E_FAIL;
  // The frame just presented through view slot 0 is the back buffer already
  // read back: while nothing has been drawn since, it is taken as it is.
  gfx::SwapChain* chain = GetViewSwapChain(0);
  if (chain && chain->BackBuffer() == back.p && chain->PresentedIsCurrent() &&
      chain->PresentedImage().width == desc.width && chain->PresentedImage().height == desc.height) {
    picture->width = int32_t(desc.width);
    picture->height = int32_t(desc.height);
    picture->pixels = chain->PresentedImage().bgra;
    return S_OK;
  }
  picture->width = int32_t(desc.width);
  picture->height = int32_t(desc.height);
  gfx::Image image;
  if (gfx::Failed(device->ReadSurface(back.p, &image)) || image.bgra.size() != size_t(desc.width) * desc.height * 4)
    return E_FAIL;
  picture->pixels = std::move(image.bgra);
  return S_OK;
}

int32_t EstimateMovieMegabytes(int32_t width, int32_t height, int32_t frames) {
  // 128 bits: no int32 inputs can overflow it.
  const __int128 kilobytesPerFrame = __int128(width) * height * 3 / 1024;
  const __int128 megabytes = kilobytesPerFrame * frames / 1024;
  if (megabytes < 0) return 0;
  return megabytes > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(megabytes);
}

bool SegmentIsFull(int32_t width, int32_t height, int32_t frames, int64_t limit) {
  // 128 bits: no int32 inputs can overflow it.
  return __int128(width) * height * 3 * frames > limit;
}

void SetSegmentByteLimitForTesting(int64_t limit) { g_writer.byteLimit = limit; }

void SetFrameCaptureForTesting(std::function<HRESULT(media::Bgra32Picture*)> capture) {
  g_writer.capture = std::move(capture);
}

double MovieFrameWorkSeconds() { return g_writer.queue ? g_writer.queue->WorkSeconds() : 0.0; }

}  // namespace korvel::movie
