// One video of the preview as the timeline drives it: its player, its length
// and the position it was last moved to. The stage screen and every event
// video keep one; playing, seeking and waiting for a sought frame work the
// same for all of them.
#pragma once

#include <memory>

#include "korvel/media/movie_player.h"

namespace korvel {

struct MovieSlot {
  std::unique_ptr<CMoviePlayer> player;
  double duration = 0.0;
  double position = 0.0;

  bool HasPlayer() const { return player != nullptr; }
  // With restart: stop, move back to the position and let it play to the
  // end; then run.
  void Play(bool restart);
  void Stop();
  // Moves to the time (at most the length) and runs; with wait, runs first
  // and returns once the frame of that time has arrived. Nothing for a
  // video of length 0.
  void Seek(double seconds, bool wait);
  // Stops and deletes the player.
  void Clear();
};

}  // namespace korvel
