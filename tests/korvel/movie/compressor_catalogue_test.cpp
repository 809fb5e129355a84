/*
 * Drives the encoder catalogue through its public calls and reads the results back from the shared
 * slots, the current settings and the captured message boxes. A selection by display name fills
 * the slot of its kind; the settings kind, the properties window and the saved dialog state then
 * work on that selected encoder. Because selections outlive a test, the fixture empties them
 * afterwards. The last two tests cover the texts a dialog lists and the way back from them to the
 * stored names.
 */
#include "korvel/movie/compressor_catalogue.h"

#include <gtest/gtest.h>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/compressor_list_names.h"
#include "tests/support/message_box_script.h"

namespace {

using namespace korvel::movie;
using korvel::SharedMediaGraphSlots;

class CatalogueTest : public ::testing::Test {
 protected:
  // Selections and the settings window hook are held outside the fixture, so a test that left them
  // set would change what the next one starts from.
  void TearDown() override {
    SetCompressorSettingsWindow(nullptr);
    SelectVideoCompressor("");
    SelectAudioCompressor("");
    ReleaseMediaGraphObjects();
  }
  testsupport::MessageBoxScript m_boxes;
};

TEST_F(CatalogueTest, ListsAreTheEncodersPresentUnderTheirDisplayNames) {
  std::vector<std::string> video{"kept"};
  std::vector<std::string> audio;
  EXPECT_EQ(ListVideoCompressors(&video), S_OK);
  EXPECT_EQ(ListAudioCompressors(&audio), S_OK);
  EXPECT_EQ(video.front(), "kept");  // appended to what was there
  // One more than the encoder count, for the entry that was there before the call.
  EXPECT_EQ(video.size(), media::AvailableEncoders(media::EncoderKind::kVideo).size() + 1);
  EXPECT_NE(std::find(video.begin(), video.end(), "Motion JPEG"), video.end());
  EXPECT_NE(std::find(audio.begin(), audio.end(), "MPEG Layer-3 (LAME)"), audio.end());
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CatalogueTest, AnUnknownNameLeavesTheSlotEmptyAndKeepsThePreviousName) {
  EXPECT_EQ(SelectVideoCompressor("Motion JPEG"), S_OK);
  ASSERT_NE(SharedMediaGraphSlots().videoCompressor, nullptr);
  // The match is by exact case. A miss still returns S_OK, so a caller learns of it from the null
  // slot and not from the result.
  EXPECT_EQ(SelectVideoCompressor("motion jpeg"), S_OK);
  EXPECT_EQ(SharedMediaGraphSlots().videoCompressor, nullptr);
  EXPECT_EQ(SharedMediaGraphSlots().videoCompressorName, "Motion JPEG");
  // The empty name is "no encoder".
  EXPECT_EQ(SelectVideoCompressor(""), S_OK);
  EXPECT_EQ(SharedMediaGraphSlots().videoCompressorName, "");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CatalogueTest, KindsFollowWhetherTheEncoderHasSettings) {
  int32_t kind = -1;
  // The kind is written even when the call fails: -1 becomes kSettingsNone here, and further down
  // kSettingsConfigDialog is replaced in the same way.
  EXPECT_EQ(GetVideoCompressorSettingsKind(&kind), E_FAIL);  // nothing selected
  EXPECT_EQ(kind, kSettingsNone);
  SelectVideoCompressor("Motion JPEG");
  EXPECT_EQ(GetVideoCompressorSettingsKind(&kind), S_OK);
  EXPECT_EQ(kind, kSettingsConfigDialog);
  SelectAudioCompressor("Microsoft ADPCM");
  EXPECT_EQ(GetAudioCompressorSettingsKind(&kind), E_FAIL);
  EXPECT_EQ(kind, kSettingsNone);
}

TEST_F(CatalogueTest, ShowingSettingsWithoutEncoderOrWithoutSettingsTellsTheUser) {
  CompressorDialogState state;
  // Each failure has its own box: no encoder selected gives the general error title, an encoder
  // without settings gives its own name as the title.
  EXPECT_EQ(ShowVideoCompressorProperties(nullptr, &state), E_FAIL);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "圧縮フィルタの情報が見つかりません。");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービーエラー");
  SelectAudioCompressor("Microsoft ADPCM");
  EXPECT_EQ(ShowAudioCompressorProperties(nullptr, &state), E_FAIL);
  ASSERT_EQ(m_boxes.Count(), 2u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "プロパティ設定はありません。");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "Microsoft ADPCM");
  EXPECT_EQ(state.valid, 0);
}

