// Start-up and shutdown of the engine's device, the window slots and the tick.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/character/data_tables.h"
#include "engine/character/part_record.h"
#include "engine/graphics/device.h"
#include "engine/model/instance/physics_job_maker.h"
#include "engine/model/mesh/frames/mesh_physics_hooks.h"
#include "engine/model/parts/morph_table.h"
#include "engine/runtime/engine_startup.h"
#include "engine/runtime/engine_tick.h"
#include "engine/util/job_pile.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/device.h"
#include "platform/gfx/swap_chain.h"
#include "platform/os/paths.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_home.h"

using namespace devicetest;

namespace {

// Reads the size the chain was really made with, not the size that was asked for. The slot must
// have a chain, since the pointer is used unchecked.
uint32_t ChainWidth(int slot) {
  gfx::PresentParameters p;
  GetViewSwapChain(slot)->GetPresentParameters(&p);
  return p.backBufferWidth;
}

}  // namespace

// Follows one full life of the engine: start-up fills the device, chains, targets and fixed
// texture slots, and shutdown must null every one of those pointers again.
TEST_F(EngineDeviceTest, start_up_builds_device_chains_screen_targets_and_fixed_slots) {
  ASSERT_TRUE(Start());
  ASSERT_NE(GetD3DDevice(), nullptr);
  EXPECT_STREQ(GetEffectFileName(), "data/fx/chi3.fx") << "the adapter reports shader model 3";
  EXPECT_EQ(GetShaderModel3Flag(), 1);
  for (int slot = 0; slot < kViewSlotCount; ++slot) {
    ASSERT_NE(GetViewSwapChain(slot), nullptr) << slot;
    EXPECT_EQ(IsViewActive(slot), 1) << slot;
  }
  EXPECT_EQ(ChainWidth(0), 64u);
  EXPECT_EQ(ChainWidth(1), 32u);
  EXPECT_EQ(ChainWidth(3), 40u) << "a 0 x 0 chain takes the window's client size";

  ScreenTargets& st = GetScreenTargets();
  ASSERT_NE(st.lpRenderZ, nullptr);
  for (int i = 0; i < kScreenTargetCount; ++i) {
    ASSERT_NE(st.targets[i].texture, nullptr) << i;
    EXPECT_EQ(st.targets[i].texture->Width(), 64u);
  }
  // The index one past the count is in bounds only because the table has this extra entry.
  EXPECT_FALSE(st.targets[kScreenTargetCount].Exists()) << "the spare entry stays empty";
  gfx::Ref<gfx::Surface> depth;
  GetD3DDevice()->GetDepthStencilSurface(depth.Out());
  // The depth surface bound on the device is the very object kept in lpRenderZ, not another of
  // equal size.
  EXPECT_EQ(depth.Get(), st.lpRenderZ);
  // The fixed slots show the screen targets by sharing their pointers, so both sides must be
  // renewed together.
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->texture, st.targets[MAIN_FRAME_MAIN].texture);
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotSub)->surface, st.targets[MAIN_FRAME_SUB].surface);
  // The recorded width is 256 although the texture is 64 wide, so this field must not be taken as
  // the size of the target.
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->width, 256);
  EXPECT_EQ(GetDefaultViewport().width, 64u);
  EXPECT_EQ(m_boxes.Count(), 0u);

  ShutdownEngine();
  EXPECT_EQ(GetD3DDevice(), nullptr);
  for (int slot = 0; slot < kViewSlotCount; ++slot) EXPECT_EQ(GetViewSwapChain(slot), nullptr);
  EXPECT_EQ(GetScreenTargets().lpRenderZ, nullptr);
  EXPECT_EQ(GetTextureSlotRecord(kFixedTextureSlotMain)->texture, nullptr);
}

// The mesh code calls the bone physics through a table of function pointers, and instances get
// their jobs from MakePhysicsJob. Start-up fills in both, so before it neither can be relied on.
TEST_F(EngineDeviceTest, start_up_hands_the_bone_physics_to_the_meshes_and_instances_below_it) {
  ASSERT_TRUE(Start());
  const MeshPhysicsHooks& hooks = GetMeshPhysicsHooks();
  EXPECT_NE(hooks.isPhysicsFrame, nullptr);
  EXPECT_NE(hooks.readPhysicsFile, nullptr);
  EXPECT_NE(hooks.initPhysicsRestPose, nullptr);
  // The caller owns the returned job and deletes it.
  CGameDataWorkPile* job = MakePhysicsJob(3);
  EXPECT_NE(job, nullptr);
  delete job;
  ShutdownEngine();
}

