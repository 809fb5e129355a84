#include "korvel/movie/movie_frame_writer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/graphics/device.h"
#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_graph_setup.h"
#include "korvel/movie/movie_recompression.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/gfx/surface.h"
#include "platform/media/segment_avi_writer.h"

namespace korvel::movie {
namespace {

struct FrameWriter {
  std::unique_ptr<media::SegmentAviWriter> segment;
  // Segment files of this output may lie on disk (until they are handed to
  // the assembly or deleted).
  bool segmentsOnDisk = false;
  int64_t byteLimit = kSegmentByteLimit;
  std::function<HRESULT(media::DibFrame*)> capture;
};

FrameWriter g_writer;

HRESULT Capture(media::DibFrame* frame) {
  return g_writer.capture ? g_writer.capture(frame) : CaptureFrameDirect3D(frame);
}

// Closes the open segment; false when its index or sizes could not be written.
bool CloseSegment() {
  if (!g_writer.segment) return true;
  const bool ok = g_writer.segment->Close();
  g_writer.segment.reset();
  return ok;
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

HRESULT BeginMovieOutput(const std::filesystem::path& finalPath, const std::filesystem::path& segmentBase,
                         int32_t width, int32_t height, double framesPerSecond, int32_t cropMode, int32_t recompress,
                         CompressorDialogState& videoState, CompressorDialogState& audioState) {
  // An output that was never finished gives up its open segment first.
  CloseSegment();
  MovieWriterState& w = SharedMovieWriterState();
  w.finalPath = finalPath;
  w.segmentBase = segmentBase;
  w.staleCombinationPath = segmentBase;
  w.staleCombinationPath += "comp.avi";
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
  RemoveFile(w.staleCombinationPath);
  if (OpenSegmentFile(SegmentFileName(segmentBase, 0)) != S_OK) {
    ShowMovieError("ファイル作成に失敗しました。");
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
  media::DibFrame probe;
  if (Capture(&probe) != S_OK || probe.width != w.width || probe.height != w.height) {
    w.stage = kStageIdle;
    return E_FAIL;
  }
  const double fps = std::isfinite(w.frameRate) ? std::trunc(w.frameRate) : 0.0;
  const auto rate = int32_t(fps >= 1 && fps <= 1000 ? fps : 1);
  g_writer.segment = media::SegmentAviWriter::Create(segment, w.width, w.height, rate);
  if (!g_writer.segment) {
    RemoveFile(segment);
    w.stage = kStageIdle;
    return E_FAIL;
  }
  g_writer.segmentsOnDisk = true;
  return S_OK;
}

HRESULT WriteMovieFrame() {
  MovieWriterState& w = SharedMovieWriterState();
  if (w.stage != kStageWritingFrames || !g_writer.segment) {
    w.stage = kStageFailed;
    return E_FAIL;
  }
  media::DibFrame frame;
  if (Capture(&frame) != S_OK || !g_writer.segment->WriteFrame(frame)) {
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
  if (w.recompress == 1) {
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

HRESULT FinishMovieFrames(int32_t final) {
  MovieWriterState& w = SharedMovieWriterState();
  // After a failed frame the stage is 0 but segments may be left: a final
  // finish still removes them.
  if (w.stage == kStageIdle && !(final && g_writer.segmentsOnDisk)) return S_OK;
  const bool closed = CloseSegment();
  if (final) {
    if (MediaGraphSlots& s = SharedMediaGraphSlots(); s.job) s.job->Cancel();
    AwaitRecompression();
    UnlockSegmentFiles();
    DeleteSegmentFiles();
    g_writer.segmentsOnDisk = false;
    w.stage = kStageIdle;
    return S_OK;
  }
  if (w.recompress == 1 && closed) {
    AwaitRecompression();
    RecompressSegment(SegmentFileName(w.segmentBase, w.segmentIndex), 1);
  }
  // The assembly owns the segments from here on.
  g_writer.segmentsOnDisk = false;
  w.stage = kStageFramesDone;
  return S_OK;
}

HRESULT CaptureFrameDirect3D(media::DibFrame* frame) {
  const MovieWriterState& w = SharedMovieWriterState();
  gfx::Device* device = GetD3DDevice();
  if (!device) return E_FAIL;
  SurfaceRef back;
  if (gfx::Failed(device->GetBackBuffer(0, 0, &back.p)) || !back.p) return E_FAIL;
  const gfx::SurfaceDesc desc = back.p->Desc();
  if (desc.format != gfx::fmt::kX8R8G8B8 && desc.format != gfx::fmt::kA8R8G8B8) return E_FAIL;
  // Crop mode 0 reads the whole back buffer and takes its centred 4:3 part;
  // otherwise the back buffer is the movie.
  const bool crop = w.cropMode == 0;
  if (!crop && (int64_t(desc.width) != w.width || int64_t(desc.height) != w.height)) return E_FAIL;
  SurfaceRef copy;
  if (gfx::Failed(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, gfx::pool::kSystemMem,
                                                      &copy.p)) ||
      gfx::Failed(device->GetRenderTargetData(back.p, copy.p)))
    return E_FAIL;
  gfx::LockedRect locked;
  if (gfx::Failed(copy.p->LockRect(&locked, nullptr, gfx::lock::kReadOnly))) return E_FAIL;
  const media::Bgra32View view{static_cast<const uint8_t*>(locked.bits), int32_t(desc.width), int32_t(desc.height),
                               uint32_t(locked.pitch)};
  const int32_t left = crop ? media::Crop43Left(view.width, view.height) : 0;
  const bool ok = locked.pitch > 0 && media::ConvertToDibFrame(view, left, w.width, w.height, frame);
  copy.p->UnlockRect();
  return ok ? S_OK : E_FAIL;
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

void SetFrameCaptureForTesting(std::function<HRESULT(media::DibFrame*)> capture) {
  g_writer.capture = std::move(capture);
}

}  // namespace korvel::movie
