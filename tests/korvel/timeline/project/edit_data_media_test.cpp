/*
 * Follows a project's music path into the shared media player and reads the result back from the
 * player itself. Tests cover an empty path, a file that is missing and a generated tone opened at
 * several volumes.
 */
#include <gtest/gtest.h>

#include "korvel/media/media_player.h"
#include "korvel/timeline/project/edit_data.h"
#include "tests/korvel/media/media_test_env.h"

namespace korvel::timeline {
namespace {

namespace sf = soundfixtures;

class EditDataMusicTest : public mediatest::PlayerTest {
 protected:
  std::string Tone() {
    return Wav("tone.wav", snd::MakePcmFormat(1, 44100, 16), sf::Bytes(sf::Tone16(1, 44100, 44100)));
  }
  testsupport::TempHome home;
};

TEST_F(EditDataMusicTest, an_empty_music_path_opens_nothing_and_succeeds) {
  CEditData d;
  EXPECT_EQ(d.OpenBgmFile(), 0);
  // Closing serves as a probe: it fails when no media is open.
  EXPECT_EQ(CloseMedia(), E_FAIL) << "the player was not touched";
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(EditDataMusicTest, music_that_cannot_be_opened_empties_the_path) {
  CEditData d;
  d.SetBgmPath(PathOf("missing.wav"));
  EXPECT_EQ(d.OpenBgmFile(), E_FAIL);
  EXPECT_EQ(d.GetBgmPath(), "");
  EXPECT_EQ(m_boxes.Count(), 1u) << "the player says why";
}

TEST_F(EditDataMusicTest, opened_music_plays_at_the_project_volume_or_silent_while_muted) {
  CEditData d;
  d.SetBgmPath(Tone());
  struct Case {
    int volume, mute;
    int32_t level;
  } cases[] = {{80, 0, -1000}, {100, 0, 0}, {80, 1, -10000}, {150, 0, 0}};
  // Mute wins over the volume, and 150 gives the same full level as 100. Each round opens the same
  // path again over the music still open from the round before.
  for (const Case& c : cases) {
    d.SetVolume(c.volume);
    d.SetMute(c.mute);
    ASSERT_EQ(d.OpenBgmFile(), S_OK);
    // No case expects 1, so an output the player leaves unwritten is noticed.
    int32_t level = 1, pan = 1;
    ASSERT_EQ(korvel::GetMediaVolumeForTesting(&level, &pan), S_OK);
    EXPECT_EQ(level, c.level) << c.volume << "," << c.mute;
    EXPECT_EQ(pan, 0);
  }
  d.ClearBgmPath();
  EXPECT_EQ(d.GetBgmPath(), "");
  EXPECT_EQ(CloseMedia(), E_FAIL) << "clearing the path closed the player";
}

}  // namespace
}  // namespace korvel::timeline
