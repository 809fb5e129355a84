#include "pindle/editor/character_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/character/body_shape.h"
#include "engine/character/character_files.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/instance/view_shift.h"
#include "engine/model/mesh/mesh_slots.h"
#include "engine/model/mesh/skin_mesh.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/package/data_file.h"
#include "engine/package/id_data.h"
#include "engine/runtime/device_loss.h"
#include "engine/runtime/engine_startup.h"
#include "engine/runtime/engine_tick.h"
#include "engine/runtime/window_frame.h"
#include "engine/util/physics_time_step.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "engine/view/mirror_flag.h"
#include "pindle/editor/pindle_startup.h"
#include "pindle/editor/pindle_texts.h"
#include "pindle/rules/screen_pages.h"
#include "pindle/screen/edit_screen.h"
#include "pindle/screen/part_list.h"
#include "platform/d3dx/anim_set.h"
#include "platform/os/clock.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace pindle {

namespace {

constexpr int kSlot = 0;
constexpr int kIdDataBytes = 204148;
constexpr int kOversizedCategory = 6;
constexpr double kMotionSpeed = 0.78947365;
// The editor's character shading, for the characters and for everything else
// alike: the effect's two shading values and the shadow light's distance.
constexpr float kShadingWadj = 48.0f;
constexpr float kShadingSimasima = 0.2f;
constexpr float kShadingLightDistance = 36.0f;
// The bones step by a sixth of the real time each frame took.
constexpr float kFrameTimeScale = 0.001f / 6.0f;

CharacterView* g_view = nullptr;  // the render callback's view

void RenderCallback() {
  if (g_view) g_view->OnRenderFrame();
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string Cp(const std::string& utf8) { return os::Utf8ToCp932(utf8); }

// A file written before the body sliders existed (its three skin-tone bytes
// all 0) gets the default body: sliders through their setters where the body
// shape follows them, the others stored as they are, the body factors, the
// skin colour and the tone bytes 0, '0', '?'.
void StoreDefaultBody(int slot) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  struct Value {
    int slider, value;
    bool setter;
  };
  constexpr Value kBody[] = {{0, 50, true},  {1, 50, false},  {2, 50, true},  {3, 33, false}, {4, 60, true},
                             {5, 60, true},  {7, 50, true},   {8, 50, true},  {9, 50, true},  {10, 33, true},
                             {11, 20, true}, {12, 50, true},  {13, 50, false}, {14, 50, false}, {15, 50, false}};
  for (const Value& v : kBody) {
    if (v.setter)
      ::SetSliderValue(slot, v.slider, v.value);
    else
      r->SetInt32At(chr::kSliders + 4 * static_cast<size_t>(v.slider), v.value);
  }
  BodyShapeFactors f = GetBodyShapeFactors();
  f.height = 1.0;
  f.size = 1.0;
  f.neck = 0.00989;
  SetBodyShapeFactors(f);
  r->SetFloatAt(chr::kSkinColour, 1.0f);
  r->SetFloatAt(chr::kSkinColour + 4, 232.0f / 255.0f);
  r->SetFloatAt(chr::kSkinColour + 8, 224.0f / 255.0f);
  r->SetByteAt(chr::kSkinToneBytes, 0);
  r->SetByteAt(chr::kSkinToneBytes + 1, '0');
  r->SetByteAt(chr::kSkinToneBytes + 2, '?');
}

bool WrittenBeforeSliders(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return r && r->ByteAt(chr::kSkinToneBytes) == 0 && r->ByteAt(chr::kSkinToneBytes + 1) == 0 &&
         r->ByteAt(chr::kSkinToneBytes + 2) == 0;
}

}  // namespace

std::string CharacterFilePathFor(const std::string& chosen) {
  return EndsWith(chosen, ".chf") ? chosen : chosen + ".chf";
}

std::string TitleForPath(const std::string& pathUtf8) {
  if (pathUtf8.empty()) return kEditorTitle;
  const size_t cut = pathUtf8.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? pathUtf8 : pathUtf8.substr(cut + 1);
  return name + " - " + kEditorTitle;
}

