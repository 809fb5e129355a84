// [SECTION] construction and directories
// [SECTION] start-up sequence
// [SECTION] exit
// [SECTION] crash recovery
// [SECTION] profile and motion buffers
#include "korvel/shell/korvel_app.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/graphics/device.h"
#include "engine/graphics/render_settings.h"
#include "engine/package/package_list.h"
#include "engine/util/folders.h"
#include "engine/util/quit_request.h"
#include "engine/util/trace.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/shell/project_file_names.h"
#include "korvel/shell/shell_messages.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/os/startup_trace.h"

using namespace korvel::shell;

namespace {

CTevoraKorvelApp* g_app = nullptr;

int ShowAppMessage(const std::string& textUtf8, unsigned flags) {
  return os::ShowMessageBoxUtf8(textUtf8, kAppTitleUtf8, flags);
}

bool PathExists(const std::string& cp932Path) {
  std::error_code ec;
  return std::filesystem::exists(os::ToFileSystemPath(cp932Path), ec);
}

// The user data folder followed by a name (CP932).
std::string UserDataPath(const char* name) { return GetUserDataFolder() + "/" + name; }

}  // namespace

CTevoraKorvelApp* GetKorvelApp() { return g_app; }

// [SECTION] construction and directories

CTevoraKorvelApp::CTevoraKorvelApp(ShellWindows& windows, ShellServices services)
    : m_windows(windows), m_services(std::move(services)) {
  g_app = this;
  if (!m_services.mountPackages) m_services.mountPackages = [] { MountPackagesAtStartup(); };
  if (!m_services.readCustomCameras)
    m_services.readCustomCameras = [this] { LoadCustomCameras(m_catalog.customCameras, false); };
  if (!m_services.loadContentCatalog) m_services.loadContentCatalog = [this] { LoadContentCatalog(m_catalog); };
  RememberAppDirectory();
  // Read before the engine's camera table exists; the catalogue installation
  // copies the cameras into it later.
  ChangeToAppDirectory();
  if (m_services.readCustomCameras) m_services.readCustomCameras();
  RestoreCurrentDirectory();
}

CTevoraKorvelApp::~CTevoraKorvelApp() {
  m_motionBuffers.RemoveAll();
  if (g_app == this) g_app = nullptr;
}

void CTevoraKorvelApp::RememberAppDirectory() {
  m_appDirectory = os::AppFolder().string();
  m_savedDirectory = m_appDirectory;
}

void CTevoraKorvelApp::ChangeToAppDirectory() {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  m_savedDirectory = ec ? m_appDirectory : cwd.string();
}

void CTevoraKorvelApp::RestoreCurrentDirectory() {}

// [SECTION] start-up sequence

bool CTevoraKorvelApp::InitInstance(const os::CommandLineInfo& commandLine) {
  m_commandLine = commandLine;
  // Before any window: only one editor of the suite runs at a time. A lock
  // that cannot be made at all is refused the same way; a lock left by a
  // crashed editor is gone with its process and never blocks.
  if (m_instanceMutex.Acquire(kSuiteMutexName) != os::NamedMutex::Result::kOwned) {
    m_instanceMutex.Release();
    ShowAppMessage(kMsgAnotherEditorRuns, os::MB_OK);
    return false;
  }

  SetBackBufferSize(kPreviewWidth, kPreviewHeight);
  SetRenderSize(kPreviewWidth, kPreviewHeight);
  // Processor binding and thread priorities are left to the system here.

  m_services.mountPackages();

  m_splashExists = m_windows.CreateSplash();
  if (m_splashExists) {
    SetSplashProgress(kSplashShown);
    m_windows.ShowSplash();
  }

  m_profile.SetRegistryKey(kProfileRegistryKey, os::Utf8ToCp932(kAppTitleUtf8));
  m_recentFiles.ReadList(m_profile);
  m_recentFilesLoaded = true;

  m_services.loadContentCatalog();
  // Start-up moments for measurements: the catalogue read, the editor windows made.
  os::MarkStartupMoment("catalogue");
  CopySampleNames();
  SetSplashProgress(kSplashCatalogLoaded1);
  SetSplashProgress(kSplashCatalogLoaded2);

  m_renderSettingsExist = RegValueExists(kEditorKeyPath, "HDR") == 1;
  if (m_renderSettingsExist) EngineTrace("%s", kTraceRenderSettingsExist);

  if (!m_windows.ProcessShellCommand()) {
    if (m_splashExists) m_windows.DestroySplash();
    m_splashExists = false;
    return false;
  }
  os::MarkStartupMoment("editors");

  SetSplashProgress(kSplashDone);
  m_windows.SetMainWindowText(kMainWindowTextUtf8);
  if (m_splashExists) m_windows.DestroySplash();
  m_splashExists = false;

  RestoreMainWindowPlacement();

  if (m_services.timelineViewExists && m_services.timelineViewExists() && m_services.loadThumbnailTable)
    m_services.loadThumbnailTable();

  ShowFirstRunNotice();
  EnsureFaceFolder();
  return true;
}

