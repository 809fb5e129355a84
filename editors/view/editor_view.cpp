#include "editors/view/editor_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/instance/view_shift.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/parts/face_part_morphs.h"
#include "engine/package/data_file.h"
#include "engine/runtime/device_loss.h"
#include "engine/runtime/engine_startup.h"
#include "engine/runtime/engine_tick.h"
#include "engine/runtime/window_frame.h"
#include "engine/util/physics_time_step.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "engine/view/mirror_flag.h"
#include "platform/d3dx/anim_set.h"
#include "platform/gfx/start_draw_recorder.h"
#include "platform/os/clock.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/startup_trace.h"

namespace pindle {

namespace {

constexpr int kSlot = 0;
constexpr double kMotionSpeed = 0.78947365;
// The editor's character shading, for the characters and for everything else
// alike: the effect's two shading values and the shadow light's distance.
constexpr float kShadingWadj = 48.0f;
constexpr float kShadingSimasima = 0.2f;
constexpr float kShadingLightDistance = 36.0f;
// The bones step by a sixth of the real time each frame took.
constexpr float kFrameTimeScale = 0.001f / 6.0f;
// A playing motion is drawn at its own key rate, within these bounds (a
// display's rate at most; a sparse motion still moves smoothly enough).
constexpr uint32_t kFastestMotionFrameMs = 16;
constexpr uint32_t kSlowestMotionFrameMs = 50;

// Milliseconds between two keys of the set on the screen: its densest
// animation's keys over the period, at the view's playback speed.
uint32_t KeyFrameMs(const d3dx::KeyframedAnimationSet& set) {
  const double period = set.GetPeriod();
  uint32_t keys = 0;
  for (uint32_t a = 0; a < set.GetNumAnimations(); ++a)
    keys = std::max({keys, set.GetNumRotationKeys(a), set.GetNumTranslationKeys(a), set.GetNumScaleKeys(a)});
  if (!(period > 0) || keys < 2) return kSlowestMotionFrameMs;
  const double ms = 1000.0 * period / (static_cast<double>(keys - 1) * kMotionSpeed);
  return static_cast<uint32_t>(std::clamp(ms, double(kFastestMotionFrameMs), double(kSlowestMotionFrameMs)));
}

EditorView* g_view = nullptr;  // the render callback's view

void RenderCallback() {
  if (g_view) g_view->OnRenderFrame();
}

std::string Cp(const std::string& utf8) { return os::Utf8ToCp932Path(utf8); }

}  // namespace

EditorView::EditorView(PindleSettings& settings, ViewServices services)
    : m_settings(settings), m_services(std::move(services)) {
  m_camera.SetRootsTimes([this](const d3dx::Matrix& m) { RootsTimes(m); });
  m_motionPath = kDefaultMotionPath;
  ShadowViewSettings& shading = GetShadowViewSettings();
  shading.characterWadj = shading.objectWadj = kShadingWadj;
  shading.characterSimasima = shading.objectSimasima = kShadingSimasima;
  shading.characterLightDistance = shading.objectLightDistance = kShadingLightDistance;
}

EditorView::~EditorView() {
  if (g_view == this) g_view = nullptr;
  // The screen state points at this view's graphics.
  if (m_freeScreen) m_freeScreen();
}

uint32_t EditorView::NowMs() { return os::TimeGetTime(); }

// [SECTION] Engine life cycle

void EditorView::ApplyRenderSettings() {
  RenderSettings& r = GetRenderSettings();
  r.ShadowSetting = m_settings.shadow;
  r.SoftShadowSetting = m_settings.softShadow;
  r.HdrSetting = m_settings.hdr;
  r.SoftFilterSetting = m_settings.softFilter;
  r.AntiAliasSetting = m_settings.antiAlias;
  r.AntiAliasType = m_settings.antiAliasType;
  // The editors have no round shadow, depth of field or blur.
  r.RoundShadowSetting = 0;
  r.DepthSetting = 0;
  r.BlurSetting = 0;
  SetMultiSampleType(m_settings.multiSamples);
  SetMultiSampleFlag(m_settings.lowQuality);
  SetEnginePhysicsFlag(m_settings.physical ? 1 : 0);
}

EditorView::DeviceStart EditorView::CreateDevice() {
  SetBackBufferSize(1024, 768);
  SetRenderSize(1024, 768);
  ApplyRenderSettings();
  if (InitDirect3D(m_window, nullptr, 0) != 1) return DeviceStart::kNoDevice;
  // A stored multisample count the device cannot draw would leave the scene's
  // targets unmade and the character's area black: the start goes without
  // anti-aliasing, as the settings dialog switches such a mode off.
  if (m_settings.antiAlias && m_settings.multiSamples != 0) {
    CheckMultiSample(nullptr);
    if (!HookIsMultiSampleSupported(m_settings.multiSamples)) {
      ApplyAntiAliasMode(m_settings, 0);
      ApplyRenderSettings();
    }
  }
  if (!AllocEffectBuffers(m_settings.antiAlias ? m_settings.requestedFactor : 1)) return DeviceStart::kNoBuffers;
  return DeviceStart::kReady;
}

void EditorView::RegisterScene() {
  g_view = this;
  SetViewCallbacks(0, m_window, RenderCallback, nullptr, nullptr);
  SetCameraF(0, 7.5f, 30, 0, 7.5f, 0, 0, 1, 0, 40);
  // The picture moves into the free area left of the main panel.
  SetViewShift(1, -0.002f * EditScreen::GetViewShift(), 0, 0);
  SetDirectionalLight(0, -0.045f, 0.4f, 0.932f);
  SetDirectionalLight(1, -0.885f, 0.417f, 0.204f);
  SetEditorFrameMode(true);
  SetClearColor(255, 0, 0, 0);
  m_camera.SetMirror(GetMirrorFlag() != 0);
}

ViewStart EditorView::Start(ViewWindow window) {
  m_window = window;
  g_view = this;
  ResetAllDataTables();
  // The parts database, the screen's state and its sheets' files need no
  // device: they are read while the GL driver finishes loading on its thread.
  if (LoadEngineDataTables() < 0) ResetAllDataTables();
  m_freeScreen = InitScreenState();
  EditScreen::SetGraphics(&m_graphics);
  EditScreen::SetViewSlot(kSlot);
  EditScreen::ReadUiSheets();
  if (!GetD3DDevice()) {
    switch (CreateDevice()) {
      case DeviceStart::kReady: break;
      case DeviceStart::kNoDevice:
        ShowEditorMessage(kMsgDeviceFailed, os::MB_OK, kCaptionDeviceFailed);
        return ViewStart::kEndProcess1;
      case DeviceStart::kNoBuffers:
        ShowEditorMessage(kMsgBuffersFailed, os::MB_OK);
        return ViewStart::kEndProcess1;
    }
  }
  // The start-up trace's phases before the first frame: the parts database,
  // the sheets' files and the device with its effect and buffers; the
  // screen's textures and layout; then the new character (its defaults, its
  // models assembled, the preview motion and the part lists).
  os::MarkStartupMoment("engine");

  if (!EditScreen::LoadUiSheets(0)) {
    ShowEditorMessage(kMsgSheetsFailed, os::MB_OK);
    return ViewStart::kNoScreen;
  }
  os::MarkStartupMoment("sheets");
  RegisterScene();
  m_camera.Clear();
  m_drawing = true;
  m_initialised = true;
  FileNew();
  os::MarkStartupMoment("screen");
  m_firstFrames = FirstFrames::kScreen;
  return ViewStart::kRunning;
}

void EditorView::ReleaseEngine() {
  m_drawing = false;
  for (int g = 0; g < 2; ++g)
    for (int s = kGroupFirst[g]; s < m_groupEnd[g]; ++s) {
      DeleteMeshInstance(s);
      FreeSkinMeshSlot(s);
    }
  // The group ends stay: they tell a rebuild whether a character was shown.
  if (GetD3DDevice()) {
    SetViewCallbacks(0, nullptr, nullptr, nullptr, nullptr);
    FreeEffectBuffers();
    ShutdownEngine();
  }
  if (g_view == this) g_view = nullptr;
}

bool EditorView::RecreateEngine() {
  RequestFrames();
  if (!GetD3DDevice() && CreateDevice() != DeviceStart::kReady) return false;
  // The screen comes back on the page and tab it showed.
  if (!EditScreen::LoadUiSheets(kLoadUiRestore)) return false;
  RegisterScene();
  if (CharacterShown()) ReloadCharacter();
  RebuildLists();
  return true;
}

// [SECTION] Frames

void EditorView::UpdateMotionClock() {
  if (m_motionLength <= 0) {
    m_motionTime = 0;
    return;
  }
  // Single precision, as the clock always was; 32-bit milliseconds wrap.
  const float elapsed = static_cast<float>(static_cast<uint32_t>(NowMs() - m_motionStart)) / 1000.0f;
  m_motionTime = std::fmod(elapsed, static_cast<float>(m_motionLength));
}

void EditorView::RequestFrames(uint32_t nowMs) { m_settleUntil = nowMs + kSettleMs; }

bool EditorView::FrameWanted(uint32_t nowMs) const {
  if (!m_drawing || !m_initialised) return false;
  // A lost device is checked at each pass; the first frames show the screen, then the character.
  if (IsDeviceLost() || m_firstFrames != FirstFrames::kDone) return true;
  // Differences of 32-bit millisecond counts, which wrap.
  if (static_cast<int32_t>(m_settleUntil - nowMs) > 0) return true;
  // The playing motion's frames carry the gaze along with them.
  if (MotionRuns()) return static_cast<int32_t>(nowMs - m_nextMotionFrame) >= 0;
  // The eyes turn to the camera a step a frame: after a camera move they are
  // drawn on until they are there.
  return m_settings.morph && CharacterShown() && GazeOnItsWay(0);
}

bool EditorView::MotionRuns() const { return m_playing && !m_resetPose && m_motionLength > 0; }

uint32_t EditorView::PumpWaitMs(uint32_t nowMs) const {
  if (!m_drawing || !m_initialised || !MotionRuns()) return kPumpLookMs;
  const int32_t untilDue = static_cast<int32_t>(m_nextMotionFrame - nowMs);
  return static_cast<uint32_t>(std::clamp<int32_t>(untilDue, 1, kPumpLookMs));
}

void EditorView::StepMotionFrameDue(uint32_t nowMs) {
  if (!MotionRuns()) return;
  // Drawn early (for a change on the screen): the motion's frame stays due.
  if (static_cast<int32_t>(nowMs - m_nextMotionFrame) < 0) return;
  m_nextMotionFrame += m_motionFrameMs;
  // A whole key behind (the motion just started, or the program was held
  // up): the keys start again from now rather than drawing to catch up.
  if (static_cast<int32_t>(nowMs - m_nextMotionFrame) >= 0) m_nextMotionFrame = nowMs + m_motionFrameMs;
}

void EditorView::DrawFrame(uint32_t nowMs) {
  if (!m_drawing || !m_initialised) return;
  m_lastFrame = nowMs;
  StepMotionFrameDue(nowMs);
  // A lost device is only checked, and drawn into again once it is back.
  if (IsDeviceLost()) {
    CheckDeviceLost();
    return;
  }
  if (m_playing) UpdateMotionClock();
  HeldButtonsFrame();
  switch (m_firstFrames) {
    case FirstFrames::kScreen: {
      const std::vector<int> shown = HideCharacterModels();
      RunEngineTick(1);
      ShowCharacterModels(shown);
      m_firstFrames = FirstFrames::kCharacter;
      break;
    }
    case FirstFrames::kCharacter:
      RunEngineTick(1);
      // Presented: the window paints it at its next chance.
      os::MarkStartupMoment("character");
      // The start's links and draws are all made: a recording of them ends.
      gfx::FinishStartDrawRecording();
      m_firstFrames = FirstFrames::kDone;
      break;
    case FirstFrames::kDone:
      RunEngineTick(1);
      break;
  }
}

std::vector<int> EditorView::HideCharacterModels() {
  std::vector<int> shown;
  for (int s = kGroupFirst[m_group]; s < m_groupEnd[m_group]; ++s) {
    shown.push_back(IsInstanceVisible(s));
    SetInstanceVisible(s, 0);
  }
  return shown;
}

void EditorView::ShowCharacterModels(const std::vector<int>& shown) {
  for (size_t i = 0; i < shown.size(); ++i) SetInstanceVisible(kGroupFirst[m_group] + static_cast<int>(i), shown[i]);
}

void EditorView::OnRenderFrame() {
  const int first = kGroupFirst[m_group];
  if (GetMeshInstance(first)) {
    if (m_resetPose)
      InstanceSetAnimetionOffs(first, 0);
    else if (m_playing)
      InstanceSetAnimetionOffs(first, m_motionTime * kMotionSpeed);
  }
  MainEffect::SetTechnique(kTechT0);
  // The shading values set at construction are what the frame reads directly.
  const uint32_t now = NowMs();
  // The first frame has no previous one: it keeps the step the frame timer set.
  if (m_havePreviousFrame && now != m_previousFrame)
    SetPhysicsTimeStep(static_cast<float>(static_cast<uint32_t>(now - m_previousFrame)) * kFrameTimeScale);
  m_previousFrame = now;
  m_havePreviousFrame = true;
  UpdateFadeUniform(0, first, m_groupEnd[m_group], 0, m_settings.morph ? 1 : 0);
}

// [SECTION] The character's models

void EditorView::RootsTimes(const d3dx::Matrix& m) {
  for (int s = kGroupFirst[m_group]; s < m_groupEnd[m_group]; ++s) {
    CSkinMesh9* mesh = GetSkinMeshSlot(s);
    SkinFrame* root = mesh ? mesh->GetFrameRoot() : nullptr;
    if (!root) continue;
    d3dx::MatrixMultiply(&root->TransformationMatrix, &root->TransformationMatrix, &m);
    d3dx::Matrix identity;
    d3dx::MatrixIdentity(&identity);
    mesh->UpdateFrameMatrices(root, &identity);
  }
}

void EditorView::ReloadCharacter() {
  RequestFrames();
  if (m_services.setWaitCursor) m_services.setWaitCursor(true);
  m_group ^= 1;
  const int first = kGroupFirst[m_group];
  // The group shown until now keeps its models; this one is loaded afresh.
  for (int s = first; s < m_groupEnd[m_group]; ++s) {
    DeleteMeshInstance(s);
    FreeSkinMeshSlot(s);
  }
  const int end = LoadCharacterParts(0, first, kSlot);
  m_groupEnd[m_group] = end > first ? end : first;
  AfterPartsLoaded(first);
  m_camera.Apply();
  for (int s = first; s < m_groupEnd[m_group]; ++s) {
    if (CSkinMesh9* mesh = GetSkinMeshSlot(s)) mesh->SetKeepToesAboveGround(0);
    SetInstanceScale(s, 1, 1, 1);
    SetInstancePosition(s, 0, 0, 0);
  }
  LoadPreviewMotion(m_motionPath);
  if (m_settings.animation != m_playing) ToggleAnimation();
  if (m_services.setWaitCursor) m_services.setWaitCursor(false);
}

void EditorView::LoadPreviewMotion(const std::string& path) {
  if (path.empty()) return;
  const int first = kGroupFirst[m_group];
  char* image = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(Cp(path).c_str(), &image, &size) != 0) return;
  d3dx::KeyframedAnimationSet* set = nullptr;
  float displacement[9] = {}, length = 0;
  if (GetSkinMeshSlot(first)) {
    CreateMeshAnimationController(first, 256, 4, 2, 0);
    set = MeshLoadAnimetionSetInMemory(first, image, size, Cp(path).c_str(), displacement, &length);
  }
  FreeDataFile(&image);
  if (!set) return;
  MeshSetupAnimationSets(first, 1, &set);
  m_motionFrameMs = KeyFrameMs(*set);
  m_motionLength = (set->GetPeriod() * set->GetSourceTicksPerSecond() - 1) / 3000.0;
  set->Release();
  if (CSkinMeshInstance* instance = GetMeshInstance(first)) {
    // The body was placed before its mesh had a controller: the instance
    // takes its own copy of the one just made, or the motion never reaches it.
    instance->InitController();
    SetInstanceBaseSpeed(first, 0.7894737);
    ResetInstanceController(first, nullptr, 0, 0, 0);
    SetInstanceAnimationSet(first, 0);
    // Not running: the render callback sets the motion's time on every frame,
    // and a running instance would add the frame's step on top of it.
    PauseInstanceAnimation(first);
    SetInstanceTrackSpeed(first, 0, 1);
    SetInstanceTrackWeight(first, 0, 1);
    InstanceSetAnimetionOffs(first, 0);
  }
  m_motionTime = 0;
  m_playing = true;
  m_resetPose = false;
  m_motionStart = NowMs();
}

