// The project page's music and voice against a scripted media layer: the end
// fitted to the music after its start, a music file that cannot be opened
// leaving the old music without a question, and the discard questions.
#include "korvel/tabs/project/sound_file_fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvel/shell/stored_path.h"
#include "korvel/tabs/project/character_slots.h"
#include "korvel/timeline/files/project_file.h"
#include "platform/os/cp932.h"
#include "platform/os/message_text.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

class ScriptedMedia final : public SoundFilePort {
 public:
  std::string ChooseFile(bool voice) override { return voice ? voiceChoice : musicChoice; }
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
  void UpdateVoiceLipSync() override {
    if (project->GetVoicePath() == unreadable) project->SetVoicePath("");
    lipSyncActive = project->GetVoicePath() != unreadable && !sequence;
  }
  void ReleaseVoiceData() override {
    ++releases;
    lipSyncActive = false;
  }
  bool IsVoiceLipSyncActive() override { return lipSyncActive; }
  TapTempoOutcome RunTapTempo(const std::string& bgmPath, int volume) override {
    tapDialogs.push_back(bgmPath + "@" + std::to_string(volume));
    return tapOutcome;
  }

  korvel::timeline::CEditData* project = nullptr;
  std::string musicChoice, voiceChoice, unreadable = "bad.wav";
  double duration = 95.7;
  bool fit = true;
  bool yes = true;
  bool sequence = false;  // the voice is a sequence file: its notes are lip items
  bool lipSyncActive = false;
  int questions = 0, closes = 0, releases = 0;
  std::vector<std::string> opened, discardQuestions, tapDialogs;
  TapTempoOutcome tapOutcome;
};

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
  testsupport::TempHome home;  // the settings and backups the project writes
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
  const int length = f.project.GetLength();
  const int questions = f.media.questions;
  f.media.musicChoice = "bad.wav";
  EXPECT_FALSE(f.fields->OnSelectBgm());
  EXPECT_EQ(f.project.GetBgmPath(), "old.wav");
  EXPECT_EQ(f.project.GetLastBgmPath(), "old.wav");
  EXPECT_EQ(f.media.opened.back(), "old.wav");  // opened again
  EXPECT_EQ(f.media.questions, questions);
  EXPECT_EQ(f.project.GetLength(), length);
  EXPECT_EQ(f.fields->BgmLabel(), "old.wav");
  // A cancelled dialog changes nothing.
  f.media.musicChoice.clear();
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
  EXPECT_EQ(f.media.closes, 1);
  EXPECT_EQ(f.fields->BgmLabel(), NotLoadedLabel());
  EXPECT_FALSE(f.fields->BgmDiscardEnabled());
  EXPECT_EQ(f.media.discardQuestions, (std::vector<std::string>{"BGM", "BGM"}));

  f.media.voiceChoice = "v/voice.wav";
  EXPECT_TRUE(f.fields->OnSelectVoice());
  EXPECT_EQ(f.fields->VoiceLabel(), "voice.wav");
  EXPECT_TRUE(f.fields->VoiceDiscardEnabled());
  f.media.voiceChoice = "bad.wav";
  EXPECT_FALSE(f.fields->OnSelectVoice());
  EXPECT_EQ(f.fields->VoiceLabel(), NotLoadedLabel());
  EXPECT_FALSE(f.fields->VoiceDiscardEnabled());
}

// The project keeps whether its voice drives the mouths, which the project
// file stores so that opening it builds that lip-sync again: on for an
// analysed voice, off for a sequence file and after the voice is discarded.
TEST(SoundFileFields, TheProjectKeepsWhetherItsVoiceDrivesTheMouths) {
  SoundFixture f;
  ASSERT_FALSE(f.project.IsVoiceLipSyncActive());
  f.media.voiceChoice = "voice.wav";
  EXPECT_TRUE(f.fields->OnSelectVoice());
  EXPECT_TRUE(f.project.IsVoiceLipSyncActive());

  EXPECT_TRUE(f.fields->OnDiscardVoice());
  EXPECT_FALSE(f.project.IsVoiceLipSyncActive());

  f.media.voiceChoice = "song.vsq";
  f.media.sequence = true;
  EXPECT_TRUE(f.fields->OnSelectVoice());
  EXPECT_FALSE(f.project.IsVoiceLipSyncActive());
}