void CTevoraKorvelApp::RestoreMainWindowPlacement() {
  if (ReadMainWindowMaximized(kEditorKeyPath)) {
    m_windows.ShowMainWindow(true);
  } else {
    m_windows.ShowMainWindow(false);
    const StoredPlacement stored = ReadMainWindowPlacement(kEditorKeyPath, m_windows.MainWindowRect());
    if (stored.move) m_windows.MoveMainWindow(stored.rect);
  }
  m_windows.UpdateMainWindow();
}

void CTevoraKorvelApp::ShowFirstRunNotice() {
  if (GetRegistryInt(kSettingsSection, kFirstExecValue) != kProfileIntMissing) return;
  if (!m_renderSettingsExist) {
    EngineTrace("%s", kTraceFirstRunNoSettings);
    ShowAppMessage(kMsgFirstRunNotice, os::MB_OK);
  }
  if (!WriteRegistryInt(kSettingsSection, kFirstExecValue, 0)) EngineTrace("%s", kTraceFirstExecWriteFailed);
}

void CTevoraKorvelApp::EnsureFaceFolder() {
  const std::string path = UserDataPath("facedat");
  if (PathExists(path)) return;
  // The whole path is made: on a fresh system the suite's data folder itself
  // does not exist yet.
  if (CreateFolderPath(path.c_str()) != 0) {
    ShowAppMessage(std::string(kMsgFaceFolderFailedHead) + os::Cp932ToUtf8(path) + kMsgFaceFolderFailedTail,
                   os::MB_OK);
  }
}

void CTevoraKorvelApp::CopySampleNames() {
  const auto copy = [](const std::vector<std::string>& from, auto& to) {
    for (size_t i = 0; i < to.size(); ++i) to[i] = i < from.size() ? from[i] : std::string();
  };
  copy(m_catalog.sampleProjects, SampleProjectNames);
  copy(m_catalog.sampleCharacters, SampleCharacterNames);
  copy(m_catalog.sampleCostumes, SampleCostumeNames);
}

CTevoraKorvelApp::IdleAnswer CTevoraKorvelApp::OnIdle(bool mainWindowMinimized) {
  // Once the engine asked the program to end nothing more is drawn: the
  // device has lost the buffers it draws with.
  if (mainWindowMinimized || QuitRequested()) return {};
  if (m_idleHeld) return {true, true};
  if (m_services.runIdleFrame) m_services.runIdleFrame();
  const bool active = m_services.isPreviewSlotActive && m_services.isPreviewSlotActive();
  return {true, !active};
}

bool CTevoraKorvelApp::StartPreviewDevice() {
  return m_services.startPreviewDevice && m_services.startPreviewDevice();
}

void CTevoraKorvelApp::SetSplashProgress(int percent) {
  if (m_splashExists) m_windows.SetSplashProgress(percent);
}

void CTevoraKorvelApp::OpenCommandLineDocument() {
  if (m_startProjectMade) return;
  m_startProjectMade = true;
  // The project state was made before the side panel and the engine were
  // there: only now can a reset reach the pages, the stage and the dancers.
  if (m_services.resetToNewProject) m_services.resetToNewProject();
  if (m_commandLine.shellCommand != os::CommandLineInfo::ShellCommand::kFileOpen) return;
  // The path keeps every character of its name, CP932 or not.
  m_commandLineNamedProject = m_windows.OpenProjectAtStart(os::Utf8ToCp932Path(m_commandLine.fileName));
}

// [SECTION] exit

int CTevoraKorvelApp::ExitInstance() {
  m_instanceMutex.Release();
  WriteRegistryInt(kSettingsSection, kForcedTerminationValue, 0);
  if (m_recentFilesLoaded) m_recentFiles.WriteList(m_profile);
  return 0;
}

// [SECTION] crash recovery

std::vector<std::string> CTevoraKorvelApp::ExistingBackups() const { return RecoveryBackupPaths(); }

