#pragma once
// The movie's frame writer: each rendered frame's picture (the back buffer of
// the movie's off-screen target as its presentation read it back) is handed
// to the writer's own thread, which cuts it to the movie's picture and
// appends it to the current segment file beside the output while the next
// frame renders: encoded there with the chosen encoder, or, with none, as an
// uncompressed bottom-up 24-bit frame. A segment is closed before its frames
// would reach 2 GB uncompressed and the next one opened; a closed segment is
// held, or (uncompressed, when asked) recompressed in place in the
// background. One writer per program, driven from the user-interface thread,
// over SharedMovieWriterState().
//
// Calling order of one output: BeginMovieOutput once, WriteMovieFrame once
// per frame, FinishMovieFrames(0) after the last frame (then the assembly of
// movie_render.h), or FinishMovieFrames(1) to end the output on an error or a
// cancel.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "engine/package/hresult.h"
#include "platform/media/dib_frame.h"

namespace korvel::movie {

struct CompressorDialogState;

// Starts an output: remembers the path and the picture (cropMode 0: the
// centred 4:3 part of a wider back buffer; else the whole back buffer, which
// must then be the movie's size), removes the folders that killed runs left
// beside finalPath, makes this run's own folder there and opens segment 0 in
// it (the final path's name + "_buf0.avi"). An existing file at finalPath is
// left alone: the render replaces it only once the new movie is complete.
// 0 in stage 2; E_FAIL in stage 0 after "ファイル作成に失敗しました。"
// ("ムービーエラー"), with what failed, why and the file below it, when the
// folder or segment 0 cannot be made.
HRESULT BeginMovieOutput(const std::filesystem::path& finalPath, int32_t width, int32_t height,
                         double framesPerSecond, int32_t cropMode, int32_t recompress,
                         CompressorDialogState& videoState, CompressorDialogState& audioState);

// Captures the frame just rendered and appends it to the current segment, at
// the next position from 0 on; then closes a full segment and opens the next.
// Outside stage 2: stage 7 and E_FAIL. A frame that cannot be captured or
// written (an earlier frame's write on the writer's thread counts too): the
// segment is closed, stage 0 and E_FAIL (FinishMovieFrames(1) then removes
// the segments).
HRESULT WriteMovieFrame();

// Waits until every frame handed over is in its segment: 0, or E_FAIL as
// WriteMovieFrame fails when one could not be written.
HRESULT DrainMovieFrames();

// Closes the current segment. final 0: a chosen recompression of the last
// segment is done (waited for) and the stage becomes 3; final non-zero: any
// recompression is stopped, every segment is let go and the run's folder
// removed with all it holds, stage 0.
// Returns 0.
HRESULT FinishMovieFrames(int32_t final);

// Creates one segment file for frames of the writer's size, replacing any
// file of that name; closes what it opened and sets stage 0 on a failure.
HRESULT OpenSegmentFile(const std::filesystem::path& segment);

// The picture of back buffer 0 of the device's chain 0, whole: the one its
// last presentation read back when that is still to be taken, else read back
// now. E_FAIL when there is no device or back buffer.
HRESULT CaptureMoviePicture(media::Bgra32Picture* picture);

// Megabytes of frames uncompressed width x height frames, for the free-space
// check: whole kilobytes per frame times frames, divided by 1024, all in 64
// bits (640 x 480 x 300 gives 263). A negative result gives 0, one beyond
// 32 bits the largest int32, so that no size wraps round to a small figure.
int32_t EstimateMovieMegabytes(int32_t width, int32_t height, int32_t frames);

// The bytes beyond which a segment is full: 0x7CFFFFFF (2,276 frames of
// 640 x 480, 338 of 1920 x 1080).
inline constexpr int64_t kSegmentByteLimit = 0x7CFFFFFF;
// Whether a segment of frames pictures of width x height (3 bytes a pixel)
// is full, against limit.
bool SegmentIsFull(int32_t width, int32_t height, int32_t frames, int64_t limit = kSegmentByteLimit);

// Test hooks: the byte limit of a segment (kSegmentByteLimit restores), and a
// capture that stands in for the device's (nullptr restores).
void SetSegmentByteLimitForTesting(int64_t limit);
void SetFrameCaptureForTesting(std::function<HRESULT(media::Bgra32Picture*)> capture);

// Seconds the writer's thread has spent writing and encoding frames.
double MovieFrameWorkSeconds();

}  // namespace korvel::movie
