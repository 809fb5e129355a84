#pragma once
// The dance editor's application object: the process-wide state that belongs
// to no window (the scene and frame locks, the motion buffers, the preview
// camera hand-over block, the project-changed flag, the application profile
// with its recent-file list), the start-up sequence, the clean-exit record and
// the offer to reload the newest automatic backup after an unclean exit.
//
// One object per process, made on the user-interface thread before the start-up
// runs; GetKorvelApp() reaches it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/shell/app_profile.h"
#include "korvel/shell/motion_buffers.h"
#include "korvel/shell/recent_file_list.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/shell/shell_windows.h"
#include "platform/os/command_line.h"
#include "platform/os/crit_sec.h"
#include "platform/os/named_mutex.h"

// The preview camera's hand-over block between the camera tab, the free camera
// and the idle loop.
struct PreviewCameraBlock {
  int32_t settings[5] = {};            // the camera tab's and the free camera's preview settings
  int32_t PreviewCameraMode = 0;       // 1 while the preview camera is on
  int32_t CameraScenePreviewFlag = 0;  // the custom-camera editor previews over the characters
  int32_t PendingCameraChange = 0;     // PendingCamera waits to be restored
  CameraState PendingCamera{};
};

class CTevoraKorvelApp {
 public:
  // Remembers the application directory and reads the custom camera files
  // (services.readCustomCameras). windows must outlive the object.
  CTevoraKorvelApp(korvel::shell::ShellWindows& windows, korvel::shell::ShellServices services = {});
  ~CTevoraKorvelApp();
  CTevoraKorvelApp(const CTevoraKorvelApp&) = delete;
  CTevoraKorvelApp& operator=(const CTevoraKorvelApp&) = delete;

  // The start-up sequence; false ends the process (another editor of the suite
  // runs, or the main frame could not be made). commandLine is the program's
  // (os::ParseCommandLine); a file it names is opened by
  // OpenCommandLineDocument once the engine is up.
  bool InitInstance(const os::CommandLineInfo& commandLine = {});
  // Releases the single-instance lock, records the clean exit ("forced
  // termination" = 0) and writes the recent-file list; returns the exit code 0.
  int ExitInstance();

  // At the first idle call: creates the engine device in the preview window
  // and installs the catalogue (services.startPreviewDevice); false when no
  // device was made (the preview stays empty, the editor goes on).
  bool StartPreviewDevice();

  // At the first idle call, after the preview device was created and the
  // catalogue installed (a project's characters, stage and effects need both):
  // makes the project the editor starts with, the new project File › New
  // makes (services.resetToNewProject: the dancers at the first
  // initial-position preset, the pages reset), then opens the file the
  // command line named, as File › Open opens a chosen one. Once only: a
  // later call does nothing.
  void OpenCommandLineDocument();

  // Called once after the preview device was created and the catalogue
  // installed, after OpenCommandLineDocument: after an unclean exit asks
  // whether to reload the newest automatic backup (over the project the
  // command line opened, which stays in its file). Returns the result of the
  // final profile write (1 stored).
  int OfferCrashRecovery();

  // The application directory is the program's folder. Data paths are resolved
  // against it by the os layer, so the process's working directory is never
  // changed (other threads would see it move): ChangeToAppDirectory only
  // remembers the working directory for RestoreCurrentDirectory's callers.
  void RememberAppDirectory();
  void ChangeToAppDirectory();
  void RestoreCurrentDirectory();
  const char* GetAppDirectory() const { return m_appDirectory.c_str(); }

  void SetSplashProgress(int percent);

  // One idle call of the message loop. moreIdle is false while the main
  // window is minimised (no frames until a message arrives) and once the
  // engine asked the program to end; pause asks the
  // loop to wait 10 ms before the next call because the preview has nothing
  // to render.
  struct IdleAnswer {
    bool moreIdle = false;
    bool pause = false;
  };
  IdleAnswer OnIdle(bool mainWindowMinimized);
  // While a modal window runs the engine itself (movie output), the idle
  // calls render nothing and ask for the 10 ms pause.
  void HoldIdleFrames(bool hold) { m_idleHeld = hold; }
  bool IdleFramesHeld() const { return m_idleHeld; }

