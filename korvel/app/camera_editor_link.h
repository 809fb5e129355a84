#pragma once
// The camera page's "カスタムカメラ" button runs the custom-camera editor over
// the program's scene, catalogue and timeline rows.

namespace korvel::tabs_ui {
class CPropertyDialog;
}
namespace korvel::timeline_ui {
class CTimelineViewDialog;
}

namespace korvel::app {

// timeline may be null (the editor then re-links no rows).
void LinkCameraEditor(korvel::tabs_ui::CPropertyDialog* panel, korvel::timeline_ui::CTimelineViewDialog* timeline);

}  // namespace korvel::app