void EditorView::ToggleAnimation() {
  RequestFrames();
  if (m_motionPath.empty()) {
    m_playing = false;
    m_resetPose = false;
  } else if (m_playing) {
    m_playing = false;
    m_resetPose = true;  // back to the motion's first pose
  } else {
    m_playing = true;
    m_resetPose = false;
    m_motionStart = NowMs();
    m_motionTime = 0;
  }
}

void EditorView::StopMotion() {
  RequestFrames();
  m_playing = false;
  m_resetPose = false;
}

void EditorView::PlayMotion() {
  RequestFrames();
  m_playing = true;
  m_resetPose = false;
}

// [SECTION] Settings

int EditorView::CurrentAntiAliasMode() const {
  return DeriveAntiAliasMode(GetRenderSettings().AntiAliasSetting != 0, AntiAliasFactorX,
                             GetRenderSettings().AntiAliasType);
}

void EditorView::SwitchOffAntiAliasing() {
  RequestFrames();
  ApplyAntiAliasMode(m_settings, 0);
  ApplyRenderSettings();
  // The buffers were made for the multisample count: they are made again
  // for drawing without it.
  FreeAntiAliasBuffers();
  AllocAntiAliasBuffers(1);
}

void EditorView::ApplySettingsBlock(const int block[11]) {
  RequestFrames();
  const int before = CurrentAntiAliasMode();
  const auto on = [](int radio) { return radio == 0; };  // index 0 is "使用する"
  m_settings.hdr = on(block[1]);
  m_settings.softFilter = on(block[3]);
  m_settings.animation = on(block[4]);
  m_settings.shadow = on(block[5]);
  m_settings.physical = on(block[6]);
  m_settings.morph = on(block[7]);
  m_settings.softShadow = on(block[8]);
  const int mode = block[2];
  ApplyRenderSettings();
  if (mode != before) {
    ApplyAntiAliasMode(m_settings, mode);
    ApplyRenderSettings();
    const int requested = m_settings.antiAlias ? m_settings.requestedFactor : 1;
    FreeAntiAliasBuffers();
    AllocAntiAliasBuffers(requested);
    // Short of video memory the buffers come at a smaller factor; the whole
    // engine is then built again for the mode.
    if (mode >= 1 && mode <= 7 && AntiAliasFactorX != requested) {
      const bool drawing = m_drawing;
      ReleaseEngine();
      RecreateEngine();
      m_drawing = drawing;
    }
  }
  if (m_settings.animation != m_playing) ToggleAnimation();
}

}  // namespace pindle
