/*
 * Exercises two global texture tables on a test device: numbered slots that share a texture by
 * path, and part textures that are found by file name and variation. Each test writes small image
 * files below a temporary application folder, loads them through the tables and checks slots,
 * sizes and reference counts. The load calls take no device, so the fixture publishes one through
 * CD3DDeviceHolder first. Ownership is checked by taking an extra reference and reading the count
 * that AddRef or Release returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/character/data_tables.h"
#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/graphics/texture_table.h"
#include "engine/limits.h"
#include "engine/util/bmp_image.h"
#include "platform/gfx/image.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

// The tables outlive a single test, so the slots are cleared on the way in and both tables are
// released on the way out, while the device is still published.
class TextureTable : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ClearTextureTable();
    m_app = std::make_unique<testsupport::ScopedAppFolder>(m_dir.Path());
  }
  void TearDown() override {
    ReleaseAllTextures();
    ReleaseAllPartTextures();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  // Writes a PNG of the given size and colour below the application folder.
  std::string Png(const std::string& relative, uint32_t w, uint32_t h, gfx::Color32 colour = 0xFF808080) {
    std::filesystem::create_directories((m_dir.Path() / relative).parent_path());
    EXPECT_TRUE(gfx::SaveImagePng(gfx::Image(w, h, colour), m_dir.Path() / relative));
    // The relative path is handed back because the load functions resolve names against the
    // application folder.
    return relative;
  }
  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
};

TEST_F(TextureTable, the_same_path_shares_one_slot_until_the_last_release) {
  const std::string path = Png("data/a.png", 300, 200);
  int created = 0;
  const int slot = LoadTextureFile(path.c_str(), 0, &created, 0, 3);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(created, 1);
  // Reset by hand, so that a second load wrongly reporting a new texture would show as 1.
  created = 0;
  EXPECT_EQ(LoadTextureFile(path.c_str(), 0, &created, 0, 3), slot);
  EXPECT_EQ(created, 0);
  // The record is read again after both releases: slots are fixed places in the table, so the
  // pointer stays usable when the slot is emptied.
  const TextureSlot* s = GetTextureSlotRecord(slot);
  EXPECT_EQ(s->references, 2);
  EXPECT_EQ(s->width, 300);  // the source size
  EXPECT_EQ(s->height, 200);
  ReleaseTextureSlot(slot);
  EXPECT_NE(GetTexture(slot), nullptr);
  ReleaseTextureSlot(slot);
  EXPECT_EQ(GetTexture(slot), nullptr);
  EXPECT_EQ(s->loaded, 0);
  EXPECT_TRUE(s->path.empty());
}

TEST_F(TextureTable, a_later_start_loads_a_second_copy) {
  const std::string path = Png("data/b.png", 4, 4);
  ASSERT_EQ(LoadTextureFile(path.c_str(), 5, nullptr, 0, 3), 5);
  // The search for a shared path begins at the given start, so the copy in slot 5 is not seen from
  // 100 and the file is loaded again.
  const int second = LoadTextureFile(path.c_str(), 100, nullptr, 0, 3);
  EXPECT_GE(second, 100);
  EXPECT_NE(GetTexture(second), GetTexture(5));
}

TEST_F(TextureTable, free_slot_search_and_range_checks) {
  // A negative start is treated as 0, while a start past the end finds nothing and gives -1.
  EXPECT_EQ(FindFreeTextureSlot(-5), 0);
  EXPECT_EQ(FindFreeTextureSlot(2000), -1);
  EXPECT_EQ(GetTexture(-1), nullptr);
  EXPECT_EQ(GetTexture(1024), nullptr);
  gfx::Ref<gfx::Surface> level;
  gfx::Ref<gfx::Texture> target = m_device.MakeRenderTexture(8, 8, &level);
  SetFixedTextureSlot(kFixedTextureSlotMain, target.Get(), level.Get());
  // Fixed slots lie outside what GetTexture serves; their texture is only reachable through the
  // record.
  EXPECT_EQ(GetTexture(kFixedTextureSlotMain), nullptr);
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->texture, target.Get());
  // Numbers outside the table are ignored rather than written past its end.
  ReleaseTextureSlot(-1);
  ReleaseTextureSlot(1026);
  ReleaseTextureSlot(40000);
  EXPECT_FALSE(LoadTextureToSlot("data/none.png", -3, 0, 1, 1));
  SetBorrowedTexture(target.Get(), 1024, 8, 8);
  ClearFixedTextureSlots();
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->texture, nullptr);
  EXPECT_EQ(LoadTextureFile("", 0, nullptr, 0, 3), -1);
}

TEST_F(TextureTable, a_borrowed_texture_survives_the_release_of_its_slot) {
  gfx::Ref<gfx::Surface> level;
  gfx::Ref<gfx::Texture> glyph = m_device.MakeRenderTexture(8, 8, &level);
  // AddRef returns the raised count and Release undoes it at once, so before is the current count
  // plus one. The same probe after the slot's release must give the same number.
  const uint32_t before = glyph->AddRef();
  glyph->Release();
  SetBorrowedTexture(glyph.Get(), 7, 8, 8);
  EXPECT_EQ(GetTexture(7), glyph.Get());
  ReleaseTextureSlot(7);
  EXPECT_EQ(GetTexture(7), nullptr);
  EXPECT_EQ(glyph->AddRef(), before);  // the table released nothing of ours
  glyph->Release();
}

// LoadTextureToSlot reserves its slot even when the file cannot be decoded, so the number stays
// with its caller until it is released.
TEST_F(TextureTable, a_failed_load_into_a_slot_is_never_shared_by_path) {
  testsupport::WriteFileBytes(m_dir.Path() / "data/broken.png", "not a picture");
  EXPECT_FALSE(LoadTextureToSlot("data/broken.png", 3, 0, 16, 16));
  const TextureSlot* s = GetTextureSlotRecord(3);
  EXPECT_EQ(s->loaded, 1);  // reserved for its caller
  EXPECT_EQ(s->texture, nullptr);
  EXPECT_EQ(FindFreeTextureSlot(3), 4);
  // The same file by path: no empty slot handed out as if it were loaded.
  EXPECT_EQ(LoadTextureFile("data/broken.png", 0, nullptr, 0, 3), -1);
  // Still 1, so the load by path did not attach itself to the reserved slot that names the same
  // file.
  EXPECT_EQ(s->references, 1);
  ReleaseTextureSlot(3);
  EXPECT_EQ(FindFreeTextureSlot(0), 0);
}

TEST_F(TextureTable, loading_into_a_slot_replaces_what_it_held) {
  const std::string a = Png("data/c.png", 2, 2, 0xFFFF0000);
  const std::string b = Png("data/d.png", 2, 2, 0xFF00FF00);
  ASSERT_TRUE(LoadTextureToSlot(a.c_str(), 9, 0, 2, 2));
  // No release comes between the two loads; the second one has to let go of the first texture
  // itself and start again at one reference.
  ASSERT_TRUE(LoadTextureToSlot(b.c_str(), 9, 0, 32, 32));
  const TextureSlot* s = GetTextureSlotRecord(9);
  EXPECT_EQ(s->path, b);
  EXPECT_EQ(s->width, 32);  // the caller's size
  EXPECT_EQ(s->references, 1);
}

TEST_F(TextureTable, render_textures_start_cleared_and_depth_surfaces_too) {
  gfx::Texture* t = nullptr;
  gfx::Surface* s = nullptr;
  ASSERT_EQ(CreateRenderTexture(16, 8, gfx::fmt::kA8R8G8B8, gfx::usage::kRenderTarget, &t, &s), gfx::Result::Ok);
  // Zero is transparent black, so the new surface was cleared in all four channels.
  EXPECT_EQ(m_device.Read(s).Pixel(3, 3), 0u);
  s->Release();
  t->Release();
  gfx::Surface* z = nullptr;
  EXPECT_EQ(CreateDepthSurface(16, 8, gfx::fmt::kD24X8, &z), gfx::Result::Ok);
  ASSERT_NE(z, nullptr);
  z->Release();
  m_device->FailAllocationsForTesting(0, 1);
  EXPECT_TRUE(gfx::Failed(CreateRenderTexture(16, 8, gfx::fmt::kA8R8G8B8, gfx::usage::kRenderTarget, &t, &s)));
  // Both pointers still hold the addresses released above, so these checks prove that a failed
  // creation resets its outputs rather than leaving them stale.
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(s, nullptr);
}

// The variation is added as two underscores and at least two digits before the extension, so 3
// turns x.png into x__03.png. Variation 0 leaves the name alone, and the dot in the folder name
// cos.d is not taken for an extension.
TEST_F(TextureTable, part_textures_take_the_variation_file_or_fall_back_and_count_references) {
  Png("data/cos/x__03.png", 2, 2, 0xFF0000FF);
  Png("data/cos/x.png", 4, 4, 0xFF00FF00);
  EXPECT_EQ(MakeVariationTextureName("data/cos/x.png", 3), "data/cos/x__03.png");
  EXPECT_EQ(MakeVariationTextureName("data/cos.d/x", 12), "data/cos.d/x__12");
  EXPECT_EQ(MakeVariationTextureName("data/cos/x.png", 0), "data/cos/x.png");
  gfx::Texture* varied = nullptr;
  RegisterPartTexture("data/cos/x.png", &varied, 3);
  ASSERT_NE(varied, nullptr);
  EXPECT_EQ(varied->Width(), 2u);
  gfx::Texture* fallback = nullptr;
  // The 4 pixel wide x.png is loaded instead, but its entry carries the requested name x__05.png,
  // so the next request for variation 5 finds it there.
  RegisterPartTexture("data/cos/x.png", &fallback, 5);  // no x__05.png
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->Width(), 4u);
  // Entries are named by file name alone, without regard to case.
  EXPECT_EQ(PartTextureReferences("x__05.png"), 1);
  EXPECT_EQ(PartTextureReferences("X__05.PNG"), 1);
  gfx::Texture* again = nullptr;
  RegisterPartTexture("data/cos/X.PNG", &again, 3);
  EXPECT_EQ(again, varied);
  EXPECT_EQ(PartTextureReferences("x__03.png"), 2);
  ReleasePartTexture(&again);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(PartTextureReferences("x__03.png"), 1);
  ReleasePartTexture(&varied);
  EXPECT_EQ(varied, nullptr);
  // -1 means there is no such entry, unlike 0, which is an entry that nobody uses yet.
  EXPECT_EQ(PartTextureReferences("x__03.png"), -1);
  gfx::Texture* missing = nullptr;
  RegisterPartTexture("data/cos/none.png", &missing, 0);
  EXPECT_EQ(missing, nullptr);
  // A texture that is not the table's is left alone.
  gfx::Ref<gfx::Surface> level;
  gfx::Ref<gfx::Texture> foreign = m_device.MakeRenderTexture(2, 2, &level);
  gfx::Texture* p = foreign.Get();
  ReleasePartTexture(&p);
  // The pointer is cleared only when the texture belongs to the table; a foreign one keeps both
  // its pointer and its references.
  EXPECT_EQ(p, foreign.Get());
}

// Preloading makes an entry with 0 users that stays until someone registers and releases it. The
// count covers users only; the table holds a reference of its own besides.
TEST_F(TextureTable, a_preloaded_part_texture_is_shared_and_freed_by_the_last_release_of_a_user) {
  Png("data/cos/y.png", 2, 2);
  const int slot = LoadPartTexture("data/cos/", "y.png", 0);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(LoadPartTexture("data/cos/", "Y.png", 0), slot);
  EXPECT_EQ(PartTextureReferences("y.png"), 0);
  EXPECT_EQ(LoadPartTexture("data/cos/", "none.png", 0), -1);

  gfx::Texture* held = nullptr;
  RegisterPartTexture("data/cos/y.png", &held, 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(PartTextureReferences("y.png"), 1);
  held->AddRef();  // watch the texture past the table
  gfx::Texture* watched = held;
  ReleasePartTexture(&held);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(PartTextureReferences("y.png"), -1);
  // Release returns what is left, so 0 means the test held the last reference.
  EXPECT_EQ(watched->Release(), 0u);  // the table let go of its own reference
}

TEST_F(TextureTable, emptying_the_engine_tables_releases_every_part_texture) {
  Png("data/cos/z.png", 2, 2);
  gfx::Texture* held = nullptr;
  RegisterPartTexture("data/cos/z.png", &held, 0);
  ASSERT_NE(held, nullptr);
  held->AddRef();
  // held is deliberately not given back first: emptying the tables must drop entries that still
  // have a user.
  ResetAllDataTables();
  EXPECT_EQ(PartTextureReferences("z.png"), -1);
  EXPECT_EQ(held->Release(), 0u);
}

TEST_F(TextureTable, a_full_part_texture_table_refuses_the_next_texture_and_keeps_the_rest) {
  // One small image under 1,025 names: the table keys on the name, not the bytes.
  const std::string png = Png("data/many/t.png", 1, 1);
  const std::string bytes = testsupport::ReadFileBytes(m_dir.Path() / png);
  // The <= writes one file more than the table has slots; the extra one is the texture to be
  // refused.
  for (int i = 0; i <= kPartTextureSlotCount; ++i)
    testsupport::WriteFileBytes(m_dir.Path() / ("data/many/t" + std::to_string(i) + ".png"), bytes);
  // Preloading into an empty table fills it from the front, so file number i must land in slot i.
  for (int i = 0; i < kPartTextureSlotCount; ++i)
    ASSERT_EQ(LoadPartTexture("data/many/", ("t" + std::to_string(i) + ".png").c_str(), 0), i);
  const std::string last = "data/many/t" + std::to_string(kPartTextureSlotCount) + ".png";
  gfx::Texture* refused = nullptr;
  RegisterPartTexture(last.c_str(), &refused, 0);
  EXPECT_EQ(refused, nullptr);
  gfx::Texture* present = nullptr;
  // A name that is already present needs no free slot, so a full table still serves it.
  RegisterPartTexture("data/many/t7.png", &present, 0);
  EXPECT_NE(present, nullptr);
  ReleasePartTexture(&present);
}

TEST_F(TextureTable, a_mesh_material_list_preloads_its_textures_in_the_mesh_variation) {
  Png("data/cos/skin__01.png", 2, 2);
  Png("data/cos/skin.png", 4, 4);
  Png("data/cos/sub/hair.png", 4, 4);
  MaterialEntry entries[2];
  entries[0].SetTextureName(0, "skin.png");
  entries[0].SetTextureName(2, "sub/hair.png");
  // This file does not exist, yet the load below still returns S_OK: a missing texture does not
  // fail the whole list.
  entries[1].SetTextureName(1, "none.png");
  const std::vector<uint8_t> list = MaterialListFileImage(entries, 2);
  testsupport::WriteFileBytes(m_dir.Path() / "data/cos/M_001.mat", std::string(list.begin(), list.end()));

  // The material list is found from the mesh name by swapping the extension, M_001.XB to
  // M_001.mat. The last argument is the variation, 1, which gives the __01 names.
  ASSERT_EQ(LoadMeshMaterials("data/cos/M_001.XB", 3, 1), S_OK);
  EXPECT_EQ(PartTextureReferences("skin__01.png"), 0);
  EXPECT_EQ(PartTextureReferences("hair__01.png"), 0);  // the plain file under the variation name
  EXPECT_EQ(PartTextureReferences("skin.png"), -1);
  gfx::Texture* skin = nullptr;
  RegisterPartTexture("data/cos/skin.png", &skin, 1);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->Width(), 2u);
  EXPECT_EQ(PartTextureReferences("skin__01.png"), 1);
  ReleasePartTexture(&skin);
}

// Reads pixel (x, y) of level 0 of a texture.
uint32_t TexturePixel(gfx::Texture* texture, int x, int y) {
  // For 32-bit pixels only. The pitch is in bytes and may exceed the width, so it is divided by 4
  // to step in pixels: with a pitch of 64, pixel (15, 7) is element 7 * 64 / 4 + 15 = 127. A
  // failed lock returns a marker value instead of a pixel.
  gfx::LockedRect lr;
  if (texture->LockRect(0, &lr, nullptr, 0) != gfx::Result::Ok) return 0xDEADBEEF;
  const uint32_t value = static_cast<const uint32_t*>(lr.bits)[y * lr.pitch / 4 + x];
  texture->UnlockRect(0);
  return value;
}

TEST_F(TextureTable, a_bmp_file_image_in_memory_becomes_the_texture_of_its_slot_replacing_the_old_one) {
  CBmpImage image;
  ASSERT_EQ(image.Create(16, 8, 32), 1);
  // Two opposite corners with different colours would expose a flipped or mirrored image; the
  // alpha of 0x80 shows whether it survives.
  image.SetPixel(0, 0, 0x80112233);
  image.SetPixel(15, 7, 0xFF445566);
  ASSERT_TRUE(CreateTextureFromMemory(7, image.FileImage(), image.FileImageSize(), gfx::fmt::kA8R8G8B8, 16, 8));
  gfx::Texture* first = GetTexture(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 16u);
  EXPECT_EQ(first->Height(), 8u);
  EXPECT_EQ(TexturePixel(first, 0, 0), 0x80112233u);  // row 0 is the top, alpha kept
  EXPECT_EQ(TexturePixel(first, 15, 7), 0xFF445566u);
  const TextureSlot* s = GetTextureSlotRecord(7);
  EXPECT_EQ(s->width, 16);
  EXPECT_EQ(s->height, 8);
  EXPECT_EQ(s->loaded, 1);
  EXPECT_TRUE(s->path.empty());  // never shared by path

  // A second upload into the slot (a canvas changed) replaces the texture; a
  // 24-bit image asked for as R8G8B8 comes out opaque.
  CBmpImage rgb;
  ASSERT_EQ(rgb.Create(4, 4, 24), 1);
  rgb.SetPixel(1, 2, 0x00A0B0C0);
  ASSERT_TRUE(CreateTextureFromMemory(7, rgb.FileImage(), rgb.FileImageSize(), kTextureFormatR8G8B8, 4, 4));
  ASSERT_NE(GetTexture(7), nullptr);
  EXPECT_EQ(GetTexture(7)->Width(), 4u);
  // The mask leaves alpha out, so only the colour is compared here.
  EXPECT_EQ(TexturePixel(GetTexture(7), 1, 2) & 0x00FFFFFFu, 0x00A0B0C0u);
  // Replacing the texture does not add a user, so one release still frees the slot.
  EXPECT_EQ(GetTextureSlotRecord(7)->references, 1);
}

TEST_F(TextureTable, bytes_that_are_no_image_leave_the_slot_empty) {
  CBmpImage image;
  ASSERT_EQ(image.Create(4, 4, 32), 1);
  // The slot is filled first, so the failure below also has to remove a texture that was already
  // there.
  ASSERT_TRUE(CreateTextureFromMemory(3, image.FileImage(), image.FileImageSize(), gfx::fmt::kA8R8G8B8, 4, 4));
  const std::vector<uint8_t> cut(image.FileImage(), image.FileImage() + 40);  // the headers only
  EXPECT_FALSE(CreateTextureFromMemory(3, cut.data(), static_cast<uint32_t>(cut.size()), gfx::fmt::kA8R8G8B8, 4, 4));
  EXPECT_EQ(GetTexture(3), nullptr);
  // Unlike a failed LoadTextureToSlot, which keeps its slot reserved, a failed upload from memory
  // leaves the slot free.
  EXPECT_EQ(GetTextureSlotRecord(3)->loaded, 0);
  EXPECT_FALSE(CreateTextureFromMemory(3, nullptr, 10, gfx::fmt::kA8R8G8B8, 4, 4));
  // kTextureSlotCount is one past the last slot, so a valid image must still be refused.
  EXPECT_FALSE(CreateTextureFromMemory(kTextureSlotCount, image.FileImage(), image.FileImageSize(),
                                       gfx::fmt::kA8R8G8B8, 4, 4));
}

}  // namespace
