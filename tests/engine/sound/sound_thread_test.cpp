// The module as the programs run it: SDL output (the dummy driver on a machine
// without sound) and the real streaming thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/sound/sound_slot.h"
#include "engine/sound/sound_system.h"
#include "platform/os/crit_sec.h"
#include "platform/os/cp932.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace sf = soundfixtures;

namespace {

uint32_t Cursor(short slot) {
  uint32_t c = 0;
  SoundSlotAt(slot).buffers[0]->GetCurrentPosition(&c, nullptr);
  return c;
}

TEST(SoundThread, audio_output_keeps_mixing_while_the_sound_lock_is_held_and_streams_to_the_end) {
  ASSERT_EQ(InitSoundSystem(nullptr), S_OK);
  testsupport::TempDir dir;
  auto path = dir.Path() / "t.wav";
  std::vector<uint8_t> pcm = sf::Bytes(sf::Tone16(2, 44100, 44100 * 3 / 2));
  std::vector<uint8_t> wav = sf::Wav(snd::MakePcmFormat(2, 44100, 16), pcm);
  testsupport::WriteFileBytes(path, std::string(wav.begin(), wav.end()));
  const std::string file = os::Utf8ToCp932Path(path.string());  // the engine's form of the path
  ASSERT_EQ(LoadSoundSlot(file.c_str(), 0, 0, 1, nullptr, 0), S_OK);
  ASSERT_EQ(PlaySoundSlot(0, 0, 0), S_OK);
  {
    // The streaming thread holds this lock for whole passes; the audio
    // callback must not wait for it.
    CCritSecLock lock(&SoundLock);
    uint32_t first = Cursor(0), later = first;
    for (int i = 0; i < 300 && later == first; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      later = Cursor(0);
    }
    EXPECT_NE(later, first);
  }
  for (int i = 0; i < 1000 && IsSoundPlaying(0); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(IsSoundPlaying(0));
  uint32_t ms = 0;
  EXPECT_EQ(GetSoundPosition(0, &ms), S_OK);
  EXPECT_EQ(ms, 1500u);
  // Starting again while running restarts the module with empty slots.
  ASSERT_EQ(InitSoundSystem(nullptr), S_OK);
  EXPECT_EQ(SoundSlotAt(0).loaded, 0);
  ShutdownSoundSystem();
  ShutdownSoundSystem();  // twice is harmless
  EXPECT_EQ(LoadSoundSlot(file.c_str(), 0, 0, 1, nullptr, 0), E_FAIL);  // no mixer
}

// The window system ends the program with exit() when the display goes away;
// the running streaming thread must not abort the process then.
TEST(SoundThread, a_program_that_exits_while_the_module_runs_ends_cleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetSoundManualModeForTesting(false);
        if (InitSoundSystem(nullptr) != S_OK) std::_Exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