// The characters' morph targets hold buffers of their own; once the engine
// is up, clearing the parts database frees them with the database's.
TEST_F(EngineDeviceTest, after_start_up_clearing_the_parts_database_frees_the_characters_morph_targets) {
  ASSERT_TRUE(Start());
  // The file is one raw part record followed by its data. The header announces 8 data bytes and
  // exactly 8 are appended, so the announced size and the file length agree.
  PartRecord header;
  header.SetInt32At(part::kDataSize, 8);
  testsupport::WriteFileBytes(m_app.Path() / "data/t.vtx",
                              std::string(reinterpret_cast<const char*>(header.Data()), part::kRecordBytes) +
                                  std::string(8, '\1'));
  PartRecord* target = GetCharacterMorphTable(1)->Slot(MorphRangeStart(5));
  ASSERT_EQ(LoadMorphTargetFile("data/t.vtx", target), S_OK);
  // Checked before clearing, since a null pointer afterwards proves a release only if data was
  // there.
  ASSERT_NE(target->VertexData(), nullptr);
  // Clears table 1 only; the morph target lives in a separate table and is freed along with it.
  ClearDataTable(1);
  EXPECT_EQ(target->VertexData(), nullptr);
  ShutdownEngine();
}

// The vertex shader version decides the processing mode: 1.1 gives mixed, 2.0 and up gives
// hardware. The chi3 file needs 3.0 for both shaders, so 3.0 with pixel shader 2.0 still takes
// chi2. Pixel shader 1.4 stops start-up.
TEST_F(EngineDeviceTest, shader_versions_choose_vertex_processing_and_effect_file) {
  struct Row {
    uint32_t vs, ps;
    int started;
    uint32_t processing;
    const char* effect;
  };
  const Row rows[] = {
      {0x0101, 0x0200, 1, create::kMixedVertexProcessing, "data/fx/chi2.fx"},
      {0x0200, 0x0200, 1, create::kHardwareVertexProcessing, "data/fx/chi2.fx"},
      {0x0300, 0x0200, 1, create::kHardwareVertexProcessing, "data/fx/chi2.fx"},
      {0x0300, 0x0300, 1, create::kHardwareVertexProcessing, "data/fx/chi3.fx"},
      {0x0300, 0x0104, 0, 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.vs << "/" << row.ps);
    gfx::Caps caps;
    // Starts from the adapter's own capabilities and replaces just the two versions, so the rows
    // differ in nothing else.
    gfx::GetAdapterCaps(&caps);
    caps.vertexShaderVersion = row.vs;
    caps.pixelShaderVersion = row.ps;
    SetDeviceCapsForTesting(&caps);
    EXPECT_EQ(InitDirect3D(&m_main, nullptr, 0), row.started);
    if (row.started) {
      // Multithreaded is added in every successful row, whichever processing mode was chosen.
      EXPECT_EQ(GetBehaviourFlags(), row.processing | create::kMultithreaded);
      EXPECT_STREQ(GetEffectFileName(), row.effect);
    } else {
      EXPECT_EQ(GetD3DDevice(), nullptr) << "no device for a pixel shader below 2.0";
    }
    // Runs after the refused row too, so each row starts without a device.
    ShutdownEngine();
  }
}

// One failure already leads to software processing, and with two failures the third try still
// succeeds with the same flags. Three failures use up all tries, which gives one message box and
// no device.
TEST_F(EngineDeviceTest, device_creation_falls_back_to_software_processing_then_gives_up_after_three_tries) {
  struct Row {
    uint32_t failures;
    int started;
  };
  for (const Row row : {Row{1, 1}, Row{2, 1}, Row{3, 0}}) {
    SCOPED_TRACE(row.failures);
    // Boxes add up over the rows, so each row compares with the count it began with.
    const size_t boxesBefore = m_boxes.Count();
    gfx::FailDeviceCreationForTesting(row.failures);
    EXPECT_EQ(InitDirect3D(&m_main, nullptr, 0), row.started);
    // Takes back any injected failure not yet used, so it cannot spill into the next row or the
    // final start-up.
    gfx::FailDeviceCreationForTesting(0);
    if (row.started) {
      EXPECT_NE(GetD3DDevice(), nullptr);
      EXPECT_EQ(GetBehaviourFlags(), create::kSoftwareVertexProcessing | create::kMultithreaded);
      EXPECT_EQ(m_boxes.Count(), boxesBefore);
    } else {
      EXPECT_EQ(GetD3DDevice(), nullptr);
      ASSERT_EQ(m_boxes.Count(), boxesBefore + 1);
      EXPECT_EQ(m_boxes.Last().TextUtf8(), "Direct3Dの初期化に失敗しました");
      EXPECT_EQ(m_boxes.Last().TitleUtf8(), "CreateDevice");
    }
    ShutdownEngine();
  }
  EXPECT_TRUE(Start()) << "a later start-up works from a clean state";
}

