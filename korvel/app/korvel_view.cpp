#include "korvel/app/korvel_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "korvel/app/movie_output_link.h"
#include "korvel/app/program_objects.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/form_view.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/main_frame.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/shell/view_fit.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/tabs_ui/dance/dance_tab.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/tabs/camera/mesh_slot_frames.h"
#include "korvel/tabs_ui/camera/camera_tab.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs/shared/side_panel_layout.h"
#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline_ui/preview_window.h"
#include "platform/ui/frame_view.h"
#include "platform/ui/input_bridge.h"
#include "platform/os/cp932.h"

namespace korvel::app {

using korvel::shell::EditorWindow;

namespace {

// The preview window's buttons and seek bar over the editor windows: the
// transport, the movie output command, the volume and mute of the music and
// the sound slots; the seek bar follows the position and moves it.
// Sound events play in slots 0..9.
constexpr int kEventSoundSlots = 10;

void ConnectPreviewWindow(korvel::timeline_ui::CPreviewDialog& preview) {
  SetProgramPreviewWindow(&preview);
  korvel::timeline_ui::PreviewHooks& h = preview.Hooks();
  h.command = [](int zone) {
    static constexpr int kButtons[korvel::timeline::kPreviewButtonZones] = {
        korvel::shell::kPreviewButtonPlay,  korvel::shell::kPreviewButtonStop, korvel::shell::kPreviewButtonFront,
        korvel::shell::kPreviewButtonEnd,   korvel::shell::kPreviewButtonLoop, korvel::shell::kPreviewButtonRender};
    if (zone >= 0 && zone < korvel::timeline::kPreviewButtonZones)
      ProgramEditorWindows().ClickPreviewButton(kButtons[zone]);
  };
  h.currentPosition = [] { return ProgramEditorWindows().GetCurrentPosition(); };
  h.projectEnd = [] { return ProgramEditData().GetStartTime() + ProgramEditData().GetLength(); };
  h.projectVolume = [] { return ProgramEditData().GetVolume(); };
  h.seek = [](int ticks) {
    if (korvel::timeline::TimelineSceneRuntime* runtime = ProgramSceneRuntime()) {
      runtime->Transport().OnSeek(ticks);
    } else {
      ProgramEditorWindows().SetCurrentPosition(ticks);
    }
    ProgramEditorWindows().KeepPositionVisible();
  };
  h.stepPosition = [](int delta) {
    korvel::shell::EditorWindowsAccess& windows = ProgramEditorWindows();
    windows.SetCurrentPosition(windows.GetCurrentPosition() + delta);
    windows.KeepPositionVisible();
  };
  h.applyVolume = [](int volume) {
    korvel::shell::EditorWindowsAccess& windows = ProgramEditorWindows();
    windows.SetMusicVolume(volume, 50);
    for (int slot = 0; slot < kEventSoundSlots; ++slot)
      windows.SetSoundSlotVolume(slot, static_cast<float>(volume) / 100.0f);
  };
  h.storeVolume = [](int volume) { ProgramEditData().SetVolume(volume); };
  h.storeMute = [](bool muted) { ProgramEditData().SetMute(muted ? 1 : 0); };
  h.isPreviewCameraOn = [] { return GetKorvelApp() && GetKorvelApp()->PreviewCamera.PreviewCameraMode != 0; };
  // The preview camera box runs the main menu's プレビューカメラ.
  h.togglePreviewCamera = [] {
    if (korvel::shell::CMainFrame* frame = korvel::shell::GetMainFrame())
      frame->OnCommand(korvel::shell::kCmdPreviewCamera);
  };
  QObject::connect(&preview, &QObject::destroyed, [] { SetProgramPreviewWindow(nullptr); });
}

}  // namespace

CTevoraKorvelView::CTevoraKorvelView(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("KorvelView"));
  m_surface = new QWidget;
  m_surface->setObjectName(QStringLiteral("KorvelViewSurface"));
  m_surface->resize(korvel::shell::kViewScrollWidth, korvel::shell::kViewScrollHeight);
  setWidget(m_surface);
  setWidgetResizable(false);
  setAcceptDrops(true);
}

