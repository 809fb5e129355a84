#pragma once
// The form view that hosts the editor windows: a scrolling surface as large
// as the windows need (at most 1400 x 900), or the whole view where it is
// larger, with the preview, property
// and timeline windows as children. Where the view has room below and right
// of the timeline window, the timeline takes it (a maximised editor gives its
// timeline the screen's rows); it never gets smaller than its placement.
// The preview shows the engine's frames and the property window the side
// panel; until the timeline's own window exists it shows a placeholder body. The
// mouse wheel does nothing here; dropped files go to the frame.
#include <QScrollArea>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "korvel/app/editor_window_frame.h"
#include "korvel/shell/form_view.h"
#include "platform/ui/frame_view.h"

namespace korvel::tabs_ui {
class CPropertyDialog;
}
namespace korvel::timeline_ui {
class CPreviewDialog;
}

namespace korvel::app {

class CTevoraKorvelView : public QScrollArea, public korvel::shell::ViewHost {
  Q_OBJECT

 public:
  explicit CTevoraKorvelView(QWidget* parent = nullptr);

  // Receives the CP932 paths of dropped files.
  void SetDropHandler(std::function<void(const std::vector<std::string>&)> handler) { m_onDrop = std::move(handler); }

  EditorWindowFrame* EditorFrame(korvel::shell::EditorWindow window) const {
    return m_windows[static_cast<size_t>(window)];
  }
  QWidget* Surface() const { return m_surface; }
  // The window the engine device presents the preview into.
  ui::FrameView* PreviewView() const { return m_previewView; }
  // The side panel in the property window (null before the window exists).
  korvel::tabs_ui::CPropertyDialog* PropertyPanel() const { return m_propertyPanel; }

  // [SECTION] ViewHost
  bool CreateEditorWindow(korvel::shell::EditorWindow window, std::string_view titleUtf8) override;
  void PlaceAndShowEditorWindow(korvel::shell::EditorWindow window,
                                const korvel::shell::SubWindowPlacement& placement) override;
  void SetPreviewViewSize(int width, int height) override;
  void FillContentPages() override;
  void CreateHistoryWindow() override;
  void StartTimelineWindow() override;
  void SetScrollSize(int width, int height) override;
  // Puts the window at its placement; once the timeline, the last of the
  // three, is placed, the view lays them out for its size when all three
  // stand at the default layout (at the start and after the default-layout
  // command alike).
  void PlaceEditorWindow(korvel::shell::EditorWindow window, const korvel::shell::SubWindowPlacement& placement);
  // Moves the window, keeping its size, as the docking command moves each of
  // the three; once the timeline, the last, has moved, the view lays them
  // out (LayOutForView), and floating windows it does not lay out keep their
  // captions within reach.
  void MoveEditorWindow(korvel::shell::EditorWindow window, QPoint to);

  // Stretches the timeline window to the view's right and bottom edges where
  // they lie beyond its placement, and back to its placement where not; the
  // scrolling surface then holds the windows and no more than the view
  // where they fit in it.
  void FitTimelineToView();
  // While the editor windows stand at the default layout, as a first start
  // places them, they are shown laid out for the view's size (see
  // EditorWindowsInView); their placement, the one stored, stays the default.
  // The user's first move or sizing of a window ends it for all of them.
  // Docked windows stand at their docked places while the view holds the
  // default layout, and are shown laid out for a smaller view in the same
  // way, their placement staying the docked places; undocked, they go back to where they
  // stood before, laid out for the view again where they were.
  bool LaysOutForView() const { return m_layOutForView; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QWidget* m_surface;
  ui::FrameView* m_previewView = nullptr;
  korvel::tabs_ui::CPropertyDialog* m_propertyPanel = nullptr;
  korvel::timeline_ui::CPreviewDialog* m_preview = nullptr;
  std::array<EditorWindowFrame*, korvel::shell::kEditorWindowCount> m_windows{};
  std::function<void(const std::vector<std::string>&)> m_onDrop;
  QSize m_scrollSize{korvel::shell::kViewScrollWidth, korvel::shell::kViewScrollHeight};
  // The windows placed so far at their default placement, and whether the
  // view lays them out for its size.
  std::array<bool, korvel::shell::kEditorWindowCount> m_placedAtDefault{};
  bool m_layOutForView = false;

  void LayOutForView();
  void EndLayOutForView();
  bool AllDocked() const;
  // The preview laid out for its window at that height (caption and border
  // included while it floats).
  void FitPreviewToWindowHeight(int windowHeight);
};

}  // namespace korvel::app
