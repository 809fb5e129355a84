#pragma once
// The face page's editor: "表情カスタム" runs the face editor over the
// program's catalogue, the timeline's face rows and their runtime tracks, and
// the timeline view's frame step.

namespace korvel::tabs_ui {
class CFaceTab;
}
namespace korvel::timeline_ui {
class CTimelineViewDialog;
}

namespace korvel::app {

// The timeline may be null (the editor then re-links no rows).
void LinkFaceEditor(korvel::tabs_ui::CFaceTab* page, korvel::timeline_ui::CTimelineViewDialog* timeline);

}  // namespace korvel::app
