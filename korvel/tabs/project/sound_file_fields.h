#pragma once
// The project page's music and lip-sync voice without widgets: choosing,
// discarding and showing the files, and fitting the project's end to the
// music. A music file that cannot be opened leaves the music that was there
// and asks nothing. Paths are CP932, labels CP932.
#include <string>

#include "korvel/tabs/project/project_time_model.h"

namespace korvel::tabs {

// What the tap-tempo dialog gave back: whether it was closed with "反映",
// the rounded average tempo and the music it ends with (CP932).
struct TapTempoOutcome {
  bool applied = false;
  int bpm = 0;
  std::string bgmPath;
};

// What the block asks of the media layer and the user.
class SoundFilePort {
 public:
  virtual ~SoundFilePort() = default;
  // The open dialog for music (voice false) or a voice file; "" on cancel.
  virtual std::string ChooseFile(bool voice) = 0;
  // Opens the project's music path with its waveform; false when it could
  // not be opened.
  virtual bool OpenProjectBgm() = 0;
  // The open music's length in seconds.
  virtual double MusicDuration() = 0;
  virtual void CloseProjectBgm() = 0;
  // "BGMの長さにタイムラインの長さを合わせますか？": true for Yes.
  virtual bool AskFitToMusic() = 0;
  // "%sを破棄しますか？" with the name: true for Yes.
  virtual bool ConfirmDiscard(const std::string& nameUtf8) = 0;
  // The voice's lip-sync built from the project's voice path (which a failed
  // analysis clears).
  virtual void UpdateVoiceLipSync() = 0;
  virtual void ReleaseVoiceData() = 0;
  // True while the voice-driven lip-sync is active (an audio voice file was
  // analysed; a sequence file's notes are lip items instead).
  virtual bool IsVoiceLipSyncActive() { return false; }
  // The tap-tempo dialog over the project's music at its volume.
  virtual TapTempoOutcome RunTapTempo(const std::string& bgmPathCp932, int volume) { return {}; }
};

// The project's end in whole seconds for music of that length starting at
// bgmStartTicks: the music's whole seconds after its start.
int FitEndSeconds(double musicSeconds, int bgmStartTicks);

struct SoundFilePorts {
  korvel::timeline::CEditData* project = nullptr;
  SoundFilePort* media = nullptr;
  ProjectTimeModel* time = nullptr;  // the end fitted to the music
  korvel::shell::EditorWindowsAccess* windows = nullptr;
};

class SoundFileFields {
 public:
  explicit SoundFileFields(SoundFilePorts ports);

  const std::string& BgmLabel() const { return m_bgmLabel; }
  const std::string& VoiceLabel() const { return m_voiceLabel; }
  bool BgmDiscardEnabled() const { return m_bgmDiscard; }
  bool VoiceDiscardEnabled() const { return m_voiceDiscard; }

  // The labels and discard buttons from the project's paths; without a voice
  // path the voice data goes.
  void UpdateSoundFileLabels();
  // "BGM選択": the chosen music becomes the project's, its length is kept,
  // and on Yes the project's end is fitted to it. True when it was taken.
  bool OnSelectBgm();
  // "BGM破棄" after the question; true when discarded.
  bool OnDiscardBgm();
  void DiscardBgm();
  // "口パク用音声選択": the chosen voice drives the lip-sync.
  bool OnSelectVoice();
  bool OnDiscardVoice();
  void DiscardVoice();
  // "BPM 作成": the tapped tempo goes into the tempo field and the project;
  // music chosen in the dialog becomes the project's as "BGM選択" takes it,
  // and on Yes the project's end becomes the music's length, without the
  // music's start that "BGM選択" adds. True when applied.
  bool OnCreateBpm();

 private:
  // The chosen music into the project and the player, its length kept; a file
  // that cannot be opened leaves the music that was there. True when taken.
  bool TakeMusic(const std::string& pathCp932);
  // The end at the music's whole seconds, plus the music's start when
  // withStart is set.
  void FitEndToMusic(bool withStart);

  void RefreshIfPlaying();
  void RequestLayout();

  SoundFilePorts m_ports;
  std::string m_bgmLabel;
  std::string m_voiceLabel;
  bool m_bgmDiscard = false;
  bool m_voiceDiscard = false;
};

}  // namespace korvel::tabs
