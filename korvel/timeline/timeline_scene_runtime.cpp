/*
 * Connects the timeline's motion, scene and frame objects to the project, the window, the sound
 * slots and the device. The constructor fills a table of hooks for the scene, and the short
 * methods at the end forward to optional links, the project or engine functions. BuildPlayTracks
 * turns the model into m_tables, which the motion and scene members were given at construction.
 * Converted sounds stay in m_soundCache and slots read them in place, so the cache must outlive
 * those slots.
 */
#include "korvel/timeline/timeline_scene_runtime.h"

#include <utility>

#include "engine/graphics/device.h"
#include "engine/package/data_file.h"
#include "engine/runtime/engine_tick.h"
#include "engine/sound/sound_system.h"
#include "engine/scene/caption_text.h"
#include "engine/util/trace.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/timeline/edit_data.h"
#include "korvel/timeline/play_track_build.h"
#include "platform/gfx/present_target.h"
#include "platform/os/crit_sec.h"

namespace korvel::timeline {
namespace {

// The application's motion buffers, filled from the data files by a build.
class AppMotionPreload final : public MotionPreloadPort {
 public:
  void RemoveAllMotions() override {
    if (CTevoraKorvelApp* app = GetKorvelApp()) app->RemoveAllMotBuffers();
  }
  void PreloadMotion(const std::string& name) override {
    CTevoraKorvelApp* app = GetKorvelApp();
    if (!app) return;
    char* data = nullptr;
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes;
    // The bytes are copied into a block the application takes over, so the loader's own block can
    // be freed at once.
    if (LoadDataFile(name.c_str(), &data, &size) == S_OK && data) {
      bytes = std::make_unique<uint8_t[]>(size);
      std::copy(data, data + size, bytes.get());
      FreeDataFile(&data);
    } else {
      // A file that fails to load is still added under its name, with null bytes and size 0.
      size = 0;
    }
    app->AddMotionBuffer(std::move(bytes), size, name.c_str());
    EngineTrace("%s\n", name.c_str());
  }
};

// Calls an optional link, or gives the fallback when the link is unset. The result type is that of
// the fallback.
template <typename R, typename F>
R Ask(const F& f, R fallback) {
  return f ? f() : fallback;
}

}  // namespace

// The members depend on one another: m_motion takes m_tables and m_pose, m_scene takes those and
// m_motion, and m_frames takes m_scene. C++ initialises them in the order the class declares them,
// so keep that in mind when reordering. The hooks capture this, so the object must stay at its
// address while they can be called.
TimelineSceneRuntime::TimelineSceneRuntime(CEditData& project, TimelineModel& model, const ContentCatalog* catalog,
                                           TimelineWindowLinks links)
    : m_project(project),
      m_model(model),
      m_catalog(catalog),
      m_links(std::move(links)),
      m_pose({[this](int c) { return m_project.GetHeaderValue(c) != 0; },
              [this] { return m_project.GetInitialPlacement(); }, true}),
      m_motion(model, m_tables, project.GetTimeBase(), m_pose),
      m_scene(model, m_tables, project.GetTimeBase(), m_motion, m_pose, m_scenePort),
      m_frames(*this, &m_scene) {
  EngineSceneHooks& h = m_scenePort.Hooks();
  // With no link set, updating counts as enabled.
  h.isUpdateEnabled = [this] { return Ask(m_links.isUpdateEnabled, int32_t{1}); };
  h.setUpdateEnabled = [this](int32_t flag) {
    if (m_links.setUpdateEnabled) m_links.setUpdateEnabled(flag);
  };
  h.renderPreviewFrame = [this] { RenderPreviewFrame(); };
  h.projectTempo = [this] { return m_project.GetTempo(); };
  h.projectFps = [this] { return m_project.GetFps(); };
  h.projectVolume = [this] { return m_project.GetVolume(); };
  h.isMuted = [this] { return m_project.IsMuted() != 0; };
  h.restoreBgmPath = [this] { m_project.RestoreBgmPath(); };
  h.setBgmPath = [this](const std::string& path) { m_project.SetBgmPath(path); };
  // The preview screen is the client area of the window the device presents into.
  h.screenSize = [](int* width, int* height) {
    // Without a window the outputs are not written, so the caller's starting values stand.
    if (ViewWindow window = GetMainWindow()) {
      *width = static_cast<int>(window->ClientWidth());
      *height = static_cast<int>(window->ClientHeight());
    }
  };
  h.loadConvertedSound = [this](int slot, const std::string& file) {
    for (const ConvertedSound& copy : m_soundCache) {
      // An entry without data marks a failed conversion and is passed over; the hook then returns
      // false.
      if (copy.name != file || !copy.data) continue;
      // No path: the slot reads the copy as a WAV image in place, whatever
      // the original file's extension; the cache keeps it for the run.
      const bool loaded = LoadSoundSlot("", static_cast<short>(slot), 0, 1, copy.data->data(),
                                        static_cast<uint32_t>(copy.data->size())) == S_OK;
      // Remembered for the destructor, which must free the slot while the copy still exists.
      if (loaded) m_slotsOnCopies.push_back(slot);
      return loaded;
    }
    return false;
  };
  // The first record with the number wins; the outputs are written only on a match.
  h.findEffect = [this](int contentId, std::string* path, int* preloaded) {
    if (!m_catalog) return false;
    for (const EffectRecord& e : m_catalog->effects) {
      if (e.number != contentId) continue;
      *path = e.meshPath;
      *preloaded = e.preloadedMesh;
      return true;
    }
    return false;
  };
}

TimelineSceneRuntime::~TimelineSceneRuntime() {
  // The slots that read a converted copy let go of it before the copies go.
  for (const int slot : m_slotsOnCopies) FreeSoundSlot(static_cast<short>(slot));
}

bool TimelineSceneRuntime::BuildPlayTracks() {
  static AppMotionPreload motions;
  PlayTrackBuildContext context;
  context.convert.time = &m_project.GetTimeBase();
  // Without a catalog there is no camera table, and the item conversion marks custom cameras as
  // missing content.
  context.convert.customCameras = m_catalog ? &m_catalog->customCameras : nullptr;
  // Conversion looks in this cache before it adds to it, so a rebuild does not convert the same
  // sound again.
  context.convert.soundCache = &m_soundCache;
  context.previewEnabled = m_project.IsPreviewEnabled() != 0;
  context.motions = &motions;
  context.characterMotion = &m_motion;
  return timeline::BuildPlayTracks(m_model, m_tables, context);
}

CCritSec* TimelineSceneRuntime::PreviewDeviceLock() { return &::PreviewDeviceLock; }
bool TimelineSceneRuntime::HasDevice() { return GetD3DDevice() != nullptr; }
// An unset link gives false here and in the two queries below: device not started, no stop
// requested, not playing.
bool TimelineSceneRuntime::StartDevice() { return Ask(m_links.startDevice, false); }
void TimelineSceneRuntime::RunEngineTick() { ::RunEngineTick(1); }
bool TimelineSceneRuntime::IsStopRequested() { return Ask(m_links.isStopRequested, false); }
void TimelineSceneRuntime::SetStopRequest(bool on) {
  if (m_links.setStopRequest) m_links.setStopRequest(on);
}
void TimelineSceneRuntime::ClickStopButton() {
  if (m_links.clickStop) m_links.clickStop();
}
bool TimelineSceneRuntime::IsPlaying() { return Ask(m_links.isPlaying, false); }
void TimelineSceneRuntime::ClickPlayButton() {
  if (m_links.clickPlay) m_links.clickPlay();
}
void TimelineSceneRuntime::FocusRuler() {
  if (m_links.focusRuler) m_links.focusRuler();
}
bool TimelineSceneRuntime::IsPreviewOptionOn() { return m_project.IsPreviewEnabled() != 0; }
void TimelineSceneRuntime::SetPreviewOption(bool on) { m_project.SetPreviewOption(on ? 1 : 0); }
// Header value c serves as the in-use flag of character c; m_pose is given the same test in the
// constructor.
bool TimelineSceneRuntime::IsCharacterInUse(int c) { return m_project.GetHeaderValue(c) != 0; }
// The qualifiers here and on the next method are needed: the bare name is the method itself, which
// would call itself without end.
void TimelineSceneRuntime::ApplyCharacterPosition(int c) { korvel::ApplyCharacterPosition(c); }
void TimelineSceneRuntime::ReleaseAllTextEntries() { ::ReleaseAllTextEntries(); }

}  // namespace korvel::timeline