bool CTevoraKorvelApp::ReloadNewestBackup(const std::vector<std::string>& backups) {
  // Newest first; a backup that cannot be read (cut short by the crash, say)
  // gives way to the next older one.
  for (const std::string& path : backups) {
    ChangeToAppDirectory();
    const int result = m_services.openProjectFile ? m_services.openProjectFile(path.c_str()) : 1;
    RestoreCurrentDirectory();
    if (result != 0) {
      EngineTrace("%s", kTraceLoadFailed);
      continue;
    }
    // The backup slot is overwritten by the next automatic backup, so Save must
    // ask for a name of the user's own; the title names the project the
    // backup was made from, with the read-only mark.
    if (m_services.setReadOnlyProject) m_services.setReadOnlyProject(1);
    const std::string source = m_services.backupSourcePath ? m_services.backupSourcePath() : std::string();
    m_windows.SetProjectTitle((source.empty() ? path : source).c_str());
    if (m_services.updateTimelineGui) m_services.updateTimelineGui();
    if (m_services.onProjectReplaced) m_services.onProjectReplaced(0);
    if (m_services.snapshotAllPanels) m_services.snapshotAllPanels();
    m_commandLineNamedProject = false;  // the backup took the command line's project's place
    return true;
  }
  return false;
}

void CTevoraKorvelApp::ShowNewProjectTitle() {
  if (m_commandLineNamedProject) return;
  const std::string newTitle = os::Utf8ToCp932(kNewProjectTitle);
  m_windows.SetProjectTitle(newTitle.c_str());
}

int CTevoraKorvelApp::OfferCrashRecovery() {
  const int v = GetRegistryInt(kSettingsSection, kForcedTerminationValue);
  if (v == kProfileIntMissing) WriteRegistryInt(kSettingsSection, kForcedTerminationValue, 1);
  if (v != 1) {
    ShowNewProjectTitle();
  } else {
    EngineTrace(kTraceUncleanExit, "OfferCrashRecovery");
    // Without any backup there is nothing to offer.
    const std::vector<std::string> backups = ExistingBackups();
    if (backups.empty()) {
      ShowNewProjectTitle();
    } else if (ShowAppMessage(kMsgRecoveryQuestion, os::MB_OKCANCEL | os::MB_ICONWARNING) == os::IDOK) {
      if (!ReloadNewestBackup(backups)) {
        // A project the command line opened is kept as it was.
        if (!m_commandLineNamedProject && m_services.resetToNewProject) m_services.resetToNewProject();
        ShowNewProjectTitle();
        ShowAppMessage(std::string(kMsgRecoveryLoadFailedHead) + os::Cp932ToUtf8(backups.front()) +
                           kMsgRecoveryLoadFailedTail,
                       os::MB_OK | os::MB_ICONWARNING);
      }
    } else {
      ShowNewProjectTitle();
    }
  }
  // From now on an end without ExitInstance leaves 1 behind.
  return WriteRegistryInt(kSettingsSection, kForcedTerminationValue, 1);
}

// [SECTION] profile and motion buffers

int CTevoraKorvelApp::GetRegistryInt(const char* section, const char* name) {
  const int value = m_profile.GetProfileInt(section, name, kProfileIntMissing);
  if (value == kProfileIntMissing) EngineTrace("%s", kTraceProfileMissing);
  return value;
}

int CTevoraKorvelApp::WriteRegistryInt(const char* section, const char* name, int value) {
  if (m_profile.WriteProfileInt(section, name, value)) return 1;
  EngineTrace(kTraceProfileWriteFailed, name);
  return 0;
}

void CTevoraKorvelApp::AddMotionBuffer(std::unique_ptr<uint8_t[]> data, size_t size, const char* name) {
  m_motionBuffers.Add(std::move(data), size, name);
}

const uint8_t* CTevoraKorvelApp::FindMotBuffer(const char* name) const {
  const CMotBuffer* entry = m_motionBuffers.Find(name);
  return entry ? entry->data.get() : nullptr;
}

void CTevoraKorvelApp::GetMotionKeyOffset(float out[3], int charSlot, const char* motionPath, int key, int index,
                                          int raw) const {
  out[0] = out[1] = out[2] = 0.0f;
  if (!motionPath || index < 0 || index > 2) return;
  const char* slash = std::strrchr(motionPath, '/');
  const char* name = slash ? slash + 1 : motionPath;
  const MotionOffsetEntry* entry = nullptr;
  for (const MotionOffsetEntry& e : m_catalog.motionOffsets) {
    if (e.motionName == name) {
      entry = &e;
      break;
    }
  }
  if (!entry) return;
  for (const MotionOffsetGroup& group : entry->groups) {
    if (group.key == -1) return;
    if (group.key != key) continue;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    if (raw == 0 && m_services.getCharacterGlobalScale) m_services.getCharacterGlobalScale(charSlot, scale);
    for (int k = 0; k < 3; ++k) out[k] = group.vectors[index * 3 + k] * (raw == 0 ? scale[k] : 1.0f);
    return;
  }
}
