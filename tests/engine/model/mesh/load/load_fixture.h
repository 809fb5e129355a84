#pragma once
// A headless device as the engine device holder's, an application folder of
// its own for model and texture files, small shadow maps, and the material
// list of the test's mesh slot emptied before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "platform/gfx/image.h"
#include "tests/engine/model/mesh/load/skin_model_text.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace testload {

inline constexpr int kSlot = 9;

class LoadTest : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    m_app = std::make_unique<testsupport::ScopedAppFolder>(m_dir.Path());
    m_shadowSize[0] = ShadowMapWidth;
    m_shadowSize[1] = ShadowMapHeight;
    ShadowMapWidth = ShadowMapHeight = 32;
    ResetMeshMaterials(kSlot);
    GetMeshMaterialBlock(kSlot)->count = 0;
  }
  void TearDown() override {
    m_mesh.reset();
    ResetMeshMaterials(kSlot);
    GetMeshMaterialBlock(kSlot)->count = 0;
    ReleaseAllPartTextures();
    ShadowMapWidth = m_shadowSize[0];
    ShadowMapHeight = m_shadowSize[1];
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  void Write(const std::string& relative, const std::string& bytes) {
    testsupport::WriteFileBytes(m_dir.Path() / relative, bytes);
  }
  void Png(const std::string& relative) {
    std::filesystem::create_directories((m_dir.Path() / relative).parent_path());
    ASSERT_TRUE(gfx::SaveImagePng(gfx::Image(4, 4, 0xFF808080), m_dir.Path() / relative));
  }
  // Writes the model as data/model/m.x and loads it into a new mesh of the test slot.
  d3dx::HRESULT Load(const StripModel& model, std::uint8_t dropShadow = 0) {
    Write("data/model/m.x", StripModelText(model));
    m_mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
    return m_mesh->Load("data/model/m.x", dropShadow, 0);
  }
  // Material list entry i of the test slot for the container name.
  MaterialEntry& Entry(int i, const char* container) {
    MeshMaterialBlock* block = GetMeshMaterialBlock(kSlot);
    if (block->count <= i) block->count = i + 1;
    block->entries[i].SetMeshName(container);
    return block->entries[i];
  }

  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
  std::unique_ptr<CSkinMesh9> m_mesh;
  int32_t m_shadowSize[2] = {};
};

}  // namespace testload
