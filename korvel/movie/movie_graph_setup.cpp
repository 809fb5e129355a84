/*
 * Fills the shared media slots for the movie's graphs and reads the encoders back out of them. The
 * graph is taken over first, then the encoders are selected by name and given the dialog's
 * settings, and ChosenEncoder reports whatever the slots hold at that moment.
 */
#include "korvel/movie/movie_graph_setup.h"

#include <cmath>
#include <numeric>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::movie {

void TakeMediaGraphForMovie() {
  MediaGraphSlots& s = SharedMediaGraphSlots();
  // Held by value: s refers to the live slots, so a reference would follow whatever the hand-over
  // does to the names.
  const std::string video = s.videoCompressorName;
  const std::string audio = s.audioCompressorName;
  CreateMediaGraph(MediaGraphOwner::kMovieOutput);
  s.videoCompressorName = video;
  s.audioCompressorName = audio;
}

void ReselectCompressors(bool withAudio) {
  MediaGraphSlots& s = SharedMediaGraphSlots();
  const MovieWriterState& w = SharedMovieWriterState();
  // Copies: a select of an unknown name keeps the name it had.
  SelectVideoCompressor(std::string(s.videoCompressorName));
  // Applied after the select, so that the settings meet the encoder just chosen; 0 is video, 1
  // audio.
  ApplyCompressorDialogState(w.videoDialogState, 0);
  if (!withAudio) return;
  SelectAudioCompressor(std::string(s.audioCompressorName));
  ApplyCompressorDialogState(w.audioDialogState, 1);
}

media::MovieEncoderChoice ChosenEncoder(int32_t audio) {
  const MediaGraphSlots& s = SharedMediaGraphSlots();
  return {audio ? s.audioCompressor : s.videoCompressor, CompressorSettings(audio)};
}

void FrameRateFraction(double fps, int* num, int* den) {
  // Zero, negative, NaN or 1000 and above counts as 30, which also keeps n within an int.
  long long n = std::llround((fps > 0 && fps < 1000 ? fps : 30.0) * 1000.0);
  long long d = 1000;
  // 29.97 becomes 29970 / 1000, divisor 10, so 2997 / 100; 30 becomes 30 / 1.
  const long long g = std::gcd(n, d);
  *num = int(n / g);
  *den = int(d / g);
}

void ShowMovieError(const char* textUtf8, bool warning) {
  os::ShowMessageBoxUtf8(textUtf8, kMovieErrorCaption, os::MB_OK | (warning ? os::MB_ICONWARNING : os::MB_ICONERROR));
}

}  // namespace korvel::movie