// Removing the data folder takes the effect file away, so start-up fails part of the way through
// and has to undo what it built. The loader reports the error itself and InitDirect3D adds no
// second box.
TEST_F(EngineDeviceTest, a_missing_effect_file_fails_start_up_and_leaves_no_device_behind) {
  std::filesystem::remove_all(m_app.Path() / "data");
  EXPECT_EQ(InitDirect3D(&m_main, nullptr, 0), 0);
  ASSERT_EQ(m_boxes.Count(), 1u) << "only the effect loader's own box";
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "Effect File Load Error");
  EXPECT_EQ(GetD3DDevice(), nullptr);
  for (int slot = 0; slot < kViewSlotCount; ++slot) EXPECT_EQ(GetViewSwapChain(slot), nullptr);

  WriteEffectFiles();
  EXPECT_TRUE(Start()) << "a later start-up works from a clean state";
}

// The active byte is compared with 1, not tested for non-zero: slot 2 holds 2 and is not drawn.
// Slot 3 holds 1 but has a null render callback, so of the four only slot 1 presents.
TEST_F(EngineDeviceTest, the_tick_draws_only_slots_whose_active_byte_is_exactly_one) {
  ASSERT_TRUE(Start());
  for (int slot = 0; slot < kViewSlotCount; ++slot) RegisterRecordingSlot(slot, &m_windows[slot]);
  SetViewActive(0, 0);
  SetViewActive(1, 1);
  SetViewActive(2, 2);
  SetViewActive(3, 1);
  SetViewRenderCallback(3, &m_windows[3], nullptr);  // a slot without a render callback is skipped
  RunEngineTick(1);
  EXPECT_EQ(m_windows[0].frames, 0);
  EXPECT_EQ(m_windows[1].frames, 1);
  EXPECT_EQ(m_windows[2].frames, 0);
  EXPECT_EQ(m_windows[3].frames, 0);
  EXPECT_EQ(m_main.frames, 0) << "frames go to the slot's window";
  EXPECT_TRUE(testsupport::RegionIs(m_windows[1].last, 0, 0, 32, 24, g_slotColour[1], 0, true));
  EXPECT_TRUE(g_renderedIntoCurrentBackBuffer) << "the callback draws into the slot's back buffer";
  // The window notes the state of the pile as the frame reaches it; the check below shows that the
  // pile runs again once the tick is over.
  EXPECT_TRUE(m_windows[1].pileWasPaused) << "the job pile is paused around Present";
  EXPECT_FALSE(GetJobPile().IsPaused());
  // The current back buffer is set only while a slot is being drawn, so code outside a render
  // callback gets null.
  EXPECT_EQ(GetCurrentViewBackBuffer(), nullptr);

  SetViewActive(0, 1);
  // Slot 0 is active by now, so the missing frame is due to the argument 0 alone; the same tick
  // with 1 presents it.
  RunEngineTick(0);
  EXPECT_EQ(m_windows[0].frames, 0) << "render 0 only paces and polls";
  RunEngineTick(1);
  EXPECT_EQ(m_windows[0].frames, 1);
  EXPECT_EQ(m_windows[0].last.width, 64u);
  EXPECT_TRUE(testsupport::RegionIs(m_windows[0].last, 0, 0, 64, 48, g_slotColour[0], 0, true));
}

// Slot 0 is drawn before its Present fails, so render0 comes first. Then every slot gets its lost
// callback before any slot gets restore, and slots 1 to 3 are not drawn in this tick.
TEST_F(EngineDeviceTest, a_failed_present_in_slot_0_skips_the_other_slots_and_brackets_the_loss_check) {
  ASSERT_TRUE(Start());
  for (int slot = 0; slot < kViewSlotCount; ++slot) RegisterRecordingSlot(slot, &m_windows[slot]);
  GetD3DDevice()->SetCooperativeLevelForTesting(gfx::CooperativeLevel::Lost);
  // Drops earlier events, because the comparison below is with the complete list.
  Events().clear();
  RunEngineTick(1);
  const std::vector<std::string> expected = {"render0", "lost0",    "lost1",    "lost2",
                                             "lost3",   "restore0", "restore1", "restore2", "restore3"};
  EXPECT_EQ(Events(), expected);
  for (int slot = 0; slot < kViewSlotCount; ++slot) EXPECT_EQ(m_windows[slot].frames, 0) << slot;
  EXPECT_FALSE(GetJobPile().IsPaused()) << "the pile runs again after the failed Present";
}

