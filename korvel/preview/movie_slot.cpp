#include "korvel/preview/movie_slot.h"

#include <algorithm>

namespace korvel {

void MovieSlot::Play(bool restart) {
  if (!player) return;
  if (restart) {
    player->Stop();
    player->SeekTo(position);
    player->SetStopTime(duration);
  }
  player->Run();
}

void MovieSlot::Stop() {
  if (player) player->Stop();
}

void MovieSlot::Seek(double seconds, bool wait) {
  if (!player || duration == 0.0) return;
  position = std::min(seconds, duration);
  if (wait) {
    player->Run();
    player->SeekTo(position);
    // The sought frame is in once an event other than a pause arrives (or
    // the wait for one runs out).
    while (player->PollEvent() == kMovieEventPaused) {
    }
    return;
  }
  player->SeekTo(position);
  Play(false);
}

void MovieSlot::Clear() {
  if (!player) return;
  player->Stop();
  player.reset();
}

}  // namespace korvel
