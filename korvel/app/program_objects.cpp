#include "korvel/app/program_objects.h"

#include <functional>
#include <memory>

#include "korvel/scene/scene_host.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs/side_panel_model.h"
#include "korvel/timeline/project_hosts.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "korvel/timeline_ui/timeline_editor_windows.h"

namespace korvel::app {

using korvel::timeline::CEditData;

CEditData& ProgramEditData() {
  static CEditData data(GetKorvelApp() ? &GetKorvelApp()->GetContentCatalog() : nullptr);
  return data;
}

namespace {

korvel::timeline_ui::TimelineEditorWindows& TimelineWindows() {
  static korvel::timeline_ui::TimelineEditorWindows windows;
  return windows;
}

// The scene's and the preview's questions that the timeline window answers:
// the current position, the update flag and the character tabs' pictures.
class ProgramSceneHost final : public korvel::timeline::EditDataSceneHost {
 public:
  using EditDataSceneHost::EditDataSceneHost;
  int32_t CurrentPosition() override { return TimelineWindows().GetCurrentPosition(); }
};

std::function<int()>& SidePanelPageSource() {
  static std::function<int()> source;
  return source;
}

// ... and the side panel's current page, as the tab preview tells pages apart.
class ProgramPreviewHostImpl final : public korvel::timeline::EditDataPreviewHost {
 public:
  using EditDataPreviewHost::EditDataPreviewHost;
  int32_t SidePanelPage() override {
    const auto& source = SidePanelPageSource();
    return source ? korvel::tabs::TabPreviewPageOf(source()) : 0;
  }
  int32_t IsUpdateEnabled() override { return TimelineWindows().IsUpdateEnabled() ? 1 : 0; }
  void SetUpdateEnabled(int32_t flag) override { TimelineWindows().SetUpdateEnabled(flag != 0); }
  void SetTabImage(int character, int32_t flag) override {
    if (korvel::timeline_ui::CTimelineViewDialog* window = TimelineWindows().TimelineWindow())
      window->SetTabImage(character, flag != 0);
  }
};

}  // namespace

korvel::shell::EditorWindowsAccess& ProgramEditorWindows() { return TimelineWindows(); }

korvel::timeline_ui::CTimelineViewDialog* CreateProgramTimelineWindow(QWidget* parent) {
  CTevoraKorvelApp* app = GetKorvelApp();
  auto* window = new korvel::timeline_ui::CTimelineViewDialog(
      ProgramEditData(), app ? &app->GetContentCatalog() : nullptr, korvel::shell::kEditorKeyPath, parent);
  static korvel::timeline_ui::ItemPictures pictures(ProgramEditData());
  window->SetItemPictures(&pictures);
  korvel::timeline_ui::CTimelineViewDialog::ProgramLinks links;
  links.setRefreshPeriod = [](int turns) {
    if (CTevoraKorvelApp* a = GetKorvelApp()) a->GuiRefreshPeriod = turns;
  };
  window->SetProgramLinks(std::move(links));
  TimelineWindows().SetTimelineWindow(window);
  // Project files save and load the window's panels.
  ProgramEditData().SetTimelineModel(&window->Model());
  QObject::connect(window, &QObject::destroyed, [] { ProgramEditData().SetTimelineModel(nullptr); });
  return window;
}

korvel::timeline_ui::CTimelineViewDialog* ProgramTimelineWindow() { return TimelineWindows().TimelineWindow(); }

korvel::timeline_ui::CategoryPixmaps& ProgramItemPixmaps() {
  static korvel::timeline_ui::CategoryPixmaps pixmaps(ProgramEditData().ItemBitmapTable());
  return pixmaps;
}

korvel::timeline_ui::CategoryPixmaps& ProgramThumbnailPixmaps() {
  static korvel::timeline_ui::CategoryPixmaps pixmaps(ProgramEditData().ThumbnailTable());
  return pixmaps;
}

void InstallProgramHosts() {
  static ProgramSceneHost sceneHost(ProgramEditData());
  static korvel::timeline::EditorWindowsPagesPort pages(ProgramEditorWindows());
  static korvel::timeline::AppScenePort scene;
  korvel::SetSceneHost(&sceneHost);
  ProgramEditData().SetResetPorts(&pages, &scene);
}

void SetSidePanelPageSource(std::function<int()> source) { SidePanelPageSource() = std::move(source); }

korvel::PreviewHost* ProgramPreviewHost() {
  static std::unique_ptr<ProgramPreviewHostImpl> host;
  CTevoraKorvelApp* app = GetKorvelApp();
  if (!app) return nullptr;
  if (!host) host = std::make_unique<ProgramPreviewHostImpl>(*app, ProgramEditData());
  return host.get();
}

}  // namespace korvel::app
