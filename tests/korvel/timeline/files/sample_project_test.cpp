// The sample projects of the generated content tree, read through the dance
// editor's own project reader with the installed catalogue: three preset
// dancers dance to the first piece of music, with faces, a sung chorus, camera
// moves, effects, captions and events, and nothing it names is missing; a
// second, shorter project dances at another tempo on another stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/package/data_file.h"
#include "engine/package/package_list.h"
#include "engine/scene/content_tables.h"
#include "korvel/catalog/catalog_install.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/tabs/text/ruby_markup.h"
#include "korvel/timeline/files/project_file.h"
#include "korvel/timeline/items/item_spans.h"
#include "platform/os/cp932.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

class SampleProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MountPackageFiles(FindPackageCandidateFiles()), S_OK);
    LoadContentCatalog(m_catalog);
    ClearContentTables();
    InstallCatalog(m_catalog);
  }
  // Reads a sample project of data/database through the editor's reader.
  void Read(const char* name, ProjectFileImage& image) {
    const CatalogFaceNames faces(&m_catalog);
    ProjectReadContext context;
    context.faces = &faces;
    ProjectReadError error;
    const std::string path = os::Utf8ToCp932Path((testsupport::SampleDataPath() / "database" / name).string());
    ASSERT_TRUE(ReadProjectFile(path, context, image, error)) << error.textUtf8;
    EXPECT_TRUE(image.warnings.empty()) << image.warnings.front();
  }
  void TearDown() override {
    ClearContentTables();
    UnmountPackages();
  }

  testsupport::TempHome m_home;
  testsupport::ScopedAppFolder m_app{testsupport::SampleDataPath().parent_path()};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
};

TEST_F(SampleProject, reads_with_three_dancers_dancing_to_the_first_piece_and_nothing_missing) {
  ASSERT_NE(std::find(m_catalog.sampleProjects.begin(), m_catalog.sampleProjects.end(),
                      "data/database/sample_01.edf"),
            m_catalog.sampleProjects.end())
      << "the packages list it among the sample projects";
  ProjectFileImage image;
  ASSERT_NO_FATAL_FAILURE(Read("sample_01.edf", image));

  const ProjectPayload& p = image.payload;
  std::set<int> dancers;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(p.characterInUse[size_t(c)], 1);
    bool listed = false;
    for (const CharacterListEntry& e : m_catalog.characterList)
      listed |= p.slots[size_t(c)].characterPath == std::string(e.name, strnlen(e.name, sizeof e.name));
    EXPECT_TRUE(listed) << "a preset dancer: " << os::Cp932ToUtf8(p.slots[size_t(c)].characterPath);
    EXPECT_GE(image.block.characters[size_t(c)][0].items.size(), 10u) << "dances";
    EXPECT_GE(image.block.characters[size_t(c)][1].items.size(), 5u) << "faces";
    for (const DragItem& face : image.block.characters[size_t(c)][1].items) EXPECT_GE(face.m_ContentId, 0);
  }
  EXPECT_GE(image.block.characters[0][2].items.size(), 20u) << "the sung chorus's lip items";
  EXPECT_EQ(p.bgmPath, "data/sound/song_01_120bpm.ogg");
  EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SampleDataPath().parent_path() / p.bgmPath));
  EXPECT_EQ(p.settings.tempo, 120);
  EXPECT_GE(p.settings.length, 60 * 120) << "a minute or more";
  EXPECT_FALSE(image.block.effects.at(0).items.empty());
  EXPECT_GE(image.block.cameras.at(0).items.size(), 4u);
  ASSERT_FALSE(image.block.texts.at(0).items.empty());
  EXPECT_NE(image.block.texts.at(0).items.front().m_Text, nullptr);
  for (const testsupport::MessageBoxRequest& box : m_boxes.Requests()) ADD_FAILURE() << box.TextUtf8();
}

