#pragma once
// The one set of media slots that the shared music player and the movie output
// take turns with: an owner token (only one of the two holds the slots at a
// time), the background job that runs for the holder (a segment recompression
// or the final movie render), and the chosen video and audio encoders by
// entry and by name. The movie output takes the slots from the player, which
// is closed then. User-interface thread only; the slots have no lock.
#include <memory>
#include <string>

#include "engine/package/hresult.h"
#include "platform/media/media_job.h"

namespace media {
struct EncoderEntry;
}

namespace korvel {

enum class MediaGraphOwner { kNone, kMediaPlayer, kMovieOutput };

struct MediaGraphSlots {
  MediaGraphOwner owner = MediaGraphOwner::kNone;
  // The job running in the slots (what answers pause, resume and the waits).
  std::unique_ptr<media::MediaJob> job;
  // The chosen encoders; an empty name means none (uncompressed).
  const media::EncoderEntry* videoCompressor = nullptr;
  std::string videoCompressorName;
  const media::EncoderEntry* audioCompressor = nullptr;
  std::string audioCompressorName;
  // Set while an encoder's settings window has been shown and not cleared
  // since: its settings are what a state save takes.
  bool videoCompressorDialog = false;
  bool audioCompressorDialog = false;
};

MediaGraphSlots& SharedMediaGraphSlots();

}  // namespace korvel

// Gives the slots to owner, closing the player first when it held them and
// owner is another. Ends the job that ran in the slots and forgets the video
// encoder entry, but keeps its name (a later select finds it again). Returns 0.
HRESULT CreateMediaGraph(korvel::MediaGraphOwner owner);
// Ends the job and frees the slots: the video encoder entry and its name are
// cleared, the audio encoder's name is kept. Returns 0.
HRESULT ReleaseMediaGraphObjects();
// Pause a running job, resume a paused one; either is a no-op returning 0 in
// the other state. E_FAIL when no job is in the slots.
HRESULT PauseMediaGraph();
HRESULT ResumeMediaGraph();