TEST_F(CatalogueTest, SettingsSurviveReselectionThroughTheSavedStateForEachKind) {
  // Answers at once with values that differ by encoder kind, so the video and audio settings
  // cannot be mistaken for each other.
  SetCompressorSettingsWindow([](void*, const media::EncoderEntry& e, media::EncoderOptionValues* values) {
    *values = e.kind == media::EncoderKind::kVideo ? media::EncoderOptionValues{{"qscale", "7"}}
                                                   : media::EncoderOptionValues{{"b", "128000"}};
  });
  CompressorDialogState video, audio;
  SelectVideoCompressor("Motion JPEG");
  SelectAudioCompressor("MPEG Layer-2");
  ASSERT_EQ(ShowVideoCompressorProperties(nullptr, &video), S_OK);
  ASSERT_EQ(ShowAudioCompressorProperties(nullptr, &audio), S_OK);
  EXPECT_EQ(video.valid, 1);
  EXPECT_EQ(video.data, "qscale=7\n");
  EXPECT_EQ(audio.data, "b=128000\n");  // saved under the audio flag

  // The graphs select again by name (settings back at their fallbacks), then
  // apply the saved states.
  SelectVideoCompressor("Motion JPEG");
  SelectAudioCompressor("MPEG Layer-2");
  // Empty means the encoder is back on its fallbacks; without this check the values applied below
  // could be left over from the window.
  EXPECT_TRUE(CompressorSettings(0).empty());
  // The second argument picks the kind: 0 is video, 1 is audio.
  EXPECT_EQ(ApplyCompressorDialogState(&video, 0), S_OK);
  EXPECT_EQ(ApplyCompressorDialogState(&audio, 1), S_OK);
  EXPECT_EQ(media::FormatEncoderOptions(CompressorSettings(0)), "qscale=7\n");
  EXPECT_EQ(media::FormatEncoderOptions(CompressorSettings(1)), "b=128000\n");

  // A cleared state applies nothing and a save without a shown window keeps
  // the record as it is.
  ClearCompressorDialogState(&video, 0);
  EXPECT_EQ(video.valid, 0);
  EXPECT_TRUE(video.data.empty());
  SelectVideoCompressor("Motion JPEG");
  ApplyCompressorDialogState(&video, 0);
  EXPECT_TRUE(CompressorSettings(0).empty());
  SaveCompressorDialogState(&video, 0);
  EXPECT_EQ(video.valid, 0);
}

TEST(CompressorListNames, EntryTextsAndStoredNamesTable) {
  EXPECT_EQ(CompressorEntryText("Foo", 0), "Foo");
  EXPECT_EQ(CompressorEntryText("Foo", 1), "Foo(DShow)");
  EXPECT_EQ(CompressorEntryText("Foo", 2), "Foo(VFW)");
  // Kinds 2 and 3 share one suffix, so the kind cannot be told from the entry text.
  EXPECT_EQ(CompressorEntryText("Foo", 3), "Foo(VFW)");
  EXPECT_EQ(CompressorNameFromEntry("Foo(VFW)"), "Foo");
  EXPECT_EQ(CompressorNameFromEntry("Foo(DShow)"), "Foo");
  EXPECT_EQ(CompressorNameFromEntry("Foo"), "Foo");
  EXPECT_EQ(CompressorNameFromEntry(kUncompressedEntry), "");

  const std::vector<std::string> entries{kUncompressedEntry, "Foo Bar(VFW)", "Foo(VFW)", "Motion JPEG(VFW)"};
  // Case is ignored here, unlike in SelectVideoCompressor, so another spelling still finds its
  // entry.
  EXPECT_EQ(FindCompressorEntry(entries, "motion jpeg"), 3u);
  EXPECT_EQ(FindCompressorEntry(entries, "Foo"), 1u);  // a prefix of two: the first in list order
  // No match and the empty name both fall back to entry 0, the uncompressed one.
  EXPECT_EQ(FindCompressorEntry(entries, "Unknown"), 0u);
  EXPECT_EQ(FindCompressorEntry(entries, ""), 0u);
}

TEST(CompressorListNames, EveryListedEncoderIsFoundAgainByItsStoredName) {
  // The dialog's prefix search must find each encoder's own entry, not one
  // whose name merely begins the same way.
  for (media::EncoderKind kind : {media::EncoderKind::kVideo, media::EncoderKind::kAudio}) {
    std::vector<std::string> entries{kUncompressedEntry};
    for (const media::EncoderEntry* e : media::AvailableEncoders(kind))
      entries.push_back(CompressorEntryText(e->displayName, e->options.empty() ? 0 : 2));
    for (size_t i = 1; i < entries.size(); ++i)
      EXPECT_EQ(FindCompressorEntry(entries, CompressorNameFromEntry(entries[i])), i) << entries[i];
  }
}

}  // namespace