TEST(SoundFileFields, TheTapTempoDialogsResultBecomesTheTempoAndItsMusicTheProjects) {
  struct Case {
    const char* name;
    TapTempoOutcome outcome;
    bool fit;
    int tempo;                      // the project's tempo afterwards
    const char* bgm;                // the project's music afterwards
    const char *endMinutes, *endSeconds;
  };
  // The project starts with old.wav, tempo 120 and 5:00; the music starts at
  // 10 s and the dialog's music lasts 95.7 s.
  const std::vector<Case> cases = {
      {"cancelled", {false, 128, "new.wav"}, true, 120, "old.wav", "5", "0"},
      {"tempo only", {true, 128, ""}, true, 128, "old.wav", "5", "0"},
      {"no tempo tapped", {true, 0, ""}, true, 120, "old.wav", "5", "0"},
      // Unlike "BGM選択", the fit here leaves the music's start out: 95 s, not 105.
      {"new music, fitted to its length alone", {true, 90, "new.wav"}, true, 90, "new.wav", "1", "35"},
      {"new music, not fitted", {true, 90, "new.wav"}, false, 90, "new.wav", "5", "0"},
      {"music that cannot be opened", {true, 90, "bad.wav"}, true, 90, "old.wav", "5", "0"},
  };
  for (const Case& c : cases) {
    SoundFixture f;
    f.media.musicChoice = "old.wav";
    f.media.fit = false;
    ASSERT_TRUE(f.fields->OnSelectBgm());
    f.time->OnTextChanged(TimeField::kBgmStartFrame, "300");
    f.project.SetVolume(80);
    f.media.tapOutcome = c.outcome;
    f.media.fit = c.fit;
    EXPECT_EQ(f.fields->OnCreateBpm(), c.outcome.applied) << c.name;
    EXPECT_EQ(f.media.tapDialogs, (std::vector<std::string>{"old.wav@80"})) << c.name;
    EXPECT_EQ(f.project.GetTempo(), c.tempo) << c.name;
    EXPECT_EQ(f.time->Text(TimeField::kBpm), std::to_string(c.tempo)) << c.name;
    EXPECT_EQ(f.project.GetBgmPath(), c.bgm) << c.name;
    EXPECT_EQ(f.project.GetLastBgmPath(), c.bgm) << c.name;
    EXPECT_EQ(f.fields->BgmLabel(), c.bgm) << c.name;
    EXPECT_EQ(f.time->Text(TimeField::kEndMinutes), c.endMinutes) << c.name;
    EXPECT_EQ(f.time->Text(TimeField::kEndSeconds), c.endSeconds) << c.name;
  }
}

// A path in the folder whose stored form (CP932, seven bytes for each
// character CP932 lacks) is exactly the given number of bytes: the letter as
// often as it fits, then ASCII, then ".wav".
std::string PathOfStoredBytes(const std::string& folderUtf8, const std::string& letterUtf8, std::size_t bytes) {
  std::string utf8 = folderUtf8 + "/";
  const auto stored = [](const std::string& u) { return os::Utf8ToCp932Path(u).size(); };
  while (stored(utf8 + letterUtf8) + 4 <= bytes) utf8 += letterUtf8;
  while (stored(utf8) + 4 < bytes) utf8 += 'a';
  const std::string path = os::Utf8ToCp932Path(utf8 + ".wav");
  EXPECT_EQ(path.size(), bytes) << letterUtf8;
  return path;
}

