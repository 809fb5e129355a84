#include "korvel/app/program_objects.h"

#include <memory>

#include "korvel/scene/scene_host.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/preview_editor_windows.h"
#include "korvel/timeline/project_hosts.h"

namespace korvel::app {

using korvel::timeline::CEditData;

CEditData& ProgramEditData() {
  static CEditData data(GetKorvelApp() ? &GetKorvelApp()->GetContentCatalog() : nullptr);
  return data;
}

korvel::shell::EditorWindowsAccess& ProgramEditorWindows() {
  // No timeline view or property page yet: only the stage screen reaches the preview.
  static korvel::shell::PreviewEditorWindows windows;
  return windows;
}

korvel::timeline_ui::CategoryPixmaps& ProgramItemPixmaps() {
  static korvel::timeline_ui::CategoryPixmaps pixmaps(ProgramEditData().ItemBitmapTable());
  return pixmaps;
}

korvel::timeline_ui::CategoryPixmaps& ProgramThumbnailPixmaps() {
  static korvel::timeline_ui::CategoryPixmaps pixmaps(ProgramEditData().ThumbnailTable());
  return pixmaps;
}

void InstallProgramHosts() {
  static korvel::timeline::EditDataSceneHost sceneHost(ProgramEditData());
  static korvel::timeline::EditorWindowsPagesPort pages(ProgramEditorWindows());
  static korvel::timeline::AppScenePort scene;
  korvel::SetSceneHost(&sceneHost);
  ProgramEditData().SetResetPorts(&pages, &scene);
}

korvel::PreviewHost* ProgramPreviewHost() {
  static std::unique_ptr<korvel::timeline::EditDataPreviewHost> host;
  CTevoraKorvelApp* app = GetKorvelApp();
  if (!app) return nullptr;
  if (!host) host = std::make_unique<korvel::timeline::EditDataPreviewHost>(*app, ProgramEditData());
  return host.get();
}

}  // namespace korvel::app
