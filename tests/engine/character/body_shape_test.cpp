/*
 * Turns slider positions into bone scales and checks the numbers. A setter takes a character slot
 * and a position from 0 to 100 and writes entries of that slot's frame scale table. Some setters
 * leave a factor that later ones read, shared by the slots, so the order of calls changes results.
 * The table's byte layout, its hand-over to a model handler and the part colours in the character
 * record are checked too.
 */
#include "engine/character/body_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/character/character_slots.h"

namespace {

class BodyShape : public ::testing::Test {
 protected:
  // Factors and tables are global and outlast a test; without this reset the S or N of one test
  // would scale the next one's entries.
  void SetUp() override {
    ResetCharacterSlots();
    ResetBodyShapeFactors();
    for (int s = 0; s < 3; ++s) ResetFrameScales(s);
  }
};

void ExpectScale(int slot, int entry, float x, float y, float z) {
  EXPECT_NEAR(GetFrameScaleX(slot, entry), x, 1e-5) << "entry " << entry;
  EXPECT_NEAR(GetFrameScaleY(slot, entry), y, 1e-5) << "entry " << entry;
  EXPECT_NEAR(GetFrameScaleZ(slot, entry), z, 1e-5) << "entry " << entry;
}

TEST_F(BodyShape, whole_size_slider_uses_height_and_width_and_sets_the_size_factor) {
  // Sliders 1 and 14 come first because slider 0 reads them. With S = 1.2 the entry becomes 1.2 *
  // 1.2 = 1.44 on x and z and 1.2 * 0.8 = 0.96 on y.
  SetBodyShape01(0, 0);
  SetBodyShape14(0, 100);
  SetBodyShape00(0, 100);
  ExpectScale(0, 0, 1.44f, 0.96f, 1.44f);
  EXPECT_NEAR(GetBodyShapeFactors().size, 1.2, 1e-12);
  // The factors are shared: slider 12 of another slot now scales by S = 1.2.
  SetBodyShape12(2, 0);
  ExpectScale(2, 14, 0.9f * 1.2f, 0.9f * 1.2f, 0.9f * 1.2f);
}

TEST_F(BodyShape, neck_slider_reads_the_neck_offset) {
  SetBodyShape00(1, 50);  // S = 1.0
  SetBodyShape02(1, 50);
  ExpectScale(1, 3, 1.0f, 1.0f, 1.0f);
  SetBodyShape03(1, 100);  // N = 0.233
  // Setting slider 2 again brings the new N into entry 3: y is 1.0 + 0.233.
  SetBodyShape02(1, 50);
  ExpectScale(1, 3, 1.0f, 1.233f, 1.0f);
}

TEST_F(BodyShape, slider_formulas_write_their_entries) {
  struct Case {
    void (*set)(int, int);
    int value;
    int entry;
    float x, y, z;
  };
  // The rows run in order on one slot, and sliders 8 and 9 share entry 16: 8 sets y to 1.1, then 9
  // lowers x and z to 0.9 and leaves y alone, so the row for 9 relies on the one before it. S is 1
  // after the reset, so slider 12 ends at plain 1.2.
  const Case cases[] = {
      {SetBodyShape05, 100, 2, 1.15f, 1.15f, 1.15f},
      {SetBodyShape07, 50, 6, 1.0f, 1.0f, 1.0f},
      {SetBodyShape07, 100, 7, 1.1f, 1.1f, 1.1f},
      {SetBodyShape08, 100, 16, 1.0f, 1.1f, 1.0f},
      {SetBodyShape09, 0, 16, 0.9f, 1.1f, 0.9f},
      {SetBodyShape10, 100, 13, 1.23f, 1.0f, 1.0f},
      {SetBodyShape11, 100, 8, 0.9f + 0.33f, 1.4f, 1.4f},
      {SetBodyShape12, 100, 15, 1.2f, 1.2f, 1.2f},
      {SetBodyShape04, 100, 1, 1.0f, 1.0f, 0.9f + 0.1665f},
  };
  for (const Case& c : cases) {
    c.set(0, c.value);
    ExpectScale(0, c.entry, c.x, c.y, c.z);
  }
  // Slider 4 also sets x of entry 4, slider 5 its y and z.
  ExpectScale(0, 4, 1.5f, 1.15f, 1.15f);
}

TEST_F(BodyShape, each_getter_reads_its_own_slider_clamped_to_0_to_100) {
  void (*const getters[])(int, int*) = {GetBodyShape00, GetBodyShape01, GetBodyShape02, GetBodyShape03,
                                        GetBodyShape04, GetBodyShape05, nullptr,        GetBodyShape07,
                                        GetBodyShape08, GetBodyShape09, GetBodyShape10, GetBodyShape11,
                                        GetBodyShape12, GetBodyShape13, GetBodyShape14, GetBodyShape15};
  // A different value per slider exposes a getter that reads its neighbour: slider 9 holds 49.
  for (int i = 0; i < 16; ++i) SetSliderValue(1, i, 40 + i);
  SetSliderValue(2, 0, 300);
  SetSliderValue(2, 15, -5);
  for (int i = 0; i < 16; ++i) {
    if (!getters[i]) continue;  // slider 6 has no getter
    int v = -1;
    getters[i](1, &v);
    EXPECT_EQ(v, 40 + i) << i;
    getters[i](7, &v);
    EXPECT_EQ(v, 0) << "no such slot, " << i;
  }
  int v = -1;
  GetBodyShape00(2, &v);
  EXPECT_EQ(v, 100);
  GetBodyShape15(2, &v);
  EXPECT_EQ(v, 0);
}

TEST_F(BodyShape, slider_values_are_clamped_when_stored_and_applied) {
  SetBodyShape12(0, 150);
  int v = -1;
  GetBodyShape12(0, &v);
  EXPECT_EQ(v, 100);
  ExpectScale(0, 14, 1.2f, 1.2f, 1.2f);
  SetBodyShape13(0, -5);
  GetBodyShape13(0, &v);
  EXPECT_EQ(v, 0);
  SetSliderValue(0, 15, 300);  // raw access stores as given
  EXPECT_EQ(GetSliderValue(0, 15), 300);
  GetBodyShape15(0, &v);
  EXPECT_EQ(v, 100);
  GetBodyShape15(0, nullptr);
  EXPECT_EQ(GetSliderValue(0, 16), 0);
}

TEST_F(BodyShape, frame_scale_table_copies_out_and_in_with_bone_names) {
  EXPECT_STREQ(GetFrameScaleBone(0, 0), "DanceBiped_GlobalSRT");
  EXPECT_STREQ(GetFrameScaleBone(0, 16), "DanceBiped_SpineRoot");
  EXPECT_STREQ(GetFrameScaleBone(0, 17), "");
  EXPECT_EQ(GetFrameScaleBone(0, 48), nullptr);
  SetFrameScale(0, 47, 2.0, 3.0, 4.0);
  // 48 entries of 140 bytes make 6720: three floats in the first 12 bytes, then 128 bytes of bone
  // name.
  std::vector<unsigned char> table(6720);
  GetFrameScaleTable(0, table.data());
  for (size_t i = 47 * 140 + 12; i < 48 * 140; ++i) table[i] = 'z';  // unterminated bone name
  SetFrameScaleTable(1, table.data());
  ExpectScale(1, 47, 2.0f, 3.0f, 4.0f);
  // All 128 name bytes came in as z; the last one gives way to the terminator, which leaves 127.
  EXPECT_EQ(std::string(GetFrameScaleBone(1, 47)).size(), 127u);
  SetFrameScaleX(1, 48, 9.0f);  // outside the table: ignored
  float x = -1;
  GetFrameScale(1, 48, &x, nullptr, nullptr);
  EXPECT_EQ(x, 0.0f);
}

std::vector<std::string> g_attached;
// The handler is a plain function without state of its own, so it records into a global that the
// test empties first.
void RecordAttach(int meshSlot, int entry, const char* bone, float, float, float) {
  g_attached.push_back(std::to_string(meshSlot) + ":" + std::to_string(entry) + ":" + bone);
}

TEST_F(BodyShape, applying_frame_scales_hands_the_17_shaping_entries_to_the_model) {
  g_attached.clear();
  EXPECT_EQ(ApplyFrameScales(0, 46), 0);  // no model handler yet
  SetMeshAttachPointHandler(RecordAttach);
  // The result counts the entries handed over, 0 to 16; the table's other 31 are left out.
  EXPECT_EQ(ApplyFrameScales(0, 46), 17);
  SetMeshAttachPointHandler(nullptr);
  ASSERT_EQ(g_attached.size(), 17u);
  EXPECT_EQ(g_attached[5], "46:5:DanceBiped_kao_spot_Root");
}

TEST_F(BodyShape, colour_channels_are_clamped_stored_over_255_and_read_back) {
  // The channels are clamped to 255, 0 and 128, then divided by 255. Four floats in a row from
  // 88885 hold red, green, blue and alpha.
  SetPartColor(0, 11, 300, -1, 128);
  const CharacterRecord* r = GetCharacterSlot(0);
  EXPECT_FLOAT_EQ(r->FloatAt(88885), 1.0f);
  EXPECT_FLOAT_EQ(r->FloatAt(88889), 0.0f);
  EXPECT_FLOAT_EQ(r->FloatAt(88893), 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(r->FloatAt(88897), 1.0f);  // alpha untouched
  int cr = -1, cg = -1, cb = -1;
  GetPartColor(0, 11, &cr, &cg, &cb);
  EXPECT_EQ(cr, 255);
  EXPECT_EQ(cg, 0);
  EXPECT_EQ(cb, 128);
  // Setting an unknown type is ignored and reading it gives 1 in each channel, whereas slot 3
  // below reads 0.
  SetPartColor(0, 7, 0, 0, 0);  // no colour of type 7
  GetPartColor(0, 7, &cr, &cg, &cb);
  EXPECT_EQ(cr, 1);
  EXPECT_EQ(cg, 1);
  EXPECT_EQ(cb, 1);
  GetPartColor(0, 0, nullptr, &cg, nullptr);
  EXPECT_EQ(cg, 255);
  // 10 is stored as 10 / 255 and has to come back as 10, so the conversion must not lose a step to
  // rounding.
  for (int type : {0, 3, 5, 8}) {
    SetPartColor(1, type, 10, 20, 30);
    GetPartColor(1, type, &cr, &cg, &cb);
    EXPECT_EQ(cr, 10) << type;
    EXPECT_EQ(cb, 30) << type;
  }
  EXPECT_FLOAT_EQ(GetCharacterSlot(1)->FloatAt(88773), 10.0f / 255.0f);  // eyes
  EXPECT_FLOAT_EQ(GetCharacterSlot(1)->FloatAt(88805), 10.0f / 255.0f);  // eyebrows
  GetPartColor(3, 0, &cr, &cg, &cb);
  EXPECT_EQ(cr, 0);
}

}  // namespace