// Names that take 2 (Japanese) or 7 (accented Latin, Hangul, emoji) stored
// bytes a letter, at the limit of what the project stores, one byte under it
// and one over: the over one is refused where it is picked with the name and
// the invalid-name text, the others are taken and come back from the saved
// project.
TEST(SoundFileFields, NamesAreMeasuredInStoredBytesAtThePickTheSaveAndTheReopen) {
  testsupport::TempHome home;
  const std::string folder = home.Path().string();
  const char* const letters[] = {"ダ", "é", "한", "😀"};
  for (const char* letter : letters) {
    for (const std::size_t bytes : {korvel::shell::kMaxStoredPathBytes - 1, korvel::shell::kMaxStoredPathBytes,
                                    korvel::shell::kMaxStoredPathBytes + 1}) {
      SCOPED_TRACE(std::string(letter) + " at " + std::to_string(bytes) + " bytes");
      const std::string path = PathOfStoredBytes(folder, letter, bytes);
      const bool fits = bytes <= korvel::shell::kMaxStoredPathBytes;
      testsupport::MessageBoxScript boxes;
      SoundFixture f;
      f.media.fit = false;
      f.media.musicChoice = "old.wav";
      ASSERT_TRUE(f.fields->OnSelectBgm());
      f.media.musicChoice = path;
      f.media.voiceChoice = path;
      EXPECT_EQ(f.fields->OnSelectBgm(), fits);
      EXPECT_EQ(f.fields->OnSelectVoice(), fits);
      if (!fits) {
        ASSERT_EQ(boxes.Count(), 2u) << "told at each pick";
        EXPECT_EQ(boxes.Last().TextUtf8(), os::WrapPathForMessage(os::Cp932ToUtf8(path), 48) + "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。");
        EXPECT_EQ(f.project.GetBgmPath(), "old.wav") << "the music that was there stays";
        EXPECT_EQ(f.project.GetVoicePath(), "");
        continue;
      }
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().TextUtf8();
      ASSERT_EQ(f.project.GetBgmPath(), path);
      ASSERT_EQ(f.project.GetVoicePath(), path);
      const std::string file = os::Utf8ToCp932Path(folder + "/p.edf");
      ASSERT_TRUE(f.project.SaveProject(file));
      EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().TextUtf8();
      // Read back as an open reads it, before the media are looked for.
      const korvel::timeline::CatalogFaceNames faces(nullptr);
      korvel::timeline::ProjectReadContext context;
      context.faces = &faces;
      korvel::timeline::ProjectFileImage image;
      korvel::timeline::ProjectReadError error;
      ASSERT_TRUE(korvel::timeline::ReadProjectFile(file, context, image, error)) << error.textUtf8;
      EXPECT_EQ(image.payload.bgmPath, path);
      EXPECT_EQ(image.payload.voicePath, path);
    }
  }
}

// A path too long to store that reached the project another way: the save
// says which one and why and writes nothing; the backups say it once.
TEST(SoundFileFields, ASaveThatCannotStoreAPathNamesItAndTheBackupsSayItOnce) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  SoundFixture f;
  const std::string tooLong = PathOfStoredBytes(home.Path().string(), "한", korvel::shell::kMaxStoredPathBytes + 1);
  f.project.SetBgmPath(tooLong);
  const std::string file = os::Utf8ToCp932Path((home.Path() / "p.edf").string());
  EXPECT_FALSE(f.project.SaveProject(file));
  ASSERT_EQ(boxes.Count(), 1u);
  const std::string text = boxes.Last().TextUtf8();
  EXPECT_EQ(text.rfind("エディットデータのセーブに失敗しました", 0), 0u) << text;
  EXPECT_NE(text.find(os::WrapPathForMessage(os::Cp932ToUtf8(tooLong), 48) + "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "p.edf"));

  EXPECT_FALSE(f.project.WriteAutoBackup());
  EXPECT_FALSE(f.project.WriteAutoBackup());
  EXPECT_EQ(boxes.Count(), 2u) << "one word for the backups, not one an edit";
  f.project.SetBgmPath("music.wav");
  EXPECT_TRUE(f.project.WriteAutoBackup());
  EXPECT_TRUE(f.project.WaitForBackups());
}

}  // namespace
}  // namespace korvel::tabs
