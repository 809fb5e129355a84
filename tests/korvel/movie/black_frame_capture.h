#pragma once
// A capture that stands in for the device's: a black frame of the writer's
// size, for runs whose pictures do not matter.
#include <vector>

#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/media/dib_frame.h"

namespace movietest {

inline void CaptureBlackFrames() {
  korvel::movie::SetFrameCaptureForTesting([](media::DibFrame* f) {
    const korvel::movie::MovieWriterState& w = korvel::movie::SharedMovieWriterState();
    std::vector<uint8_t> black(size_t(w.width) * size_t(w.height) * 4, 0);
    return media::ConvertToDibFrame({black.data(), w.width, w.height, uint32_t(w.width) * 4}, 0, w.width, w.height, f)
               ? S_OK
               : E_FAIL;
  });
}

}  // namespace movietest