  // The profile integer, 0xFFFF when missing (traced).
  int GetRegistryInt(const char* section, const char* name);
  // 1 when stored, 0 on failure (traced).
  int WriteRegistryInt(const char* section, const char* name, int value);
  korvel::shell::AppProfile& Profile() { return m_profile; }

  // Null until the profile is set up by the start-up sequence.
  korvel::shell::RecentFileList* GetRecentFileList() { return m_recentFilesLoaded ? &m_recentFiles : nullptr; }

  // Motion buffers (the list owns the data).
  void AddMotionBuffer(std::unique_ptr<uint8_t[]> data, size_t size, const char* name);
  void RemoveAllMotBuffers() { m_motionBuffers.RemoveAll(); }
  int GetMotBufferCount() const { return m_motionBuffers.Count(); }
  const char* GetMotBufferName(int i) const { return m_motionBuffers.Name(i); }
  // The data of the first entry of that name, or null.
  const uint8_t* FindMotBuffer(const char* name) const;
  // The first entry of that name with its size, or null.
  const CMotBuffer* FindMotBufferEntry(const char* name) const { return m_motionBuffers.Find(name); }

  // The content catalogue, filled at start-up.
  ContentCatalog& GetContentCatalog() { return m_catalog; }
  const ContentCatalog& GetContentCatalog() const { return m_catalog; }
  // The offset vector `index` (0..2) of the first group with this key in the
  // motion offsets of motionPath's file name (the part after the last "/"),
  // scaled by character charSlot's global scale unless raw is non-zero;
  // (0, 0, 0) when the motion, the key or the index is not found.
  void GetMotionKeyOffset(float out[3], int charSlot, const char* motionPath, int key, int index, int raw) const;

  CCritSec& GetSceneLock() { return SceneLock; }
  CCritSec& GetFrameLock() { return FrameLock; }

  // True when "HDR" existed under the editor's key at start-up.
  bool RenderSettingsExisted() const { return m_renderSettingsExist; }

  // [SECTION] members other parts of the editor use directly
  CCritSec SceneLock{"SceneLock", os::kLockRankScene};
  PreviewCameraBlock PreviewCamera;
  int32_t ProjectDirty = 0;
  int32_t SceneBuildInProgress = 0;
  int32_t GuiRefreshPeriod = korvel::shell::kDefaultGuiRefreshPeriod;
  CCritSec FrameLock{"FrameLock", os::kLockRankFrame};
  // Filled by the catalogue loader, read by the property tab.
  std::array<std::string, korvel::shell::kSampleProjectNames> SampleProjectNames;
  std::array<std::string, korvel::shell::kSampleCharacterNames> SampleCharacterNames;
  std::array<std::string, korvel::shell::kSampleCostumeNames> SampleCostumeNames;

 private:
  void CopySampleNames();
  void RestoreMainWindowPlacement();
  void ShowFirstRunNotice();
  void EnsureFaceFolder();
  // The existing automatic backups, newest first (CP932 paths).
  std::vector<std::string> ExistingBackups() const;
  bool ReloadNewestBackup(const std::vector<std::string>& backups);
  // The title of a new project, unless the command line's file named the project.
  void ShowNewProjectTitle();

  korvel::shell::ShellWindows& m_windows;
  korvel::shell::ShellServices m_services;
  std::string m_appDirectory;
  std::string m_savedDirectory;
  os::NamedMutex m_instanceMutex;
  os::CommandLineInfo m_commandLine;
  bool m_commandLineNamedProject = false;
  bool m_startProjectMade = false;
  ContentCatalog m_catalog;
  MotionBufferList m_motionBuffers;
  korvel::shell::AppProfile m_profile;
  korvel::shell::RecentFileList m_recentFiles{korvel::shell::kRecentFileCount};
  bool m_recentFilesLoaded = false;
  bool m_splashExists = false;
  bool m_idleHeld = false;
  bool m_renderSettingsExist = false;
};

// The application object of the process; null while none exists.
CTevoraKorvelApp* GetKorvelApp();
