#pragma once
// The document and the form view without their widgets: the empty document,
// the view's initial update that creates and places the editor windows, and
// the editor windows' stored placement.
#include <string_view>

#include "korvel/shell/frame_host.h"

class CTevoraKorvelApp;

namespace korvel::shell {

// The document holds nothing: projects are read and written by the frame's
// commands through the edit data.
class CTevoraKorvelDoc {};

// The preview's 3D view.
constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 406;
// The caption bar an undocked editor window draws at its top.
constexpr int kEditorCaptionHeight = 20;
// The view's scroll size.
constexpr int kViewScrollWidth = 1400;
constexpr int kViewScrollHeight = 900;

struct SubWindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const SubWindowPlacement&) const = default;
};

// The default placement of editor window i (also the default layout).
SubWindowPlacement DefaultSubWindowPlacement(EditorWindow window);

// Reads "SubWnd<i>X", "Y", "W", "H" under keyPath; a missing value is written
// from its default. False when even that write failed.
bool ReadSubWindowPlacement(const char* keyPath, EditorWindow window, SubWindowPlacement* out);

// What the view's initial update asks of the widgets.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  // Creates the editor window as a child of the view, titled; false on failure.
  virtual bool CreateEditorWindow(EditorWindow window, std::string_view titleUtf8) = 0;
  virtual void PlaceAndShowEditorWindow(EditorWindow window, const SubWindowPlacement& placement) = 0;
  // The preview's 3D view keeps this size whatever the window's size.
  virtual void SetPreviewViewSize(int width, int height) = 0;
  // The catalogue's content goes into the property window's pages.
  virtual void FillContentPages() = 0;
  virtual void CreateHistoryWindow() = 0;
  // Starts the timeline window (it places itself).
  virtual void StartTimelineWindow() = 0;
  virtual void SetScrollSize(int width, int height) = 0;
};

// The initial update: the preview and property windows in their stored
// places, the content pages, the history window, the timeline window; the
// splash advances to 20, 25 and 100. A window that cannot be created ends it
// early (the windows after it are missing); a placement that can neither be
// read nor written gives the window its default place. Returns true when it
// ran to its end.
bool RunViewInitialUpdate(CTevoraKorvelApp& app, ViewHost& host, const char* keyPath);

class EditorWindowsAccess;
// The view goes away: the timeline's work ends first, then the engine's data
// tables and the effect buffers are freed.
void ReleaseViewResources(EditorWindowsAccess& windows);

}  // namespace korvel::shell
