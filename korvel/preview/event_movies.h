// The videos of picture events, by video number, kept in step with the
// timeline beside the stage screen's video. The list only grows; a record is
// empty until a video is added to it. User-interface thread.
#pragma once

#include <cstdint>

#include "korvel/preview/movie_slot.h"
#include "platform/gfx/texture.h"

namespace korvel {

struct EventMovie {
  MovieSlot movie;
  double start = 0.0;  // timeline seconds at which the video starts
  int32_t textureSlot = -1;  // engine texture slot the event code gave the video's texture
};

// Opens the video (CP932 path) for number (-1: a new record at the end;
// otherwise records are added up to it and its old video is cleared),
// hands its texture out with a reference (null when the file is no playable
// video) and returns the number; -1 for a number outside 0..kMaxEventMovies-1.
int AddEventMovie(const char* fileCp932, int number, gfx::Texture** texture, int32_t textureSlot);
void PlayEventMovie(int restart, int number);
void StopEventMovie(int number);
// Moves the video to the timeline time: before its start it stops at 0.
void SeekEventMovie(double seconds, int number);
// The same, playing first and waiting until the frame of the time is in the
// texture.
void SeekEventMovieAndWait(double seconds, int number);
void SetEventMovieStart(double seconds, int number);
// Releases the record's texture slot and deletes its player.
void ClearEventMovie(int number);

// 1 when any event record or the stage screen has a video.
int HasActiveMovie();
// Every video to the timeline time; the waiting form returns once each
// video's frame of that time has arrived (for movie output).
void SeekAllMovies(double seconds);
void SeekAllMoviesAndWait(double seconds);
void StopAllMovies();
// Starts every video again from its position, as playback begins.
void ResumeAllMovies();
// Clears the stage screen and every record, releasing their texture slots:
// every player ends, as the timeline view closes.
void ReleaseAllMovies();

// The records (for tests and the picture-event code); null outside the list.
int EventMovieCount();
EventMovie* GetEventMovie(int number);

}  // namespace korvel
