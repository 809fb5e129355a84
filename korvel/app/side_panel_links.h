#pragma once
// The side panel's links to the timeline window once both exist: the page
// requests of the timeline's tab changes, the rows its thumbnails drop onto,
// and the default blend that its interpolation bar sets for new dance items.

namespace korvel::tabs_ui {
class CPropertyDialog;
}
namespace korvel::timeline_ui {
class CTimelineViewDialog;
}

namespace korvel::app {

// Either may be null (that link is then left out).
void LinkSidePanel(korvel::tabs_ui::CPropertyDialog* panel, korvel::timeline_ui::CTimelineViewDialog* timeline);

}  // namespace korvel::app
