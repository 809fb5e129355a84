/*
 * Keeps the event videos in a list indexed by video number and turns timeline time into each
 * video's own time by subtracting its start. Operations on one number look the record up first and
 * do nothing when it is outside the list; those on all videos drive the stage screen's video as
 * well. Clearing a video leaves its record in place, so the other numbers stay valid. Adding one
 * can move the records in memory, so a pointer from GetEventMovie must not be kept across
 * AddEventMovie.
 */
#include "korvel/preview/event_movies.h"

#include <vector>

#include "engine/graphics/device.h"
#include "engine/graphics/texture_table.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/stage_screen.h"

namespace korvel {

namespace {

std::vector<EventMovie>& Records() {
  static std::vector<EventMovie> records;
  return records;
}

EventMovie* Record(int number) { return GetEventMovie(number); }

// Before its start a video stands stopped at its first frame.
void SeekRecord(EventMovie& r, double seconds, bool wait) {
  // A duration of exactly 0 is treated like a missing player: there is no span to seek in.
  if (!r.movie.HasPlayer() || r.movie.duration == 0.0) return;
  const double time = seconds - r.start;
  // With a start of 5, timeline second 3 gives -2 and the video stops at 0, while second 8 seeks
  // to 3.
  if (time < 0.0) {
    r.movie.position = 0.0;
    r.movie.Stop();
    return;
  }
  r.movie.Seek(time, wait);
}

}  // namespace

int AddEventMovie(const char* fileCp932, int number, gfx::Texture** texture, int32_t textureSlot) {
  if (texture) *texture = nullptr;
  std::vector<EventMovie>& records = Records();
  // The number comes from project data: it may name only a bounded list.
  if (number < -1 || number >= kMaxEventMovies || (number == -1 && int(records.size()) >= kMaxEventMovies))
    return -1;
  if (number == -1) {
    number = int(records.size());
    records.emplace_back();
  } else {
    // With 2 records and number 5 the list grows to 6, and records 2 to 4 stay empty until a video
    // is added to them.
    if (int(records.size()) <= number) records.resize(size_t(number) + 1);
    records[size_t(number)].movie.Clear();
  }
  // The reference is taken after the list has grown, since growing can move the records.
  EventMovie& r = records[size_t(number)];
  r.movie.player = std::make_unique<CMoviePlayer>();
  r.movie.player->InitTextureRenderer(GetD3DDevice(), fileCp932, 0);
  r.movie.duration = r.movie.player->GetDuration();
  r.movie.position = 0.0;
  if (texture) r.movie.player->GetTexture(texture);
  r.start = 0.0;
  r.textureSlot = textureSlot;
  return number;
}

void PlayEventMovie(int restart, int number) {
  if (EventMovie* r = Record(number)) r->movie.Play(restart != 0);
}

void StopEventMovie(int number) {
  if (EventMovie* r = Record(number)) r->movie.Stop();
}

void SeekEventMovie(double seconds, int number) {
  if (EventMovie* r = Record(number)) SeekRecord(*r, seconds, false);
}

void SeekEventMovieAndWait(double seconds, int number) {
  if (EventMovie* r = Record(number)) SeekRecord(*r, seconds, true);
}

void SetEventMovieStart(double seconds, int number) {
  if (EventMovie* r = Record(number)) r->start = seconds;
}

void ClearEventMovie(int number) {
  EventMovie* r = Record(number);
  // Without a player the texture slot is left alone, so clearing a record twice does not release a
  // slot that may have been given to another texture since.
  if (!r || !r->movie.HasPlayer()) return;
  ReleaseTextureSlot(r->textureSlot);
  r->movie.Clear();
}

int HasActiveMovie() {
  if (StageScreenMovie().HasPlayer()) return 1;
  for (const EventMovie& r : Records())
    if (r.movie.HasPlayer()) return 1;
  return 0;
}

void SeekAllMovies(double seconds) {
  SeekStageScreenMovie(seconds);
  for (int n = 0; n < EventMovieCount(); ++n) SeekEventMovie(seconds, n);
}

void SeekAllMoviesAndWait(double seconds) {
  SeekStageScreenMovieAndWait(seconds);
  for (int n = 0; n < EventMovieCount(); ++n) SeekEventMovieAndWait(seconds, n);
}

void StopAllMovies() {
  StopStageScreenMovie();
  for (EventMovie& r : Records()) r.movie.Stop();
}

void ResumeAllMovies() {
  for (EventMovie& r : Records()) {
    CMoviePlayer* p = r.movie.player.get();
    if (!p) continue;
    // The playing state is read before Stop ends it. A video that was not playing is placed at its
    // position and given its stop time, but not run.
    const bool wasPlaying = p->IsPlaying() != 0;
    p->Stop();
    p->SeekTo(r.movie.position);
    p->SetStopTime(r.movie.duration);
    if (wasPlaying) p->Run();
  }
  PlayStageScreenMovie(1);
}

void ReleaseAllMovies() {
  ClearStageScreen();
  for (int n = 0; n < EventMovieCount(); ++n) ClearEventMovie(n);
}

int EventMovieCount() { return int(Records().size()); }

EventMovie* GetEventMovie(int number) {
  std::vector<EventMovie>& records = Records();
  return number >= 0 && number < int(records.size()) ? &records[size_t(number)] : nullptr;
}

}  // namespace korvel