CharacterView::CharacterView(ScreenRules& rules, PindleSettings& settings, ViewServices services)
    : m_rules(rules), m_settings(settings), m_services(std::move(services)), m_input(rules, *this) {
  m_camera.SetRootsTimes([this](const d3dx::Matrix& m) { RootsTimes(m); });
  m_motionPath = kDefaultMotionPath;
  ResetHistory();
  ShadowViewSettings& shading = GetShadowViewSettings();
  shading.characterWadj = shading.objectWadj = kShadingWadj;
  shading.characterSimasima = shading.objectSimasima = kShadingSimasima;
  shading.characterLightDistance = shading.objectLightDistance = kShadingLightDistance;
}

CharacterView::~CharacterView() {
  if (g_view == this) g_view = nullptr;
  // The screen state points at this view's graphics.
  if (m_screenStarted) EditScreen::Shutdown();
}

uint32_t CharacterView::NowMs() { return os::TimeGetTime(); }

void CharacterView::ResetHistory() {
  m_history.assign(kIdDataBytes, 0);
  InitIdData(m_history.data());
}

// [SECTION] Engine life cycle

void CharacterView::ApplyRenderSettings() {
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

CharacterView::DeviceStart CharacterView::CreateDevice() {
  SetBackBufferSize(1024, 768);
  SetRenderSize(1024, 768);
  ApplyRenderSettings();
  if (InitDirect3D(m_window, nullptr, 0) != 1) return DeviceStart::kNoDevice;
  if (!AllocEffectBuffers(m_settings.antiAlias ? m_settings.requestedFactor : 1)) return DeviceStart::kNoBuffers;
  return DeviceStart::kReady;
}

void CharacterView::RegisterScene() {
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

ViewStart CharacterView::Start(ViewWindow window) {
  m_window = window;
  g_view = this;
  ResetAllDataTables();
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
  if (LoadEngineDataTables() < 0) ResetAllDataTables();

  EditScreen::Init();
  m_screenStarted = true;
  EditScreen::SetGraphics(&m_graphics);
  EditScreen::SetViewSlot(kSlot);
  EditScreen::InstallPageRules();
  if (!EditScreen::LoadUiSheets(0)) {
    ShowEditorMessage(kMsgSheetsFailed, os::MB_OK);
    return ViewStart::kNoScreen;
  }
  RegisterScene();
  m_camera.Clear();
  m_drawing = true;
  m_initialised = true;
  NewCharacter();
  return ViewStart::kRunning;
}

void CharacterView::ReleaseEngine() {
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

bool CharacterView::RecreateEngine() {
  if (!GetD3DDevice() && CreateDevice() != DeviceStart::kReady) return false;
  // The screen comes back on the page and tab it showed.
  if (!EditScreen::LoadUiSheets(kLoadUiRestore)) return false;
  RegisterScene();
  if (m_groupEnd[m_group] > kGroupFirst[m_group]) ReloadCharacter();
  RebuildAllPartLists(kSlot);
  ScrollCurrentPartList(0);
  return true;
}

// [SECTION] Frames

void CharacterView::UpdateMotionClock() {
  if (m_motionLength <= 0) {
    m_motionTime = 0;
    return;
  }
  // Single precision, as the clock always was; 32-bit milliseconds wrap.
  const float elapsed = static_cast<float>(static_cast<uint32_t>(NowMs() - m_motionStart)) / 1000.0f;
  m_motionTime = std::fmod(elapsed, static_cast<float>(m_motionLength));
}

void CharacterView::DrawFrame() {
  if (!m_drawing || !m_initialised) return;
  // A lost device is only checked, and drawn into again once it is back.
  if (IsDeviceLost()) {
    CheckDeviceLost();
    return;
  }
  if (m_playing) UpdateMotionClock();
  m_input.Frame();
  RunEngineTick(1);
}

void CharacterView::OnRenderFrame() {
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

void CharacterView::RootsTimes(const d3dx::Matrix& m) {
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

void CharacterView::ReloadCharacter() {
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

void CharacterView::LoadPreviewMotion(const std::string& path) {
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

void CharacterView::ToggleAnimation() {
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

void CharacterView::StopMotion() {
  m_playing = false;
  m_resetPose = false;
}

void CharacterView::PlayMotion() {
  m_playing = true;
  m_resetPose = false;
}

// [SECTION] Part changes

void CharacterView::AfterPartChange(int element) {
  m_modified = true;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  ScrollCurrentPartList(0);
  m_input.OnHover(element);
  m_drawing = true;
  ApplyFrameScales(kSlot, kGroupFirst[m_group]);
}

void CharacterView::PartCellClick(int cell, int element) {
  // The part number of the cell before the selection rebuilds the list.
  const PartList* list = nullptr;
  const EditScreenState& s = EditScreen::State();
  if (s.currentList >= 0 && s.currentList < kListCategoryCount) list = &s.lists[s.currentList];
  const int part = list ? GetPagePartEntry(*list, cell).part : -1;
  const int category = s.currentList;
  if (!m_rules.SelectPart(cell)) return;
  m_drawing = false;
  if (category == kOversizedCategory && part >= 520 && part <= 523) {
    uint8_t show = 1;
    ReadCheckDialogFlag(&show);
    if (show && m_services.runOversizedWarning) WriteCheckDialogFlag(m_services.runOversizedWarning());
  }
  AfterPartChange(element);
}

void CharacterView::PartCellRightClick(int cell, int element) {
  if (!m_rules.RemovePart(cell)) return;
  m_drawing = false;
  AfterPartChange(element);
}

// [SECTION] Files

void CharacterView::SetTitleFromPath(const std::string& path) {
  if (m_services.setWindowTitle) m_services.setWindowTitle(TitleForPath(path));
}

bool CharacterView::QuerySaveChanges() {
  if (m_filePath.empty() || !m_modified) return true;
  char text[1200];
  std::snprintf(text, sizeof text, kMsgSaveChangesFormat, m_filePath.c_str());
  const int answer = ShowEditorMessage(text, os::MB_YESNOCANCEL | os::MB_ICONEXCLAMATION);
  if (answer == os::IDCANCEL) return false;
  if (answer == os::IDYES) return SaveCharacterFile();
  return true;
}

void CharacterView::NewCharacter() {
  if (!QuerySaveChanges()) return;
  m_drawing = false;
  m_rules.ResetCharacter(kSlot);
  m_rules.NewCostume(kSlot);
  ClearSlotFile(kSlot, kCharacterFileKind);
  m_rules.LoadSliders(kSlot);
  m_modified = false;
  ResetHistory();
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  ResetFrameScales(kSlot);
  ApplyFrameScales(kSlot, kGroupFirst[m_group]);
  m_hasFileName = false;
  m_filePath = kNewFileName;
  SetTitleFromPath(m_filePath);
  if (EditScreen::State().currentLayer == 0) {
    m_rules.ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  m_drawing = true;
}

void CharacterView::LoadCharacterFile() {
  if (!QuerySaveChanges()) return;
  CharacterRecord before;
  CopyCharacterRecordOut(&before, kSlot);
  const std::string path = m_services.chooseOpenFile ? m_services.chooseOpenFile(kCharacterFilter) : std::string();
  if (path.empty()) return;
  m_drawing = false;
  const HRESULT read = ::LoadCharacterFile(kSlot, m_history.data(), Cp(path).c_str(), false);
  if (read != 0) {
    // A reader that failed may have left part of the file in the slot: the
    // character from before the command comes back whole.
    CopyCharacterRecordIn(kSlot, &before);
    m_drawing = true;
    ShowEditorMessage(kMsgLoadFailed, os::MB_OK, path.c_str());
    return;
  }
  if (!ApplyWearingRules(kSlot)) {
    ShowEditorMessage(kMsgInvalidData, os::MB_OK);
    CopyCharacterRecordIn(kSlot, &before);
    m_drawing = true;
    return;
  }
  if (GetSlotReplacedFlag(kSlot, 0) || GetSlotReplacedFlag(kSlot, 1)) ShowEditorMessage(kMsgMissingParts, os::MB_OK);
  if (GetCharacterDbNumber(kSlot) != 0) {
    m_rules.ResetCharacter(kSlot);
  } else {
    RebuildFacePartLists(kSlot);
    if (!m_rules.CheckDatabase(kSlot)) m_rules.ResetCharacter(kSlot);
  }
  if (WrittenBeforeSliders(kSlot)) StoreDefaultBody(kSlot);
  m_rules.NewCostume(kSlot);
  ClearSlotFile(kSlot, kCharacterFileKind);
  if (CharacterRecord* r = GetCharacterSlot(kSlot); r && r->ByteAt(chr::kFlagByte) != 0) {
    // A character on special frame scales opens on the body page's preset
    // tab: showing a slider tab would reset the scales the file brought.
    CharacterRecord kept;
    CopyCharacterRecordOut(&kept, kSlot);
    m_rules.ShowPage(0);
    m_rules.SelectTab(4);
    CopyCharacterRecordIn(kSlot, &kept);
    GetCharacterSlot(kSlot)->SetByteAt(chr::kFlagByte, 1);
  }
  m_rules.LoadSliders(kSlot);
  m_modified = false;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  m_hasFileName = true;
  m_filePath = path;
  SetTitleFromPath(m_filePath);
  ApplyFrameScales(kSlot, kGroupFirst[m_group]);
  if (EditScreen::State().currentLayer == 0) {
    m_rules.ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  m_drawing = true;
}

bool CharacterView::WriteTo(const std::string& pathUtf8) {
  m_rules.PrepareCharacterForSave(kSlot);
  return WriteCharacterFile(kSlot, kCharacterFileKind, m_history.data(), Cp(pathUtf8).c_str()) == 0;
}

bool CharacterView::SaveCharacterFile() {
  if (!m_hasFileName) return SaveCharacterFileAs();
  // Only a written file clears Modified: after a failed save the question on
  // closing still protects the changes.
  if (!WriteTo(m_filePath)) {
    ShowEditorMessage(kMsgSaveFailed, os::MB_OK, m_filePath.c_str());
    return false;
  }
  m_modified = false;
  return true;
}

bool CharacterView::SaveCharacterFileAs() {
  const std::string initial = m_hasFileName ? m_filePath : std::string();
  const std::string chosen =
      m_services.chooseSaveFile ? m_services.chooseSaveFile(kCharacterFilter, initial) : std::string();
  if (chosen.empty()) return false;
  const std::string path = CharacterFilePathFor(chosen);
  if (EditScreen::FileExists(Cp(path).c_str())) {
    char text[1200];
    std::snprintf(text, sizeof text, kMsgOverwriteFormat, path.c_str());
    if (ShowEditorMessage(text, os::MB_YESNO, kCaptionOverwrite) != os::IDYES) return false;
  }
  // The name is taken only once the file is written, so a failed Save As of a
  // new character never leaves Save aiming at a name that holds nothing.
  if (!WriteTo(path)) {
    ShowEditorMessage(kMsgSaveFailed, os::MB_OK, path.c_str());
    return false;
  }
  m_hasFileName = true;
  m_modified = false;
  m_filePath = path;
  SetTitleFromPath(m_filePath);
  return true;
}

void CharacterView::LoadMotionFile() {
  const std::string path = m_services.chooseOpenFile ? m_services.chooseOpenFile(kMotionFilter) : std::string();
  if (path.empty()) return;
  m_motionPath = path;
  m_drawing = false;
  ReloadCharacter();
  RebuildAllPartLists(kSlot);
  if (EditScreen::State().currentLayer == 0) {
    m_rules.ShowPage(0);
    ResetCamera();
  }
  ScrollCurrentPartList(0);
  m_drawing = true;
}

// [SECTION] Settings

int CharacterView::CurrentAntiAliasMode() const {
  return DeriveAntiAliasMode(GetRenderSettings().AntiAliasSetting != 0, AntiAliasFactorX,
                             GetRenderSettings().AntiAliasType);
}

void CharacterView::ApplySettingsBlock(const int block[11]) {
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
