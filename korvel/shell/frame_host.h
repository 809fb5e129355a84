#pragma once
// What the main frame's logic asks of its window: the caption, the common
// dialogs, the modal dialogs, the menu's check marks and the editor windows'
// geometry. The program implements it with Qt; tests record and script it.
#include <optional>
#include <string>
#include <string_view>

#include "korvel/shell/window_placement.h"

namespace korvel::shell {

// The three editor windows inside the view, in placement order.
enum class EditorWindow { kPreview = 0, kProperty = 1, kTimeline = 2 };
constexpr int kEditorWindowCount = 3;

struct OpenProjectChoice {
  std::string pathCp932;
  bool readOnly = false;  // the dialog's read-only box
};

struct ScreenFileChoice {
  std::string pathCp932;
  int filterIndex = 0;  // 0 pictures, 1 videos (the chosen filter decides, not the extension)
};

class FrameHost {
 public:
  virtual ~FrameHost() = default;

  virtual void SetWindowText(std::string_view utf8) = 0;
  virtual void InvalidateFrame() = 0;
  // Closes and destroys the frame (the answer to the close question was to close).
  virtual void CloseFrame() = 0;
  // Posts a close request to the frame (the Exit command).
  virtual void PostClose() = 0;

  // [SECTION] common dialogs; nothing when cancelled
  virtual std::optional<OpenProjectChoice> ShowOpenProjectDialog() = 0;
  // initialNameCp932 is the file part with its extension ("" for none). The
  // dialog asks about overwriting the name it returns.
  virtual std::optional<std::string> ShowSaveProjectDialog(const std::string& initialNameCp932) = 0;
  virtual std::optional<ScreenFileChoice> ShowScreenProjectionDialog() = 0;

  // [SECTION] modal dialogs
  // The three-way insert question: 1 shift (or OK), 0 shrink, 2 cancel or closed.
  virtual int AskInsertQuestion(std::string_view textUtf8, std::string_view captionUtf8) = 0;
  virtual void ShowRenderSettingsDialog() = 0;
  virtual void ShowTimelineSettingsDialog() = 0;
  virtual void ShowAboutBox() = 0;
  // Opens a document with the desktop's viewer; false when the desktop could
  // not hand it to one.
  virtual bool OpenWithShell(const std::string& pathCp932) = 0;

  // [SECTION] menu state
  virtual bool IsMenuChecked(int command) const = 0;
  virtual void SetMenuChecked(int command, bool checked) = 0;
  virtual void SetMenuEnabled(int command, bool enabled) = 0;
  // Enables or disables a toolbar button and unchecks it; nothing for a
  // command without a button.
  virtual void SetToolbarButtonEnabled(int command, bool enabled) = 0;

  // [SECTION] geometry
  virtual bool IsMaximized() const = 0;
  // The frame rectangle in screen coordinates.
  virtual WindowRect FrameRect() const = 0;
  // An editor window's rectangle in the frame's client coordinates, where the
  // view's origin lies at (2, 26) (the stored placement subtracts that again);
  // false when the window does not exist.
  virtual bool EditorWindowRect(EditorWindow window, WindowRect* rect) const = 0;
  // Moves an editor window (inside the view) to x, y, keeping its size.
  virtual void MoveEditorWindow(EditorWindow window, int x, int y) = 0;
  virtual void PlaceEditorWindow(EditorWindow window, int x, int y, int width, int height) = 0;
  // Docked windows lose their caption and sizing border; floating ones have them.
  virtual void SetEditorWindowDocked(EditorWindow window, bool docked) = 0;
};

}  // namespace korvel::shell
