/*
 * Carries music and voice choices from the media layer into the project, then derives the labels
 * and discard flags from the paths the project ends up with. The On... handlers refresh a playing
 * preview first, then check their ports and ask the user before they change anything. TakeMusic is
 * the shared way in for music from the file dialog and from the tap-tempo dialog, and
 * FitEndToMusic follows only once it has succeeded. Both use the project and media ports
 * unchecked, so a caller has to check them beforehand.
 */
#include "korvel/tabs/project/sound_file_fields.h"

#include <cmath>

#include "engine/util/path_names.h"
#include "korvel/shell/stored_path.h"
#include "korvel/tabs/project/character_slots.h"

namespace korvel::tabs {

// Each part is cut to whole seconds on its own, so fractions do not add up: 90.7 seconds of music
// starting at 1.5 seconds gives 90 + 1 = 91, not 92.
int FitEndSeconds(double musicSeconds, int bgmStartTicks) {
  return static_cast<int>(std::trunc(musicSeconds)) + bgmStartTicks / korvel::timeline::kTicksPerSecond;
}

SoundFileFields::SoundFileFields(SoundFilePorts ports)
    : m_ports(ports), m_bgmLabel(NotLoadedLabel()), m_voiceLabel(NotLoadedLabel()) {}

void SoundFileFields::RefreshIfPlaying() {
  if (m_ports.windows && m_ports.windows->IsPreviewPlaying()) m_ports.windows->RefreshCurrentPositionKeepFocus();
}

void SoundFileFields::RequestLayout() {
  if (m_ports.time) m_ports.time->RequestLayout();
}

void SoundFileFields::UpdateSoundFileLabels() {
  RefreshIfPlaying();
  if (!m_ports.project) return;
  const std::string bgm = m_ports.project->GetBgmPath();
  m_bgmLabel = bgm.empty() ? NotLoadedLabel() : GetFileNameFromPath(bgm);
  m_bgmDiscard = !bgm.empty();
  const std::string voice = m_ports.project->GetVoicePath();
  // The path can also be empty because a failed analysis cleared it, so the voice data is released
  // here as well as on discard.
  if (voice.empty() && m_ports.media) m_ports.media->ReleaseVoiceData();
  m_voiceLabel = voice.empty() ? NotLoadedLabel() : GetFileNameFromPath(voice);
  m_voiceDiscard = !voice.empty();
}

bool SoundFileFields::OnSelectBgm() {
  RefreshIfPlaying();
  if (!m_ports.project || !m_ports.media) return false;
  const std::string path = m_ports.media->ChooseFile(false);
  if (path.empty()) return false;
  if (!TakeMusic(path)) return false;
  if (m_ports.media->AskFitToMusic()) FitEndToMusic(true);
  if (m_ports.windows) m_ports.windows->UpdateTimelineGui();
  return true;
}

bool SoundFileFields::TakeMusic(const std::string& path) {
  // A name the project cannot store is refused here, not at the next save.
  if (!korvel::shell::CheckStoredPathLength(path)) return false;
  korvel::timeline::CEditData& project = *m_ports.project;
  SoundFilePort& media = *m_ports.media;
  const std::string previous = project.GetBgmPath();
  const std::string previousLast = project.GetLastBgmPath();
  // OpenProjectBgm takes no argument and opens the project's own path, so the new path must be
  // stored before the call and the old ones kept for going back.
  project.SetLastBgmPath(path);
  project.SetBgmPath(path);
  if (!media.OpenProjectBgm()) {
    // The media layer said why; the music that was there stays the project's.
    project.SetBgmPath(previous);
    project.SetLastBgmPath(previousLast);
    // The old path is in place again by now, so this reopens the earlier music. The stored length
    // needs no undoing, as it is written only after a successful open.
    if (!previous.empty()) media.OpenProjectBgm();
    UpdateSoundFileLabels();
    return false;
  }
  project.SetBgmLength(static_cast<int>(std::trunc(media.MusicDuration())));
  project.ForgetRefusedBgm();
  RequestLayout();
  UpdateSoundFileLabels();
  return true;
}

void SoundFileFields::FitEndToMusic(bool withStart) {
  if (!m_ports.time) return;
  const int seconds =
      FitEndSeconds(m_ports.media->MusicDuration(), withStart ? m_ports.project->GetBgmStartTime() : 0);
  // The end is a whole number of seconds turned back into ticks, so it always falls on a second.
  m_ports.time->SetEndTime(seconds * korvel::timeline::kTicksPerSecond);
  m_ports.time->RecalcTimeFields(RecalcReason::kTime);
}

bool SoundFileFields::OnCreateBpm() {
  RefreshIfPlaying();
  if (!m_ports.project || !m_ports.media) return false;
  korvel::timeline::CEditData& project = *m_ports.project;
  const TapTempoOutcome outcome = m_ports.media->RunTapTempo(project.GetBgmPath(), project.GetVolume());
  if (!outcome.applied) {
    UpdateSoundFileLabels();
    return false;
  }
  // A tempo of 0 leaves the tempo field as it is.
  if (outcome.bpm > 0 && m_ports.time) m_ports.time->OnTextChanged(TimeField::kBpm, std::to_string(outcome.bpm));
  // The question comes up only when the dialog returned music and TakeMusic accepted it. The
  // answer is kept until the tempo has been applied.
  const bool fit = !outcome.bgmPath.empty() && TakeMusic(outcome.bgmPath) && m_ports.media->AskFitToMusic();
  if (m_ports.time) {
    m_ports.time->RecalcTimeFields(RecalcReason::kBars);
    m_ports.time->RequestLayout();
    m_ports.time->ApplyBpm();
  }
  // Fitting comes after the bar recalculation and ApplyBpm, so the end taken from the music is set
  // last.
  if (fit) FitEndToMusic(false);
  UpdateSoundFileLabels();
  return true;
}

bool SoundFileFields::OnDiscardBgm() {
  RefreshIfPlaying();
  if (!m_ports.media || !m_ports.media->ConfirmDiscard("BGM")) return false;
  DiscardBgm();
  if (m_ports.project) m_ports.project->SetBgmLength(0);
  return true;
}

// Asks nothing and does not touch the stored length; OnDiscardBgm adds both. The label and flag
// are set directly, so they are reset even without a project.
void SoundFileFields::DiscardBgm() {
  if (m_ports.project) {
    m_ports.project->SetBgmPath(std::string());
    m_ports.project->SetLastBgmPath(std::string());
    m_ports.project->ForgetRefusedBgm();
  }
  if (m_ports.media) m_ports.media->CloseProjectBgm();
  RequestLayout();
  m_bgmLabel = NotLoadedLabel();
  m_bgmDiscard = false;
}

bool SoundFileFields::OnSelectVoice() {
  RefreshIfPlaying();
  if (!m_ports.project || !m_ports.media) return false;
  const std::string path = m_ports.media->ChooseFile(true);
  if (path.empty() || !korvel::shell::CheckStoredPathLength(path)) return false;
  // The lip-sync is built from the project's path, so the path goes in first. A failed analysis
  // clears it again, which is why the result is read back from the project at the end.
  m_ports.project->SetVoicePath(path);
  m_ports.media->UpdateVoiceLipSync();
  // The project file keeps whether the voice drives the mouths, so that
  // opening it builds that lip-sync again.
  m_ports.project->SetVoiceLipSyncActive(m_ports.media->IsVoiceLipSyncActive());
  UpdateSoundFileLabels();
  if (m_ports.windows) m_ports.windows->RefreshCurrentPositionKeepFocus();
  return !m_ports.project->GetVoicePath().empty();
}

bool SoundFileFields::OnDiscardVoice() {
  RefreshIfPlaying();
  if (!m_ports.media || !m_ports.media->ConfirmDiscard("口パクデータ")) return false;
  DiscardVoice();
  return true;
}

// The flag is cleared together with the path, so that opening the project later does not try to
// build a lip-sync without a voice.
void SoundFileFields::DiscardVoice() {
  if (m_ports.project) {
    m_ports.project->SetVoicePath(std::string());
    m_ports.project->SetVoiceLipSyncActive(false);
  }
  if (m_ports.media) m_ports.media->ReleaseVoiceData();
  m_voiceLabel = NotLoadedLabel();
  m_voiceDiscard = false;
}

}  // namespace korvel::tabs
