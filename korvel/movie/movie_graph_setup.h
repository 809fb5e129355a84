#pragma once
// What the movie's two graphs (the segment recompression and the final
// render) set up alike: the encoders chosen in the slots with their settings,
// and the movie's frame rate as a fraction.
#include <string>

#include "platform/media/movie_assembly.h"

namespace korvel::movie {

// Takes the shared media slots for the movie. The music player, when it
// held them, gives them up with the video encoder's name; the movie's chosen
// encoders are kept across that hand-over.
void TakeMediaGraphForMovie();

// Selects the stored encoders again by name (the video one only, or both)
// and applies the movie dialog's saved settings to them.
void ReselectCompressors(bool withAudio);

// The encoder of a kind as the slots hold it now, with its settings.
media::MovieEncoderChoice ChosenEncoder(int32_t audio);

// frames per second as num / den (1000ths at the finest).
void FrameRateFraction(double fps, int* num, int* den);

// Shows one of the graphs' error boxes (UTF-8 text, error or warning icon).
void ShowMovieError(const char* textUtf8, bool warning = false);

}  // namespace korvel::movie
