// The event page's picture preview on an engine device: a picture takes a
// texture slot from 64 and view slot 1 draws it into the page's picture
// frame the right way up; a movie takes a slot of its own named by its number
// and path at its frame size, with its player running, and shows upright too;
// a file that loads as neither registers nothing; every load and the end give
// back what the one before held.
#include "korvel/tabs/event/event_image_preview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/runtime/engine_tick.h"
#include "platform/gfx/image.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

namespace fs = std::filesystem;

constexpr gfx::Color32 kTop = 0xFFFF0000u, kBottom = 0xFF0000FFu;

class EventImagePreviewGl : public devicetest::EngineDeviceTest {
 protected:
  void SetUp() override {
    EngineDeviceTest::SetUp();
    ASSERT_TRUE(Start());
    gfx::Image picture(16, 8, kTop);
    for (uint32_t y = 4; y < 8; ++y)
      for (uint32_t x = 0; x < 16; ++x) picture.SetPixel(x, y, kBottom);
    m_picture = m_app.Path() / "halves.png";
    ASSERT_TRUE(gfx::SaveImagePng(picture, m_picture));
    m_movie = m_app.Path() / "clip.avi";
    ASSERT_TRUE(mediatest::WriteVideoFile(m_movie, 10, 10, 16, 8));
    m_notes = m_app.Path() / "notes.avi";
    std::ofstream(m_notes) << "neither a picture nor a movie";
  }

  // The frame view slot 1 presented last into the picture frame: the colours
  // (0xRRGGBB) a quarter down and three quarters down its middle column.
  std::pair<uint32_t, uint32_t> Shown() {
    const int before = Frame().frames;
    RenderAllViews();
    EXPECT_EQ(Frame().frames, before + 1) << "view slot 1 presented no frame";
    const gfx::Image& shown = Frame().last;
    if (shown.Empty()) return {0, 0};
    return {shown.Pixel(shown.width / 2, shown.height / 4) & 0xFFFFFF,
            shown.Pixel(shown.width / 2, shown.height * 3 / 4) & 0xFFFFFF};
  }
  devicetest::SinkWindow& Frame() { return m_windows[kEventPreviewViewSlot]; }

  fs::path m_picture, m_movie, m_notes;
};

TEST_F(EventImagePreviewGl, APictureTakesASlotFrom64ThatViewSlotOneDrawsUprightIntoThePictureFrame) {
  EventImagePreview preview(&Frame());
  preview.Load(testsupport::EnginePath(m_picture), false);
  const int slot = preview.EventPreviewTextureSlot;
  ASSERT_GE(slot, kEventPreviewFirstTextureSlot);
  EXPECT_EQ(preview.EventPreviewTextureLoaded, 1);
  EXPECT_EQ(preview.EventPreviewMoviePlayer, nullptr);
  EXPECT_EQ(GetViewWindow(kEventPreviewViewSlot), &Frame());
  EXPECT_EQ(Shown(), std::make_pair(kTop & 0xFFFFFF, kBottom & 0xFFFFFF));

  // A file that is no picture: the last one given back, nothing registered.
  preview.Load(testsupport::EnginePath(m_notes), false);
  EXPECT_EQ(preview.EventPreviewTextureSlot, -1);
  EXPECT_EQ(preview.EventPreviewTextureLoaded, 0);
  EXPECT_EQ(GetTextureSlotRecord(slot)->loaded, 0);
  EXPECT_EQ(GetViewSlot(kEventPreviewViewSlot)->render, nullptr);
}

TEST_F(EventImagePreviewGl, APictureTheProjectAlreadyShowsIsSharedAndItsReferenceGivenBack) {
  const std::string path = testsupport::EnginePath(m_picture);
  const int project = LoadTextureFile(path.c_str(), kEventPreviewFirstTextureSlot, nullptr, 0, 2);
  ASSERT_GE(project, 0);
  {
    EventImagePreview preview(&Frame());
    preview.Load(path, false);
    EXPECT_EQ(preview.EventPreviewTextureSlot, project);
    EXPECT_EQ(GetTextureSlotRecord(project)->references, 2);
  }
  // The page's end gives back its reference and nothing more.
  EXPECT_EQ(GetTextureSlotRecord(project)->references, 1);
  EXPECT_EQ(GetTextureSlotRecord(project)->loaded, 1);
  EXPECT_EQ(GetViewSlot(kEventPreviewViewSlot)->render, nullptr);
  ReleaseTextureSlot(project);
}

TEST_F(EventImagePreviewGl, AMovieTakesASlotNamedByItsNumberAndPathAtItsFrameSizeAndShowsUpright) {
  EventImagePreview preview(&Frame());
  const std::string path = testsupport::EnginePath(m_movie);
  preview.Load(path, true);
  const int slot = preview.EventPreviewTextureSlot;
  ASSERT_GE(slot, kEventPreviewFirstTextureSlot);
  EXPECT_EQ(preview.EventPreviewTextureLoaded, 1);
  ASSERT_NE(preview.EventPreviewMoviePlayer, nullptr);
  EXPECT_EQ(preview.EventPreviewMoviePlayer->IsPlaying(), 1);
  const TextureSlot& record = *GetTextureSlotRecord(slot);
  char number[8];
  std::snprintf(number, sizeof number, "%04d", slot);
  EXPECT_EQ(record.path, number + path);
  EXPECT_EQ(record.width, 16);
  EXPECT_EQ(record.height, 8);

  // The frame of 0.35 s: its top half above its bottom half.
  CMoviePlayer& player = *preview.EventPreviewMoviePlayer;
  player.SeekTo(0.35);
  while (player.PollEvent() == kMovieEventPaused) {
  }
  EXPECT_EQ(Shown(), std::make_pair(mediatest::VideoTopColour(3), mediatest::VideoBottomColour(3)));

  // A picture next: the movie's player and slot go.
  preview.Load(testsupport::EnginePath(m_picture), false);
  EXPECT_EQ(preview.EventPreviewMoviePlayer, nullptr);
  EXPECT_NE(preview.EventPreviewTextureSlot, -1);
  EXPECT_EQ(GetTextureSlotRecord(slot)->loaded, slot == preview.EventPreviewTextureSlot ? 1 : 0);
  preview.Release();
  EXPECT_EQ(preview.EventPreviewTextureSlot, -1);
  EXPECT_EQ(GetViewSlot(kEventPreviewViewSlot)->render, nullptr);
  // A file that is no movie takes no slot.
  preview.Load(testsupport::EnginePath(m_notes), true);
  EXPECT_EQ(preview.EventPreviewTextureSlot, -1);
  EXPECT_EQ(preview.EventPreviewMoviePlayer, nullptr);
}

TEST_F(EventImagePreviewGl, WithoutAPreviewTheCallbackDrawsNothing) { EXPECT_EQ(RenderEventImagePreview(), 0); }

}  // namespace
}  // namespace korvel::tabs
