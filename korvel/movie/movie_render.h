#pragma once
// The final assembly of a movie: the finished segments joined on one video
// time line, the sound files placed on it, and the render into the output AVI
// through the chosen encoders on a worker thread that the run polls. The
// render writes in the run's folder (the output's name followed by ".part"),
// and the finished movie is flushed to the disk, renamed over the output and
// its folder flushed after, so the previous movie stays whole until the new
// one replaces it, also across a power cut. A render that fails or is aborted
// leaves nothing: its partial movie goes with the run's folder. What a
// failure failed on is noted for the run's message (movie_failure.h).
// User-interface thread only.
#include <cstdint>
#include <filesystem>

#include "engine/package/hresult.h"

namespace korvel::movie {

// Stage 3: joins the segments 0 .. the current index (each spans the frames it
// holds), holds released, and moves to stage 4. In stage 0 or 6: stage 0, and
// 0. Other stages: 0 and nothing done. A segment that cannot be read fails
// the assembly: everything is released, the stage becomes 7 (which the next
// poll reports) and the result is E_FAIL.
HRESULT BuildMovieTimeline();

// Places a sound file: from timelineStart seconds on the movie, taking the
// file from mediaStart to mediaStop seconds (0: its end), cut at the video's
// end. The first file goes through the audio encoder, later ones in as PCM.
// E_FAIL (stage 0) in stage 0 or 6, E_FAIL when not assembling or when the
// file gives no sound within the video.
HRESULT AddMovieAudio(const std::filesystem::path& file, double timelineStart, double mediaStart, double mediaStop);

// Starts the render into the output. E_FAIL (stage 0) in stage 0 or 6;
// E_OUTOFMEMORY or E_ACCESSDENIED (the output cannot be created) or E_FAIL,
// with the stage unchanged, when the render cannot start. An encoder that
// refuses the movie shows its warning and that stream goes in uncompressed.
// In stage 7 (a failed build) nothing starts and the result is 0: the poll
// reports the failure.
HRESULT StartMovieRender();

// After waiting at most 100 ms for the render: 4 while it runs, 6 when it
// completed (the output is in place), 7 when it failed or was aborted; both
// release everything. Stage 0 or 6: the stage becomes 0 and that is returned;
// other stages are returned as they are.
int32_t PollMovieRender();

// Stops the render and releases it, lets the held segments go and deletes
// them, and removes the run's folder with what is left in it. Returns 0.
HRESULT ReleaseMovieGraph();

// Whole seconds rendered and of the movie's length; 0 unless in stage 4.
int32_t GetMovieRenderSeconds();
int32_t GetMovieDurationSeconds();

// Where the render writes until the movie is complete: in the run's folder.
std::filesystem::path MovieRenderTemporaryPath();

}  // namespace korvel::movie