// Relative luminance of a 0x00BBGGRR colour and the contrast of two of them,
// 1 (the same) to 21 (black on white).
double Luminance(uint32_t bgr) {
  const auto linear = [](uint32_t c) {
    const double v = double(c & 0xFF) / 255;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(bgr) + 0.7152 * linear(bgr >> 8) + 0.0722 * linear(bgr >> 16);
}
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr const char* kSampleProjects[] = {"sample_01.edf", "sample_02.edf"};

TEST_F(SampleProject, captions_read_over_the_light_floor_and_stand_clear_of_the_edges) {
  for (const char* file : kSampleProjects) {
    SCOPED_TRACE(file);
    ProjectFileImage image;
    ASSERT_NO_FATAL_FAILURE(Read(file, image));
    // The wooden stage's darker boards behind the captions as the preview
    // shows them under the day's lights.
    const uint32_t litFloor = 0x005A81A5;
    ASSERT_FALSE(image.block.texts.at(0).items.empty());
    for (const DragItem& item : image.block.texts.at(0).items) {
      ASSERT_NE(item.m_Text, nullptr);
      const DragItemTextData& t = *item.m_Text;
      SCOPED_TRACE(os::Cp932ToUtf8(t.m_String));
      EXPECT_GE(Contrast(t.m_TextColor, litFloor), 4.5) << "the letters stand out from the floor";
      EXPECT_GE(Contrast(t.m_TextColor, t.m_TextShadowColor), 4.5) << "the shadow edges the letters";
      EXPECT_GE(Contrast(t.m_RubyColor, litFloor), 4.5);
      EXPECT_LE(t.m_TextFont.height, -40) << "large enough to read in a phone-sized video";
      EXPECT_EQ(t.m_TextFont.weight, 700);
      // Bottom centre, with a margin under the text.
      EXPECT_EQ(t.m_Anchor, 7);
      EXPECT_EQ(t.m_X, 360);
      EXPECT_LE(t.m_Y, 406 - 24);
    }
  }
}

// Each dancer ends in one of the ending dances (the dance page's last
// category), its end on the song's last beat, which is where the project ends.
TEST_F(SampleProject, every_dancer_ends_in_an_ending_dance_on_the_songs_last_beat) {
  for (const char* file : kSampleProjects) {
    SCOPED_TRACE(file);
    ProjectFileImage image;
    ASSERT_NO_FATAL_FAILURE(Read(file, image));
    const ProjectSettingsRecord& settings = image.payload.settings;
    const int ticksPerBeat = 60 * 120 / settings.tempo;
    EXPECT_EQ(settings.length % ticksPerBeat, 0) << "the project ends on a beat";
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(c);
      const std::vector<DragItem>& dances = image.block.characters[size_t(c)][0].items;
      ASSERT_FALSE(dances.empty());
      const DragItem& last = dances.back();
      int category = 0;
      for (const DanceItemRecord& r : m_catalog.danceItems)
        if (r.head.number == last.m_ContentId) category = r.category;
      EXPECT_EQ(category, 7) << "an ending dance: " << last.m_ContentId;
      EXPECT_EQ(TrimmedEnd(last) + last.m_LengthAdjust, settings.length) << "it ends as the project does";
      for (const DragItem& d : dances) EXPECT_LE(TrimmedEnd(d) + d.m_LengthAdjust, settings.length);
    }
  }
}

// The dances blend one into the next: cross-fades between dances that meet
// in the same pose type and transition motions between the others, each
// transition motion the content holds.
TEST_F(SampleProject, dances_blend_into_each_other_with_cross_fades_and_transition_motions) {
  for (const char* file : kSampleProjects) {
    SCOPED_TRACE(file);
    ProjectFileImage image;
    ASSERT_NO_FATAL_FAILURE(Read(file, image));
    const auto typeName = [](int32_t type) { return "intR_0" + std::to_string((type & 0xF) + 1); };
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(c);
      const std::vector<DragItem>& dances = image.block.characters[size_t(c)][0].items;
      int fades = 0, transitions = 0;
      for (size_t k = 0; k + 1 < dances.size(); ++k) {
        const DragItem& from = dances[k];
        SCOPED_TRACE(k);
        ASSERT_NE(from.m_Flags & item_flags::kBlendOut, 0u);
        EXPECT_NE(dances[k + 1].m_Flags & item_flags::kBlendIn, 0u);
        EXPECT_GT(from.m_BlendOut, 0);
        EXPECT_LT(from.m_BlendOut, TrimmedEnd(from) - PlainStart(from));
        if (from.m_Flags & item_flags::kDirectTransition) {
          ++fades;
          continue;
        }
        ++transitions;
        const DanceTableEntry* a = nullptr;
        const DanceTableEntry* b = nullptr;
        for (const DanceItemRecord& r : m_catalog.danceItems) {
          if (r.head.number == from.m_ContentId) a = &r.head;
          if (r.head.number == dances[k + 1].m_ContentId) b = &r.head;
        }
        ASSERT_TRUE(a && b);
        const std::string motion = "mot/" + typeName(a->endType) + "_to_" + typeName(b->startType) + ".anm";
        EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SampleDataPath() / motion)) << motion;
      }
      // The first project has three of each or more, the shorter one two.
      const int least = file == kSampleProjects[0] ? 3 : 2;
      EXPECT_GE(fades, least);
      EXPECT_GE(transitions, least);
      EXPECT_EQ(dances.back().m_Flags & item_flags::kBlendOut, 0u) << "the last dance ends the row";
    }
  }
}

