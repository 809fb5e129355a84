#pragma once
// A capture that stands in for the device's: a black back buffer for the
// writer's size (16:9 around a 4:3 movie, as the device renders it), for runs
// whose pictures do not matter.
#include <vector>

#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/media/dib_frame.h"

namespace movietest {

inline void CaptureBlackFrames() {
  korvel::movie::SetFrameCaptureForTesting([](media::Bgra32Picture* p) {
    const korvel::movie::MovieWriterState& w = korvel::movie::SharedMovieWriterState();
    p->width = w.cropMode == 0 ? w.height / 9 * 16 : w.width;
    p->height = w.height;
    p->pixels.assign(size_t(p->width) * size_t(p->height) * 4, 0);
    return S_OK;
  });
}

}  // namespace movietest