bool CTevoraKorvelView::CreateEditorWindow(EditorWindow window, std::string_view titleUtf8) {
  auto* frame =
      new EditorWindowFrame(QString::fromUtf8(titleUtf8.data(), static_cast<qsizetype>(titleUtf8.size())), m_surface);
  auto* layout = new QVBoxLayout(frame->Body());
  layout->setContentsMargins(0, 0, 0, 0);
  switch (window) {
    case EditorWindow::kPreview: {
      // The engine device presents the 3D preview into this widget, inside
      // the preview window with its buttons and seek bar.
      m_previewView = new ui::FrameView;
      m_previewView->setObjectName(QStringLiteral("PreviewView"));
      auto* preview = new korvel::timeline_ui::CPreviewDialog(m_previewView, frame->Body());
      m_preview = preview;
      // The engine polls the mouse and the keys of the preview window (the
      // preview camera steers by them), the cursor taken against the view.
      auto* input = new ui::InputBridge(m_previewView, preview);
      input->Watch(preview);
      ConnectPreviewWindow(*preview);
      SetMovieDialogParent(preview);
      layout->addWidget(preview, 0, Qt::AlignLeft | Qt::AlignTop);
      layout->addStretch(1);
      break;
    }
    case EditorWindow::kProperty: {
      korvel::tabs::PageServices services;
      services.catalog = GetKorvelApp() ? &GetKorvelApp()->GetContentCatalog() : nullptr;
      services.windows = &ProgramEditorWindows();
      services.editData = &ProgramEditData();
      static korvel::tabs::EngineStagePort stageEngine;
      services.stageEngine = &stageEngine;
      // The panel is never made smaller than every page and tab needs; a
      // window lower than that (a small screen's) scrolls its pages up and
      // down under its tabs, which stay in sight.
      auto* scroller = new QScrollArea(frame->Body());
      scroller->setObjectName(QStringLiteral("PropertyScroller"));
      scroller->setFrameShape(QFrame::NoFrame);
      scroller->setWidgetResizable(true);
      scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      m_propertyPanel = new korvel::tabs_ui::CPropertyDialog(services);
      m_propertyPanel->setMinimumSize(korvel::tabs::kPanelBaseClientWidth, korvel::tabs::kPanelBaseClientHeight);
      scroller->setWidget(m_propertyPanel);
      frame->setMinimumSize(korvel::tabs::kPanelMinWidth,
                            korvel::tabs::kPanelTabsHeight + korvel::shell::kEditorCaptionHeight);
      layout->addWidget(scroller);
      SetSidePanelPageSource([panel = QPointer<korvel::tabs_ui::CPropertyDialog>(m_propertyPanel)] {
        return panel ? panel->GetCurrentTab() : -1;
      });
      SetMovieTabPreviewsClear([panel = QPointer<korvel::tabs_ui::CPropertyDialog>(m_propertyPanel)] {
        if (panel) panel->ClearTabPreviews();
      });
      SetCameraFrameResolver([panel = QPointer<korvel::tabs_ui::CPropertyDialog>(m_propertyPanel)](int set) {
        if (!panel) return;
        const korvel::tabs::MeshSlotFrames frames(korvel::kStageCameraSlot);
        panel->GetCameraTab()->ResolveCameraFrames(set, frames);
      });
      break;
    }
    case EditorWindow::kTimeline:
      layout->addWidget(CreateProgramTimelineWindow(frame->Body()));
      break;
  }
  m_windows[static_cast<size_t>(window)] = frame;
  return true;
}

