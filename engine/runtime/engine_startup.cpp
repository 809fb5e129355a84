// [SECTION] Start-up   - InitDirect3D, InitEngineTables
// [SECTION] Shutdown   - ShutdownEngine
#include "engine/runtime/engine_startup.h"

#include <algorithm>
#include <cstdint>

#include "engine/graphics/engine_message.h"
#include "engine/graphics/input.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/instance_texture_clock.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/model/mesh/slots/frame_scale_points.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/physics/bone_physics_install.h"
#include "engine/render/scene_background.h"
#include "engine/runtime/device_loss.h"
#include "engine/scene/caption_text.h"
#include "engine/scene/part_scene_objects.h"
#include "engine/scene/scene_tables.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/sprites.h"
#include "engine/sound/sound_system.h"
#include "engine/util/frame_measures.h"
#include "engine/util/frame_timer.h"
#include "engine/util/trace.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "platform/os/message_box.h"

namespace {

constexpr int32_t kStartFrameRate = 300;
constexpr float kStartLightDirection[3] = {-1.0f, 1.0f, 2.0f};

}  // namespace

// [SECTION] Start-up

namespace {

// Releases what InitDirect3D made so far, each object once: a start-up that
// fails after the device exists leaves no chain, effect or device behind.
int FailStartup() {
  // This can run before input, sound or the tables were started, for example when LoadMainEffect
  // fails, so each release step in ShutdownEngine has to cope with something that was never made.
  ShutdownEngine();
  return 0;
}

}  // namespace

// The steps report failure differently: CreateEngineDevice and InitEngineTables by zero,
// CreateViewSwapChain by a negative value, LoadMainEffect by anything but zero. Only these four
// can stop the start-up. The first returns directly, since there is no device yet; the others go
// through FailStartup.
int InitDirect3D(ViewWindow window, void* instance, uint8_t waitForVSync) {
  if (!CreateEngineDevice(window, waitForVSync)) return 0;
  // CheckDeviceLost leaves the flag set when a rebuild gives up, and a new device must not inherit
  // it.
  ResetDeviceLostFlag();
  if (CreateViewSwapChain(GetD3DDevice()) < 0) {
    ShowEngineMessage("SwapChainの初期化に失敗しました", "SwapChain", os::MB_ICONERROR);
    return FailStartup();
  }
  if (LoadMainEffect() != 0) return FailStartup();
  InitFrameTimer(kStartFrameRate);
  ResetFrameMeasures();
  InitDirectInput(instance);
  ResetMouseState();
  ResetKeyboardState();
  InitSoundSystem(window);
  if (!InitEngineTables()) return FailStartup();
  for (int view = 0; view < kViewSlotCount; ++view) ResetViewFrameTime(view);
  SetFixedTimeStep(0.0);
  for (uint32_t light : {0u, 1u})
    SetDirectionalLight(light, kStartLightDirection[0], kStartLightDirection[1], kStartLightDirection[2]);
  // The probe's result is capped before the cast because %d takes an int: 3000000000 would be
  // traced as 2147483647.
  EngineTrace("空きVRAM[%d]\n", static_cast<int>(std::min<uint64_t>(ProbeVideoLevel(), INT32_MAX)));
  return 1;
}

int InitEngineTables() {
  ClearTextureTable();
  ResetSpriteImages();
  ResetSprites();
  CreateSpriteSystem(-1, -1);
  ResetTextFontSelection();
  ResetLightTable();
  ResetSceneObjects();
  InstallPartSceneObjects();
  InstallTextureAnimationClock();
  InstallBonePhysics();
  InstallFrameScaleAttachPoints();
  InstallCharacterPartBuffers();
  ResetBillboards();
  ResetCameraRecord();
  PrepareFixedTextureSlots();
  // Turns the callee's convention round: 0 from RecreateScreenTargets means success and becomes 1
  // here. It is the only step of this function whose result is tested.
  return RecreateScreenTargets() == 0 ? 1 : 0;
}

// [SECTION] Shutdown

void ShutdownEngine() {
  // The order matters: sprites, textures, targets, effect and views go while the device still
  // exists, and ReleaseEngineDevice follows them. A new device resource needs its release above
  // that call.
  ReleaseSpriteSystem();
  ShutdownSoundSystem();
  ReleaseInputDevices();
  DeleteAllTextFonts();
  ReleaseAllTextures();
  ReleaseAllPartTextures();
  ReleaseScreenTargets();
  ReleaseSceneBackground();
  // The stage screen's instance shows the stage-screen texture through a
  // texture override; the override goes before the texture.
  SetInstanceTextureOverride(kStageScreenInstanceSlot, nullptr, nullptr);
  GetStageScreenTexture().Release();
  ReleaseMainEffect();
  // Goes through every slot, not just the one InitDirect3D filled, so views added later are
  // released too.
  for (int slot = 0; slot < kViewSlotCount; ++slot) ReleaseView(slot);
  ReleaseEngineDevice();
  EndFrameTimer();
}
