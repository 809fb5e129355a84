#pragma once
// The stage page's links to the program: the engine's stage, camera and
// effect loading, the background colour, the timeline's rows and history,
// playback's weather events, the stage loader's picture and undo and redo of
// a stage step.

namespace korvel::tabs_ui {
class CPropertyDialog;
}
namespace korvel::timeline_ui {
class CTimelineViewDialog;
}

namespace korvel::app {

void LinkStagePage(korvel::tabs_ui::CPropertyDialog* panel, korvel::timeline_ui::CTimelineViewDialog* timeline);
// Once the engine device exists and the catalogue is installed: the page's
// preset reaches the lights and the weather.
void ReapplyStagePreset();

}  // namespace korvel::app