void CTevoraKorvelView::PlaceAndShowEditorWindow(EditorWindow window,
                                                 const korvel::shell::SubWindowPlacement& placement) {
  EditorWindowFrame* frame = EditorFrame(window);
  if (!frame) return;
  PlaceEditorWindow(window, placement);
  frame->show();
  connect(frame, &EditorWindowFrame::ArrangedByUser, this, &CTevoraKorvelView::EndLayOutForView,
          Qt::UniqueConnection);
}

void CTevoraKorvelView::PlaceEditorWindow(EditorWindow window, const korvel::shell::SubWindowPlacement& placement) {
  EditorWindowFrame* frame = EditorFrame(window);
  if (!frame) return;
  // The preview laid out for its placement's height first: a lower one (a
  // small screen's, as the user left it) puts its buttons beside the picture.
  if (window == EditorWindow::kPreview) FitPreviewToWindowHeight(placement.height);
  frame->Place(QRect(placement.x, placement.y, placement.width, placement.height));
  m_placedAtDefault[static_cast<size_t>(window)] = placement == korvel::shell::DefaultSubWindowPlacement(window);
  // The timeline is placed last, at the start and by the default layout.
  if (window == EditorWindow::kTimeline) {
    m_layOutForView = std::all_of(m_placedAtDefault.begin(), m_placedAtDefault.end(), [](bool d) { return d; });
    LayOutForView();
  }
}

void CTevoraKorvelView::LayOutForView() {
  const bool docked = AllDocked();
  // The view's size without scroll bars, which the layout leaves no need for.
  const QSize view = maximumViewportSize();
  if (docked && korvel::shell::DefaultLayoutFits(view.width(), view.height())) {
    // The docked places, as the view holds them.
    for (EditorWindowFrame* frame : m_windows)
      if (frame) frame->ReturnToPlacement();
    if (EditorWindowFrame* frame = EditorFrame(EditorWindow::kPreview)) FitPreviewToWindowHeight(frame->height());
  } else if (m_layOutForView || docked) {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const korvel::shell::EditorWindowRects rects =
        korvel::shell::EditorWindowsInView(view.width(), view.height(), scrollBar);
    const bool fits = !docked && korvel::shell::DefaultLayoutFits(view.width(), view.height());
    // A preview too low for its picture over its buttons lays them out side
    // by side, the picture smaller where it must.
    FitPreviewToWindowHeight(rects[static_cast<size_t>(EditorWindow::kPreview)].height);
    for (int i = 0; i < korvel::shell::kEditorWindowCount; ++i) {
      EditorWindowFrame* frame = m_windows[static_cast<size_t>(i)];
      if (!frame) continue;
      const korvel::shell::SubWindowPlacement& r = rects[static_cast<size_t>(i)];
      QSize size(r.width, r.height);
      // In the default layout the timeline takes the room right of and below
      // it, as from its placement; laid out for a smaller view it reaches the
      // view's bottom already.
      if (static_cast<EditorWindow>(i) == EditorWindow::kTimeline && fits)
        size = size.expandedTo(QSize(view.width() - r.x, view.height() - r.y));
      frame->ShowFitted(QRect(QPoint(r.x, r.y), size));
    }
  }
  FitTimelineToView();
}

bool CTevoraKorvelView::AllDocked() const {
  return std::all_of(m_windows.begin(), m_windows.end(),
                     [](const EditorWindowFrame* frame) { return frame && frame->IsDocked(); });
}

void CTevoraKorvelView::MoveEditorWindow(EditorWindow window, QPoint to) {
  EditorWindowFrame* frame = EditorFrame(window);
  if (!frame) return;
  frame->move(to);
  if (window != EditorWindow::kTimeline) return;
  if (!AllDocked() && !m_layOutForView) {
    for (EditorWindowFrame* f : m_windows)
      if (f) f->KeepCaptionInView();
    if (EditorWindowFrame* preview = EditorFrame(EditorWindow::kPreview)) FitPreviewToWindowHeight(preview->height());
  }
  LayOutForView();
}