// The first project lays every kind of event the event page makes: sound
// effects whose files the content holds, a weather change that runs
// gradually over its length, and character events that move the side
// dancers; its captions carry readings; and the stage screen's picture lies
// in the content, ready for "スクリーン投影".
TEST_F(SampleProject, the_first_project_lays_sounds_a_gradual_weather_change_character_events_and_ruby) {
  ProjectFileImage image;
  ASSERT_NO_FATAL_FAILURE(Read("sample_01.edf", image));
  const std::filesystem::path app = testsupport::SampleDataPath().parent_path();
  int sounds = 0, gradual = 0;
  std::set<int> walkers;
  for (const BlockRow& row : image.block.events)
    for (const DragItem& item : row.items) {
      ASSERT_NE(item.m_Event, nullptr);
      const DragItemEventData& e = *item.m_Event;
      SCOPED_TRACE(os::Cp932ToUtf8(item.m_Name));
      EXPECT_LE(PlainStart(item) + item.m_SourceLength, image.payload.settings.length);
      switch (e.m_Type) {
        case 4:
          ASSERT_TRUE(e.m_Sound);
          ++sounds;
          EXPECT_EQ(e.m_Sound->bgmFlag, 0) << "a sound effect, not music";
          EXPECT_TRUE(std::filesystem::is_regular_file(app / e.m_Sound->path)) << e.m_Sound->path;
          break;
        case 5:
          ASSERT_TRUE(e.m_Weather && e.m_WeatherExtra);
          gradual += e.m_Weather->values[2] == 1;
          EXPECT_NE(e.m_WeatherExtra->values[0], image.payload.tail.timeOfDay) << "the time of day changes";
          EXPECT_GE(item.m_SourceLength, 2 * 240) << "long enough to see it change";
          break;
        case 0:
          ASSERT_TRUE(e.m_Chara);
          EXPECT_EQ(e.m_Chara->shown, 1);
          EXPECT_EQ(e.m_Chara->positionSet, 1);
          EXPECT_TRUE(e.m_Chara->xSet || e.m_Chara->zSet);
          walkers.insert(e.m_Chara->character);
          break;
        default:
          ADD_FAILURE() << "an event of type " << e.m_Type;
      }
    }
  EXPECT_GE(sounds, 3);
  EXPECT_EQ(gradual, 1);
  EXPECT_EQ(walkers, (std::set<int>{1, 2}));

  int readings = 0;
  for (const DragItem& item : image.block.texts.at(0).items) {
    const tabs::RubyMarkupScan scan = tabs::CheckRubyMarkup(item.m_Text->m_String);
    EXPECT_TRUE(scan.ok && tabs::RubyTextRefusal(scan, false).empty()) << scan.message;
    readings += scan.closed;
  }
  EXPECT_GE(readings, 1) << "a caption with a reading";

  // A BMP of some size: its width after the file and info headers' first fields.
  std::ifstream picture(testsupport::SampleDataPath() / "picture" / "sample_screen.bmp", std::ios::binary);
  char header[22] = {};
  ASSERT_TRUE(picture.read(header, sizeof header));
  EXPECT_EQ(std::string(header, 2), "BM");
  int32_t width = 0;
  std::memcpy(&width, header + 18, 4);
  EXPECT_GE(width, 256);
}

// The second project is shorter, at another tempo and on another stage: each
// dance fills its beats at that tempo, a dance timed for 120 BPM slowed to
// it and one timed for the project's own tempo at its own speed.
TEST_F(SampleProject, the_second_project_dances_at_its_own_tempo_on_another_stage) {
  ProjectFileImage first, second;
  ASSERT_NO_FATAL_FAILURE(Read("sample_01.edf", first));
  ASSERT_NO_FATAL_FAILURE(Read("sample_02.edf", second));
  const ProjectSettingsRecord& s = second.payload.settings;
  EXPECT_NE(s.tempo, first.payload.settings.tempo);
  EXPECT_NE(s.stageNo, first.payload.settings.stageNo);
  EXPECT_LT(s.length, first.payload.settings.length);
  EXPECT_NE(second.payload.bgmPath, first.payload.bgmPath);
  EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::SampleDataPath().parent_path() / second.payload.bgmPath));
  EXPECT_EQ(s.barCount * s.beatsPerBar * 7200 / s.tempo, s.length) << "the bar count the property page shows";
  const int beat = 7200 / s.tempo;
  int slowed = 0, native = 0;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(second.block.characters[size_t(c)][1].items.empty()) << "faces";
    for (const DragItem& d : second.block.characters[size_t(c)][0].items) {
      SCOPED_TRACE(d.m_ContentId);
      const int length = TrimmedEnd(d) + d.m_LengthAdjust - PlainStart(d);
      EXPECT_EQ(length % beat, 0) << "whole beats of the project's tempo";
      EXPECT_EQ(PlainStart(d) % beat, 0);
      if (std::fabs(d.m_Speed - 120.0f / float(s.tempo)) < 1e-4f) ++slowed;
      if (d.m_Speed == 1.0f) ++native;
    }
  }
  EXPECT_GE(slowed, 12);
  EXPECT_GE(native, 6);
  EXPECT_FALSE(second.block.cameras.at(0).items.empty());
  EXPECT_FALSE(second.block.effects.at(0).items.empty());
}

}  // namespace
}  // namespace korvel::timeline