// Slot 1 is registered and could be drawn as well, so its zero frames show that RenderView leaves
// the other slots alone.
TEST_F(EngineDeviceTest, render_view_draws_one_slot_now) {
  ASSERT_TRUE(Start());
  RegisterRecordingSlot(2, &m_windows[2]);
  RegisterRecordingSlot(1, &m_windows[1]);
  RenderView(2);
  EXPECT_EQ(m_windows[2].frames, 1);
  EXPECT_EQ(m_windows[1].frames, 0);
  RenderView(7);  // outside the table: nothing
}

// Saving renders the slot itself through its callback, so it works while the slot is inactive, and
// it writes the picture to the file without a Present.
TEST_F(EngineDeviceTest, save_view_to_file_renders_an_inactive_slot_and_reports_a_failed_write) {
  ASSERT_TRUE(Start());
  RegisterRecordingSlot(1, &m_windows[1]);
  SetViewActive(1, 0);
  testsupport::TempDir out;
  const std::string bmp = out.EnginePath("thumb.bmp");
  EXPECT_EQ(SaveViewToFile(bmp.c_str(), 1, d3dx::IFF_BMP), 1);
  EXPECT_EQ(m_windows[1].frames, 0) << "nothing is presented";
  const std::string bytes = testsupport::ReadFileBytes(os::ToFileSystemPath(bmp));
  // A BMP with 24 bits per pixel has 54 header bytes. A row is 32 * 3 = 96 bytes, already a
  // multiple of 4, so there is no padding: 54 + 96 * 24 = 2358.
  ASSERT_EQ(bytes.size(), 54u + 32 * 24 * 3);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // The first stored pixel is the bottom-left one, in B, G, R order.
  const gfx::Color32 c = g_slotColour[1];
  // The lowest byte of the colour value is blue, then green, then red, which matches the stored
  // order byte for byte.
  EXPECT_EQ(static_cast<uint8_t>(bytes[54]), c & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[55]), (c >> 8) & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[56]), (c >> 16) & 0xFF);

  // The parent folders do not exist, so the file cannot be opened for writing.
  const std::string unwritable = (out.Path() / "missing" / "folder" / "f.bmp").string();
  EXPECT_EQ(SaveViewToFile(unwritable.c_str(), 1, d3dx::IFF_BMP), 0);
  EXPECT_EQ(SaveViewToFile(bmp.c_str(), 1, d3dx::IFF_JPG), 0) << "a format that is not written";
  EXPECT_EQ(SaveViewToFile(bmp.c_str(), 3, d3dx::IFF_BMP), 0) << "slot 3 has no render callback";
  // The current back buffer is null again after the failed calls as well as after the good one.
  EXPECT_EQ(GetCurrentViewBackBuffer(), nullptr);
}

TEST_F(EngineDeviceTest, a_view_chain_that_cannot_be_made_fails_start_up_with_both_messages) {
  // Slot 3 keeps its 0 x 0 size, which takes the device window's client size: a
  // zero-sized window gives the chain no size at all.
  SinkWindow empty(0, 0);
  // The failing chain reports first and InitDirect3D adds its own box after it, which fixes the
  // order of the two boxes below. The device and all chains are then given up.
  EXPECT_EQ(InitDirect3D(&empty, nullptr, 0), 0);
  const auto boxes = m_boxes.Requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].TextUtf8(), "Swap Chainの取得に失敗しました");
  EXPECT_EQ(boxes[0].TitleUtf8(), "CreateAdditionalSwpChn");
  EXPECT_EQ(boxes[1].TextUtf8(), "SwapChainの初期化に失敗しました");
  EXPECT_EQ(boxes[1].TitleUtf8(), "SwapChain");
  EXPECT_EQ(GetD3DDevice(), nullptr);
  for (int slot = 0; slot < kViewSlotCount; ++slot) EXPECT_EQ(GetViewSwapChain(slot), nullptr) << slot;
}

TEST_F(EngineDeviceTest, multisample_support_is_recorded_per_type) {
  MultiSampleCapsRecord record;
  EXPECT_EQ(CheckMultiSample(&record), 1);
  EXPECT_GE(record.caps.pixelShaderVersion, 0x0200u);
  // Type 0 means no multisampling and is supported. The valid types end at 16, so -1 and 17 must
  // answer 0 and not read outside the record.
  EXPECT_EQ(IsMultiSampleSupported(0), 1);
  EXPECT_EQ(IsMultiSampleSupported(-1), 0);
  EXPECT_EQ(IsMultiSampleSupported(17), 0);
  for (int type = 2; type <= 16; ++type) {
    // The expected value comes from asking the adapter directly, so the test compares the record
    // with the real answer and needs no fixed list of supported types.
    const bool usable = gfx::Succeeded(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, type, nullptr));
    EXPECT_EQ(IsMultiSampleSupported(type), usable ? 1 : 0) << type;
  }
}
