// The project page's music and voice against a scripted media layer: the end
// fitted to the music after its start, a music file that cannot be opened
// leaving the old music without a question, and the discard questions.
#include "korvel/tabs/sound_file_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/tabs/character_slots.h"
#include "tab_page_fixtures.h"

namespace korvel::tabs {
namespace {

// Stands in for the file dialogs, the music player and the voice loader, so that choosing and
// discarding sound files can be tested without media. A test sets the answers and then calls the
// fields, which write the chosen path to the project before asking this port to open it. The port
// reads that same project, so it can refuse one path, and it counts or logs what it was asked.
// SoundFixture ties the project, the port, the time model and the fields together.
class ScriptedMedia final : public SoundFilePort {
 public:
  std::string ChooseFile(bool voice) override { return voice ? voiceChoice : musicChoice; }
  // Logs the path before judging it, so a failed attempt and the reopening after it both appear in
  // the log.
  bool OpenProjectBgm() override {
    opened.push_back(project->GetBgmPath());
    return project->GetBgmPath() != unreadable;
  }
  double MusicDuration() override { return duration; }
  void CloseProjectBgm() override { ++closes; }
  bool AskFitToMusic() override {
    ++questions;
    return fit;
  }
  bool ConfirmDiscard(const std::string& name) override {
    discardQuestions.push_back(name);
    return yes;
  }
  // A voice has no result to return; blanking the path in the project is how failure is signalled.
  void UpdateVoiceLipSync() override {
    if (project->GetVoicePath() == unreadable) project->SetVoicePath("");
  }
  void ReleaseVoiceData() override { ++releases; }

  korvel::timeline::CEditData* project = nullptr;
  std::string musicChoice, voiceChoice, unreadable = "bad.wav";
  double duration = 95.7;
  bool fit = true;
  bool yes = true;
  int questions = 0, closes = 0, releases = 0;
  std::vector<std::string> opened, discardQuestions;
};

// The time model and the fields hold pointers to the members above them, so they are declared last
// and destroyed first. The port needs its project pointer before any call reaches it.
struct SoundFixture {
  SoundFixture() {
    media.project = &project;
    ProjectTimePorts timePorts;
    timePorts.project = &project;
    timePorts.windows = &windows;
    time = std::make_unique<ProjectTimeModel>(timePorts);
    time->ResetFromProject();
    fields = std::make_unique<SoundFileFields>(SoundFilePorts{&project, &media, time.get(), &windows});
  }
  korvel::timeline::CEditData project;
  ScriptedMedia media;
  fixtures::RecordingPageWindows windows;
  std::unique_ptr<ProjectTimeModel> time;
  std::unique_ptr<SoundFileFields> fields;
};

TEST(SoundFileFields, TheEndFitsTheMusicAfterItsStart) {
  struct Case {
    int bgmStartFrame;
    bool yes;
    const char *endMinutes, *endSeconds;
  };
  // 300 frames at 30 fps start the music at 10 s; 95.7 s of music end at 1:45.
  const std::vector<Case> cases = {{300, true, "1", "45"}, {0, true, "1", "35"}, {300, false, "5", "0"}};
  for (const Case& c : cases) {
    SoundFixture f;
    // The start has to be set before the music is chosen, because the end is worked out during
    // that choice. With start 0, 95.7 s end at 1:35; refusing the fit leaves the end at 5:00.
    f.time->OnTextChanged(TimeField::kBgmStartFrame, std::to_string(c.bgmStartFrame));
    f.media.fit = c.yes;
    f.media.musicChoice = "music/song.wav";
    ASSERT_TRUE(f.fields->OnSelectBgm());
    EXPECT_EQ(f.time->Text(TimeField::kEndMinutes), c.endMinutes) << c.bgmStartFrame << c.yes;
    EXPECT_EQ(f.time->Text(TimeField::kEndSeconds), c.endSeconds) << c.bgmStartFrame << c.yes;
    // The music's length is kept either way.
    EXPECT_EQ(f.project.GetBgmLengthSeconds(), 95);
    EXPECT_EQ(f.project.GetLastBgmPath(), "music/song.wav");
    EXPECT_EQ(f.fields->BgmLabel(), "song.wav");
    EXPECT_TRUE(f.fields->BgmDiscardEnabled());
  }
}

TEST(SoundFileFields, MusicThatCannotBeOpenedLeavesTheOldMusicAndAsksNothing) {
  SoundFixture f;
  f.media.musicChoice = "old.wav";
  ASSERT_TRUE(f.fields->OnSelectBgm());
  // Taken after the first music has loaded, so the checks below show only what the failed choice
  // changed.
  const int length = f.project.GetLength();
  const int questions = f.media.questions;
  f.media.musicChoice = "bad.wav";
  // The failed path is tried first, then the old path is put back and opened again, which makes
  // old.wav the last entry of the log.
  EXPECT_FALSE(f.fields->OnSelectBgm());
  EXPECT_EQ(f.project.GetBgmPath(), "old.wav");
  EXPECT_EQ(f.project.GetLastBgmPath(), "old.wav");
  EXPECT_EQ(f.media.opened.back(), "old.wav");  // opened again
  EXPECT_EQ(f.media.questions, questions);
  EXPECT_EQ(f.project.GetLength(), length);
  EXPECT_EQ(f.fields->BgmLabel(), "old.wav");
  // A cancelled dialog changes nothing.
  f.media.musicChoice.clear();
  // An empty name from the dialog stands for cancelling.
  EXPECT_FALSE(f.fields->OnSelectBgm());
  EXPECT_EQ(f.project.GetBgmPath(), "old.wav");
}

TEST(SoundFileFields, DiscardsAskFirstAndAVoiceThatFailsShowsNone) {
  SoundFixture f;
  f.media.musicChoice = "m.wav";
  f.fields->OnSelectBgm();
  f.media.yes = false;
  EXPECT_FALSE(f.fields->OnDiscardBgm());
  EXPECT_EQ(f.project.GetBgmPath(), "m.wav");
  EXPECT_TRUE(f.fields->BgmDiscardEnabled());
  f.media.yes = true;
  EXPECT_TRUE(f.fields->OnDiscardBgm());
  EXPECT_EQ(f.project.GetBgmPath(), "");
  EXPECT_EQ(f.project.GetBgmLengthSeconds(), 0);
  // Only the accepted discard closes the music, although both asked the question.
  EXPECT_EQ(f.media.closes, 1);
  EXPECT_EQ(f.fields->BgmLabel(), NotLoadedLabel());
  EXPECT_FALSE(f.fields->BgmDiscardEnabled());
  EXPECT_EQ(f.media.discardQuestions, (std::vector<std::string>{"BGM", "BGM"}));

  f.media.voiceChoice = "v/voice.wav";
  EXPECT_TRUE(f.fields->OnSelectVoice());
  EXPECT_EQ(f.fields->VoiceLabel(), "voice.wav");
  EXPECT_TRUE(f.fields->VoiceDiscardEnabled());
  f.media.voiceChoice = "bad.wav";
  // Unlike music, a voice that fails does not bring the previous one back: voice.wav is gone and
  // the label says nothing is loaded.
  EXPECT_FALSE(f.fields->OnSelectVoice());
  EXPECT_EQ(f.fields->VoiceLabel(), NotLoadedLabel());
  EXPECT_FALSE(f.fields->VoiceDiscardEnabled());
}

}  // namespace
}  // namespace korvel::tabs
