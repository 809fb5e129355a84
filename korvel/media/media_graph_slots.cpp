/*
 * Keeps one process-wide set of media slots, built on first use. Taking or releasing the slots
 * destroys the stored job, while pause and resume pass through to it and fail when there is none.
 */
#include "korvel/media/media_graph_slots.h"

#include "korvel/media/media_player.h"

namespace korvel {

MediaGraphSlots& SharedMediaGraphSlots() {
  static MediaGraphSlots slots;
  return slots;
}

}  // namespace korvel

HRESULT CreateMediaGraph(korvel::MediaGraphOwner owner) {
  korvel::MediaGraphSlots& s = korvel::SharedMediaGraphSlots();
  // Runs before the owner changes, because CloseMedia releases the slots only while they still
  // belong to the player.
  if (s.owner == korvel::MediaGraphOwner::kMediaPlayer && owner != korvel::MediaGraphOwner::kMediaPlayer)
    CloseMedia();
  s.job.reset();
  s.videoCompressor = nullptr;
  s.owner = owner;
  return S_OK;
}

HRESULT ReleaseMediaGraphObjects() {
  korvel::MediaGraphSlots& s = korvel::SharedMediaGraphSlots();
  s.job.reset();
  s.videoCompressor = nullptr;
  s.videoCompressorName.clear();
  s.owner = korvel::MediaGraphOwner::kNone;
  return S_OK;
}

HRESULT PauseMediaGraph() {
  korvel::MediaGraphSlots& s = korvel::SharedMediaGraphSlots();
  if (!s.job) return E_FAIL;
  s.job->Pause();
  return S_OK;
}

HRESULT ResumeMediaGraph() {
  korvel::MediaGraphSlots& s = korvel::SharedMediaGraphSlots();
  if (!s.job) return E_FAIL;
  s.job->Resume();
  return S_OK;
}