void CTevoraKorvelView::FitPreviewToWindowHeight(int windowHeight) {
  const EditorWindowFrame* frame = EditorFrame(EditorWindow::kPreview);
  if (!m_preview || !frame) return;
  // A preview window lower than its picture over its buttons lays them out
  // side by side, the picture smaller where it must; a higher one as usual.
  const int chrome = frame->IsDocked() ? 0 : korvel::shell::kEditorCaptionHeight + 2 * EditorWindowFrame::kBorderWidth;
  m_preview->FitHeight(std::max(windowHeight - chrome, 1));
}

void CTevoraKorvelView::EndLayOutForView() {
  m_layOutForView = false;
  for (EditorWindowFrame* frame : m_windows)
    if (frame) frame->EndFit();
}

void CTevoraKorvelView::SetPreviewViewSize(int width, int height) {
  if (!m_previewView) return;
  // The device draws for this size; a preview shown smaller stretches it.
  m_previewView->SetClientSize(QSize(width, height));
  if (m_preview)
    m_preview->SetPictureSize(QSize(width, height));
  else
    m_previewView->setFixedSize(width, height);
}

void CTevoraKorvelView::CreateHistoryWindow() { CreateProgramHistoryWindow(m_surface); }

void CTevoraKorvelView::StartTimelineWindow() {
  // The timeline window places itself from the stored placement.
  if (!CreateEditorWindow(EditorWindow::kTimeline, "タイムライン")) return;
  korvel::shell::SubWindowPlacement placement;
  if (!korvel::shell::ReadSubWindowPlacement(korvel::shell::kEditorKeyPath, EditorWindow::kTimeline, &placement))
    placement = korvel::shell::DefaultSubWindowPlacement(EditorWindow::kTimeline);
  PlaceAndShowEditorWindow(EditorWindow::kTimeline, placement);
}

void CTevoraKorvelView::FillContentPages() {
  // The pages of content that exist so far: the dances.
  if (!m_propertyPanel || !GetKorvelApp()) return;
  const auto& dances = GetKorvelApp()->GetContentCatalog().danceItems;
  m_propertyPanel->GetDanceTab()->ShowDances(static_cast<int>(dances.size()));
  m_propertyPanel->GetEffectTab()->RebuildListForStage();
  m_propertyPanel->GetCameraTab()->RebuildCameraTable();
  const auto& stages = GetKorvelApp()->GetContentCatalog().stages;
  m_propertyPanel->GetStageTab()->BuildStageList(static_cast<int>(stages.size()));
}

void CTevoraKorvelView::SetScrollSize(int width, int height) {
  m_scrollSize = QSize(width, height);
  FitTimelineToView();
}

void CTevoraKorvelView::FitTimelineToView() {
  const QSize view = viewport()->size();
  if (EditorWindowFrame* timeline = EditorFrame(EditorWindow::kTimeline); timeline && !timeline->IsFitted()) {
    const QRect placed = timeline->Placement();
    timeline->ResizeBeyondPlacement(
        placed.size().expandedTo(QSize(view.width() - placed.x(), view.height() - placed.y())));
  }
  QRect windows;
  for (const EditorWindowFrame* frame : m_windows)
    if (frame) windows |= frame->geometry();
  m_surface->resize(QSize(windows.right() + 1, windows.bottom() + 1).boundedTo(m_scrollSize).expandedTo(view));
}

void CTevoraKorvelView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  LayOutForView();
}

void CTevoraKorvelView::wheelEvent(QWheelEvent* event) { event->accept(); }

void CTevoraKorvelView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CTevoraKorvelView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CTevoraKorvelView::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(os::Utf8ToCp932Path(url.toLocalFile().toStdString()));
  event->acceptProposedAction();
  if (m_onDrop && !paths.empty()) m_onDrop(paths);
}

}  // namespace korvel::app
