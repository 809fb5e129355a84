#pragma once
// What the application object asks of its windows (the splash, the main frame
// and its view), and what it reaches of the editor's later layers. The program
// implements the windows with Qt; the tests record the calls.
#include <functional>
#include <string>
#include <string_view>

#include "korvel/shell/window_placement.h"

namespace korvel::shell {

class ShellWindows {
 public:
  virtual ~ShellWindows() = default;

  // The splash window, modeless. CreateSplash is false when it could not be made;
  // then no other splash call follows.
  virtual bool CreateSplash() = 0;
  // Shows it and paints it at once.
  virtual void ShowSplash() = 0;
  // Sets the progress bar (0..100) and repaints the splash at once.
  virtual void SetSplashProgress(int percent) = 0;
  // Hides and destroys it.
  virtual void DestroySplash() = 0;

  // Creates the main frame with its document and view (not shown yet); false
  // ends the start-up.
  virtual bool ProcessShellCommand() = 0;
  virtual void SetMainWindowText(std::string_view utf8) = 0;
  // Shows the main window maximised or in its normal state.
  virtual void ShowMainWindow(bool maximized) = 0;
  // The main window's frame rectangle in screen coordinates.
  virtual WindowRect MainWindowRect() const = 0;
  virtual void MoveMainWindow(const WindowRect& rect) = 0;
  virtual void UpdateMainWindow() = 0;
  // The main frame's title from a project path (CP932): "<name><ext> - Tevora -コルヴェル-".
  virtual void SetProjectTitle(const char* pathCp932) = 0;
  // Opens the project file the command line named (CP932), as the main
  // frame's File › Open opens a chosen file; true when the project now
  // carries that path (loaded, or named for a new project as the user chose).
  virtual bool OpenProjectAtStart(const std::string& pathCp932) = 0;
};

// Services of the catalogue, the timeline view and the edit data that start-up
// and crash recovery call. An unset function does nothing (a missing
// openProjectFile fails the load).
struct ShellServices {
  // Mounts the package archives; default: the engine's start-up mount.
  std::function<void()> mountPackages;
  // Reads the custom camera files (without the engine table, which does not
  // exist yet); default: LoadCustomCameras into the application's catalogue.
  std::function<void()> readCustomCameras;
  // Default: LoadContentCatalog into the application's catalogue.
  std::function<void()> loadContentCatalog;
  // Creates the engine device in the preview window and installs the
  // catalogue into the engine (the default scene); false when the device
  // could not be made. Unset: no device, the preview stays empty.
  std::function<bool()> startPreviewDevice;
  // The global scale vector of character slot 0..2; unset: (1, 1, 1).
  std::function<void(int slot, float out[3])> getCharacterGlobalScale;
  // One pass of the idle-time frame pump while the main window is not
  // minimised (the preview camera, the toolbar states, one engine tick).
  std::function<void()> runIdleFrame;
  // The preview's window slot has something to render; unset: false.
  std::function<bool()> isPreviewSlotActive;
  std::function<bool()> timelineViewExists;
  // The edit data's category thumbnail table.
  std::function<void()> loadThumbnailTable;
  // Loads a project file (CP932 path); 0 when it was loaded.
  std::function<int(const char* pathCp932)> openProjectFile;
  // Puts an empty project back after a load that failed half-way.
  std::function<void()> resetToNewProject;
  // Marks the open project as one that Save must not overwrite.
  std::function<void(int readOnly)> setReadOnlyProject;
  // The project file that the backup just loaded was made from (CP932);
  // unset or empty: the backup does not say.
  std::function<std::string()> backupSourcePath;
  std::function<void()> updateTimelineGui;
  std::function<void(int dirty)> onProjectReplaced;
  std::function<void()> snapshotAllPanels;
};

}  // namespace korvel::shell
